/*
 * Saves parts of the question and answer windows when constructed and puts them back when
 * destroyed, so a run can change them for its own use. The constructor records four label texts in
 * the question window, one in the answer window, three button states, and the wrong-answer box
 * with its text. It then hides that box, its label and BitBtn4.
 */
#include "app/QuestionWindowState.h"

#include "app/AntwortFUnit.h"
#include "app/FrageFUnit.h"

#include <QPushButton>

TQuestionWindowState::TQuestionWindowState(TFrageForm* frage, TAntwortForm* antwort)
    : FFrage(frage),
      FAntwort(antwort),
      FTexts{frage->Label1->text(), frage->Label3->text(), frage->Label11->text(), frage->Label12->text(),
             antwort->Label12->text()},
      FVisible{frage->BitBtn2->isVisibleTo(frage), frage->BitBtn3->isVisibleTo(frage),
               frage->BitBtn4->isVisibleTo(frage), frage->FalscheMemo->isVisibleTo(frage)},
      FWrongAnswers(frage->FalscheMemo->toPlainText()) {
    frage->BitBtn4->setVisible(false);
    frage->Label13->setVisible(false);
    frage->FalscheMemo->setVisible(false);
    frage->FalscheMemo->clear();
}

TQuestionWindowState::~TQuestionWindowState() {
    FFrage->Label1->setText(FTexts[0]);
    FFrage->Label3->setText(FTexts[1]);
    FFrage->Label11->setText(FTexts[2]);
    FFrage->Label12->setText(FTexts[3]);
    FAntwort->Label12->setText(FTexts[4]);
    FFrage->BitBtn2->setVisible(FVisible[0]);
    FFrage->BitBtn3->setVisible(FVisible[1]);
    FFrage->BitBtn4->setVisible(FVisible[2]);
    // Label13 takes the visibility saved for FalscheMemo, since its own visibility was not
    // recorded.
    FFrage->Label13->setVisible(FVisible[3]);
    FFrage->FalscheMemo->setVisible(FVisible[3]);
    FFrage->FalscheMemo->setPlainText(FWrongAnswers);
}
