// TQuestionWindowState: the controls of the question and answer windows that
// a simulated exam repurposes - the counter and progress lines, the
// wrong-answer box with its heading, and the buttons - saved when it is made
// and put back when it goes (also when an exception passes), so that the
// next quiz finds the windows as it left them. While it lives, the
// wrong-answer box is hidden and empty and stepping back is not offered.
#pragma once

#include <QString>

#include <array>

class TAntwortForm;
class TFrageForm;

class TQuestionWindowState {
public:
    TQuestionWindowState(TFrageForm* frage, TAntwortForm* antwort);
    ~TQuestionWindowState();
    TQuestionWindowState(const TQuestionWindowState&) = delete;
    TQuestionWindowState& operator=(const TQuestionWindowState&) = delete;

private:
    TFrageForm* FFrage;
    TAntwortForm* FAntwort;
    std::array<QString, 5> FTexts;
    std::array<bool, 4> FVisible;  // BitBtn2, BitBtn3, BitBtn4, FalscheMemo
    QString FWrongAnswers;
};
