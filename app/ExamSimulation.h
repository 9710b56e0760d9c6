// The simulated exam ("Prüfung simulieren") from start to end: the setup
// window with the remembered settings and a fresh seed, the draw across the
// topic blocks, the timed run in the quiz windows with every judged answer
// recorded in the learning history (mode PRUEFUNG), the result stored in
// the exam history, and the result window with the solutions held back.
//
// Contract: the question table is only read. Settings the user starts an
// exam with are remembered. Failing to store the result is shown once
// through Dialogs() and the result window still comes. Other failures (the
// settings file, the table) reach the caller.
#pragma once

#include "app/learning/ExamRun.h"

#include <QString>

class QWidget;
class TAntwortForm;
class TFrageForm;
class TSaveDialog;
namespace ds {
class TDataSet;
}

struct TExamContext {
    QWidget* Owner;
    ds::TDataSet* Questions;
    QString DataFolder;  // ends with "/"
    TFrageForm* Frage;
    TAntwortForm* Antwort;
    TSaveDialog* SaveDialog;  // the list-file dialog for the wrong answers
    // The exam's clock; the screenshots let an exam take its time in an instant.
    TExamRun::TClock Clock = &TExamRun::SteadyMilliseconds;
};

// Shows the setup, runs the exam, stores and shows the result; true when an exam was taken.
bool SimulateExam(const TExamContext& context);

// The message when the table has no question in any topic block.
QString NoExamQuestionsText();
// The message when the result cannot be stored; reason follows it.
QString ExamNotStoredText(const QString& reason);
