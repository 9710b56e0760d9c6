// TExamRun: one simulated exam over a drawn question list, asked in the
// quiz's own question and answer windows against a time limit.
//
// Multiple-choice questions are judged all or nothing against the stored
// flags of the visible rows, without a solution view; written answers show
// the model answer in the answer window and the user judges them. While the
// exam runs the question window shows the remaining time, the progress and
// the pass mark in place of the running counts (the answer window shows the
// time beside its progress line), keeps its wrong-answer box hidden and
// empty, and offers no stepping back, so nothing tells whether an answer
// was right. A timer checks the clock once a tick: when the time
// is up, the open question or answer window is closed and the exam ends.
// "Abfrage abbrechen" asks whether to end the exam early. Questions not
// answered (the current one at the time-out, all later ones, a number the
// table does not hold) count as wrong.
//
// Contract: Run returns the scored result (Started, Questions, Right,
// PassPercent, Passed, SecondsUsed, TimedOut, Seed, Wrong, Blocks). The
// observer hears of every judged answer, not of unanswered questions. Every
// control of the windows that the exam changes is restored when Run
// returns, also by an exception; the question table is only read.
#pragma once

#include "app/QuestionRecord.h"
#include "app/learning/ExamScore.h"
#include "app/learning/ExamSettings.h"
#include "app/learning/QuestionBlocks.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace ds {
class TDataSet;
}
class QTimer;
class QWidget;
class TAntwortForm;
class TFrageForm;
class TQuizObserver;

struct TExamWindows {
    TFrageForm* Frage;
    TAntwortForm* Antwort;
    QWidget* Owner;  // parent of the question whether to end early
};

// The lines the question window shows during an exam.
QString RemainingTimeLine(int seconds);
QString AnsweredLine(int answered, int questions);
QString PassMarkLine(int questions, int passPercent);
QString ExamProgressLine(const QString& number, int position, int questions);

class TExamRun {
public:
    // Milliseconds of a steady clock.
    using TClock = std::function<qint64()>;
    static qint64 SteadyMilliseconds();

    TExamRun(ds::TDataSet& table, const TExamWindows& windows, TQuizObserver* observer,
             TClock clock = &SteadyMilliseconds, int tickMilliseconds = 1000);
    ~TExamRun();

    TExamResult Run(const QStringList& questions, const TExamSettings& settings, quint32 seed,
                    const TQuestionBlocks& blocks);
    // The ticks of the multiple-choice questions answered in the last run.
    const TQuestionTicks& Ticks() const { return FTicks; }

private:
    enum class TAsked { Answered, Ended };

    TAsked Ask(int position);
    bool Judge(int position);
    bool EndEarly();
    void ShowStatus(int position);
    void CheckTime();
    void ShowRemainingTime();
    int RemainingSeconds() const;
    int SecondsUsed() const;
    void Tell(bool right);

    ds::TDataSet& FTable;
    TExamWindows FWindows;
    TQuizObserver* FObserver;
    TClock FClock;
    QTimer* FTimer;
    QStringList FQuestions;
    TExamSettings FSettings;
    QString FProgress;
    qint64 FStart = 0;
    bool FTimedOut = false;
    int FAnswered = 0;
    std::vector<bool> FRight;
    TQuestionTicks FTicks;
};
