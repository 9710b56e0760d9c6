/*
 * Builds a fixed grid of one header line and RowCount rows, each row holding a check box, a title
 * label, a progress bar, a count label and three right-aligned number labels, all placed at
 * absolute pixel positions taken from the column constants. The constructor creates every control
 * once. Show only rewrites the texts and bar values of the blocks it is handed, and ChosenBlocks
 * reads the check boxes back. Rows are indexed by block number minus one throughout, so block 1
 * lives in FRows[0].
 */
#include "app/BlockProgressRows.h"

#include "app/FormControls.h"
#include "app/MainUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>

namespace {

// Column positions within the rows.
constexpr int ChooseLeft = 0, ChooseWidth = 56;
constexpr int TitleLeft = 60, TitleWidth = 420;
constexpr int BarLeft = 488, BarWidth = 100;
constexpr int CountLeft = 592, CountWidth = 56;
constexpr int NumberWidth = 48;
// The number columns step by 52 pixels, which leaves 4 pixels between their 48-pixel labels.
constexpr int RightLeft = 652, WrongLeft = 704, DueLeft = 756;
// The rows end at the right edge of the last number column: 756 + 48 = 804 pixels.
constexpr int RowsWidth = DueLeft + NumberWidth;
constexpr int HeaderHeight = 18;

QLabel* NumberLabel(QWidget* parent, int left, int top) {
    // The height RowHeight - 2 = 17 matches the 17-pixel controls in CreateRow, so labels and
    // boxes share one baseline.
    QLabel* label = MakeLabel(parent, QString(), QRect(left, top, NumberWidth, TBlockProgressRows::RowHeight - 2));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

TBlockProgressRows::TBlockProgressRows(QWidget* parent, int left, int top) : QWidget(parent) {
    // With 18 rows the widget is 18 + 18 * 19 = 360 pixels high.
    setGeometry(left, top, RowsWidth, HeaderHeight + RowCount * RowHeight);
    CreateHeader();
    // Counting starts at 1 because CreateRow turns the block number into FRows[block - 1].
    for (int block = 1; block <= RowCount; ++block) CreateRow(block);
}

// The headers stand on one line with the counts' own alignment, so each
// column's header lines up with its numbers.
void TBlockProgressRows::CreateHeader() {
    MakeLabel(this, QStringLiteral("Themenblock"), QRect(ChooseLeft, 0, TitleLeft + TitleWidth, RowHeight - 2))
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // This header spans the bar and the count together: 100 + 56 + 4 = 160 pixels, from 488 to
    // 648, including the gap between them.
    MakeLabel(this, QStringLiteral("Gelernt (Fach 3 bis 5)"), QRect(BarLeft, 0, BarWidth + CountWidth + 4, RowHeight - 2))
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const std::pair<int, const char*> counts[] = {{RightLeft, "Richtig"}, {WrongLeft, "Falsch"}, {DueLeft, "Fällig"}};
    // fromUtf8 is needed because one caption holds a non-ASCII letter.
    for (const auto& [left, caption] : counts) NumberLabel(this, left, 0)->setText(QString::fromUtf8(caption));
}

void TBlockProgressRows::CreateRow(int block) {
    // For block 3 the row starts at 18 + 2 * 19 = 56.
    const int top = HeaderHeight + (block - 1) * RowHeight;
    TRow& row = FRows[block - 1];
    row.Choose = MakeCheckBox(this, QStringLiteral("Tb %1").arg(block), QRect(ChooseLeft, top, ChooseWidth, 17));
    row.Title = MakeLabel(this, TMainForm::BlockTitle(block), QRect(TitleLeft, top, TitleWidth, 17));
    row.Learned = new QProgressBar(this);
    // The bar is 15 pixels high and starts one pixel lower, so it sits inside the 17-pixel band of
    // the labels beside it.
    row.Learned->setGeometry(BarLeft, top + 1, BarWidth, RowHeight - 4);
    // The count stands beside the bar: text drawn across a bar's edge is hard to read.
    row.Learned->setTextVisible(false);
    row.Count = MakeLabel(this, QString(), QRect(CountLeft, top, CountWidth, 17));
    row.Count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.Right = NumberLabel(this, RightLeft, top);
    row.Wrong = NumberLabel(this, WrongLeft, top);
    row.Due = NumberLabel(this, DueLeft, top);
}

void TBlockProgressRows::Show(const std::vector<TBlockProgress>& blocks) {
    for (const TBlockProgress& progress : blocks) {
        // Entries outside 1..RowCount are skipped, and rows that get no entry keep their earlier
        // texts, which are empty after construction.
        if (progress.Block < 1 || progress.Block > RowCount) continue;
        TRow& row = FRows[progress.Block - 1];
        // A block without questions shows an empty bar rather than Qt's busy one.
        row.Learned->setRange(0, std::max(progress.Questions, 1));
        row.Learned->setValue(progress.Learned);
        row.Count->setText(QStringLiteral("%1 von %2").arg(progress.Learned).arg(progress.Questions));
        row.Right->setText(QString::number(progress.Right));
        row.Wrong->setText(QString::number(progress.Wrong));
        row.Due->setText(QString::number(progress.Due));
    }
}

QSet<int> TBlockProgressRows::ChosenBlocks() const {
    QSet<int> chosen;
    for (int block = 1; block <= RowCount; ++block)
        if (ChooseBox(block)->isChecked()) chosen.insert(block);
    return chosen;
}
