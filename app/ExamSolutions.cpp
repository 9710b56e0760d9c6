/*
 * Reuses the question window to walk a list of question numbers, with one modal exec per question.
 * The window's state is captured before the loop and restored when the function returns.
 */
#include "app/ExamSolutions.h"

#include "app/FrageFUnit.h"
#include "app/QuestionWindowState.h"

#include <QCheckBox>
#include <QPushButton>

QStringList SolvableQuestions(ds::TDataSet& table, const QStringList& numbers) {
    QStringList solvable;
    for (const QString& number : numbers)
        if (FindQuestion(table, number) && !IsWrittenAnswer(table)) solvable << number;
    return solvable;
}

QString SolutionProgressLine(const QString& number, int position, int count) {
    return QStringLiteral("%1 (Lösung %2 von %3)").arg(number).arg(position).arg(count);
}

QString SolutionAnswerLine(bool answered) {
    return answered ? QStringLiteral("Falsch beantwortet") : QStringLiteral("Nicht beantwortet");
}

void ShowExamSolutions(ds::TDataSet& table, TFrageForm* frage, TAntwortForm* antwort, const QStringList& numbers,
                       const TQuestionTicks& ticks) {
    const TQuestionWindowState restore(frage, antwort);
    frage->BitBtn3->setVisible(true);
    frage->Label3->setText(QString());
    frage->Label11->setText(QString());
    for (int i = 0; i < numbers.size(); ++i) {
        // A number the table no longer holds is skipped without ending the walk.
        if (!FindQuestion(table, numbers[i])) continue;
        ShowQuestionRecord(frage, table);
        const auto tick = ticks.constFind(numbers[i]);
        if (tick != ticks.cend()) SetTickedRows(frage, *tick);
        ShowSolutionBoxes(frage, table);
        frage->Label12->setText(SolutionProgressLine(numbers[i], i + 1, static_cast<int>(numbers.size())));
        frage->Label1->setText(SolutionAnswerLine(tick != ticks.cend()));
        // Any result other than 1 stops the walk, including Escape and the close button.
        if (frage->exec() != 1) break;
    }
    // Hides the solution boxes again so later quizzes start without them.
    for (int k = 1; k <= TFrageForm::AnswerCount; ++k) frage->SolutionCheck(k)->setVisible(false);
}
