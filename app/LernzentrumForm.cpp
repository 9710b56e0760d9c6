/*
 * The learning centre window. Its controls are built once. Each time the window is shown, and
 * after each action, Refresh reads the block assignment, the learning overview and the latest
 * exams into FBlocks, FOverview and FExams, and ShowOverview and ShowExams write them out. The
 * buttons work from these cached members: practice picks due questions from FOverview.States, and
 * reset collects numbers from FBlocks. Practice and exam run through callbacks in FContext, and
 * the window refreshes afterwards so its counts include the new answers.
 */
#include "app/LernzentrumForm.h"

#include "app/BlockProgressRows.h"
#include "app/Dialogs.h"
#include "app/FormControls.h"
#include "app/learning/DuePractice.h"
#include "app/learning/ExamHistory.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <exception>
#include <utility>

namespace {

constexpr int ClientWidth = 824;
constexpr int ClientHeight = 600;
constexpr int LowerTop = 444;
constexpr int RightColumn = 488;

QString ReasonOf(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

QString BlockList(const QSet<int>& blocks) {
    // The set is sorted because QSet has no order: {3, 1} becomes "Tb 1, Tb 3".
    QList<int> sorted(blocks.begin(), blocks.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList names;
    for (const int block : sorted) names << QStringLiteral("Tb %1").arg(block);
    return names.join(QStringLiteral(", "));
}

}  // namespace

TLernzentrumForm::TLernzentrumForm(TLernzentrumContext context, QWidget* parent)
    : TModalForm(QStringLiteral("Lernzentrum"), ClientWidth, ClientHeight, parent), FContext(std::move(context)) {
    CreateControls();
}

void TLernzentrumForm::CreateControls() {
    MakeLabel(this, QStringLiteral("Lernfortschritt je Themenblock:"), 8, 8);
    // The rows take 18 + 18 * 19 = 360 pixels from 28, ending at 388, just above the readiness
    // line at 400.
    Blocks = new TBlockProgressRows(this, 8, 28);

    MakeLabel(this, QStringLiteral("Prüfungsreife:"), 8, 402);
    ReadinessBar = new QProgressBar(this);
    ReadinessBar->setGeometry(96, 400, 240, 17);
    ReadinessBar->setRange(0, 100);
    ReadinessBar->setTextVisible(false);
    ReadinessLabel = MakeLabel(this, QString(), 344, 402);
    // The error label stays hidden until a read of the learning store fails.
    StoreErrorLabel = MakeLabel(this, QString(), 8, 422, TTextStyle::Red);
    StoreErrorLabel->setVisible(false);

    ExamsLabel = MakeLabel(this, QStringLiteral("Letzte Prüfungen:"), 8, LowerTop);
    for (int i = 0; i < ExamLineCount; ++i)
        ExamLines[i] = MakeLabel(this, QString(), QRect(8, LowerTop + 18 + i * 17, 460, 17));

    DueLabel = MakeLabel(this, QString(), RightColumn, LowerTop);
    MakeLabel(this, QStringLiteral("Höchstens"), RightColumn, LowerTop + 25);
    LimitBox = new QSpinBox(this);
    LimitBox->setGeometry(RightColumn + 64, LowerTop + 21, 64, 21);
    LimitBox->setRange(1, 999);
    LimitBox->setValue(DefaultDueLimit);
    MakeLabel(this, QStringLiteral("Fragen je Übung"), RightColumn + 136, LowerTop + 25);
    MakeLabel(this, QStringLiteral("Angekreuzte Themenblöcke begrenzen das Üben und das"), RightColumn, LowerTop + 54);
    MakeLabel(this, QStringLiteral("Zurücksetzen; ohne Kreuz gilt beides für alle Blöcke."), RightColumn, LowerTop + 70);

    // The bevel fills the bottom 50 pixels, and the buttons sit 13 pixels into it.
    MakeBevel(this, {0, ClientHeight - 50, ClientWidth, 50});
    const int buttonTop = ClientHeight - 37;
    PractiseBtn = MakeGlyphButton(this, QStringLiteral("Fällige Fragen üben"), {8, buttonTop, 161, 25}, true);
    PractiseBtn->setDefault(true);
    ExamBtn = MakeGlyphButton(this, QStringLiteral("Prüfung simulieren..."), {176, buttonTop, 169, 25}, true);
    ResetBtn = MakeGlyphButton(this, QStringLiteral("Lernstand zurücksetzen..."), {352, buttonTop, 185, 25}, false);
    CloseBtn = MakeModalButton(this, QStringLiteral("Schließen"), {ClientWidth - 137, buttonTop, 129, 25}, mrCancel);

    connect(PractiseBtn, &QPushButton::clicked, this, &TLernzentrumForm::PractiseBtnClick);
    connect(ExamBtn, &QPushButton::clicked, this, &TLernzentrumForm::ExamBtnClick);
    connect(ResetBtn, &QPushButton::clicked, this, &TLernzentrumForm::ResetBtnClick);
}

void TLernzentrumForm::showEvent(QShowEvent* event) {
    // Refreshing before the base class shows the window means the first paint already shows
    // current data.
    Refresh();
    TModalForm::showEvent(event);
}

void TLernzentrumForm::Refresh() {
    // The error is hidden first so that a store that reads again clears an earlier message.
    StoreErrorLabel->setVisible(false);
    const QDate today = FContext.Today();
    // This read is outside the try, so a failure of the table reaches the caller instead of the
    // error label.
    FBlocks = ReadQuestionBlocks(*FContext.Questions);
    try {
        FOverview = ReadLearningOverview(FContext.DataFolder, FBlocks, today);
        // If the overview reads but the exam history throws, the catch still replaces the overview
        // with the empty summary.
        FExams = TExamHistory(FContext.DataFolder).Latest(ExamLineCount);
    } catch (const std::exception& e) {
        // The centre still shows the blocks' sizes, with nothing learned.
        FOverview = SummariseLearning({}, FBlocks, today);
        FExams.clear();
        ShowStoreError(ReasonOf(e));
    }
    ShowOverview();
    ShowExams();
}

void TLernzentrumForm::ShowStoreError(const QString& reason) {
    StoreErrorLabel->setText(QStringLiteral("Der Lernstand kann nicht gelesen werden: ") + reason);
    StoreErrorLabel->setVisible(true);
}

void TLernzentrumForm::ShowOverview() {
    Blocks->Show(FOverview.Blocks);
    ReadinessBar->setValue(FOverview.ReadinessPercent());
    ReadinessLabel->setText(QStringLiteral("%1 % (%2 von %3 Fragen in Fach 3 bis 5)")
                                .arg(FOverview.ReadinessPercent())
                                .arg(FOverview.Learned)
                                .arg(FOverview.Questions));
    DueLabel->setText(QStringLiteral("Fragen heute fällig: %1").arg(FOverview.Due));
}

void TLernzentrumForm::ShowExams() {
    for (int i = 0; i < ExamLineCount; ++i) {
        // With fewer stored exams than lines, the first empty line says that none was simulated,
        // and the rest stay blank.
        if (i >= int(FExams.size())) {
            ExamLines[i]->setText(i == 0 ? QStringLiteral("Noch keine Prüfung simuliert.") : QString());
            continue;
        }
        const TExamResult& exam = FExams[size_t(i)];
        // The start time is formatted with the German locale as day.month.year hours:minutes.
        ExamLines[i]->setText(QStringLiteral("%1 Uhr   %2 von %3 richtig (Grenze %4 %)   %5")
                                  .arg(QLocale(QLocale::German).toString(exam.Started, QStringLiteral("dd.MM.yyyy HH:mm")))
                                  .arg(exam.Right)
                                  .arg(exam.Questions)
                                  .arg(exam.PassPercent)
                                  .arg(exam.Passed ? QStringLiteral("bestanden") : QStringLiteral("nicht bestanden")));
    }
}

QString TLernzentrumForm::ChosenBlocksText() const { return BlockList(Blocks->ChosenBlocks()); }

void TLernzentrumForm::PractiseBtnClick() {
    const QSet<int> chosen = Blocks->ChosenBlocks();
    // The ticked blocks and the limit from the spin box go into the selection together with
    // today's date.
    QStringList due = SelectDueQuestions(FOverview.States, FBlocks, {FContext.Today(), LimitBox->value(), chosen});
    if (due.isEmpty()) {
        // With blocks ticked, the message names them, e.g. " in Tb 2, Tb 5"; with none ticked, it
        // names nothing.
        const QString where = chosen.isEmpty() ? QString() : QStringLiteral(" in ") + ChosenBlocksText();
        Dialogs().ShowMessage(this,
                              QStringLiteral("Heute sind%1 keine Fragen fällig. Fragen werden fällig, sobald Sie sie "
                                             "in einer Abfrage beantwortet haben.")
                                  .arg(where),
                              QStringLiteral("Lernzentrum"));
        return;
    }
    // Refresh runs even when no practice callback is set.
    if (FContext.Practise) FContext.Practise(due);
    Refresh();
}

void TLernzentrumForm::ExamBtnClick() {
    // The window refreshes only when an exam was actually taken.
    if (FContext.SimulateExam && FContext.SimulateExam(this)) Refresh();
}

void TLernzentrumForm::ResetBtnClick() {
    const QSet<int> chosen = Blocks->ChosenBlocks();
    const QString text =
        chosen.isEmpty()
            ? QStringLiteral("Den gesamten Lernstand zurücksetzen?\n\nDer Antwortverlauf, die Fächer und die "
                             "Prüfungsergebnisse werden gelöscht. Die Fragen selbst bleiben unverändert.")
            : QStringLiteral("Den Lernstand von %1 zurücksetzen?\n\nDer Antwortverlauf und die Fächer der Fragen "
                             "von %1 werden gelöscht. Die Fragen selbst bleiben unverändert.")
                  .arg(ChosenBlocksText());
    // Cancelling leaves the store untouched.
    if (!Dialogs().AskOkCancel(this, text, QStringLiteral("Lernstand zurücksetzen"))) return;
    try {
        if (chosen.isEmpty())
            ForgetEverything();
        else
            ForgetBlocks(chosen);
    } catch (const std::exception& e) {
        Dialogs().ShowMessage(this, QStringLiteral("Der Lernstand konnte nicht zurückgesetzt werden.\n\n") + ReasonOf(e),
                              QStringLiteral("Lernzentrum"));
    }
    // Refresh runs after a failure too, so the window shows whatever was still reset.
    Refresh();
}

void TLernzentrumForm::ForgetBlocks(const QSet<int>& chosen) {
    QSet<QString> numbers;
    for (auto it = FBlocks.cbegin(); it != FBlocks.cend(); ++it)
        if (chosen.contains(it.value())) numbers.insert(it.key());
    TLearningStore(FContext.DataFolder).Forget(numbers);
}

// The answers first, then the exam list: should another program hold the
// exam table, only the exam list is left, and the message says why.
void TLernzentrumForm::ForgetEverything() {
    TLearningStore(FContext.DataFolder).ForgetAll();
    TExamHistory(FContext.DataFolder).Clear();
}
