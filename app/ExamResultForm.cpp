/*
 * Builds the result window. Free functions turn a TExamResult into the text lines, the constructor
 * lays out labels, a three-column read-only table and three buttons at fixed positions, and Show
 * copies one result into them. Show stores the wrong-answer numbers that SaveWrongAnswers later
 * writes, so it has to run before saving means anything. The solutions button only calls
 * ShowSolutions, which the caller assigns; while it is unset, a click does nothing.
 */
#include "app/ExamResultForm.h"

#include "app/ListFile.h"
#include "app/MainUnit.h"
#include "app/QuestionTable.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QColor PassedColour(0, 128, 0);

// The palette is copied and only WindowText is changed, so the other colours of this one widget
// stay as they were.
void SetColour(QWidget* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    // With only ItemIsEnabled set, cells can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

QString BlockName(int block) {
    // Block numbers outside 1..TopicBlockCount are grouped under one caption instead of a "Tb"
    // number.
    return block >= 1 && block <= TopicBlockCount ? QStringLiteral("Tb %1").arg(block) : QStringLiteral("ohne Block");
}

}  // namespace

QString VerdictText(bool passed) { return passed ? QStringLiteral("Bestanden") : QStringLiteral("Nicht bestanden"); }

QString ScoreLine(const TExamResult& result) {
    // qint64 keeps Right * 100 from overflowing, and integer division rounds down: 29 of 30 gives
    // 2900 / 30 = 96. Zero questions gives 0 instead of dividing by zero.
    const qint64 percent = result.Questions > 0 ? qint64(result.Right) * 100 / result.Questions : 0;
    return QStringLiteral("%1 von %2 richtig (%3 %), Bestehensgrenze %4 % (%5 Fragen)")
        .arg(result.Right)
        .arg(result.Questions)
        .arg(percent)
        .arg(result.PassPercent)
        .arg(RightNeededToPass(result.Questions, result.PassPercent));
}

QString TimeUsedLine(const TExamResult& result, int minutes) {
    // The limit is converted to seconds (minutes * 60) so both values use the same unit as
    // SecondsUsed.
    QString line = QStringLiteral("Benötigte Zeit: %1 von %2").arg(MinutesSeconds(result.SecondsUsed), MinutesSeconds(minutes * 60));
    if (result.TimedOut) line += QStringLiteral(" (Zeit abgelaufen)");
    return line;
}

QString SeedLine(quint32 seed) { return QStringLiteral("Startwert der Auswahl: %1").arg(seed); }

TExamResultForm::TExamResultForm(TSaveDialog* saveDialog, QWidget* parent)
    : TModalForm(QStringLiteral("Prüfungsergebnis"), 620, 478, parent), FSaveDialog(saveDialog) {
    // The failed verdict stands only until Show sets the real one.
    VerdictLabel = MakeLabel(this, VerdictText(false), 16, 12);
    QFont big = VerdictLabel->font();
    big.setPixelSize(24);
    big.setBold(true);
    VerdictLabel->setFont(big);
    ScoreLabel = MakeLabel(this, QString(), 16, 52);
    TimeLabel = MakeLabel(this, QString(), 16, 72);
    SeedLabel = MakeLabel(this, QString(), 16, 92);
    BlocksLabel = MakeLabel(this, QStringLiteral("Ergebnis je Themenblock:"), {16, 120, 200, 13});
    BlockTable = new QTableWidget(0, 3, this);
    BlockTable->setGeometry(16, 138, 588, 276);
    BlockTable->setHorizontalHeaderLabels({QStringLiteral("Block"), QStringLiteral("Thema"), QStringLiteral("Richtig")});
    BlockTable->verticalHeader()->setVisible(false);
    BlockTable->setSelectionMode(QAbstractItemView::NoSelection);
    BlockTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BlockTable->setWordWrap(false);
    BlockTable->setFocusPolicy(Qt::NoFocus);
    BlockTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    BlockTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    BlockTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // The bevel fills the bottom 50 pixels of the 478-pixel window, from 428 to 478.
    Bevel1 = MakeBevel(this, {0, 428, 620, 50});
    SolutionsButton = MakeGlyphButton(this, QStringLiteral("Lösungen ansehen"), {40, 441, 145, 25}, false);
    SaveButton = MakeGlyphButton(this, QStringLiteral("Falsche Antworten speichern..."), {192, 441, 209, 25}, true);
    CloseButton = MakeModalButton(this, QStringLiteral("Schließen"), {408, 441, 113, 25}, mrOk);
    connect(SolutionsButton, &QPushButton::clicked, this, [this] {
        // The guard makes the click a no-op while the caller has not set the callback.
        if (ShowSolutions) ShowSolutions();
    });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveWrongAnswers(); });
}

void TExamResultForm::Show(const TExamResult& result, const TExamSettings& settings, bool solutions) {
    VerdictLabel->setText(VerdictText(result.Passed));
    SetColour(VerdictLabel, result.Passed ? PassedColour : QColor(Qt::red));
    ScoreLabel->setText(ScoreLine(result));
    TimeLabel->setText(TimeUsedLine(result, settings.Minutes));
    SeedLabel->setText(SeedLine(result.Seed));
    FillBlocks(result);
    // The wrong numbers are copied into the form, so the save button later writes this result's
    // list.
    FWrong = result.Wrong;
    // A result with no wrong or missing answers leaves nothing to save.
    SaveButton->setEnabled(!FWrong.isEmpty());
    SolutionsButton->setEnabled(solutions);
}

void TExamResultForm::FillBlocks(const TExamResult& result) {
    // Setting the row count drops rows from an earlier Show, and setItem replaces the items of the
    // rows that remain.
    BlockTable->setRowCount(static_cast<int>(result.Blocks.size()));
    for (int row = 0; row < BlockTable->rowCount(); ++row) {
        const TBlockScore& score = result.Blocks[size_t(row)];
        const QString title = TMainForm::BlockTitle(score.Block);
        BlockTable->setItem(row, 0, Cell(BlockName(score.Block)));
        BlockTable->setItem(row, 1, Cell(title));
        BlockTable->setItem(row, 2, Cell(QStringLiteral("%1 von %2").arg(score.Right).arg(score.Questions),
                                         Qt::AlignRight | Qt::AlignVCenter));
        // The tooltip repeats the full title for when the stretched column cuts it off.
        BlockTable->item(row, 1)->setToolTip(title);
    }
    BlockTable->resizeRowsToContents();
}

void TExamResultForm::SaveWrongAnswers() {
    // A cancelled dialog writes nothing. After Execute, Options.FileName holds the chosen name.
    if (!FSaveDialog->Execute(this)) return;
    WriteWrongAnswerList(FSaveDialog->Options.FileName, FWrong);
}
