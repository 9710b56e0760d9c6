// The simulated exam through the real windows over the real question table:
// the setup, the questions asked without revealing whether an answer was
// right, all-or-nothing judging, the time running out in the question or
// the answer window, ending early, the result window and what it saves, the
// answer and exam histories, and the quiz windows left as they were.
#include "LearningFixtures.h"
#include "TestSupport.h"

#include "DrawnLayout.h"
#include "app/AntwortFUnit.h"
#include "app/ExamResultForm.h"
#include "app/ExamSetupForm.h"
#include "app/ExamSimulation.h"
#include "app/FrageFUnit.h"
#include "app/FragenbeabeitenFUnit.h"
#include "app/ListFile.h"
#include "app/MainUnit.h"
#include "app/QuizObserver.h"
#include "app/learning/ExamDraw.h"
#include "app/learning/ExamHistory.h"
#include "app/learning/ExamRun.h"
#include "app/learning/ExamSettings.h"
#include "app/placement/FormPlacement.h"
#include "dbf/platform/text.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <array>
#include <map>
#include <memory>

namespace {

// A multiple-choice question with texts on its first `answers` rows and the
// flags given (a flag beyond them sits on a row without text), or a written
// question when there are no flags.
void AddExamQuestion(const char* kapitel, const char* nummer, std::vector<bool> flags, int answers = 3) {
    // Field 0 takes kapitel, which decides the block, field 1 the number and field 2 the question
    // text. Answer k has its text in field 2k + 1 and its flag in field 2k + 2; for example,
    // answer 3 uses fields 7 and 8. A written question puts its model answer in field 3 instead.
    ds::TDataSet& t = Questions();
    t.Append();
    t.Fields()[0].SetAsString(kapitel);
    t.Fields()[1].SetAsString(nummer);
    t.Fields()[2].SetAsString(std::string("Frage ") + nummer);
    if (flags.empty()) {
        t.Fields()[3].SetAsString(std::string("Musterantwort ") + nummer);
    } else {
        for (int k = 1; k <= int(flags.size()); ++k) {
            // A flag beyond answers is still stored, on a row without text; the all-or-nothing
            // test relies on this for row 4.
            if (k <= answers) t.Fields()[2 * k + 1].SetAsString("Antwort " + std::to_string(k));
            t.Fields()[2 * k + 2].SetAsBoolean(flags[size_t(k - 1)]);
        }
    }
    t.Post();
}

// A question of no block, whose posting the editor answers with a warning.
void AddUnblockedQuestion() {
    // The scripted dialogs take the warning that posting a question of no block raises, and they
    // end with this function.
    const TScriptedDialogs warningSeen;
    AddExamQuestion("", "9.99", {true, false});
}

// Five questions in blocks 1 to 3, one written, and one of no block.
void FiveQuestions() {
    // Blocks 1 to 3 hold the questions. 2.02 has no flags and so is the written one; 9.99 has no
    // block and must never be drawn.
    AddExamQuestion("1", "1.01", {true, false, true});
    AddExamQuestion("1", "1.02", {false, true, false});
    AddExamQuestion("2", "2.01", {true, true, false});
    AddExamQuestion("2", "2.02", {});
    AddExamQuestion("3", "3.01", {false, false, true});
    AddUnblockedQuestion();
}

// The ticks that answer each fixture question right, and the wrong ones.
const std::map<QString, QList<int>> RightTicks{
    {"1.01", {1, 3}}, {"1.02", {2}}, {"2.01", {1, 2}}, {"3.01", {3}}};
// Each wrong set is one step off the flags: 1.01 misses tick 3, 1.02 adds tick 1, 2.01 adds tick
// 3, and 3.01 ticks nothing.
const std::map<QString, QList<int>> WrongTicks{
    {"1.01", {1}}, {"1.02", {1, 2}}, {"2.01", {1, 2, 3}}, {"3.01", {}}};

// Answers one fixture question through the windows, right or wrong; look
// runs first, on the question window as the user sees it.
void ExpectAnswer(TModalScript& script, const QString& number, bool right, std::function<void()> look = {}) {
    // The written 2.02 is answered by BitBtn1 on the question window. The answer window then
    // judges it, with BitBtn3 for right and BitBtn2 for wrong; the other questions are judged by
    // their ticks alone.
    const bool written = number == QStringLiteral("2.02");
    TModalScript::TAction answer =
        written ? Click(&FrageForm->BitBtn1) : Tick(right ? RightTicks.at(number) : WrongTicks.at(number));
    // look runs before the answer action, so it sees the question window before any tick is made.
    script.Expect(FrageForm, [look, answer](QDialog& window) {
        if (look) look();
        answer(window);
    });
    if (written) script.Expect(AntwortForm, Click(right ? &AntwortForm->BitBtn3 : &AntwortForm->BitBtn2));
}

// Ctrl+A selects the existing text first, so the typed text replaces the prefilled value.
void TypeInto(QWidget* edit, const QString& text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Records each judgement in the order it arrives as "number richtig" or "number falsch", so the
// tests can tell which questions were judged.
class THeardAnswers : public TQuizObserver {
public:
    QStringList Heard;
    void AnswerJudged(const QString& number, bool right) noexcept override {
        Heard << number + (right ? QStringLiteral(" richtig") : QStringLiteral(" falsch"));
    }
};

// The exam context comes from the main window and is passed to SimulateExam in each test.
TExamContext Context() { return MainForm->ExamContext(MainForm); }

}  // namespace

class ExamRunTest : public QObject {
    Q_OBJECT

private slots:
    // The German locale override is held until cleanupTestCase resets it.
    void initTestCase() {
        FGerman = std::make_unique<dbf::platform::TLocaleOverride>("de_DE.UTF-8");
        QVERIFY(StartTrainer());
        QVERIFY(Questions().Active());
    }

    // Removing the store makes the setup window show the defaults 70/70/80 in every test.
    void init() {
        StartFromScratch();
        QFile::remove(TFormPlacement::StoreFileName());
    }

    void cleanupTestCase() { FGerman.reset(); }

    // Three of five is 60 %. At a 60 % mark 3 questions are needed, but 61 % of 5 is 3.05, so 4
    // are needed and the exam fails.
    void anExamThroughTheWindows_data() {
        QTest::addColumn<int>("passPercent");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("score");
        // Three of five right: exactly the mark of 60 %, one percent short of 61 %.
        QTest::newRow("at the pass mark") << 60 << "Bestanden"
                                          << "3 von 5 richtig (60 %), Bestehensgrenze 60 % (3 Fragen)";
        QTest::newRow("just below it") << 61 << "Nicht bestanden"
                                       << "3 von 5 richtig (60 %), Bestehensgrenze 61 % (4 Fragen)";
    }

    void anExamThroughTheWindows() {
        QFETCH(int, passPercent);
        QFETCH(QString, verdict);
        QFETCH(QString, score);
        FiveQuestions();
        const QByteArray before = QuestionTableHash();
        const QTemporaryDir listFolder;
        const QString listFile = listFolder.filePath(QStringLiteral("pruefung.lis"));
        const quint32 seed = 2026;
        // Ten asked, five in the table: all five, in the seed's order.
        const QStringList drawn = DrawExamQuestions(ReadQuestionBlocks(Questions()), 10, seed);
        QCOMPARE(drawn.size(), 5);
        QVERIFY(!drawn.contains(QStringLiteral("9.99")));
        // expectedWrong keeps the two wrong numbers in drawn order, which is the order the
        // solutions and the list file must follow.
        const QSet<QString> answeredWrong{"1.02", "3.01"};
        QStringList expectedWrong;
        for (const QString& number : drawn)
            if (answeredWrong.contains(number)) expectedWrong << number;

        // FileNames feeds the save-file dialog that the result window's save opens.
        TScriptedDialogs dialogs;
        dialogs.FileNames = {listFile};
        TModalScript script;
        QStringList faults;
        QStringList seen;
        // The setup handler records the prefilled values and notes a falsy Seed(). It then types
        // 10 questions, the mark and the seed before starting.
        script.ExpectTitled(QStringLiteral("Prüfung simulieren"), [&](QDialog& window) {
            auto& setup = static_cast<TExamSetupForm&>(window);
            seen << QStringLiteral("%1/%2/%3")
                        .arg(setup.QuestionsEdit->value())
                        .arg(setup.MinutesEdit->value())
                        .arg(setup.PassEdit->value());
            if (!setup.Seed()) seen << QStringLiteral("no seed prefilled");
            faults << DrawnLayoutFaults(&setup);
            TypeInto(setup.QuestionsEdit, QStringLiteral("10"));
            TypeInto(setup.PassEdit, QString::number(passPercent));
            TypeInto(setup.SeedEdit, QString::number(seed));
            QTest::mouseClick(setup.StartButton, Qt::LeftButton);
        });
        // Each question window must show progress, the answered count and the mark. The time label
        // must start with the countdown text, the wrong-answers memo must be hidden and empty, and
        // the step back must not be offered.
        for (int i = 0; i < drawn.size(); ++i)
            ExpectAnswer(script, drawn[i], !answeredWrong.contains(drawn[i]), [&, i] {
                seen << FrageForm->Label12->text() << FrageForm->Label3->text() << FrageForm->Label11->text();
                if (!FrageForm->Label1->text().startsWith(QStringLiteral("Verbleibende Zeit: ")))
                    seen << FrageForm->Label1->text();
                if (FrageForm->FalscheMemo->isVisibleTo(FrageForm) || !FrageForm->FalscheMemo->toPlainText().isEmpty())
                    seen << QStringLiteral("wrong answers shown");
                if (FrageForm->BitBtn4->isVisibleTo(FrageForm)) seen << QStringLiteral("step back offered");
                faults << DrawnLayoutFaults(FrageForm);
            });
        QStringList result;
        QStringList solutions;
        // The time label must start with "00:0", so under ten seconds were used, and end with the
        // 70-minute default. Its text is recorded only when it does not match.
        script.ExpectTitled(QStringLiteral("Prüfungsergebnis"), [&](QDialog& window) {
            auto& form = static_cast<TExamResultForm&>(window);
            result << form.VerdictLabel->text() << form.ScoreLabel->text() << form.SeedLabel->text();
            if (!form.TimeLabel->text().startsWith(QStringLiteral("Benötigte Zeit: 00:0")) ||
                !form.TimeLabel->text().endsWith(QStringLiteral(" von 70:00")))
                result << form.TimeLabel->text();
            const QColor colour = form.VerdictLabel->palette().color(QPalette::WindowText);
            // The verdict colour is read from the label's palette: red for a fail, anything else
            // counts as green.
            result << (colour == QColor(Qt::red) ? QStringLiteral("red") : QStringLiteral("green"));
            for (int row = 0; row < form.BlockTable->rowCount(); ++row)
                result << form.BlockTable->item(row, 0)->text() + QLatin1Char('|') + form.BlockTable->item(row, 1)->text() +
                              QLatin1Char('|') + form.BlockTable->item(row, 2)->text();
            faults << DrawnLayoutFaults(&form);
            // The solutions held back: the wrong multiple-choice answers in exam order.
            TModalScript solutionScript;
            for (int i = 0; i < expectedWrong.size(); ++i)
                solutionScript.Expect(FrageForm, [&, i](QDialog&) {
                    QString view = FrageForm->Label12->text() + QLatin1Char(' ') + FrageForm->Label1->text() + ':';
                    for (int k = 1; k <= 3; ++k)
                        view += QStringLiteral(" %1%2%3")
                                    .arg(k)
                                    .arg(FrageForm->AnswerCheck(k)->isChecked() ? 'x' : '-')
                                    .arg(FrageForm->SolutionCheck(k)->isVisibleTo(FrageForm) &&
                                                 FrageForm->SolutionCheck(k)->isChecked()
                                             ? 'L'
                                             : '-');
                    solutions << view;
                    if (!FrageForm->BitBtn3->isVisibleTo(FrageForm)) solutions << QStringLiteral("no way on");
                    faults << DrawnLayoutFaults(FrageForm);
                    QTest::mouseClick(FrageForm->BitBtn3, Qt::LeftButton);
                });
            // The nested script runs inside the result window's handler, because the solutions
            // open from its button while it is still modal.
            solutionScript.Run([&] { QTest::mouseClick(form.SolutionsButton, Qt::LeftButton); });
            if (!solutionScript.Done() || !solutionScript.Unexpected.isEmpty()) solutions << QStringLiteral("out of order");
            // Saving opens the scripted file dialog and writes the wrong answers to listFile;
            // closing then ends SimulateExam.
            QTest::mouseClick(form.SaveButton, Qt::LeftButton);
            QTest::mouseClick(form.CloseButton, Qt::LeftButton);
        });
        bool taken = false;
        // SimulateExam returns true only when an exam was actually taken.
        script.Run([&] { taken = SimulateExam(Context()); });
        QVERIFY(taken);
        QVERIFY(script.Done());
        QCOMPARE(script.Unexpected, QStringList());
        QCOMPARE(faults, QStringList());

        // The answered count is read before each answer, so question i + 1 sees i answered.
        QStringList expectedSeen{QStringLiteral("70/70/80")};
        const QString mark = QStringLiteral("Zum Bestehen: %1 von 5 richtig").arg(passPercent == 60 ? 3 : 4);
        for (int i = 0; i < drawn.size(); ++i)
            expectedSeen << QStringLiteral("%1 (Frage %2 von 5)").arg(drawn[i]).arg(i + 1)
                         << QStringLiteral("Beantwortet: %1 von 5").arg(i) << mark;
        QCOMPARE(seen, expectedSeen);
        // The block table follows from the answers: 1.01 right and 1.02 wrong give 1 of 2, both
        // block-2 questions right give 2 of 2, and 3.01 wrong gives 0 of 1.
        const QStringList expectedResult{verdict,
                                         score,
                                         QStringLiteral("Startwert der Auswahl: 2026"),
                                         passPercent == 60 ? QStringLiteral("green") : QStringLiteral("red"),
                                         QStringLiteral("Tb 1|Waffen- und munitionstechnische Begriffe|1 von 2"),
                                         QStringLiteral("Tb 2|Waffenrechtliche Begriffe|2 von 2"),
                                         QStringLiteral("Tb 3|Kennzeichnung von Schusswaffen und Munition|0 von 1")};
        QCOMPARE(result, expectedResult);

        // The user's ticks (x) beside the solution (L).
        const std::map<QString, QString> views{{"1.02", " 1x- 2xL 3--"}, {"3.01", " 1-- 2-- 3-L"}};
        QStringList expectedSolutions;
        for (int i = 0; i < expectedWrong.size(); ++i)
            expectedSolutions << QStringLiteral("%1 (Lösung %2 von 2) Falsch beantwortet:%3")
                                     .arg(expectedWrong[i])
                                     .arg(i + 1)
                                     .arg(views.at(expectedWrong[i]));
        QCOMPARE(solutions, expectedSolutions);

        // The wrong answers as the main window's list loader reads them.
        QCOMPARE(dialogs.Shown, QStringList{QStringLiteral("save: lis Fehler Listen (*.lis)|*.lis")});
        // The saved list file must load back through the main window's list loader as the wrong
        // numbers in exam order.
        QCOMPARE(LoadListFile(listFile), expectedWrong);

        // One history row per answer in exam order, each marked with the exam mode.
        const std::vector<THistoryRow> rows = HistoryRows();
        QCOMPARE(int(rows.size()), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(rows[size_t(i)].Number, drawn[i]);
            QCOMPARE(rows[size_t(i)].Right, !answeredWrong.contains(drawn[i]));
            QCOMPARE(rows[size_t(i)].Mode, QStringLiteral("PRUEFUNG"));
        }
        // Exactly one exam result lands in the data folder, with the typed seed and the mark.
        const std::vector<TExamResult> stored = TExamHistory(DataFolder()).Latest(5);
        QCOMPARE(int(stored.size()), 1);
        QCOMPARE(stored[0].Questions, 5);
        QCOMPARE(stored[0].Right, 3);
        QCOMPARE(stored[0].PassPercent, passPercent);
        QCOMPARE(stored[0].Passed, passPercent == 60);
        QCOMPARE(stored[0].Seed, seed);
        QVERIFY(!stored[0].TimedOut);

        // The questions typed and the mark are remembered, while the minutes stay at the untouched
        // default.
        const TExamSettings remembered = LoadExamSettings();
        QCOMPARE(remembered.Questions, 10);
        QCOMPARE(remembered.Minutes, 70);
        QCOMPARE(remembered.PassPercent, passPercent);
        // An equal table hash shows the exam left the question table unchanged.
        QCOMPARE(QuestionTableHash(), before);
        // The quiz finds its windows as before.
        QVERIFY(FrageForm->BitBtn4->isVisibleTo(FrageForm));
        QVERIFY(FrageForm->FalscheMemo->isVisibleTo(FrageForm));
        QVERIFY(FrageForm->Label13->isVisibleTo(FrageForm));
        QVERIFY(!FrageForm->BitBtn3->isVisibleTo(FrageForm));
        QVERIFY(FrageForm->BitBtn2->isVisibleTo(FrageForm));
        for (int k = 1; k <= TFrageForm::AnswerCount; ++k) QVERIFY(!FrageForm->SolutionCheck(k)->isVisibleTo(FrageForm));
    }

    void multipleChoiceIsJudgedAllOrNothing_data() {
        QTest::addColumn<QList<int>>("ticks");
        QTest::addColumn<bool>("right");
        // Flags true, false, true on the shown rows; row 4's flag is set but it has no text.
        QTest::newRow("exactly the flags") << QList<int>{1, 3} << true;
        QTest::newRow("one tick too many") << QList<int>{1, 2, 3} << false;
        QTest::newRow("one tick missing") << QList<int>{1} << false;
        QTest::newRow("nothing ticked") << QList<int>{} << false;
    }

    void multipleChoiceIsJudgedAllOrNothing() {
        QFETCH(QList<int>, ticks);
        QFETCH(bool, right);
        // Row 4 is flagged true but has no text. Only ticks {1, 3} count as right, so the flag of
        // a row without text is not required.
        AddExamQuestion("1", "1.01", {true, false, true, true}, 3);
        THeardAnswers heard;
        // The run is driven directly with the three windows and the observer, without the setup or
        // result windows.
        TExamRun run(Questions(), {FrageForm, AntwortForm, MainForm}, &heard);
        TModalScript script;
        script.Expect(FrageForm, Tick(ticks));
        TExamResult result;
        script.Run([&] { result = run.Run({QStringLiteral("1.01")}, TExamSettings{}, 1, {{"1.01", 1}}); });
        // No solution view follows a wrong answer.
        QVERIFY(script.Done());
        QCOMPARE(script.Unexpected, QStringList());
        QCOMPARE(result.Right, right ? 1 : 0);
        QCOMPARE(result.Wrong, right ? QStringList() : QStringList{QStringLiteral("1.01")});
        QCOMPARE(heard.Heard, QStringList{QStringLiteral("1.01 ") + (right ? "richtig" : "falsch")});
    }

    void theTimeRunsOutMidQuestion_data() {
        QTest::addColumn<QString>("second");
        QTest::newRow("in the question window") << "1.02";
        QTest::newRow("in the answer window") << "2.02";
    }

    void theTimeRunsOutMidQuestion() {
        QFETCH(QString, second);
        FiveQuestions();
        // now is the fake clock in milliseconds that the run reads through the lambda. With
        // settings.Minutes = 1 the limit is 60000 ms after the start.
        qint64 now = 5000;
        THeardAnswers heard;
        TExamRun run(Questions(), {FrageForm, AntwortForm, MainForm}, &heard, [&now] { return now; }, 5);
        TModalScript script;
        QStringList shown;
        QStringList layoutFaults;
        ExpectAnswer(script, QStringLiteral("1.01"), true);
        // Half a minute on: the display counts down; a minute on: time is up
        // while the window is open, and the exam closes it.
        auto timeRunsOut = [&](QDialog& window) {
            now += 30000;
            QTRY_COMPARE(FrageForm->Label1->text(), QStringLiteral("Verbleibende Zeit: 00:30"));
            QCOMPARE(AntwortForm->Label12->text(),
                     ExamProgressLine(second, 2, 3) + QStringLiteral("   Verbleibende Zeit: 00:30"));
            layoutFaults << DrawnLayoutFaults(&window);
            now += 30000;
            QTRY_VERIFY(!window.isVisible());
            shown << window.windowTitle();
        };
        // For 2.02 the question window is answered first, so time runs out in the answer window;
        // for 1.02 it runs out in the question window.
        if (second == QStringLiteral("2.02")) {
            script.Expect(FrageForm, Click(&FrageForm->BitBtn1));
            script.Expect(AntwortForm, timeRunsOut);
        } else {
            script.Expect(FrageForm, timeRunsOut);
        }
        TExamSettings settings;
        settings.Minutes = 1;
        const QStringList list{QStringLiteral("1.01"), second, QStringLiteral("3.01")};
        TExamResult result;
        script.Run([&] { result = run.Run(list, settings, 7, ReadQuestionBlocks(Questions())); });
        QVERIFY(script.Done());
        QCOMPARE(script.Unexpected, QStringList());
        QCOMPARE(layoutFaults, QStringList());
        QCOMPARE(shown, QStringList{second == QStringLiteral("2.02") ? QStringLiteral("Die Antwort") : QStringLiteral("Frage")});
        QVERIFY(result.TimedOut);
        // The full minute is used. The interrupted question and the unasked 3.01 count wrong, and
        // only 1.01 reached the observer.
        QCOMPARE(result.SecondsUsed, 60);
        QCOMPARE(result.Right, 1);
        QCOMPARE(result.Wrong, (QStringList{second, QStringLiteral("3.01")}));
        QCOMPARE(heard.Heard, QStringList{QStringLiteral("1.01 richtig")});
        QCOMPARE(TimeUsedLine(result, 1), QStringLiteral("Benötigte Zeit: 01:00 von 01:00 (Zeit abgelaufen)"));
    }

    void cancellingAsksAndEndsWithTheRestWrong() {
        FiveQuestions();
        TScriptedDialogs dialogs;
        // The first request to end is declined and the second accepted.
        dialogs.YesNoAnswers = {false, true};
        THeardAnswers heard;
        TExamRun run(Questions(), {FrageForm, AntwortForm, MainForm}, &heard);
        TModalScript script;
        QStringList asked;
        ExpectAnswer(script, QStringLiteral("1.01"), true);
        // Each visit to 1.02 clicks BitBtn2, which asks whether to end the exam; after the
        // declined question the same question window comes back.
        for (int i = 0; i < 2; ++i)
            script.Expect(FrageForm, [&](QDialog&) {
                asked << FrageForm->Memo1->toPlainText();
                QTest::mouseClick(FrageForm->BitBtn2, Qt::LeftButton);
            });
        TExamResult result;
        script.Run([&] {
            result = run.Run({"1.01", "1.02", "3.01"}, TExamSettings{}, 3, ReadQuestionBlocks(Questions()));
        });
        QVERIFY(script.Done());
        QCOMPARE(script.Unexpected, QStringList());
        // Declining the first time asks the same question again.
        QCOMPARE(asked, (QStringList{QStringLiteral("Frage 1.02"), QStringLiteral("Frage 1.02")}));
        const QString question = QStringLiteral(
            "ask: Prüfung beenden: Wollen Sie die Prüfung vorzeitig beenden? Nicht beantwortete Fragen zählen als falsch.");
        QCOMPARE(dialogs.Shown, (QStringList{question, question}));
        QVERIFY(!result.TimedOut);
        QCOMPARE(result.Right, 1);
        // The unanswered 1.02 and 3.01 both count as wrong, and the exam ends without a time-out.
        QCOMPARE(result.Wrong, (QStringList{QStringLiteral("1.02"), QStringLiteral("3.01")}));
        QVERIFY(!result.Passed);
        QCOMPARE(heard.Heard, QStringList{QStringLiteral("1.01 richtig")});
    }

    void aResultThatCannotBeStoredIsShownOnceAndTheResultStillComes() {
        AddExamQuestion("4", "4.01", {true, false});
        // A directory created at the history file's path makes storing the result fail.
        QVERIFY(QDir().mkpath(DataFolder() + TExamHistory::FileName()));
        TScriptedDialogs dialogs;
        TModalScript script;
        script.ExpectTitled(QStringLiteral("Prüfung simulieren"), [](QDialog& window) {
            QTest::mouseClick(static_cast<TExamSetupForm&>(window).StartButton, Qt::LeftButton);
        });
        script.Expect(FrageForm, Tick({1}));
        QString verdict;
        script.ExpectTitled(QStringLiteral("Prüfungsergebnis"), [&](QDialog& window) {
            verdict = static_cast<TExamResultForm&>(window).VerdictLabel->text();
            // done(2) closes the result window without save or close buttons.
            window.done(2);
        });
        script.Run([] { SimulateExam(Context()); });
        QVERIFY(script.Done());
        QCOMPARE(verdict, QStringLiteral("Bestanden"));
        QCOMPARE(dialogs.Shown.size(), 1);
        // The fixed part of the message is ExamNotStoredText with an empty detail. The shown
        // message must be longer, so it carries some detail of the failure.
        const QString fixed = QStringLiteral("message: Prüfung simulieren: ") + ExamNotStoredText(QString());
        QVERIFY2(dialogs.Shown[0].startsWith(fixed) && dialogs.Shown[0].size() > fixed.size(),
                 qPrintable(dialogs.Shown[0]));
    }

    // With only a question of no block, SimulateExam shows the no-questions message and returns
    // false without opening the setup window.
    void noExamWithoutBlockQuestionsOrABadSeed() {
        AddUnblockedQuestion();
        TScriptedDialogs dialogs;
        TModalScript script;
        bool taken = true;
        script.Run([&] { taken = SimulateExam(Context()); });
        QVERIFY(!taken);
        QCOMPARE(dialogs.Shown, QStringList{QStringLiteral("message: Prüfung simulieren: ") + NoExamQuestionsText()});

        AddExamQuestion("5", "5.01", {true, false});
        dialogs.Shown.clear();
        bool stayed = false;
        script.ExpectTitled(QStringLiteral("Prüfung simulieren"), [&](QDialog& window) {
            auto& setup = static_cast<TExamSetupForm&>(window);
            // 4294967296 is one above the largest quint32, so the setup rejects it, shows the
            // range message and stays open until cancelled. No exam is taken and no history file
            // is written.
            TypeInto(setup.SeedEdit, QStringLiteral("4294967296"));
            QTest::mouseClick(setup.StartButton, Qt::LeftButton);
            stayed = setup.isVisible();
            QTest::mouseClick(setup.CancelButton, Qt::LeftButton);
        });
        script.Run([&] { taken = SimulateExam(Context()); });
        QVERIFY(script.Done());
        QVERIFY(!taken);
        QVERIFY(stayed);
        QCOMPARE(dialogs.Shown, QStringList{QStringLiteral(
                                    "message: Prüfung simulieren: Der Startwert muss eine ganze Zahl von 0 bis 4294967295 sein.")});
        QVERIFY(!QFile::exists(DataFolder() + TExamHistory::FileName()));
    }

private:
    // Held from initTestCase to cleanupTestCase, so the locale override spans all tests.
    std::unique_ptr<dbf::platform::TLocaleOverride> FGerman;
};

QUARZEL_TEST_MAIN(ExamRunTest)
#include "ExamRunTest.moc"
