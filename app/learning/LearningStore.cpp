#include "app/learning/LearningStore.h"

#include "app/learning/LearningTables.h"
#include "app/learning/Leitner.h"
#include "dataset/DateTimeUtils.h"
#include "dbf/table.h"

#include <array>
#include <functional>

namespace {

constexpr const char* NumberTag = "FRAGENR";
constexpr int NumberWidth = 10;  // as wide as the question table's FrageNr

void AddHistoryFieldDefs(ds::TFieldDefs& defs) {
    defs.Add("FRAGENR", ds::ftString, NumberWidth);
    defs.Add("DATUM", ds::ftDate, 0);
    defs.Add("ZEIT", ds::ftString, 8);
    defs.Add("RICHTIG", ds::ftBoolean, 0);
    defs.Add("MODUS", ds::ftString, 10);
}

void AddSummaryFieldDefs(ds::TFieldDefs& defs) {
    defs.Add("FRAGENR", ds::ftString, NumberWidth);
    defs.Add("FACH", ds::ftInteger, 0);
    defs.Add("FAELLIG", ds::ftDate, 0);
    defs.Add("RICHTIG", ds::ftInteger, 0);
    defs.Add("FALSCH", ds::ftInteger, 0);
    defs.Add("ZULETZT", ds::ftDate, 0);
}

// Runs change with both tables this store's alone, or throws before
// changing anything: dropping rows in one table and then failing to pack
// them, or emptying one table but not the other, would leave a half reset.
void WithBothExclusive(dbf::TTable& history, dbf::TTable& summary, const std::function<void()>& change) {
    WhileExclusive(history, [&] {
        WhileExclusive(summary, [&] {
            RequireExclusive({&history, &summary});
            change();
        });
    });
}

// Deletes the rows whose FRAGENR is one of numbers and packs them away.
void DropRows(dbf::TTable& table, const QSet<QString>& numbers) {
    for (table.First(); !table.Eof();) {
        if (numbers.contains(QString::fromStdString(table.FieldByName("FRAGENR").AsString())))
            table.Delete();  // the cursor moves on to the next row
        else
            table.Next();
    }
    table.PackTable();
}

}  // namespace

QString QuizModeName(TQuizMode mode) {
    static const std::array<QString, 5> Names{QStringLiteral("THEMA"), QStringLiteral("LISTE"), QStringLiteral("FEHLER"),
                                              QStringLiteral("UEBEN"), QStringLiteral("PRUEFUNG")};
    return Names[static_cast<size_t>(mode)];
}

TLearningStore::TLearningStore(const QString& folder)
    : FHistory(OpenOrCreateTable(folder, HistoryFileName(), AddHistoryFieldDefs, NumberTag)),
      FSummary(OpenOrCreateTable(folder, SummaryFileName(), AddSummaryFieldDefs, NumberTag)) {}

TLearningStore::~TLearningStore() = default;

void TLearningStore::Record(const QString& number, bool right, TQuizMode mode, const QDateTime& when) {
    AppendHistory(number, right, mode, when);
    UpdateSummary(number, right, when.date());
}

void TLearningStore::AppendHistory(const QString& number, bool right, TQuizMode mode, const QDateTime& when) {
    FHistory->AppendRecord({number.toStdString(), DateValue(when.date()),
                            when.time().toString(QStringLiteral("hh:mm:ss")).toStdString(), right,
                            QuizModeName(mode).toStdString()});
}

void TLearningStore::UpdateSummary(const QString& number, bool right, QDate answered) {
    dbf::TTable& t = *FSummary;
    TQuestionState state;
    state.Number = number;
    if (t.SearchKey(number.toStdString(), dbf::stEqual)) {
        state = CurrentState();
        t.Edit();
    } else {
        t.Append();
        t.FieldByName("FRAGENR").SetAsString(number.toStdString());
    }
    const TLeitnerStep step = LeitnerAnswer(state.Box, right, answered);
    t.FieldByName("FACH").SetAsInteger(step.Box);
    SetDate(t.FieldByName("FAELLIG"), step.Due);
    t.FieldByName("RICHTIG").SetAsInteger(state.Right + (right ? 1 : 0));
    t.FieldByName("FALSCH").SetAsInteger(state.Wrong + (right ? 0 : 1));
    SetDate(t.FieldByName("ZULETZT"), answered);
    t.Post();
}

TQuestionState TLearningStore::CurrentState() const {
    const dbf::TTable& t = *FSummary;
    TQuestionState state;
    state.Number = QString::fromStdString(t.FieldByName("FRAGENR").AsString());
    state.Box = t.FieldByName("FACH").AsInteger();
    state.Due = DateOf(t.FieldByName("FAELLIG"));
    state.Right = t.FieldByName("RICHTIG").AsInteger();
    state.Wrong = t.FieldByName("FALSCH").AsInteger();
    state.LastAnswer = DateOf(t.FieldByName("ZULETZT"));
    return state;
}

std::optional<TQuestionState> TLearningStore::State(const QString& number) {
    if (!FSummary->SearchKey(number.toStdString(), dbf::stEqual)) return std::nullopt;
    return CurrentState();
}

std::vector<TQuestionState> TLearningStore::States() {
    std::vector<TQuestionState> states;
    // A shared walk reads every node and record afresh, in case another
    // program changes them; with the table to itself for the walk, the
    // engine may keep what it read. When another program has it open, the
    // walk stays shared.
    WhileExclusive(*FSummary, [&] {
        for (FSummary->First(); !FSummary->Eof(); FSummary->Next()) states.push_back(CurrentState());
    });
    return states;
}

void TLearningStore::Forget(const QSet<QString>& numbers) {
    if (numbers.isEmpty()) return;
    WithBothExclusive(*FHistory, *FSummary, [&] {
        DropRows(*FHistory, numbers);
        DropRows(*FSummary, numbers);
    });
}

void TLearningStore::ForgetAll() {
    WithBothExclusive(*FHistory, *FSummary, [this] {
        FHistory->EmptyTable();
        FSummary->EmptyTable();
    });
}
