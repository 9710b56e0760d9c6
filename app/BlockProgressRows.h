// TBlockProgressRows: the table of the learning centre with one row per topic
// block: a check box "Tb n" that chooses the block, the block's title, a bar
// of its learned questions (boxes 3 to 5) against all its questions, and its
// right answers, wrong answers and due questions. A header row names the
// columns. The rows are fixed controls, placed like the rest of the trainer's
// windows, so what they draw is checked like any other control.
#pragma once

#include "app/learning/BlockProgress.h"

#include <QSet>
#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;

class TBlockProgressRows : public QWidget {
    Q_OBJECT

public:
    static constexpr int RowCount = 18;
    static constexpr int RowHeight = 19;

    // top: where the header row stands in parent.
    TBlockProgressRows(QWidget* parent, int left, int top);

    void Show(const std::vector<TBlockProgress>& blocks);
    // The blocks whose box is ticked (1..18).
    QSet<int> ChosenBlocks() const;

    QCheckBox* ChooseBox(int block) const { return FRows[block - 1].Choose; }
    QLabel* TitleLabel(int block) const { return FRows[block - 1].Title; }
    QProgressBar* LearnedBar(int block) const { return FRows[block - 1].Learned; }
    QLabel* CountLabel(int block) const { return FRows[block - 1].Count; }
    QLabel* RightLabel(int block) const { return FRows[block - 1].Right; }
    QLabel* WrongLabel(int block) const { return FRows[block - 1].Wrong; }
    QLabel* DueLabel(int block) const { return FRows[block - 1].Due; }

private:
    struct TRow {
        QCheckBox* Choose;
        QLabel* Title;
        QProgressBar* Learned;
        QLabel* Count;
        QLabel* Right;
        QLabel* Wrong;
        QLabel* Due;
    };
    void CreateHeader();
    void CreateRow(int block);

    std::array<TRow, RowCount> FRows{};
};
