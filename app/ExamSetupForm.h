// TExamSetupForm: the window "Prüfung simulieren" in which the user sets up a
// simulated exam: the number of questions, the time limit in minutes, the
// pass mark in percent, and the seed of the question draw, prefilled with a
// fresh one and open to a typed one so that an exam can be drawn again.
// "Prüfung starten" closes it with 1, "Abbrechen", Escape and the close
// button with 2.
//
// Contract: it closes with 1 only with a seed of 0 to 4294967295; another
// seed is refused with a message through Dialogs() and the window stays.
#pragma once

#include "app/FormControls.h"
#include "app/ModalForm.h"
#include "app/learning/ExamSettings.h"

#include <optional>

class QFrame;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TExamSetupForm : public TModalForm {
    Q_OBJECT

public:
    explicit TExamSetupForm(QWidget* parent = nullptr);

    void Fill(const TExamSettings& settings, quint32 seed);
    TExamSettings Settings() const;
    // None when the field holds no seed.
    std::optional<quint32> Seed() const;

    void done(int result) override;

    QLabel* QuestionsLabel;
    QSpinBox* QuestionsEdit;
    QLabel* MinutesLabel;
    QSpinBox* MinutesEdit;
    QLabel* PassLabel;
    QSpinBox* PassEdit;
    QLabel* SeedLabel;
    QLineEdit* SeedEdit;
    QFrame* Bevel1;
    QPushButton* StartButton;
    QPushButton* CancelButton;
};
