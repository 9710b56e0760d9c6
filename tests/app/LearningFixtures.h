// Fixtures of the learning tests, over the trainer started as the program
// starts it: questions put into the real question table, the learning files
// of the data folder and the question table's bytes; the steps that answer
// the quiz windows come with it (QuizWindowActions.h).
#pragma once

#include "QuizWindowActions.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

namespace ds {
class TDataSet;
}

ds::TDataSet& Questions();
QString DataFolder();

// A question in chapter kapitel with answers 1 and 2 (answer 1 right), or a
// written one when multipleChoice is false.
void AddQuestion(const char* kapitel, const char* nummer, bool multipleChoice);
void ClearQuestions();
// Removes the learning store's files (and folders in their place) from the data folder.
void RemoveLearningFiles();
// A hash over fragen.dbf and fragen.dbt, to show they were left as they were.
QByteArray QuestionTableHash();

// Before each learning test: no questions, no learning files, recording
// failures shown again, and quizzes in list order over every kind of question.
void StartFromScratch();

struct THistoryRow {
    QString Number;
    QDate Date;
    bool Right;
    QString Mode;
};

// The rows of verlauf.dbf in file order.
std::vector<THistoryRow> HistoryRows();
