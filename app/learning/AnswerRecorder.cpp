/*
 * Passes each judged answer to a learning store that is opened at the first answer. Any exception
 * from opening or writing sets FFailed, drops the store, and shows a message only once per
 * process, tracked by a file-wide flag.
 */
#include "app/learning/AnswerRecorder.h"

#include "app/Dialogs.h"

#include <exception>
#include <utility>

namespace {

// Shared by all recorders, so a later failing quiz stays silent until ForgetShownFailure clears
// it.
bool FailureShown = false;

}  // namespace

TAnswerRecorder::TAnswerRecorder(QString folder, TQuizMode mode, QWidget* owner, TClock clock)
    : FFolder(std::move(folder)), FMode(mode), FOwner(owner), FClock(std::move(clock)) {}

TAnswerRecorder::~TAnswerRecorder() = default;

QString TAnswerRecorder::FailureText(const QString& reason) {
    return QStringLiteral("Der Lernverlauf kann nicht gespeichert werden. Die Abfrage geht ohne ihn weiter.\n\n") +
           reason;
}

void TAnswerRecorder::ForgetShownFailure() { FailureShown = false; }

void TAnswerRecorder::AnswerJudged(const QString& number, bool right) noexcept {
    // After a failure, later answers are dropped without retrying.
    if (FFailed) return;
    try {
        Record(number, right);
    } catch (const std::exception& e) {
        Fail(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // An exception that is not a std::exception gives an empty reason, so the message ends
        // after its fixed text.
        Fail(QString());
    }
}

void TAnswerRecorder::Record(const QString& number, bool right) {
    if (!FStore) FStore = std::make_unique<TLearningStore>(FFolder);
    FStore->Record(number, right, FMode, FClock());
}

void TAnswerRecorder::Fail(const QString& reason) noexcept {
    FFailed = true;
    // A half-opened store is not written to again in this quiz.
    FStore.reset();
    if (FailureShown) return;
    FailureShown = true;
    try {
        Dialogs().ShowMessage(FOwner, FailureText(reason), QStringLiteral("Lernverlauf"));
    } catch (...) {
        // The quiz goes on even when the message cannot be shown.
    }
}
