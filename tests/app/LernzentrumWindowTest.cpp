// The learning centre as the learner uses it: opened from the main window, it
// shows the progress per topic block and overall from the learning store,
// starts a practice quiz over the due questions through the quiz windows,
// and starts over for chosen blocks or for everything after a confirmation.
// None of it touches the question table.
#include "DrawnLayout.h"
#include "LearningFixtures.h"
#include "TestSupport.h"

#include "app/AuswertungFUnit.h"
#include "app/BlockProgressRows.h"
#include "app/FrageFUnit.h"
#include "app/LernzentrumForm.h"
#include "app/MainUnit.h"
#include "app/learning/AnswerRecorder.h"
#include "app/learning/ExamHistory.h"
#include "app/learning/LearningStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>

namespace {

// Read once when the program starts; Answer and every due-date expectation in this file use this
// same day.
const QDate Today = QDate::currentDate();

// Answers recorded as a learner would have given them, days ago.
void Answer(TLearningStore& store, const char* number, bool right, int daysAgo = 0) {
    // Each answer is recorded in topic mode at 10:00 on the chosen day, straight into the store,
    // without any quiz window.
    store.Record(QString::fromLatin1(number), right, TQuizMode::Topic, QDateTime(Today.addDays(-daysAgo), QTime(10, 0)));
}

// Block 1: 1.01 to 1.05, block 2: 2.01 to 2.03, and 9.99 answered but no
// longer in the table. After the answers:
//   1.01 box 3 (learned), due in 4 days;  1.02 box 0, due today;
//   1.03 box 1, answered two days ago, overdue by one day;  2.01 box 1, due tomorrow.
void LearnerWithSomeProgress() {
    for (const char* n : {"1.01", "1.02", "1.03", "1.04", "1.05"}) AddQuestion("1", n, true);
    for (const char* n : {"2.01", "2.02", "2.03"}) AddQuestion("2", n, true);
    TLearningStore store(DataFolder());
    // Three right answers take 1.01 from box 0 to box 3, and the answer given in box 2 makes it
    // due four days on.
    for (int i = 0; i < 3; ++i) Answer(store, "1.01", true);
    Answer(store, "1.02", false);
    // Answered two days ago from box 0, 1.03 was due one day later, which is yesterday.
    Answer(store, "1.03", true, 2);
    Answer(store, "2.01", true);
    // Right, then wrong, puts 9.99 in box 0 with one right and one wrong. Together with the
    // others, the history has eight rows.
    Answer(store, "9.99", true);
    Answer(store, "9.99", false);
}

// An exam result started at the given day and hour.
TExamResult Exam(QDate day, int hour, int right, bool passed) {
    TExamResult exam;
    // The minutes are fixed at 05, so the hour given shows as, for example, "15:05 Uhr".
    exam.Started = QDateTime(day, QTime(hour, 5));
    exam.Questions = 70;
    exam.Right = right;
    exam.PassPercent = 80;
    exam.Passed = passed;
    exam.SecondsUsed = 3000;
    return exam;
}

TLernzentrumContext Context() {
    TLernzentrumContext context;
    context.Questions = &Questions();
    context.DataFolder = DataFolder();
    // Practice from the centre runs through the main window's quiz in practice mode, so the usual
    // quiz windows and recording take part.
    context.Practise = [](QStringList& list) { MainForm->Abfragen(list, TQuizMode::Practice); };
    return context;
}

// Expected text of one block row. Count reads "<learned> von <questions>".
struct TRowText {
    int Block;
    QString Count;
    int Learned, Right, Wrong, Due;
};

}  // namespace

class LernzentrumWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartTrainer()); }

    void init() { StartFromScratch(); }

    void mainWindowOpensTheCentreFromItsLastButton() {
        QPushButton* button = MainForm->LernzentrumBtn;
        QCOMPARE(button->text(), QStringLiteral("Lernzentrum..."));
        // The button keeps a fixed place, on the same row as BitBtn3.
        QCOMPARE(button->geometry(), QRect(536, 144, 99, 25));
        QCOMPARE(button->geometry().top(), MainForm->BitBtn3->geometry().top());
        QVERIFY(DrawnLayoutFaults(MainForm, {}).isEmpty());

        // Tab from the radio group passes the hidden export button to the
        // new button, and from there back to the first control.
        MainForm->activateWindow();
        // The radio button is chosen and focused so that Tab starts from the radio group;
        // RadioButton2 is chosen again afterwards to restore the default from StartFromScratch.
        MainForm->RadioButton4->setChecked(true);
        MainForm->RadioButton4->setFocus();
        QTest::keyClick(MainForm->RadioButton4, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), MainForm->ComboBox1);
        MainForm->RadioButton2->setChecked(true);

        QString opened;
        // The zero-delay timer runs inside the modal loop the click starts, so it can read the
        // open centre's title and close it with Escape.
        QTimer::singleShot(0, [&opened] {
            auto* centre = qobject_cast<TLernzentrumForm*>(QApplication::activeModalWidget());
            if (centre == nullptr) return;
            opened = centre->windowTitle();
            QTest::keyClick(centre, Qt::Key_Escape);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("Lernzentrum"));
        // Escape closed the centre, and no modal window is left.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void showsTheProgressOfEveryBlockAndOverall() {
        LearnerWithSomeProgress();
        TLernzentrumForm form(Context());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Block 1: only 1.01 (box 3) is learned. Its right answers are 3 from 1.01 plus 1 from
        // 1.03, and its one wrong answer is 1.02's. Two questions are due: 1.02 today and 1.03
        // overdue. Block 2: 2.01 is right once and due tomorrow, so none is due. Block 3 has no
        // questions.
        const TRowText rows[] = {{1, "1 von 5", 1, 4, 1, 2}, {2, "0 von 3", 0, 1, 0, 0}, {3, "0 von 0", 0, 0, 0, 0}};
        for (const TRowText& row : rows) {
            QCOMPARE(form.Blocks->CountLabel(row.Block)->text(), row.Count);
            QCOMPARE(form.Blocks->LearnedBar(row.Block)->value(), row.Learned);
            QCOMPARE(form.Blocks->RightLabel(row.Block)->text(), QString::number(row.Right));
            QCOMPARE(form.Blocks->WrongLabel(row.Block)->text(), QString::number(row.Wrong));
            QCOMPARE(form.Blocks->DueLabel(row.Block)->text(), QString::number(row.Due));
        }
        // The rows reach as far as block 18.
        QCOMPARE(form.Blocks->ChooseBox(18)->text(), QStringLiteral("Tb 18"));
        QCOMPARE(form.Blocks->TitleLabel(7)->text(),
                 QStringLiteral("Nichtgewerbliches Herstellen und Bearbeiten von Schusswaffen und Munition"));
        // One of eight questions learned; the answers to 9.99 count nowhere.
        QCOMPARE(form.ReadinessBar->value(), 12);
        QCOMPARE(form.ReadinessLabel->text(), QStringLiteral("12 % (1 von 8 Fragen in Fach 3 bis 5)"));
        // The due count for the day is 1.02 and 1.03; 2.01 is due only tomorrow.
        QCOMPARE(form.DueLabel->text(), QStringLiteral("Fragen heute fällig: 2"));
        // The store could be read, so its error label stays hidden.
        QVERIFY(form.StoreErrorLabel->isHidden());
        const QStringList faults = DrawnLayoutFaults(&form, {});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void practiseAsksTheDueQuestionsThroughTheQuizWindows() {
        LearnerWithSomeProgress();
        const QByteArray before = QuestionTableHash();
        TLernzentrumForm form(Context());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // The overdue 1.03 comes first, then 1.02 due today; 1.02 is answered
        // wrong and its solution shown, as in every quiz.
        TScriptedDialogs dialogs;
        dialogs.YesNoAnswers = {false};
        TModalScript script;
        // 1.03 is answered right.
        script.Expect(FrageForm, Tick({1}));
        // 1.02 is answered wrong, then its solution view is passed with BitBtn3.
        script.Expect(FrageForm, Tick({2})).Expect(FrageForm, Click(&FrageForm->BitBtn3));
        script.Expect(AuswertungForm, CloseWith(1));
        script.Run([&form] { QTest::mouseClick(form.PractiseBtn, Qt::LeftButton); });
        QVERIFY(script.Done());
        QVERIFY2(script.Unexpected.isEmpty(), qPrintable(script.Unexpected.join(QLatin1Char(' '))));

        const std::vector<THistoryRow> rows = HistoryRows();
        // The eight rows from LearnerWithSomeProgress come first, so indices 8 and 9 are this
        // practice quiz in the order it was asked.
        QCOMPARE(rows.size(), size_t(10));
        QCOMPARE(rows[8].Number, QStringLiteral("1.03"));
        QCOMPARE(rows[8].Mode, QStringLiteral("UEBEN"));
        QCOMPARE(rows[9].Number, QStringLiteral("1.02"));
        QVERIFY(!rows[9].Right);
        // Shown again after the quiz: 1.03 is no longer due, 1.02 still is.
        QCOMPARE(form.Blocks->DueLabel(1)->text(), QStringLiteral("1"));
        // Block 1's right count goes from 4 to 5 with 1.03's new right answer.
        QCOMPARE(form.Blocks->RightLabel(1)->text(), QStringLiteral("5"));
        // Practice writes only the learning files; the question table's bytes are unchanged.
        QCOMPARE(QuestionTableHash(), before);
    }

    void practiseKeepsToTheLimitAndTheChosenBlocks() {
        LearnerWithSomeProgress();
        TLernzentrumForm form(Context());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Nothing is due in block 2: a message, and no quiz.
        TScriptedDialogs dialogs;
        // Chooses block 2 alone, where nothing is due because 2.01 is due only tomorrow.
        QTest::mouseClick(form.Blocks->ChooseBox(2), Qt::LeftButton, {}, QPoint(5, 8));
        QTest::mouseClick(form.PractiseBtn, Qt::LeftButton);
        // One message box and no quiz window; the history stays at its eight rows.
        QCOMPARE(dialogs.Shown.size(), 1);
        QVERIFY2(dialogs.Shown[0].contains(QStringLiteral("Heute sind in Tb 2 keine Fragen fällig.")),
                 qPrintable(dialogs.Shown[0]));
        QCOMPARE(HistoryRows().size(), size_t(8));

        // With block 1 chosen as well and a limit of one, only the longest overdue question is asked.
        QTest::mouseClick(form.Blocks->ChooseBox(1), Qt::LeftButton, {}, QPoint(5, 8));
        // Blocks 1 and 2 now have 1.03 (overdue) and 1.02 (due today) due, and a limit of one
        // keeps only 1.03.
        form.LimitBox->setValue(1);
        dialogs.YesNoAnswers = {false};
        TModalScript script;
        script.Expect(FrageForm, Tick({1})).Expect(AuswertungForm, CloseWith(1));
        script.Run([&form] { QTest::mouseClick(form.PractiseBtn, Qt::LeftButton); });
        QVERIFY(script.Done() && script.Unexpected.isEmpty());
        const std::vector<THistoryRow> rows = HistoryRows();
        // One more row, for the single question asked.
        QCOMPARE(rows.size(), size_t(9));
        QCOMPARE(rows.back().Number, QStringLiteral("1.03"));
    }

    void resetForgetsTheChosenBlocksAfterConfirmation() {
        LearnerWithSomeProgress();
        const QByteArray before = QuestionTableHash();
        TLernzentrumForm form(Context());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.Blocks->ChooseBox(1), Qt::LeftButton, {}, QPoint(5, 8));

        TScriptedDialogs dialogs;
        dialogs.YesNoAnswers = {false};  // cancelled: nothing changes
        QTest::mouseClick(form.ResetBtn, Qt::LeftButton);
        QCOMPARE(dialogs.Shown.size(), 1);
        // The confirmation names the chosen block.
        QVERIFY(dialogs.Shown[0].contains(QStringLiteral("Den Lernstand von Tb 1 zurücksetzen?")));
        QCOMPARE(HistoryRows().size(), size_t(8));

        dialogs.YesNoAnswers = {true};
        QTest::mouseClick(form.ResetBtn, Qt::LeftButton);
        QCOMPARE(dialogs.Shown.size(), 2);
        QStringList left;
        for (const THistoryRow& row : HistoryRows()) left << row.Number;
        // Every block 1 row is gone, while 2.01 and the two 9.99 rows, which belong to no block,
        // stay in their order.
        QCOMPARE(left, (QStringList{"2.01", "9.99", "9.99"}));
        {
            TLearningStore store(DataFolder());
            QVERIFY(!store.State(QStringLiteral("1.01")).has_value());
            // The reset leaves states outside the chosen block as they were.
            QCOMPARE(store.State(QStringLiteral("2.01"))->Box, 1);
            QCOMPARE(store.State(QStringLiteral("9.99"))->Wrong, 1);
        }
        // The window is refreshed after the reset: block 1 shows nothing learned and no right
        // answers.
        QCOMPARE(form.Blocks->CountLabel(1)->text(), QStringLiteral("0 von 5"));
        QCOMPARE(form.Blocks->RightLabel(1)->text(), QStringLiteral("0"));
        QCOMPARE(form.Blocks->RightLabel(2)->text(), QStringLiteral("1"));

        // With no block chosen, everything goes.
        QTest::mouseClick(form.Blocks->ChooseBox(1), Qt::LeftButton, {}, QPoint(5, 8));
        dialogs.YesNoAnswers = {true};
        QTest::mouseClick(form.ResetBtn, Qt::LeftButton);
        QVERIFY(dialogs.Shown.last().contains(QStringLiteral("Den gesamten Lernstand zurücksetzen?")));
        // The full reset empties both the history and the states, and still leaves the question
        // table's bytes unchanged.
        QVERIFY(HistoryRows().empty());
        QVERIFY(TLearningStore(DataFolder()).States().empty());
        QCOMPARE(QuestionTableHash(), before);

        // Recording goes on after a reset.
        TLearningStore store(DataFolder());
        Answer(store, "1.01", true);
        QCOMPARE(store.State(QStringLiteral("1.01"))->Box, 1);
    }

    void listsTheLastFiveExamsNewestFirst() {
        AddQuestion("1", "1.01", true);
        {
            TLernzentrumForm form(Context());
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // With no exams stored, the first line says so and the others stay empty.
            QCOMPARE(form.ExamLines[0]->text(), QStringLiteral("Noch keine Prüfung simuliert."));
            QVERIFY(form.ExamLines[1]->text().isEmpty());
        }
        {
            TExamHistory exams(DataFolder());
            // Six exams on 1 to 6 November, at 10:05 to 15:05, with 51 to 56 right. Only the one
            // with 56 is marked passed.
            for (int day = 1; day <= 6; ++day) exams.Add(Exam(QDate(2026, 11, day), 9 + day, 50 + day, 50 + day >= 56));
        }
        TLernzentrumForm form(Context());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The newest exam comes first: the date, the time with "Uhr", right of total, the pass
        // limit, then the verdict.
        QCOMPARE(form.ExamLines[0]->text(),
                 QStringLiteral("06.11.2026 15:05 Uhr   56 von 70 richtig (Grenze 80 %)   bestanden"));
        QCOMPARE(form.ExamLines[1]->text(),
                 QStringLiteral("05.11.2026 14:05 Uhr   55 von 70 richtig (Grenze 80 %)   nicht bestanden"));
        // Five lines reach back to 2 November, so the exam from 1 November is not shown.
        QVERIFY(form.ExamLines[4]->text().startsWith(QStringLiteral("02.11.2026")));
        const QStringList faults = DrawnLayoutFaults(&form, {});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // Starting over for everything clears the exam list as well.
        TScriptedDialogs dialogs;
        dialogs.YesNoAnswers = {true};
        // No block is chosen, so this reset covers everything, exams included.
        QTest::mouseClick(form.ResetBtn, Qt::LeftButton);
        QCOMPARE(form.ExamLines[0]->text(), QStringLiteral("Noch keine Prüfung simuliert."));
        QVERIFY(TExamHistory(DataFolder()).Latest(5).empty());
    }

    void theExamButtonOpensTheExamSetupOverTheCentre() {
        AddQuestion("1", "1.01", true);
        QString setupParent;
        QStringList unexpected;
        // The setup opens inside the centre's step, so a script of its own answers it.
        TModalScript script;
        // The centre is answered by a callback. It runs its own script for the setup window,
        // opened from inside the centre's modal loop, then closes the centre with Escape so the
        // outer script can finish.
        script.ExpectTitled(QStringLiteral("Lernzentrum"), [&](QDialog& centre) {
            auto* form = qobject_cast<TLernzentrumForm*>(&centre);
            // Any other window with this title is closed with 2 and left unchecked.
            if (form == nullptr) return centre.done(2);
            TModalScript setup;
            setup.ExpectTitled(QStringLiteral("Prüfung simulieren"), [&setupParent](QDialog& window) {
                // Records the setup window's parent title, or an empty string if it has no parent.
                setupParent = window.parentWidget() ? window.parentWidget()->windowTitle() : QString();
                window.done(2);
            });
            setup.Run([form] { QTest::mouseClick(form->ExamBtn, Qt::LeftButton); });
            // Unexpected windows from the inner script are collected with the outer ones so they
            // are checked at the end.
            unexpected << setup.Unexpected;
            QTest::keyClick(&centre, Qt::Key_Escape);
        });
        script.Run([] { QTest::mouseClick(MainForm->LernzentrumBtn, Qt::LeftButton); });
        QVERIFY(script.Done());
        unexpected << script.Unexpected;
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char(' '))));
        // The setup window opens with the centre as its parent.
        QCOMPARE(setupParent, QStringLiteral("Lernzentrum"));
        // Cancelled before it began: no exam is kept.
        QVERIFY(TExamHistory(DataFolder()).Latest(1).empty());
    }

    void aDamagedStoreIsSaidInTheWindowWhichStillOpens() {
        LearnerWithSomeProgress();
        QFile summary(DataFolder() + TLearningStore::SummaryFileName());
        QVERIFY(summary.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The summary file is overwritten with text that is not a table.
        summary.write("not a table");
        summary.close();

        TLernzentrumForm form(Context());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.StoreErrorLabel->isVisible());
        QVERIFY(form.StoreErrorLabel->text().startsWith(QStringLiteral("Der Lernstand kann nicht gelesen werden: ")));
        // Counts of learned questions fall back to zero, but the question totals still come from
        // the question table, so block 1 shows "0 von 5".
        QCOMPARE(form.Blocks->CountLabel(1)->text(), QStringLiteral("0 von 5"));
        // Nothing counts as learned, so readiness shows 0 of the eight questions.
        QCOMPARE(form.ReadinessLabel->text(), QStringLiteral("0 % (0 von 8 Fragen in Fach 3 bis 5)"));
        const QStringList faults = DrawnLayoutFaults(&form, {});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QUARZEL_TEST_MAIN(LernzentrumWindowTest)
#include "LernzentrumWindowTest.moc"
