/*
 * Stores exam results. The constructor opens or creates the table with the fields of
 * AddExamFieldDefs, Add appends a row in that field order, Latest walks back from the last row,
 * and Current reads the row the table is on. Clear empties the table only under exclusive access.
 */
#include "app/learning/ExamHistory.h"

#include "app/learning/LearningTables.h"
#include "dbf/table.h"

#include <algorithm>

namespace {

void AddExamFieldDefs(ds::TFieldDefs& defs) {
    defs.Add("DATUM", ds::ftDate, 0);
    defs.Add("ZEIT", ds::ftString, 8);
    defs.Add("FRAGEN", ds::ftInteger, 0);
    defs.Add("RICHTIG", ds::ftInteger, 0);
    defs.Add("GRENZE", ds::ftInteger, 0);
    defs.Add("BESTANDEN", ds::ftBoolean, 0);
    defs.Add("DAUER", ds::ftInteger, 0);
    defs.Add("ABGELAUFEN", ds::ftBoolean, 0);
    // Ten characters hold the decimal digits of any 32-bit seed.
    defs.Add("SEED", ds::ftString, 10);
}

// The same format is used for writing and reading, so start times round-trip to the second.
const QString TimeFormat = QStringLiteral("hh:mm:ss");

}  // namespace

TExamHistory::TExamHistory(const QString& folder) : FTable(OpenOrCreateTable(folder, FileName(), AddExamFieldDefs)) {}

TExamHistory::~TExamHistory() = default;

void TExamHistory::Add(const TExamResult& result) {
    // The values must follow the order in which AddExamFieldDefs declares the fields.
    FTable->AppendRecord({DateValue(result.Started.date()), result.Started.time().toString(TimeFormat).toStdString(),
                          result.Questions, result.Right, result.PassPercent, result.Passed, result.SecondsUsed,
                          result.TimedOut, QString::number(result.Seed).toStdString()});
}

std::vector<TExamResult> TExamHistory::Latest(int n) {
    std::vector<TExamResult> results;
    // Stops at the start of the table or after n results, so n of 0 or less gives nothing. This
    // moves the table's position.
    for (FTable->Last(); !FTable->Bof() && int(results.size()) < n; FTable->Prior()) results.push_back(Current());
    return results;
}

void TExamHistory::Clear() {
    WhileExclusive(*FTable, [this] {
        RequireExclusive({FTable.get()});
        FTable->EmptyTable();
    });
}

TExamResult TExamHistory::Current() const {
    const dbf::TTable& t = *FTable;
    TExamResult result;
    // A time that cannot be parsed gives an invalid QTime.
    const QTime time = QTime::fromString(QString::fromStdString(t.FieldByName("ZEIT").AsString()), TimeFormat);
    result.Started = QDateTime(DateOf(t.FieldByName("DATUM")), time);
    result.Questions = t.FieldByName("FRAGEN").AsInteger();
    result.Right = t.FieldByName("RICHTIG").AsInteger();
    result.PassPercent = t.FieldByName("GRENZE").AsInteger();
    result.Passed = t.FieldByName("BESTANDEN").AsBoolean();
    result.SecondsUsed = t.FieldByName("DAUER").AsInteger();
    result.TimedOut = t.FieldByName("ABGELAUFEN").AsBoolean();
    // Text that cannot be parsed gives seed 0.
    result.Seed = QString::fromStdString(t.FieldByName("SEED").AsString()).toUInt();
    return result;
}
