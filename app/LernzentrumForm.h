// TLernzentrumForm: the learning centre. It shows the learner's progress per
// topic block and overall, the results of the last exam simulations, and
// starts what builds on them: a practice quiz over the questions due today
// ("Fällige Fragen üben"), an exam simulation ("Prüfung simulieren...") and
// starting over ("Lernstand zurücksetzen..."). Ticked blocks limit practice
// and starting over; with none ticked they take every block.
//
// Contract: the window only reads the question table. Everything it shows
// comes from the learning store of the data folder, read again whenever the
// window is shown and after each action. A store that cannot be read is said
// in the window, which still opens; a failed reset is shown in a message box
// and changes nothing the store did not finish.
#pragma once

#include "app/ModalForm.h"
#include "app/learning/ExamScore.h"
#include "app/learning/LearningOverview.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace ds {
class TDataSet;
}
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TBlockProgressRows;
class TLabel;

struct TLernzentrumContext {
    ds::TDataSet* Questions = nullptr;
    QString DataFolder;  // ends with "/"
    // Runs a practice quiz over the list through the trainer's quiz.
    std::function<void(QStringList&)> Practise;
    // Runs an exam simulation over owner; true when one was taken.
    std::function<bool(QWidget* owner)> SimulateExam;
    std::function<QDate()> Today = &QDate::currentDate;
};

class TLernzentrumForm : public TModalForm {
    Q_OBJECT

public:
    // The exams the window lists, newest first.
    static constexpr int ExamLineCount = 5;

    TLernzentrumForm(TLernzentrumContext context, QWidget* parent = nullptr);

    // Reads the question blocks and the store again and shows them.
    void Refresh();

    TBlockProgressRows* Blocks;
    TLabel* ReadinessLabel;
    QProgressBar* ReadinessBar;
    TLabel* StoreErrorLabel;
    TLabel* ExamsLabel;
    QLabel* ExamLines[ExamLineCount];
    TLabel* DueLabel;
    QSpinBox* LimitBox;
    QPushButton* PractiseBtn;
    QPushButton* ExamBtn;
    QPushButton* ResetBtn;
    QPushButton* CloseBtn;

    const TLearningOverview& Overview() const { return FOverview; }

public slots:
    void PractiseBtnClick();
    void ExamBtnClick();
    void ResetBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void ShowOverview();
    void ShowExams();
    void ForgetBlocks(const QSet<int>& chosen);
    void ForgetEverything();
    void ShowStoreError(const QString& reason);
    QString ChosenBlocksText() const;

    TLernzentrumContext FContext;
    TQuestionBlocks FBlocks;
    TLearningOverview FOverview;
    std::vector<TExamResult> FExams;
};
