// What the GUI tests of the quiz windows share: the actions a modal script
// takes on the question window and the other modal windows, and the checks
// on the data folder around a quiz (the question table unchanged, the
// answer history, files of earlier tests removed).
#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QStringList>

#include <vector>

class QPushButton;

// Ticks the "Richtig?" boxes of the rows given, by clicks, and answers.
TModalScript::TAction Tick(QList<int> rows);
// Clicks the button (looked up when the window is open).
TModalScript::TAction Click(QPushButton* const* button);
TModalScript::TAction CloseWith(int result);

// A hash of the question table's bytes (fragen.dbf and fragen.dbt) in the folder.
QByteArray QuestionTableHash(const QString& folder);
// Removes the files and folders of the folder that match the patterns.
void RemoveFromFolder(const QString& folder, const QStringList& patterns);

// One row of the answer history (verlauf.dbf).
struct THistoryRow {
    QString Number;
    QDate Date;
    bool Right;
    QString Mode;
};
// The answer history of the folder, in the order of the answers.
std::vector<THistoryRow> AnswerHistory(const QString& folder);
