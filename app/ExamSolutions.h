// The solution view that a simulated exam holds back, shown after it: the
// multiple-choice questions answered wrongly or not at all, one after the
// other in the question window's solution view, the user's own ticks beside
// the red "Lösung" boxes. "NächsteFrage" goes on to the next one; "Abfrage
// abbrechen", Escape and the close button stop.
//
// Contract: the table is only read (its cursor moves); the question
// window's controls are restored afterwards, as after an exam.
#pragma once

#include "app/QuestionRecord.h"

#include <QStringList>

class TAntwortForm;
class TFrageForm;

// Of the numbers given, those of multiple-choice questions the table holds, in order.
QStringList SolvableQuestions(ds::TDataSet& table, const QStringList& numbers);

// The line above the question: its number and its place among the solutions.
QString SolutionProgressLine(const QString& number, int position, int count);
// Whether the user gave an answer to the question or the exam ended first.
QString SolutionAnswerLine(bool answered);

// numbers: the questions to show, as SolvableQuestions gives them.
void ShowExamSolutions(ds::TDataSet& table, TFrageForm* frage, TAntwortForm* antwort, const QStringList& numbers,
                       const TQuestionTicks& ticks);
