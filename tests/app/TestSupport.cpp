/*
 * Holds the shared machinery for the GUI tests. TScriptedDialogs answers dialogs from queues, and
 * TModalScript polls with a zero-interval timer that fires inside each modal's nested event loop,
 * matching every open dialog against its queued steps. TTemporaryDataHome redirects XDG_DATA_HOME.
 * The double-click interval is saved once, before it is zeroed, so that
 * PlatformDoubleClickInterval can still report the platform's value.
 */
#include "TestSupport.h"

#include "app/MainUnit.h"

#include <QApplication>
#include <QDialog>
#include <QStyleHints>
#include <QTimer>

namespace {

// Stays 0 until ClearDoubleClickInterval has run.
int platformDoubleClickInterval = 0;

}  // namespace

// Both members are constructed before the body runs: the old value is saved first, and the
// temporary folder already exists when its path is exported.
TTemporaryDataHome::TTemporaryDataHome() : FSaved(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", FFolder.path().toUtf8());
}

TTemporaryDataHome::~TTemporaryDataHome() {
    qputenv("XDG_DATA_HOME", FSaved);
}

// CreateForms must run first, because MainForm is only usable once the forms exist.
bool StartTrainer() {
    TApplication::Instance()->CreateForms();
    MainForm->show();
    return QTest::qWaitForWindowExposed(MainForm);
}

void ClearDoubleClickInterval() {
    // The platform value is read before it is overwritten; reading it afterwards would always give
    // 0.
    platformDoubleClickInterval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
}

int PlatformDoubleClickInterval() { return platformDoubleClickInterval; }

void TScriptedDialogs::ShowException(QWidget*, const QString& message) {
    Shown << QStringLiteral("exception: ") + message;
}

bool TScriptedDialogs::AskYesNo(QWidget*, const QString& text, const QString& caption) {
    Shown << QStringLiteral("ask: ") + caption + QStringLiteral(": ") + text;
    return NextAnswer();
}

// The deque is shared by AskYesNo and AskOkCancel. With answers {true, false}, the first question
// of either kind gets true and the second gets false.
bool TScriptedDialogs::NextAnswer() {
    if (YesNoAnswers.empty()) return false;
    const bool answer = YesNoAnswers.front();
    YesNoAnswers.pop_front();
    return answer;
}

bool TScriptedDialogs::AskOkCancel(QWidget*, const QString& text, const QString& caption) {
    Shown << QStringLiteral("confirm: ") + caption + QStringLiteral(": ") + text;
    return NextAnswer();
}

void TScriptedDialogs::ShowMessage(QWidget*, const QString& text, const QString& caption) {
    Shown << QStringLiteral("message: ") + caption + QStringLiteral(": ") + text;
}

QString TScriptedDialogs::OpenFileName(QWidget*, const TFileDialogOptions& options) {
    Shown << QStringLiteral("open: ") + options.DefaultExt + QStringLiteral(" ") + options.Filter;
    return NextFileName();
}

QString TScriptedDialogs::SaveFileName(QWidget*, const TFileDialogOptions& options) {
    Shown << QStringLiteral("save: ") + options.DefaultExt + QStringLiteral(" ") + options.Filter;
    return NextFileName();
}

QString TScriptedDialogs::NextFileName() {
    // An empty queue returns an empty name, which the caller takes as a cancelled dialog.
    if (FileNames.empty()) return {};
    QString name = FileNames.front();
    FileNames.pop_front();
    return name;
}

void CloseNextModal(int result) {
    // A zero-delay single shot fires only once an event loop runs, which is the modal's own exec
    // loop. If no modal is active at that moment, nothing is closed and nothing retries.
    QTimer::singleShot(0, [result] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal != nullptr) modal->done(result);
    });
}

// The timer is parented to the script, so it is deleted along with it.
TModalScript::TModalScript() : FTimer(new QTimer(this)) {
    FTimer->setInterval(0);
    connect(FTimer, &QTimer::timeout, this, &TModalScript::Poll);
}

TModalScript::~TModalScript() = default;

TModalScript& TModalScript::Expect(QWidget* window, TAction action) {
    FSteps.push_back({window, std::move(action), {}});
    return *this;
}

TModalScript& TModalScript::ExpectTitled(const QString& title, TAction action) {
    FSteps.push_back({nullptr, std::move(action), title});
    return *this;
}

// The timer runs only while code runs. Because its interval is 0, Poll fires on each pass of
// whatever event loop is spinning, including a dialog's nested exec.
void TModalScript::Run(const std::function<void()>& code) {
    FTimer->start();
    code();
    FTimer->stop();
}

void TModalScript::Poll() {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Dialogs that are still opening are skipped until a later poll sees them visible.
    if (modal == nullptr || !modal->isVisible()) return;
    // A step given a window matches by pointer, and one without a window matches by title.
    const bool expected = !FSteps.empty() && (FSteps.front().Window != nullptr
                                                  ? FSteps.front().Window == modal
                                                  : FSteps.front().Title == modal->windowTitle());
    if (!expected) {
        Unexpected << modal->windowTitle();
        // An unexpected window does not consume the front step, so the expected window can still
        // be matched when it opens later.
        modal->done(2);
        return;
    }
    // The step is removed before its action runs. If the action opens another modal, the next poll
    // then checks that modal against the following step.
    TStep step = std::move(FSteps.front());
    FSteps.pop_front();
    step.Action(*modal);
}
