// The learning history written while the user takes quizzes through the real
// windows: one history row per judged answer with its mode, the per-question
// learning state moved on by the Leitner rules, the question table left as
// it was, and a history that cannot be written, which is reported once and
// never stops a quiz.
#include "LearningFixtures.h"
#include "TestSupport.h"

#include "app/AntwortFUnit.h"
#include "app/AuswertungFUnit.h"
#include "app/FrageFUnit.h"
#include "app/FragenbeabeitenFUnit.h"
#include "app/MainUnit.h"
#include "app/learning/AnswerRecorder.h"
#include "app/learning/LearningStore.h"
#include "dataset/DateTimeUtils.h"
#include "dbf/platform/text.h"
#include "dbf/table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <unistd.h>

namespace {

// A topic quiz over block 1 as set up by ThreeQuestionsInBlock1: 1.01 right,
// 1.02 wrong (then its solution view), the written 1.03 judged as given.
bool RunTopicQuiz(bool writtenRight) {
    // The first entry of the topic box is the one that selects block 1 for this quiz.
    MainForm->ComboBox1->setCurrentIndex(0);
    TModalScript script;
    // 1.01 is answered with its first answer, which AddQuestion marks right.
    script.Expect(FrageForm, Tick({1}));
    // The second answer is wrong for 1.02, and BitBtn3 steps through the solution view that
    // follows.
    script.Expect(FrageForm, Tick({2})).Expect(FrageForm, Click(&FrageForm->BitBtn3));
    // The written 1.03 is answered through BitBtn1, and the answer window is closed with 1 to
    // judge it right or 2 to judge it wrong.
    script.Expect(FrageForm, Click(&FrageForm->BitBtn1)).Expect(AntwortForm, CloseWith(writtenRight ? 1 : 2));
    script.Expect(AuswertungForm, CloseWith(1));
    script.Run([] { QTest::mouseClick(MainForm->BitBtn1, Qt::LeftButton); });
    // True only if every expected window came up in order and no other window appeared.
    return script.Done() && script.Unexpected.isEmpty();
}

void ThreeQuestionsInBlock1() {
    AddQuestion("1", "1.01", true);
    AddQuestion("1", "1.02", true);
    AddQuestion("1", "1.03", false);
    AddQuestion("2", "2.01", true);  // another block: not asked, not recorded
}

}  // namespace

class LearningHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The German locale stays set for the whole test case, since the result labels are
        // compared as German text; cleanupTestCase drops it.
        FGerman = std::make_unique<dbf::platform::TLocaleOverride>("de_DE.UTF-8");
        QVERIFY(StartTrainer());
        QVERIFY(Questions().Active());
    }

    void init() { StartFromScratch(); }

    void cleanupTestCase() { FGerman.reset(); }

    void topicQuizRecordsEveryJudgedAnswerAndItsLearningState() {
        ThreeQuestionsInBlock1();
        const QByteArray before = QuestionTableHash();
        TScriptedDialogs dialogs;
        dialogs.YesNoAnswers = {false};  // the wrong answers are not saved
        QVERIFY(RunTopicQuiz(true));
        // 1.01 right, 1.02 wrong and 1.03 judged right give two right answers and one wrong one.
        QCOMPARE(AuswertungForm->Label1->text(), QStringLiteral("Richtige Antworten: 2"));
        QCOMPARE(AuswertungForm->Label3->text(), QStringLiteral("Falsche Antworten: 1"));

        const QDate today = QDate::currentDate();
        std::vector<THistoryRow> rows = HistoryRows();
        // Three rows and not four: 2.01 sits in block 2 and is never asked.
        QCOMPARE(int(rows.size()), 3);
        const THistoryRow expected[] = {{"1.01", today, true, "THEMA"}, {"1.02", today, false, "THEMA"},
                                        {"1.03", today, true, "THEMA"}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows[i].Number, expected[i].Number);
            QCOMPARE(rows[i].Date, expected[i].Date);
            QCOMPARE(rows[i].Right, expected[i].Right);
            QCOMPARE(rows[i].Mode, expected[i].Mode);
        }

        // A second round: 1.01 right again climbs to box 2, the written 1.03 now wrong falls to box 0.
        dialogs.YesNoAnswers = {false};
        QVERIFY(RunTopicQuiz(false));
        // Each round adds one row per judged answer, so two rounds make six.
        QCOMPARE(int(HistoryRows().size()), 6);
        TLearningStore store(DataFolder());
        struct TExpected {
            const char* Number;
            int Box, Right, Wrong, DueInDays;
        };
        // 1.01 goes from box 0 to 1 to 2, and an answer given in box 1 is due two days later. 1.02
        // is wrong twice and stays in box 0, due today. 1.03 is right once, then wrong once, which
        // sends it back to box 0, due today.
        for (const TExpected& e : {TExpected{"1.01", 2, 2, 0, 2}, TExpected{"1.02", 0, 0, 2, 0},
                                   TExpected{"1.03", 0, 1, 1, 0}}) {
            const std::optional<TQuestionState> state = store.State(QString::fromLatin1(e.Number));
            QVERIFY2(state.has_value(), e.Number);
            QCOMPARE(state->Box, e.Box);
            QCOMPARE(state->Right, e.Right);
            QCOMPARE(state->Wrong, e.Wrong);
            QCOMPARE(state->Due, today.addDays(e.DueInDays));
            QCOMPARE(state->LastAnswer, today);
        }
        QVERIFY(!store.State(QStringLiteral("2.01")).has_value());
        // Only the three questions that were asked have a state.
        QCOMPARE(int(store.States().size()), 3);
        // No message about the learning history appeared, so recording went through quietly.
        QVERIFY(dialogs.Shown.filter(QStringLiteral("Lernverlauf")).isEmpty());
        // Recording only writes the learning files; the question table's bytes match the hash
        // taken before the quiz.
        QCOMPARE(QuestionTableHash(), before);
    }

    void typedAndLoadedListsRecordTheirModes() {
        AddQuestion("1", "1.01", true);
        TScriptedDialogs dialogs;
        // Both modes run over the same one-question list, and each run adds exactly one history
        // row.
        for (TQuizMode mode : {TQuizMode::List, TQuizMode::WrongAnswers}) {
            QStringList list{QStringLiteral("1.01")};
            TModalScript script;
            script.Expect(FrageForm, Tick({1})).Expect(AuswertungForm, CloseWith(1));
            // Abfragen is called directly with the list and mode, without going through the main
            // window's buttons.
            script.Run([&] { MainForm->Abfragen(list, mode); });
            QVERIFY(script.Done());
        }
        const std::vector<THistoryRow> rows = HistoryRows();
        QCOMPARE(int(rows.size()), 2);
        QCOMPARE(rows[0].Mode, QStringLiteral("LISTE"));
        QCOMPARE(rows[1].Mode, QStringLiteral("FEHLER"));
    }

    void questionsLeftUnjudgedLeaveNoRow() {
        AddQuestion("1", "1.01", true);
        AddQuestion("1", "1.02", false);  // passed over by the multiple-choice filter
        AddQuestion("1", "1.03", true);   // the quiz is cancelled here
        // This option is the multiple-choice filter that skips the written 1.02.
        MainForm->RadioButton3->setChecked(true);
        TScriptedDialogs dialogs;
        QStringList list{QStringLiteral("1.01"), QStringLiteral("1.02"), QStringLiteral("1.03")};
        TModalScript script;
        // 1.01 is answered, then the question window is closed with 2 at 1.03, cancelling the
        // quiz; the evaluation is still shown.
        script.Expect(FrageForm, Tick({1})).Expect(FrageForm, CloseWith(2)).Expect(AuswertungForm, CloseWith(1));
        script.Run([&] { MainForm->Abfragen(list, TQuizMode::Practice); });
        QVERIFY(script.Done());
        QVERIFY(script.Unexpected.isEmpty());
        const std::vector<THistoryRow> rows = HistoryRows();
        // Only 1.01 was judged: 1.02 was skipped and 1.03 was cancelled.
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(rows[0].Number, QStringLiteral("1.01"));
        QCOMPARE(rows[0].Mode, QStringLiteral("UEBEN"));
    }

    // Three ways the history file can be made unwritable, each run through the same quiz pair.
    void aHistoryThatCannotBeWrittenIsShownOnceAndTheQuizGoesOn_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("damaged history file") << QStringLiteral("damaged");
        QTest::newRow("history name taken by a folder") << QStringLiteral("folder");
        QTest::newRow("read-only data folder") << QStringLiteral("read-only");
    }

    void aHistoryThatCannotBeWrittenIsShownOnceAndTheQuizGoesOn() {
        QFETCH(QString, damage);
        ThreeQuestionsInBlock1();
        const QString history = DataFolder() + QStringLiteral("verlauf.dbf");
        if (damage == QStringLiteral("damaged")) {
            QFile file(history);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 700 copies of one byte value, which cannot be read as a table.
            file.write(QByteArray(700, '\x5a'));
        } else if (damage == QStringLiteral("folder")) {
            // A directory now takes the history file's name, so the table cannot be created there.
            QVERIFY(QDir().mkpath(history));
        } else {
            // Root ignores the permission bits, so this case could not fail and is skipped.
            if (geteuid() == 0) QSKIP("root writes into a read-only folder");
            // The owner may read and enter the folder but not write, so no learning file can be
            // created.
            QVERIFY(QFile::setPermissions(DataFolder(), QFile::ReadOwner | QFile::ExeOwner));
        }
        // The hash is taken after the damage is made, so the comparison covers only what the
        // quizzes do.
        const QByteArray before = QuestionTableHash();
        TScriptedDialogs dialogs;
        // One No answer for each quiz's prompt about saving the wrong answers.
        dialogs.YesNoAnswers = {false, false};
        const bool first = RunTopicQuiz(true);
        const bool second = RunTopicQuiz(true);
        // Write access is given back before any QVERIFY can return early, so a failed check does
        // not leave the folder read-only for later tests.
        QFile::setPermissions(DataFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(first);
        QVERIFY(second);
        // The second quiz still counts two right and one wrong: a failed recording does not change
        // the scoring.
        QCOMPARE(AuswertungForm->Label1->text(), QStringLiteral("Richtige Antworten: 2"));
        QCOMPARE(AuswertungForm->Label3->text(), QStringLiteral("Falsche Antworten: 1"));
        const QStringList messages = dialogs.Shown.filter(QStringLiteral("Lernverlauf"));
        // One message across both quizzes: the failure is shown the first time and kept quiet
        // after that.
        QCOMPARE(messages.size(), 1);
        // The box names the reason after the fixed text.
        const QString fixed = QStringLiteral("message: Lernverlauf: ") + TAnswerRecorder::FailureText(QString());
        QVERIFY2(messages.first().startsWith(fixed), qPrintable(messages.first()));
        // A longer text shows that a reason was added after the fixed part.
        QVERIFY2(messages.first().size() > fixed.size(), qPrintable(messages.first()));
        QCOMPARE(QuestionTableHash(), before);
    }

private:
    // Holds the German locale from initTestCase to cleanupTestCase.
    std::unique_ptr<dbf::platform::TLocaleOverride> FGerman;
};

QUARZEL_TEST_MAIN(LearningHistoryTest)
#include "LearningHistoryTest.moc"
