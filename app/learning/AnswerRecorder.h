// TAnswerRecorder: the quiz observer that writes every judged answer of one
// quiz into the learning store of the data folder, stamped with the quiz's
// mode and the time of the answer.
//
// Contract: recording never stops or changes a quiz. The store is opened at
// the first answer; when opening or writing fails, the recorder gives up for
// the rest of its quiz and the failure is shown through Dialogs() - once per
// program run, however many quizzes fail after it.
#pragma once

#include "app/QuizObserver.h"
#include "app/learning/LearningStore.h"

#include <QDateTime>

#include <functional>
#include <memory>

class QWidget;

class TAnswerRecorder : public TQuizObserver {
public:
    using TClock = std::function<QDateTime()>;

    // folder ends with "/"; owner is the parent of the failure message.
    TAnswerRecorder(QString folder, TQuizMode mode, QWidget* owner, TClock clock = &QDateTime::currentDateTime);
    ~TAnswerRecorder() override;

    void AnswerJudged(const QString& number, bool right) noexcept override;

    // The message shown when recording fails.
    static QString FailureText(const QString& reason);
    // Lets the next failure be shown again, as in a new program run.
    static void ForgetShownFailure();

private:
    void Record(const QString& number, bool right);
    void Fail(const QString& reason) noexcept;

    QString FFolder;
    TQuizMode FMode;
    QWidget* FOwner;
    TClock FClock;
    std::unique_ptr<TLearningStore> FStore;
    bool FFailed = false;
};
