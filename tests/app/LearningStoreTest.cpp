// The learning store on its own, in a fresh folder: both tables created on
// first use with their number tags, states kept and found through the tag
// after the store is opened again, read back in number order whatever order
// they were answered in, and the history kept in the order of the answers.
#include "app/learning/LearningStore.h"

#include "dbf/table.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList HistoryNumbers(const QString& folder) {
    dbf::TTable table;
    table.SetFilePath(folder.toStdString());
    table.SetTableName("verlauf.dbf");
    table.Open();
    QStringList numbers;
    for (table.First(); !table.Eof(); table.Next())
        numbers << QString::fromStdString(table.FieldByName("FRAGENR").AsString());
    return numbers;
}

}  // namespace

class LearningStoreTest : public QObject {
    Q_OBJECT

private slots:
    void statesAreKeptPerQuestionAndReadAlongTheTag() {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QDateTime monday(QDate(2026, 2, 23), QTime(9, 30, 5));
        {
            TLearningStore store(folder);
            store.Record(QStringLiteral("3.01"), true, TQuizMode::Practice, monday);
            store.Record(QStringLiteral("10.02"), false, TQuizMode::Exam, monday);
            store.Record(QStringLiteral("1.01"), true, TQuizMode::Topic, monday);
            store.Record(QStringLiteral("3.01"), true, TQuizMode::Practice, monday.addDays(1));
        }
        for (const char* file : {"verlauf.dbf", "verlauf.mdx", "lernstand.dbf", "lernstand.mdx"})
            QVERIFY2(QFile::exists(folder + QString::fromLatin1(file)), file);
        QCOMPARE(HistoryNumbers(folder), (QStringList{"3.01", "10.02", "1.01", "3.01"}));
        // dBASE IV tables without memos whose header announces the production index.
        for (const char* file : {"verlauf.dbf", "lernstand.dbf"}) {
            QFile table(folder + QString::fromLatin1(file));
            QVERIFY(table.open(QIODevice::ReadOnly));
            const QByteArray header = table.read(32);
            QCOMPARE(int(header.at(0)), 0x03);
            QCOMPARE(int(header.at(28)), 0x01);
        }

        TLearningStore reopened(folder);
        const std::optional<TQuestionState> state = reopened.State(QStringLiteral("3.01"));
        QVERIFY(state.has_value());
        QCOMPARE(state->Box, 2);
        QCOMPARE(state->Right, 2);
        QCOMPARE(state->Wrong, 0);
        QCOMPARE(state->Due, QDate(2026, 2, 26));
        QCOMPARE(state->LastAnswer, QDate(2026, 2, 24));
        QVERIFY(!reopened.State(QStringLiteral("3.0")).has_value());
        QStringList order;
        for (const TQuestionState& s : reopened.States()) order << s.Number;
        QCOMPARE(order, (QStringList{"1.01", "10.02", "3.01"}));
    }

    // The store reads alone when it can; beside another handle it reads
    // shared and sees that handle's answers, and refuses to start over
    // without touching a row.
    void anotherHandleIsSeenAndBlocksStartingOver() {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QDateTime when(QDate(2026, 3, 31), QTime(20, 0));
        TLearningStore first(folder);
        first.Record(QStringLiteral("1.01"), true, TQuizMode::Topic, when);
        QCOMPARE(first.States().size(), size_t(1));
        {
            TLearningStore second(folder);
            second.Record(QStringLiteral("2.01"), false, TQuizMode::Topic, when);
            QStringList numbers;
            for (const TQuestionState& state : first.States()) numbers << state.Number;
            QCOMPARE(numbers, (QStringList{"1.01", "2.01"}));

            QVERIFY_THROWS_EXCEPTION(std::exception, first.Forget({QStringLiteral("1.01")}));
            QVERIFY_THROWS_EXCEPTION(std::exception, first.ForgetAll());
            QCOMPARE(second.States().size(), size_t(2));
            QCOMPARE(HistoryNumbers(folder), (QStringList{"1.01", "2.01"}));
        }
        first.Forget({QStringLiteral("1.01")});
        QCOMPARE(HistoryNumbers(folder), QStringList{"2.01"});
        QVERIFY(!first.State(QStringLiteral("1.01")).has_value());
        QCOMPARE(first.State(QStringLiteral("2.01"))->Wrong, 1);
        // A number answered again after starting over begins in box 0 again.
        first.Record(QStringLiteral("1.01"), true, TQuizMode::Topic, when);
        QCOMPARE(first.State(QStringLiteral("1.01"))->Right, 1);
    }

    void everyModeHasItsName() {
        QCOMPARE(QuizModeName(TQuizMode::Topic), QStringLiteral("THEMA"));
        QCOMPARE(QuizModeName(TQuizMode::List), QStringLiteral("LISTE"));
        QCOMPARE(QuizModeName(TQuizMode::WrongAnswers), QStringLiteral("FEHLER"));
        QCOMPARE(QuizModeName(TQuizMode::Practice), QStringLiteral("UEBEN"));
        QCOMPARE(QuizModeName(TQuizMode::Exam), QStringLiteral("PRUEFUNG"));
    }
};

QTEST_APPLESS_MAIN(LearningStoreTest)
#include "LearningStoreTest.moc"
