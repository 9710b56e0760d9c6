// TExamResultForm: the window "Prüfungsergebnis" at the end of a simulated
// exam. It shows in large letters whether the exam is passed ("Bestanden",
// green) or not ("Nicht bestanden", red), the score against the pass mark,
// the time used of the limit, the seed of the draw, and the score per topic
// block. "Lösungen ansehen" shows the solutions held back during the exam
// (through ShowSolutions, when the caller set it and there are any);
// "Falsche Antworten speichern..." writes the numbers answered wrongly
// or not at all as a list file (the main window's list-file format, so
// "Gespeicherte Liste mit falschen Antworten laden..." reads it back);
// "Schließen", Escape and the close button close it.
//
// Contract: Show fills the window anew; saving goes through the given save
// dialog, which keeps the chosen name, and its failures reach the central
// exception handling.
#pragma once

#include "app/FormControls.h"
#include "app/ModalForm.h"
#include "app/learning/ExamScore.h"
#include "app/learning/ExamSettings.h"

#include <functional>

class QFrame;
class QPushButton;
class QTableWidget;
class TSaveDialog;

// The lines of the window.
QString VerdictText(bool passed);
// "x von n richtig (y %), Bestehensgrenze z % (m Fragen)", y rounded down so
// that it is below the mark exactly when the exam is failed.
QString ScoreLine(const TExamResult& result);
QString TimeUsedLine(const TExamResult& result, int minutes);
QString SeedLine(quint32 seed);

class TExamResultForm : public TModalForm {
    Q_OBJECT

public:
    // saveDialog: the list-file dialog the wrong answers are saved through.
    TExamResultForm(TSaveDialog* saveDialog, QWidget* parent = nullptr);

    // solutions: whether there are solutions to show.
    void Show(const TExamResult& result, const TExamSettings& settings, bool solutions = false);

    std::function<void()> ShowSolutions;

    TLabel* VerdictLabel;
    TLabel* ScoreLabel;
    TLabel* TimeLabel;
    TLabel* SeedLabel;
    QLabel* BlocksLabel;
    QTableWidget* BlockTable;
    QFrame* Bevel1;
    QPushButton* SolutionsButton;
    QPushButton* SaveButton;
    QPushButton* CloseButton;

private:
    void FillBlocks(const TExamResult& result);
    void SaveWrongAnswers();

    TSaveDialog* FSaveDialog;
    QStringList FWrong;
};
