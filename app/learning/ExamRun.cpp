/*
 * Runs a timed exam over a drawn list. Run saves the window state, resets the per-exam state,
 * starts the timer and asks each question it finds. Ask re-shows the question window until it is
 * answered or the exam ends, and Judge stores the result and ticks. On each tick CheckTime updates
 * the remaining time. When the time is up it sets FTimedOut and closes any open window with 2,
 * which makes Ask and Judge end the run. The result then gets the time used and is scored against
 * FRight.
 */
#include "app/learning/ExamRun.h"

#include "app/AntwortFUnit.h"
#include "app/Dialogs.h"
#include "app/FrageFUnit.h"
#include "app/QuestionRecord.h"
#include "app/QuestionWindowState.h"
#include "app/QuizObserver.h"
#include "dataset/DataSet.h"

#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

constexpr int MillisecondsPerSecond = 1000;

}  // namespace

QString RemainingTimeLine(int seconds) { return QStringLiteral("Verbleibende Zeit: ") + MinutesSeconds(seconds); }

QString AnsweredLine(int answered, int questions) {
    return QStringLiteral("Beantwortet: %1 von %2").arg(answered).arg(questions);
}

QString PassMarkLine(int questions, int passPercent) {
    return QStringLiteral("Zum Bestehen: %1 von %2 richtig").arg(RightNeededToPass(questions, passPercent)).arg(questions);
}

QString ExamProgressLine(const QString& number, int position, int questions) {
    return QStringLiteral("%1 (Frage %2 von %3)").arg(number).arg(position).arg(questions);
}

qint64 TExamRun::SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TExamRun::TExamRun(ds::TDataSet& table, const TExamWindows& windows, TQuizObserver* observer, TClock clock,
                   int tickMilliseconds)
    : FTable(table), FWindows(windows), FObserver(observer), FClock(std::move(clock)), FTimer(new QTimer) {
    FTimer->setInterval(tickMilliseconds);
    // The lambda holds this. The destructor deletes the timer, so no tick outlives the run.
    QObject::connect(FTimer, &QTimer::timeout, [this] { CheckTime(); });
}

TExamRun::~TExamRun() { delete FTimer; }

TExamResult TExamRun::Run(const QStringList& questions, const TExamSettings& settings, quint32 seed,
                          const TQuestionBlocks& blocks) {
    // Its destructor restores the windows on return and when an exception passes.
    const TQuestionWindowState restore(FWindows.Frage, FWindows.Antwort);
    FTicks.clear();
    FQuestions = questions;
    FSettings = settings;
    // Entries start false, so unasked and skipped questions score as wrong.
    FRight.assign(size_t(questions.size()), false);
    FAnswered = 0;
    FTimedOut = false;
    TExamResult result;
    // The start stamp uses the wall clock, while durations use FClock.
    result.Started = QDateTime::currentDateTime();
    result.PassPercent = settings.PassPercent;
    result.Seed = seed;
    FStart = FClock();
    FTimer->start();
    for (int i = 0; i < questions.size() && !FTimedOut; ++i) {
        if (!FindQuestion(FTable, questions[i])) continue;
        if (Ask(i) == TAsked::Ended) break;
    }
    FTimer->stop();
    result.TimedOut = FTimedOut;
    result.SecondsUsed = SecondsUsed();
    ScoreAnswers(result, questions, FRight, blocks);
    return result;
}

TExamRun::TAsked TExamRun::Ask(int position) {
    ShowQuestionRecord(FWindows.Frage, FTable);
    for (;;) {
        ShowStatus(position);
        const int res = FWindows.Frage->exec();
        if (FTimedOut) return TAsked::Ended;
        // Result 1 is an answer. Any other close asks whether to end, and "no" shows the question
        // again.
        if (res == 1) break;
        if (EndEarly()) return TAsked::Ended;
    }
    if (!Judge(position)) return TAsked::Ended;
    ++FAnswered;
    return TAsked::Answered;
}

// False when the time ran out before the answer was judged.
bool TExamRun::Judge(int position) {
    bool right = false;
    if (IsWrittenAnswer(FTable)) {
        ShowModelAnswer(FWindows.Antwort, FTable);
        // The time may run out while the answer window is open; the answer is then not recorded.
        right = FWindows.Antwort->exec() == 1;
        if (FTimedOut) return false;
    } else {
        right = TicksMatchFlags(FWindows.Frage, FTable);
        FTicks.insert(FQuestions[position], TickedRows(FWindows.Frage));
    }
    FRight[size_t(position)] = right;
    Tell(right);
    return true;
}

bool TExamRun::EndEarly() {
    const bool end = Dialogs().AskYesNo(
        FWindows.Owner,
        QStringLiteral("Wollen Sie die Prüfung vorzeitig beenden? Nicht beantwortete Fragen zählen als falsch."),
        QStringLiteral("Prüfung beenden"));
    // Also true when the time ran out while the yes/no box was open.
    return end || FTimedOut;
}

void TExamRun::ShowStatus(int position) {
    const int questions = static_cast<int>(FQuestions.size());
    FProgress = ExamProgressLine(FQuestions[position], position + 1, questions);
    FWindows.Frage->Label12->setText(FProgress);
    ShowRemainingTime();
    FWindows.Frage->Label3->setText(AnsweredLine(FAnswered, questions));
    FWindows.Frage->Label11->setText(PassMarkLine(questions, FSettings.PassPercent));
}

void TExamRun::CheckTime() {
    if (RemainingSeconds() > 0) {
        ShowRemainingTime();
        return;
    }
    FTimedOut = true;
    FTimer->stop();
    // Both windows are checked because either may be showing when the time ends.
    if (FWindows.Antwort->isVisible()) FWindows.Antwort->done(2);
    if (FWindows.Frage->isVisible()) FWindows.Frage->done(2);
}

// The answer window has no free line: the time goes beside the progress.
void TExamRun::ShowRemainingTime() {
    const QString remaining = RemainingTimeLine(RemainingSeconds());
    FWindows.Frage->Label1->setText(remaining);
    FWindows.Antwort->Label12->setText(FProgress + QStringLiteral("   ") + remaining);
}

// Rounded up, so the display starts at the full limit and reads 00:00 only when the time is up.
int TExamRun::RemainingSeconds() const {
    // Example: 30 minutes with 1,500 ms gone leaves 1,798,500 ms, and (1,798,500 + 999) / 1000
    // gives 1799 seconds.
    const qint64 left = qint64(FSettings.Minutes) * 60 * MillisecondsPerSecond - (FClock() - FStart);
    return left <= 0 ? 0 : static_cast<int>((left + MillisecondsPerSecond - 1) / MillisecondsPerSecond);
}

int TExamRun::SecondsUsed() const {
    const qint64 limit = qint64(FSettings.Minutes) * 60;
    // A timed-out exam reports the full limit. Otherwise whole seconds are counted, capped at the
    // limit.
    if (FTimedOut) return static_cast<int>(limit);
    return static_cast<int>(std::min(limit, (FClock() - FStart) / MillisecondsPerSecond));
}

void TExamRun::Tell(bool right) {
    if (FObserver != nullptr) FObserver->AnswerJudged(QuestionFieldText(FTable, FieldNumber), right);
}
