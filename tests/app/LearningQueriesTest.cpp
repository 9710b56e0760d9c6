// The queries over the learning states: which due questions a practice quiz
// takes and in what order, and the progress per topic block. Small tables of
// states over a small question table.
#include "app/learning/BlockProgress.h"
#include "app/learning/DuePractice.h"

#include <QTest>

namespace {

const QDate Today(2026, 5, 31);

TQuestionState State(const char* number, int box, QDate due, int right = 0, int wrong = 0) {
    return {QString::fromLatin1(number), box, due, right, wrong, due};
}

// 1.xx are in block 1, 2.xx in block 2, 0.01 in no block.
TQuestionBlocks Blocks() {
    TQuestionBlocks blocks;
    for (const char* n : {"1.01", "1.02", "1.03", "1.04", "1.05"}) blocks.insert(QString::fromLatin1(n), 1);
    for (const char* n : {"2.01", "2.02", "2.03"}) blocks.insert(QString::fromLatin1(n), 2);
    blocks.insert(QStringLiteral("0.01"), 0);
    return blocks;
}

std::vector<TQuestionState> States() {
    return {
        State("1.01", 2, Today.addDays(-1), 3, 1),
        State("1.02", 0, Today, 0, 2),
        State("1.03", 4, Today.addDays(1), 5, 0),  // not yet due
        State("1.04", 1, Today.addDays(-1), 1, 1),  // as overdue as 1.01, lower box
        State("2.01", 5, Today.addDays(-20), 6, 0),  // the longest overdue
        State("2.02", 3, Today.addDays(-3), 2, 2),
        State("9.99", 0, Today.addDays(-40), 0, 4),  // no longer in the question table
        State("0.01", 0, Today.addDays(-2), 0, 1),   // in the table, in no block
    };
}

}  // namespace

class LearningQueriesTest : public QObject {
    Q_OBJECT

private slots:
    void dueSelection_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("blocks");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all, longest overdue then lowest box")
            << 30 << QList<int>{} << QStringList{"2.01", "2.02", "0.01", "1.04", "1.01", "1.02"};
        QTest::newRow("at most three") << 3 << QList<int>{} << QStringList{"2.01", "2.02", "0.01"};
        QTest::newRow("block 1 only") << 30 << QList<int>{1} << QStringList{"1.04", "1.01", "1.02"};
        QTest::newRow("blocks 1 and 2, two") << 2 << QList<int>{1, 2} << QStringList{"2.01", "2.02"};
        QTest::newRow("a block with nothing due") << 30 << QList<int>{7} << QStringList{};
        QTest::newRow("limit 0") << 0 << QList<int>{} << QStringList{};
    }

    void dueSelection() {
        QFETCH(int, limit);
        QFETCH(QList<int>, blocks);
        QFETCH(QStringList, expected);
        TDueOptions options{Today, limit, QSet<int>(blocks.begin(), blocks.end())};
        QCOMPARE(SelectDueQuestions(States(), Blocks(), options), expected);
    }

    void theDefaultLimitIsThirty() {
        std::vector<TQuestionState> many;
        TQuestionBlocks blocks;
        for (int i = 0; i < 40; ++i) {
            const QString number = QStringLiteral("5.%1").arg(i, 2, 10, QLatin1Char('0'));
            many.push_back({number, 0, Today.addDays(-i), 0, 1, Today});
            blocks.insert(number, 5);
        }
        TDueOptions defaults;  // the default limit, every block
        defaults.Today = Today;
        const QStringList chosen = SelectDueQuestions(many, blocks, defaults);
        QCOMPARE(chosen.size(), 30);
        QCOMPARE(chosen.first(), QStringLiteral("5.39"));
        QCOMPARE(chosen.last(), QStringLiteral("5.10"));
    }

    void progressPerBlock() {
        const std::vector<TBlockProgress> progress = SummariseBlocks(States(), Blocks(), Today);
        QCOMPARE(int(progress.size()), 18);
        struct TExpected {
            int Block, Questions, Learned, Right, Wrong, Due;
        };
        // Block 1: five questions, one never answered; 1.03 (box 4) is the only learned one.
        // Block 2: three questions, 2.01 and 2.02 learned and due. 9.99 and 0.01 count nowhere.
        for (const TExpected& e : {TExpected{1, 5, 1, 9, 4, 3}, TExpected{2, 3, 2, 8, 2, 2}, TExpected{3, 0, 0, 0, 0, 0},
                                   TExpected{18, 0, 0, 0, 0, 0}}) {
            const TBlockProgress& p = progress[e.Block - 1];
            QCOMPARE(p.Block, e.Block);
            QCOMPARE(p.Questions, e.Questions);
            QCOMPARE(p.Learned, e.Learned);
            QCOMPARE(p.Right, e.Right);
            QCOMPARE(p.Wrong, e.Wrong);
            QCOMPARE(p.Due, e.Due);
        }
    }
};

QTEST_APPLESS_MAIN(LearningQueriesTest)
#include "LearningQueriesTest.moc"
