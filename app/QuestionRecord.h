// A question record as the quiz windows show and judge it: the field
// positions of a record, the filling of the question and answer windows from
// the record at the table's cursor, and the all-or-nothing judging of the
// ticks. Shared by every run that asks questions in those windows, so they
// all show and judge a question alike.
//
// Contract: the table is only read; only FindQuestion moves its cursor, the
// others read the record at the cursor.
#pragma once

#include <QHash>
#include <QString>

#include <array>

namespace ds {
class TDataSet;
}
class TAntwortForm;
class TFrageForm;

// Field positions: the number, the question, and answer k (1 to 7) at
// 2k + 1 with its flag at 2k + 2.
inline constexpr int FieldNumber = 1;
inline constexpr int FieldQuestion = 2;
constexpr int AnswerField(int k) { return 2 * k + 1; }
constexpr int FlagField(int k) { return 2 * k + 2; }
inline constexpr int Answer2Field = AnswerField(2);

QString QuestionFieldText(ds::TDataSet& table, int index);
bool QuestionFieldFlag(ds::TDataSet& table, int index);

// Walks the table from its first record to the question with this number;
// false (the cursor at the end) when no record holds it.
bool FindQuestion(ds::TDataSet& table, const QString& number);

// A written-answer question has no text for answer 2.
bool IsWrittenAnswer(ds::TDataSet& table);

// The question and its answers in the question window, every box unticked,
// the "Lösung" boxes hidden, and the rows with an answer text visible (row 1
// goes with answer 2, so a written answer keeps its model answer hidden).
void ShowQuestionRecord(TFrageForm* frage, ds::TDataSet& table);
// The question and its model answer in the answer window.
void ShowModelAnswer(TAntwortForm* antwort, ds::TDataSet& table);
// True when every visible "Richtig?" box is ticked exactly where the stored
// flag is set; the rows the window hides do not count.
bool TicksMatchFlags(TFrageForm* frage, ds::TDataSet& table);
// Shows the "Lösung" boxes on the visible rows, ticked from the stored flags.
void ShowSolutionBoxes(TFrageForm* frage, ds::TDataSet& table);

// The "Richtig?" boxes as the user left them, row 1 first, by question number.
using TTicks = std::array<bool, 7>;
using TQuestionTicks = QHash<QString, TTicks>;
TTicks TickedRows(TFrageForm* frage);
// Ticks the "Richtig?" boxes as given.
void SetTickedRows(TFrageForm* frage, const TTicks& ticks);
