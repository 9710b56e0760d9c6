/*
 * Fills the question and answer windows from the record at the table cursor, and judges or
 * restores the ticks. Each helper reads fields through QuestionFieldText and QuestionFieldFlag at
 * the positions the header defines. Rows are numbered from 1 to AnswerCount throughout.
 */
#include "app/QuestionRecord.h"

#include "app/AntwortFUnit.h"
#include "app/FrageFUnit.h"
#include "dataset/DataSet.h"

#include <QCheckBox>
#include <QLabel>

namespace {

void SetRowVisible(TFrageForm* form, int k, bool visible) {
    // A row's label, answer text and tick box are shown or hidden together.
    form->AnswerLabel(k)->setVisible(visible);
    form->AnswerMemo(k)->setVisible(visible);
    form->AnswerCheck(k)->setVisible(visible);
}

}  // namespace

QString QuestionFieldText(ds::TDataSet& table, int index) {
    return QString::fromStdString(table.Fields()[index].AsString());
}

bool QuestionFieldFlag(ds::TDataSet& table, int index) { return table.Fields()[index].AsBoolean(); }

bool FindQuestion(ds::TDataSet& table, const QString& number) {
    table.First();
    while (!table.Eof()) {
        // The first record whose number text matches exactly wins; later duplicates are not
        // reached.
        if (QuestionFieldText(table, FieldNumber) == number) return true;
        table.Next();
    }
    return false;
}

bool IsWrittenAnswer(ds::TDataSet& table) { return QuestionFieldText(table, Answer2Field).isEmpty(); }

void ShowQuestionRecord(TFrageForm* frage, ds::TDataSet& table) {
    for (int k = 1; k <= TFrageForm::AnswerCount; ++k) frage->SolutionCheck(k)->setVisible(false);
    frage->Memo1->setPlainText(QuestionFieldText(table, FieldQuestion));
    for (int k = 1; k <= TFrageForm::AnswerCount; ++k)
        frage->AnswerMemo(k)->setPlainText(QuestionFieldText(table, AnswerField(k)));
    for (int k = 1; k <= TFrageForm::AnswerCount; ++k) frage->AnswerCheck(k)->setChecked(false);
    // Visibility is read from the memo texts after they are set, so the rows follow this record
    // and not the one shown before.
    SetRowVisible(frage, 1, !frage->AnswerMemo(2)->toPlainText().isEmpty());
    for (int k = 2; k <= TFrageForm::AnswerCount; ++k)
        SetRowVisible(frage, k, !frage->AnswerMemo(k)->toPlainText().isEmpty());
}

void ShowModelAnswer(TAntwortForm* antwort, ds::TDataSet& table) {
    antwort->Memo1->setPlainText(QuestionFieldText(table, FieldQuestion));
    antwort->Memo2->setPlainText(QuestionFieldText(table, AnswerField(1)));
}

bool TicksMatchFlags(TFrageForm* frage, ds::TDataSet& table) {
    // isVisibleTo(frage) asks about the row within the window, so the result holds while the
    // window itself is hidden. For example, flags true, false against ticks true, true give false
    // at row 2.
    for (int k = 1; k <= TFrageForm::AnswerCount; ++k)
        if (frage->AnswerCheck(k)->isVisibleTo(frage) &&
            frage->AnswerCheck(k)->isChecked() != QuestionFieldFlag(table, FlagField(k)))
            return false;
    return true;
}

void ShowSolutionBoxes(TFrageForm* frage, ds::TDataSet& table) {
    for (int k = 1; k <= TFrageForm::AnswerCount; ++k) {
        frage->SolutionCheck(k)->setVisible(frage->AnswerCheck(k)->isVisibleTo(frage));
        frage->SolutionCheck(k)->setChecked(QuestionFieldFlag(table, FlagField(k)));
    }
}

TTicks TickedRows(TFrageForm* frage) {
    TTicks ticks{};
    // All seven rows are read, hidden ones too, and row k goes to index k - 1.
    for (int k = 1; k <= TFrageForm::AnswerCount; ++k) ticks[size_t(k - 1)] = frage->AnswerCheck(k)->isChecked();
    return ticks;
}

void SetTickedRows(TFrageForm* frage, const TTicks& ticks) {
    for (int k = 1; k <= TFrageForm::AnswerCount; ++k) frage->AnswerCheck(k)->setChecked(ticks[size_t(k - 1)]);
}
