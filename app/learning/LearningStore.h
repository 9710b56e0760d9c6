// TLearningStore: the learner's answer history and per-question learning
// state in the trainer's data folder, two dBASE IV tables written through
// the engine:
//   verlauf.dbf    one row per judged answer: FRAGENR, DATUM (date), ZEIT
//                  ("hh:mm:ss"), RICHTIG (logical), MODUS (the quiz kind);
//   lernstand.dbf  one row per question ever answered: FRAGENR, FACH (Leitner
//                  box 0-5), FAELLIG (due date), RICHTIG and FALSCH (counts),
//                  ZULETZT (date of the last answer).
// Each carries a production index tag FRAGENR on the question number, and a
// missing table is created with its tag on first use. A question's state is
// found through the tag, never by reading the history; the history is only
// ever appended to.
//
// Contract: the constructor opens (or creates) both tables and throws when
// either cannot be opened; Record, the queries and Forget throw the engine's
// errors.
// Question numbers are kept as recorded, whether or not the question table
// still has them. The question table is never touched.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace dbf {
class TTable;
}

// The kind of quiz an answer was given in, as written to MODUS.
enum class TQuizMode { Topic, List, WrongAnswers, Practice, Exam };
QString QuizModeName(TQuizMode mode);

struct TQuestionState {
    QString Number;
    int Box = 0;
    QDate Due;
    int Right = 0;
    int Wrong = 0;
    QDate LastAnswer;
};

class TLearningStore {
public:
    // folder ends with "/".
    explicit TLearningStore(const QString& folder);
    ~TLearningStore();
    TLearningStore(const TLearningStore&) = delete;
    TLearningStore& operator=(const TLearningStore&) = delete;

    static QString HistoryFileName() { return QStringLiteral("verlauf.dbf"); }
    static QString SummaryFileName() { return QStringLiteral("lernstand.dbf"); }

    // Appends the answer to the history and moves the question's state on by
    // the Leitner rules.
    void Record(const QString& number, bool right, TQuizMode mode, const QDateTime& when);

    // The state of one question, found through the tag; none when it was
    // never answered.
    std::optional<TQuestionState> State(const QString& number);
    // Every recorded question's state in question-number order, read from the
    // summary table along its tag.
    std::vector<TQuestionState> States();

    // Starting over: drops the history rows and the states of the given
    // question numbers, or of every question, and packs the tables so the
    // dropped rows leave the files. Needs the tables to itself for the time
    // of the change, and throws before changing anything when another
    // program (or another store) has them open.
    void Forget(const QSet<QString>& numbers);
    void ForgetAll();

private:
    void AppendHistory(const QString& number, bool right, TQuizMode mode, const QDateTime& when);
    void UpdateSummary(const QString& number, bool right, QDate answered);
    TQuestionState CurrentState() const;

    std::unique_ptr<dbf::TTable> FHistory;
    std::unique_ptr<dbf::TTable> FSummary;
};
