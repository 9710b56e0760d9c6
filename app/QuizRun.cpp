/*
 * Runs one quiz over a list of question numbers. Run optionally shuffles the list, then for each
 * entry finds its record in the table, refreshes the counters, fills the question window, skips
 * the question if the filter excludes its kind, and judges the answer when the window returns
 * resOk. Each wrong answer raises falsche, is added to FWrongAnswers and to the FalscheMemo box,
 * and every judged answer is passed to the observer. Counters and the wrong-answer list are reset
 * at the start of each Run. End shows the totals in the evaluation window and may save the wrong
 * numbers.
 */
#include "app/QuizRun.h"

#include "app/AntwortFUnit.h"
#include "app/AuswertungFUnit.h"
#include "app/Dialogs.h"
#include "app/FrageFUnit.h"
#include "app/ListFile.h"
#include "app/QuestionRecord.h"
#include "app/QuizObserver.h"
#include "app/Random.h"
#include "dataset/DataSet.h"
#include "dbf/platform/text.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The algorithm of std::uniform_int_distribution is left to the standard library, so the same seed
// need not give the same positions with another library.
int UniformPosition(std::mt19937& random, qsizetype n) {
    // An empty list gives 0 for both positions, so the shuffle swaps nothing.
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(random);
}

}  // namespace

QString RightAnswersLine(int richtige) { return QStringLiteral("Richtige Antworten: %1").arg(richtige); }

QString WrongAnswersLine(int falsche) { return QStringLiteral("Falsche Antworten: %1").arg(falsche); }

// Example: 1 right and 31 wrong gives total 32 and hundredths (20000 + 32) / 64 = 313, shown as
// "3", the separator, "13". Adding total before dividing by 2 * total rounds half up.
QString PercentageLine(int richtige, int falsche) {
    const qint64 total = qint64(richtige) + falsche;
    // Before the first answer the total is zero; returning early avoids dividing by it, and the
    // label stays blank.
    if (total == 0) return {};
    // Hundredths of a percent, rounded half away from zero in exact integers:
    // floating point would turn 1 of 32 (3.125) into 3.12 on some inputs.
    const qint64 hundredths = (qint64(richtige) * 20000 + total) / (2 * total);
    const QString digits = QStringLiteral("%1%2%3")
                               .arg(hundredths / 100)
                               .arg(QChar::fromLatin1(dbf::platform::DecimalSeparator()))
                               .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    return QStringLiteral("Richtig in %: ") + digits + QStringLiteral("%");
}

QString ProgressLine(const QString& number, int entries, int answered) {
    return number + QStringLiteral(" ( %1 Fragen werden abgefragt.%2 bereits abgefragt.)").arg(entries).arg(answered);
}

void ShuffleQuestionList(QStringList& str, std::mt19937& random) {
    // The bound is inclusive, so this makes 10,001 draws; a draw where both positions are equal
    // swaps nothing.
    for (int counter = 0; counter <= 10000; ++counter) {
        const int i2 = UniformPosition(random, str.size());
        const int i = UniformPosition(random, str.size());
        if (i != i2) str.swapItemsAt(i, i2);
    }
}

TQuizRun::TQuizRun(ds::TDataSet& table, const TQuizWindows& windows, TQuizObserver* observer)
    : FTable(table), FWindows(windows), FObserver(observer) {}

QString TQuizRun::FieldText(int index) const { return QuestionFieldText(FTable, index); }

void TQuizRun::Run(QStringList& str, bool randomOrder, TQuestionFilter filter) {
    if (randomOrder) ShuffleQuestionList(str, RandomGenerator());
    richtige = 0;
    falsche = 0;
    FWrongAnswers.clear();
    FWindows.Frage->FalscheMemo->clear();
    int res = resOk;
    int xx = 0;
    // A while loop is used because a retry moves the index back.
    while (xx <= str.size() - 1) {
        // Any result other than resOk or resRetry ends the loop on the next pass, but End still
        // runs.
        if (res != resOk) break;
        // Numbers missing from the table are skipped without touching the counters.
        if (LookUp(str[xx])) {
            ShowCounters();
            try {
                PrepareQuestion(str, xx);
                // Filtered-out questions are neither shown nor counted.
                if (FilteredOut(filter)) {
                    ++xx;
                    continue;
                }
                res = FWindows.Frage->exec();
                // At the first entry, stepping back shows the same question again.
                if (res == resRetry) {
                    res = resOk;
                    if (xx > 0) --xx;
                    continue;
                }
                if (res == resOk) Judge();
            } catch (...) {
                // One question going wrong must not end the whole run.
            }
        }
        ++xx;
    }
    // Runs even when the loop was left early, so the evaluation always appears.
    End();
}

bool TQuizRun::LookUp(const QString& number) { return FindQuestion(FTable, number); }

void TQuizRun::ShowCounters() {
    FWindows.Frage->Label1->setText(RightAnswersLine(richtige));
    FWindows.Frage->Label3->setText(WrongAnswersLine(falsche));
    FWindows.Frage->Label11->setText(PercentageLine(richtige, falsche));
}

void TQuizRun::PrepareQuestion(const QStringList& str, int xx) {
    // Only judged answers count as asked, so skipped and filtered entries are left out.
    const QString progress = ProgressLine(str[xx], static_cast<int>(str.size()), falsche + richtige);
    FWindows.Frage->Label12->setText(progress);
    FWindows.Antwort->Label12->setText(progress);
    ShowQuestionRecord(FWindows.Frage, FTable);
}

bool TQuizRun::FilteredOut(TQuestionFilter filter) const {
    // A question counts as multiple-choice when the second answer box has text.
    const bool multipleChoice = !FWindows.Frage->AnswerMemo(2)->toPlainText().isEmpty();
    return (filter == TQuestionFilter::MultipleChoiceOnly && !multipleChoice) ||
           (filter == TQuestionFilter::WrittenAnswerOnly && multipleChoice);
}

void TQuizRun::Judge() {
    if (IsWrittenAnswer(FTable))
        JudgeWrittenAnswer();
    else
        JudgeMultipleChoice();
}

void TQuizRun::JudgeWrittenAnswer() {
    ShowModelAnswer(FWindows.Antwort, FTable);
    // The user judges a written answer: accepting the answer window counts it right, and any other
    // result counts it wrong.
    const bool richtig = FWindows.Antwort->exec() == resOk;
    if (richtig)
        ++richtige;
    else
        CountWrong();
    Tell(richtig);
}

void TQuizRun::JudgeMultipleChoice() {
    if (TicksMatchFlags(FWindows.Frage, FTable)) {
        ++richtige;
        Tell(true);
        return;
    }
    CountWrong();
    // Told before the solution view, so a run cancelled there still has it recorded.
    Tell(false);
    ShowSolution();
}

void TQuizRun::Tell(bool right) {
    if (FObserver != nullptr) FObserver->AnswerJudged(FieldText(FieldNumber), right);
}

void TQuizRun::CountWrong() {
    ++falsche;
    const QString number = FieldText(FieldNumber);
    FWrongAnswers << number;
    FWindows.Frage->FalscheMemo->appendPlainText(number);
}

// Only BitBtn3 stays visible while the solution is shown. After that extra exec, the buttons and
// solution checks are restored before the next question is filled in.
void TQuizRun::ShowSolution() {
    TFrageForm* frage = FWindows.Frage;
    ShowSolutionBoxes(frage, FTable);
    frage->BitBtn3->setVisible(true);
    frage->BitBtn2->setVisible(false);
    frage->BitBtn4->setVisible(false);
    frage->exec();
    frage->BitBtn2->setVisible(true);
    frage->BitBtn4->setVisible(true);
    for (int k = 1; k <= TFrageForm::AnswerCount; ++k) frage->SolutionCheck(k)->setVisible(false);
    frage->BitBtn3->setVisible(false);
}

void TQuizRun::End() {
    TAuswertungForm* auswertung = FWindows.Auswertung;
    auswertung->Label1->setText(RightAnswersLine(richtige));
    auswertung->Label3->setText(WrongAnswersLine(falsche));
    auswertung->Label11->setText(PercentageLine(richtige, falsche));
    auswertung->exec();
    // The question is asked only when at least one answer was wrong.
    if (falsche > 0 &&
        Dialogs().AskYesNo(FWindows.Owner, QStringLiteral("Wollen Sie die Liste der falsch beantworteten Fragen speichern?"),
                           QStringLiteral("Fehler speichern")))
        SaveWrongAnswers();
}

void TQuizRun::SaveWrongAnswers() {
    // If the save dialog is cancelled, nothing is written.
    if (!FWindows.SaveDialog->Execute(FWindows.Owner)) return;
    WriteWrongAnswerList(FWindows.SaveDialog->Options.FileName, FWrongAnswers);
}
