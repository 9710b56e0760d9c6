// The Leitner rules as a table: every box answered right and wrong, and the
// due dates they give across month and year ends and around a leap day.
#include "app/learning/Leitner.h"

#include <QTest>

// Tests LeitnerAnswer on its own, with no files or windows.
class LeitnerRulesTest : public QObject {
    Q_OBJECT

private slots:
    void answerMovesTheBoxAndSetsTheDueDate_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QDate>("answered");
        QTest::addColumn<int>("nextBox");
        QTest::addColumn<QDate>("due");
        const QDate day(2026, 3, 10);
        // A right answer moves the box up one, and the gap in days doubles with each box: 1, 2, 4,
        // 8, 16. For example, box 3 answered on 10 March goes to box 4, due 18 March.
        QTest::newRow("box 0 right") << 0 << true << day << 1 << QDate(2026, 3, 11);
        QTest::newRow("box 1 right") << 1 << true << day << 2 << QDate(2026, 3, 12);
        QTest::newRow("box 2 right") << 2 << true << day << 3 << QDate(2026, 3, 14);
        QTest::newRow("box 3 right") << 3 << true << day << 4 << QDate(2026, 3, 18);
        QTest::newRow("box 4 right") << 4 << true << day << 5 << QDate(2026, 3, 26);
        // Box 5 is the top: a right answer keeps it there, with the same 16-day gap.
        QTest::newRow("box 5 right stays") << 5 << true << day << 5 << QDate(2026, 3, 26);
        // A wrong answer from any box sends the question to box 0, due on the day it was answered.
        for (int box = 0; box <= 5; ++box)
            QTest::newRow(qPrintable(QStringLiteral("box %1 wrong").arg(box))) << box << false << day << 0 << day;
        // The gaps are counted in calendar days across month and year ends.
        QTest::newRow("into February") << 0 << true << QDate(2026, 1, 31) << 1 << QDate(2026, 2, 1);
        QTest::newRow("April into May") << 2 << true << QDate(2026, 4, 30) << 3 << QDate(2026, 5, 4);
        QTest::newRow("into the next year") << 4 << true << QDate(2026, 12, 20) << 5 << QDate(2027, 1, 5);
        QTest::newRow("onto the leap day") << 0 << true << QDate(2024, 2, 28) << 1 << QDate(2024, 2, 29);
        QTest::newRow("over the leap day") << 1 << true << QDate(2024, 2, 28) << 2 << QDate(2024, 3, 1);
        QTest::newRow("no leap day") << 1 << true << QDate(2023, 2, 28) << 2 << QDate(2023, 3, 2);
        // 20 February plus 16 days lands on 7 March when February has 29 days, and on 8 March in
        // 2023, when it has 28.
        QTest::newRow("16 days over February, leap year") << 4 << true << QDate(2024, 2, 20) << 5 << QDate(2024, 3, 7);
        QTest::newRow("16 days over February") << 4 << true << QDate(2023, 2, 20) << 5 << QDate(2023, 3, 8);
        // Box numbers out of range count as their nearest bound: above 5 acts as 5, and below 0
        // acts as 0.
        QTest::newRow("a box above 5 read back") << 9 << true << day << 5 << QDate(2026, 3, 26);
        QTest::newRow("a negative box read back") << -2 << true << day << 1 << QDate(2026, 3, 11);
    }

    void answerMovesTheBoxAndSetsTheDueDate() {
        QFETCH(int, box);
        QFETCH(bool, right);
        QFETCH(QDate, answered);
        QFETCH(int, nextBox);
        QFETCH(QDate, due);
        // The step depends only on the box, the answer and the day, so each row is checked with a
        // single call.
        const TLeitnerStep step = LeitnerAnswer(box, right, answered);
        QCOMPARE(step.Box, nextBox);
        QCOMPARE(step.Due, due);
    }
};

QTEST_APPLESS_MAIN(LeitnerRulesTest)
#include "LeitnerRulesTest.moc"
