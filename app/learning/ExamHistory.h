// TExamHistory: the results of the simulated exams, one row per exam in the
// dBASE IV table pruefungen.dbf in the trainer's data folder, written
// through the engine: DATUM (date) and ZEIT ("hh:mm:ss") of the start,
// FRAGEN, RICHTIG, GRENZE (pass mark in percent), BESTANDEN (logical),
// DAUER (seconds used), ABGELAUFEN (logical: the time ran out) and SEED (the
// draw's seed as decimal text, 0 to 4294967295).
//
// Contract: the constructor opens the table, creating it when it is missing,
// and throws the engine's errors, as do Add and Latest. Rows are only ever
// appended; the question table is never touched.
#pragma once

#include "app/learning/ExamScore.h"

#include <QString>

#include <memory>
#include <vector>

namespace dbf {
class TTable;
}

class TExamHistory {
public:
    // folder ends with "/".
    explicit TExamHistory(const QString& folder);
    ~TExamHistory();
    TExamHistory(const TExamHistory&) = delete;
    TExamHistory& operator=(const TExamHistory&) = delete;

    static QString FileName() { return QStringLiteral("pruefungen.dbf"); }

    void Add(const TExamResult& result);
    // The last n exams, newest first, with the stored fields filled (no
    // wrong-answer list, no block scores).
    std::vector<TExamResult> Latest(int n);
    // Starting over: every row goes. Throws before changing anything when
    // another program has the table open.
    void Clear();

private:
    TExamResult Current() const;

    std::unique_ptr<dbf::TTable> FTable;
};
