// The pieces of the simulated exam that need no window: the quotas per topic
// block and the seeded draw, the pass mark at its boundary, the score per
// block, the remembered settings and the exam history table.
#include "app/learning/ExamDraw.h"
#include "app/learning/ExamHistory.h"
#include "app/learning/ExamScore.h"
#include "app/learning/ExamSettings.h"
#include "app/placement/FormPlacement.h"
#include "app/placement/RegIniFile.h"

#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

using TSizes = std::array<int, TopicBlockCount>;

// sizes[b] questions "b.1", "b.2", ... in block b + 1, and `unblocked`
// questions of block 0.
TQuestionBlocks Table(const TSizes& sizes, int unblocked = 0) {
    // Builds the number-to-block hash that the draw reads, with keys "block.index" and the block
    // number as value. For example, sizes {2, 1} give "1.1" and "1.2" in block 1 and "2.1" in
    // block 2.
    TQuestionBlocks blocks;
    // b is the array index, so its questions are stored under block b + 1; index 0 of sizes is
    // block 1.
    for (int b = 0; b < TopicBlockCount; ++b)
        for (int i = 1; i <= sizes[size_t(b)]; ++i) blocks.insert(QStringLiteral("%1.%2").arg(b + 1).arg(i), b + 1);
    // Block-0 entries stand for questions of no block. The draw must never pick them, and the
    // quota test below checks this.
    for (int i = 1; i <= unblocked; ++i) blocks.insert(QStringLiteral("0.%1").arg(i), 0);
    return blocks;
}

// The array is value-initialised with {}, so every block after the values given holds zero
// questions. For example, Sizes({3, 4}) gives 3, 4 and then zeros.
TSizes Sizes(std::initializer_list<int> first) {
    TSizes sizes{};
    std::copy(first.begin(), first.end(), sizes.begin());
    return sizes;
}

// A number missing from blocks gets QHash's default of 0, so unknown and block-0 numbers are left
// out of the counts; block b is counted at index b - 1.
TSizes DrawnPerBlock(const QStringList& drawn, const TQuestionBlocks& blocks) {
    TSizes counts{};
    for (const QString& number : drawn) {
        const int block = blocks.value(number);
        if (block >= 1) ++counts[size_t(block - 1)];
    }
    return counts;
}

}  // namespace

// Registers the array type so that QTest::addColumn and QFETCH can carry it through the data rows.
Q_DECLARE_METATYPE(TSizes)

class ExamLogicTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the block sizes, the number asked and the expected quota per block. In "exact
    // shares" 70 questions are held, so 7 asked gives 10·7/70 = 1, 20·7/70 = 2 and 40·7/70 = 4.
    void quotasFollowTheBlockSharesByLargestRemainder_data() {
        QTest::addColumn<TSizes>("sizes");
        QTest::addColumn<int>("count");
        QTest::addColumn<TSizes>("expected");
        QTest::newRow("exact shares") << Sizes({10, 20, 40}) << 7 << Sizes({1, 2, 4});
        // 2.1, 0.6, 0.3: the one left over goes to the largest remainder.
        QTest::newRow("largest remainder") << Sizes({7, 2, 1}) << 3 << Sizes({2, 1, 0});
        // 2.5, 1.5, 1.0: equal remainders, the lower block first.
        QTest::newRow("tie to the lower block") << Sizes({5, 3, 2}) << 5 << Sizes({3, 1, 1});
        // Each block's share is 2/3, so every remainder is equal; the tie rule gives the two lower
        // blocks one each.
        QTest::newRow("equal blocks, fewer asked") << Sizes({1, 1, 1}) << 2 << Sizes({1, 1, 0});
        // A quota never exceeds what a block holds, so asking 70 of 5 gives every block its whole
        // size and the empty block stays at 0.
        QTest::newRow("more asked than held") << Sizes({3, 0, 2}) << 70 << Sizes({3, 0, 2});
        // Asking nothing gives all zeros, whatever the sizes.
        QTest::newRow("none asked") << Sizes({3, 4}) << 0 << Sizes({});
        // Only the first and the last of the 18 block slots hold questions, so the row proves the
        // last array slot takes part in the shares; 4 of 8 gives 2 each.
        TSizes last{};
        last[17] = 4;
        last[0] = 4;
        QTest::newRow("block 18 counts") << last << 4 << Sizes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2});
    }

    // Checks the quotas once directly and once through a real draw. Table(sizes, 3) adds three
    // block-0 questions, which must neither take a quota nor appear in the list.
    void quotasFollowTheBlockSharesByLargestRemainder() {
        QFETCH(TSizes, sizes);
        QFETCH(int, count);
        QFETCH(TSizes, expected);
        QCOMPARE(ExamQuotas(sizes, count), expected);
        // The draw and the lookup use two separately built tables with the same content, so the
        // counts do not rely on sharing one hash object.
        const QStringList drawn = DrawExamQuestions(Table(sizes, 3), count, 4711);
        const TQuestionBlocks blocks = Table(sizes, 3);
        QCOMPARE(DrawnPerBlock(drawn, blocks), expected);
        // A set as large as the list means no number was drawn twice.
        QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()).size(), drawn.size());
        for (const QString& number : drawn) QVERIFY2(blocks.value(number, 0) >= 1, qPrintable(number));
    }

    // Fixes the same seed to the same list, and shows that the next seed gives a different one.
    void theSeedDecidesTheDraw() {
        const TQuestionBlocks blocks = Table(Sizes({40, 30, 20, 10, 25, 15}), 5);
        const QStringList first = DrawExamQuestions(blocks, 30, 12345);
        QCOMPARE(DrawExamQuestions(blocks, 30, 12345), first);
        QVERIFY(DrawExamQuestions(blocks, 30, 12346) != first);
        // The same questions inserted in another order: the hash iterates
        // differently, the draw must not.
        TQuestionBlocks reversed;
        // The keys are reinserted in descending order into a hash reserved for 1000 entries, so
        // its buckets and iteration order differ. The draw must still equal the first, so it
        // cannot depend on hash order.
        QList<QString> numbers = blocks.keys();
        std::sort(numbers.begin(), numbers.end(), std::greater<>());
        reversed.reserve(1000);
        for (const QString& number : numbers) reversed.insert(number, blocks.value(number));
        QCOMPARE(DrawExamQuestions(reversed, 30, 12345), first);
    }

    // The blocks hold 6 + 4 + 2 = 12 questions, fewer than the 70 asked, so all 12 come back and
    // the 4 block-0 questions do not.
    void aTableWithFewerQuestionsGivesAllInSeededOrder() {
        const TQuestionBlocks blocks = Table(Sizes({6, 0, 4, 2}), 4);
        const QStringList drawn = DrawExamQuestions(blocks, 70, 99);
        QCOMPARE(drawn.size(), 12);
        QStringList sorted = drawn;
        sorted.sort();
        QStringList expected;
        // The expected set is every key with a non-zero block, sorted so it compares with the
        // sorted draw.
        for (auto it = blocks.cbegin(); it != blocks.cend(); ++it)
            if (it.value() != 0) expected << it.key();
        expected.sort();
        QCOMPARE(sorted, expected);
        // Not in block order: the list is shuffled, and by the seed.
        QVERIFY(drawn != sorted);
        QVERIFY(DrawExamQuestions(blocks, 70, 100) != drawn);
    }

    void aTableWithoutBlockQuestionsGivesNothing() {
        QVERIFY(DrawExamQuestions(Table(Sizes({}), 5), 70, 1).isEmpty());
    }

    // The number needed is the pass percentage of the question count rounded up. For example, 80 %
    // of 70 is exactly 56, and 66 % of 3 is 1.98, which becomes 2. With no questions, 0 is needed
    // and the exam is still not passed.
    void passMarkAtItsBoundary_data() {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<int>("needed");
        QTest::newRow("56 of 70 at 80 %") << 56 << 70 << 80 << true << 56;
        QTest::newRow("55 of 70 at 80 %") << 55 << 70 << 80 << false << 56;
        QTest::newRow("4 of 5 at 80 %") << 4 << 5 << 80 << true << 4;
        QTest::newRow("3 of 5 at 80 %") << 3 << 5 << 80 << false << 4;
        // 34 % of 3 is 1.02 questions: 2 are needed.
        QTest::newRow("1 of 3 at 34 %") << 1 << 3 << 34 << false << 2;
        QTest::newRow("2 of 3 at 66 %") << 2 << 3 << 66 << true << 2;
        QTest::newRow("69 of 70 at 100 %") << 69 << 70 << 100 << false << 70;
        QTest::newRow("all of 999 at 100 %") << 999 << 999 << 100 << true << 999;
        QTest::newRow("no questions") << 0 << 0 << 80 << false << 0;
    }

    // Both functions are checked on each row, so the verdict and the number shown as needed cannot
    // disagree.
    void passMarkAtItsBoundary() {
        QFETCH(int, right);
        QFETCH(int, questions);
        QFETCH(int, percent);
        QFETCH(bool, passed);
        QFETCH(int, needed);
        QCOMPARE(ExamPassed(right, questions, percent), passed);
        QCOMPARE(RightNeededToPass(questions, percent), needed);
    }

    // Only three answers are given for five questions, and the missing two must count as wrong.
    // The wrong list keeps question order, while the block scores come out sorted by block number
    // (1, 3, 18), although the hash was filled out of order. Each TBlockScore is {Block, Right,
    // Questions}, and 2 of 5 is 40 %, below the 60 % mark.
    void scoreCountsUnansweredAsWrongAndSumsPerBlock() {
        const TQuestionBlocks blocks{{"3.01", 3}, {"1.01", 1}, {"3.02", 3}, {"1.02", 1}, {"18.01", 18}};
        TExamResult result;
        result.PassPercent = 60;
        // The last two were never answered.
        ScoreAnswers(result, {"3.01", "1.01", "3.02", "1.02", "18.01"}, {true, false, true}, blocks);
        QCOMPARE(result.Questions, 5);
        QCOMPARE(result.Right, 2);
        QCOMPARE(result.Wrong, QStringList({"1.01", "1.02", "18.01"}));
        QVERIFY(!result.Passed);
        QCOMPARE(int(result.Blocks.size()), 3);
        const TBlockScore expected[] = {{1, 0, 2}, {3, 2, 2}, {18, 0, 1}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(result.Blocks[size_t(i)].Block, expected[i].Block);
            QCOMPARE(result.Blocks[size_t(i)].Right, expected[i].Right);
            QCOMPARE(result.Blocks[size_t(i)].Questions, expected[i].Questions);
        }
        // Minutes are not wrapped into hours and both parts are padded to two digits, so 125
        // minutes 7 seconds gives "125:07".
        QCOMPARE(MinutesSeconds(70 * 60), QStringLiteral("70:00"));
        QCOMPARE(MinutesSeconds(125 * 60 + 7), QStringLiteral("125:07"));
        QCOMPARE(MinutesSeconds(59), QStringLiteral("00:59"));
    }

    // Each row writes values that must be rejected, and loading must then fall back to 70
    // questions, 70 minutes and 80 %. The range rows sit just outside the values kept: 0, and
    // 1000, 601 and 101.
    void settingsAreRememberedAndBadValuesGiveTheDefaults_data() {
        QTest::addColumn<QString>("questions");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("percent");
        QTest::newRow("missing") << QString() << QString() << QString();
        QTest::newRow("no numbers") << "viele" << "1h" << "80%";
        QTest::newRow("below range") << "0" << "0" << "0";
        QTest::newRow("above range") << "1000" << "601" << "101";
        QTest::newRow("negative") << "-5" << "-70" << "-80";
    }

    void settingsAreRememberedAndBadValuesGiveTheDefaults() {
        QFETCH(QString, questions);
        QFETCH(QString, minutes);
        QFETCH(QString, percent);
        // Removing the store makes every row start from nothing. The "missing" row then writes no
        // keys at all.
        QFile::remove(TFormPlacement::StoreFileName());
        if (!questions.isNull()) {
            TRegIniFile ini(TFormPlacement::StoreFileName());
            ini.WriteString(QStringLiteral("Pruefung"), QStringLiteral("Fragen"), questions);
            ini.WriteString(QStringLiteral("Pruefung"), QStringLiteral("Minuten"), minutes);
            ini.WriteString(QStringLiteral("Pruefung"), QStringLiteral("Bestehensgrenze"), percent);
            // UpdateFile puts the written keys on disk before LoadExamSettings reads them.
            ini.UpdateFile();
        }
        const TExamSettings loaded = LoadExamSettings();
        QCOMPARE(loaded.Questions, 70);
        QCOMPARE(loaded.Minutes, 70);
        QCOMPARE(loaded.PassPercent, 80);

        // The extremes 999 questions, 1 minute and 100 % must survive a save and load unchanged.
        SaveExamSettings({999, 1, 100});
        const TExamSettings again = LoadExamSettings();
        QCOMPARE(again.Questions, 999);
        QCOMPARE(again.Minutes, 1);
        QCOMPARE(again.PassPercent, 100);
        SaveExamSettings({30, 45, 75});
        // The raw strings are read back from the "Pruefung" section to check the keys and the
        // plain decimal form that the save writes.
        const TRegIniFile ini(TFormPlacement::StoreFileName());
        QCOMPARE(ini.ReadString(QStringLiteral("Pruefung"), QStringLiteral("Fragen"), {}), QStringLiteral("30"));
        QCOMPARE(ini.ReadString(QStringLiteral("Pruefung"), QStringLiteral("Minuten"), {}), QStringLiteral("45"));
        QCOMPARE(ini.ReadString(QStringLiteral("Pruefung"), QStringLiteral("Bestehensgrenze"), {}), QStringLiteral("75"));
    }

    // Three results differ in every field. The second carries the largest quint32 seed,
    // 4294967295, so the stored form must hold the full unsigned range.
    void examHistoryGivesTheLatestNewestFirst() {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        std::vector<TExamResult> stored;
        for (int i = 0; i < 3; ++i) {
            TExamResult r;
            r.Started = QDateTime(QDate(2026, 3, 1 + i), QTime(9 + i, 15, 30 + i));
            r.Questions = 70 - i;
            r.Right = 56 - i;
            r.PassPercent = 80 + i;
            r.Passed = i == 0;
            r.SecondsUsed = 3000 + i;
            r.TimedOut = i == 2;
            r.Seed = i == 1 ? 4294967295u : quint32(i);
            stored.push_back(r);
        }
        {
            // The writing history lives in its own scope, so it is gone before the file is checked
            // and read by a second instance.
            TExamHistory history(folder);
            for (const TExamResult& r : stored) history.Add(r);
        }
        // Add creates the file named by FileName() in the folder given.
        QVERIFY(QFile::exists(folder + TExamHistory::FileName()));
        TExamHistory history(folder);
        // Latest(2) is newest first, so latest[0] must equal stored[2] and latest[1] stored[1],
        // the pairing 2 - k in the loop below.
        const std::vector<TExamResult> latest = history.Latest(2);
        QCOMPARE(int(latest.size()), 2);
        for (int k = 0; k < 2; ++k) {
            const TExamResult& got = latest[size_t(k)];
            const TExamResult& want = stored[size_t(2 - k)];
            QCOMPARE(got.Started, want.Started);
            QCOMPARE(got.Questions, want.Questions);
            QCOMPARE(got.Right, want.Right);
            QCOMPARE(got.PassPercent, want.PassPercent);
            QCOMPARE(got.Passed, want.Passed);
            QCOMPARE(got.SecondsUsed, want.SecondsUsed);
            QCOMPARE(got.TimedOut, want.TimedOut);
            QCOMPARE(got.Seed, want.Seed);
        }
        // Asking for more than were stored gives just the three, and a folder without the file
        // gives an empty list.
        QCOMPARE(int(history.Latest(10).size()), 3);
        QTemporaryDir fresh;
        QVERIFY(TExamHistory(fresh.path() + QLatin1Char('/')).Latest(5).empty());
    }
};

// The application object is created before qExec, which runs the slots of the test object.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ExamLogicTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ExamLogicTest.moc"
