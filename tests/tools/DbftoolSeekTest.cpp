// dbftool's walks in key order: dump --index over a tag of the production
// index and over a single index file, limited by --from and --to, and seek
// with its equal and nearest searches, on character, numeric (negative and
// zero among them) and date keys, with umlauts in a code page 850 table; and
// every way they refuse a request. The expected records are worked out from
// the rows the test puts in, sorted by key and record number, so a walk that
// only agrees with itself cannot pass.
#include "DbftoolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <variant>

using namespace dbftool_test;

namespace {

struct Row {
    std::string Name;   // NAME C4
    double Qty;         // QTY N6.1
    std::string Born;   // BORN D, YYYY-MM-DD
};

// Equal keys in each column, a key that is the prefix of another ("A", "AB"),
// negative numbers, zero and a fraction; record 6 is deleted.
const std::vector<Row> kRows{
    {"B", 0, "2020-05-01"},  {"A", -3, "2019-12-31"}, {"AB", 7.5, "2021-01-01"}, {"C", -3, "2020-05-01"},
    {"B", 12, "1999-01-01"}, {"D", 0, "2020-06-30"},  {"AA", -0.5, "1987-03-04"}, {"C", 100, "2000-02-29"},
};
constexpr int kDeletedRecNo = 6;

enum class Column { Name, Qty, Born };

using Key = std::variant<double, std::string>;

// A key as the index compares it: text blank-padded to the field's width, a
// date as the text YYYYMMDD of DTOS (typed with or without dashes).
Key KeyOfText(const std::string& text, Column column) {
    if (column == Column::Qty) return std::stod(text);
    if (column == Column::Name) return text + std::string(4 - std::min<size_t>(4, text.size()), ' ');
    std::string digits = text;
    std::erase(digits, '-');
    return digits;
}

Key KeyOfRow(const Row& row, Column column) {
    if (column == Column::Qty) return row.Qty;
    return KeyOfText(column == Column::Name ? row.Name : row.Born, column);
}

// The live records whose key lies in [from, to] (open ends when missing), in key order.
std::vector<int> Expected(Column column, const std::optional<std::string>& from, const std::optional<std::string>& to) {
    std::vector<int> recNos;
    for (int recNo = 1; recNo <= static_cast<int>(kRows.size()); ++recNo) {
        const Key key = KeyOfRow(kRows[static_cast<size_t>(recNo - 1)], column);
        if (recNo == kDeletedRecNo) continue;
        if (from && key < KeyOfText(*from, column)) continue;
        if (to && KeyOfText(*to, column) < key) continue;
        recNos.push_back(recNo);
    }
    std::stable_sort(recNos.begin(), recNos.end(), [&](int a, int b) {
        return KeyOfRow(kRows[static_cast<size_t>(a - 1)], column) < KeyOfRow(kRows[static_cast<size_t>(b - 1)], column);
    });
    return recNos;
}

std::vector<int> RecNosOf(const std::string& out) {
    std::vector<int> recNos;
    for (const Json& record : JsonLines(out)) recNos.push_back(record["_recno"].get<int>());
    return recNos;
}

// t.dbf with the rows above, the tags BYNAME, BYQTY and BYBORN, and the single
// index files n.ndx (NAME), q.ndx (QTY) and b.ndx; the engine keys dates by
// DTOS(BORN), a character key.
class DbftoolKeyOrder : public ::testing::Test {
protected:
    void SetUp() override {
        table = folder.File("t.dbf");
        CreateTable(table, 4, {"NAME:C:4", "QTY:N:6:1", "BORN:D"});
        std::string lines;
        for (const Row& row : kRows)
            lines += Json{{"NAME", row.Name}, {"QTY", row.Qty}, {"BORN", row.Born}}.dump() + "\n";
        AppendLines(table, lines);
        for (const auto& [tag, field] : {std::pair{"BYNAME", "NAME"}, {"BYQTY", "QTY"}, {"BYBORN", "DTOS(BORN)"}})
            Succeeds({"index", "create", table, tag, field});
        for (const auto& [file, field] : {std::pair{"n.ndx", "NAME"}, {"q.ndx", "QTY"}, {"b.ndx", "DTOS(BORN)"}})
            Succeeds({"index", "create", table, "--ndx", folder.File(file), field});
        Succeeds({"delete", table, std::to_string(kDeletedRecNo)});
        values = {{"{T}", table}, {"{F}", folder.Path().string()}};
    }

    std::string Succeeds(const std::vector<std::string>& arguments) {
        const RunResult result = RunTool(arguments);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Err, "");
        return result.Out;
    }

    // The arguments with {T} and {F} and any index file name made a path in the folder.
    std::vector<std::string> Arguments(const std::vector<std::string>& arguments) {
        std::vector<std::string> expanded;
        for (const std::string& argument : arguments)
            expanded.push_back(argument.ends_with(".ndx") ? folder.File(argument) : Expanded(argument, values));
        return expanded;
    }

    TempFolder folder;
    std::string table;
    std::map<std::string, std::string> values;
};

struct RangeCase {
    const char* Name;
    const char* Index;  // a tag, or an .ndx file of the folder
    Column By;
    std::optional<std::string> From;
    std::optional<std::string> To;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.Name; }

class DbftoolRange : public DbftoolKeyOrder, public ::testing::WithParamInterface<RangeCase> {};

}  // namespace

TEST_P(DbftoolRange, DumpGivesTheRecordsOfTheRangeInKeyOrder) {
    const RangeCase& c = GetParam();
    std::vector<std::string> arguments{"dump", table, "--index", c.Index};
    if (c.From) arguments.insert(arguments.end(), {"--from", *c.From});
    if (c.To) arguments.insert(arguments.end(), {"--to", *c.To});
    const std::string out = Succeeds(Arguments(arguments));
    EXPECT_EQ(RecNosOf(out), Expected(c.By, c.From, c.To));
    // Each record as the plain dump prints it.
    std::map<int, Json> plain;
    for (const Json& record : Dump(table)) plain[record["_recno"].get<int>()] = record;
    for (const Json& record : JsonLines(out)) EXPECT_EQ(record, plain[record["_recno"].get<int>()]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DbftoolRange,
    ::testing::Values(RangeCase{"WholeTag", "BYNAME", Column::Name, {}, {}},
                      RangeCase{"WholeTagInOtherCase", "byqty", Column::Qty, {}, {}},
                      RangeCase{"WholeNdx", "n.ndx", Column::Name, {}, {}},
                      RangeCase{"FromOnly", "BYNAME", Column::Name, "AB", {}},
                      RangeCase{"ToOnly", "BYNAME", Column::Name, {}, "B"},
                      RangeCase{"ToOnlyBelowEveryKey", "BYNAME", Column::Name, {}, "0"},
                      RangeCase{"FromOnlyAboveEveryKey", "n.ndx", Column::Name, "Z", {}},
                      RangeCase{"Both", "BYNAME", Column::Name, "AA", "C"},
                      RangeCase{"BothInTheNdx", "n.ndx", Column::Name, "AA", "C"},
                      RangeCase{"EmptyBetweenTwoKeys", "BYNAME", Column::Name, "BA", "BZ"},
                      RangeCase{"OneKey", "BYNAME", Column::Name, "C", "C"},
                      RangeCase{"NegativeToZero", "BYQTY", Column::Qty, "-3", "0"},
                      RangeCase{"NegativeToZeroInTheNdx", "q.ndx", Column::Qty, "-3", "0"},
                      RangeCase{"FromAFraction", "q.ndx", Column::Qty, "-0.5", {}},
                      RangeCase{"ToZero", "BYQTY", Column::Qty, {}, "0"},
                      RangeCase{"Dates", "BYBORN", Column::Born, "2000-01-01", "2020-05-01"},
                      RangeCase{"DatesInTheNdx", "b.ndx", Column::Born, "2000-01-01", "2020-05-01"},
                      RangeCase{"FromADate", "b.ndx", Column::Born, "2020-05-01", {}},
                      RangeCase{"DatesAsDtosGivesThem", "BYBORN", Column::Born, "19990101", "20000229"}),
    [](const auto& info) { return std::string(info.param.Name); });

namespace {

struct SeekCase {
    const char* Name;
    const char* Index;
    Column By;
    const char* Key;
    bool Nearest;
};

void PrintTo(const SeekCase& c, std::ostream* out) { *out << c.Name; }

class DbftoolSeek : public DbftoolKeyOrder, public ::testing::WithParamInterface<SeekCase> {};

}  // namespace

// Equal: the records whose key is Key; nearest: every record from the first
// key at or after Key on.
TEST_P(DbftoolSeek, FindsTheRecordsOfTheKey) {
    const SeekCase& c = GetParam();
    std::vector<std::string> arguments{"seek", table, c.Index, c.Key};
    if (c.Nearest) arguments.push_back("--nearest");
    const std::vector<int> expected = Expected(c.By, c.Key, c.Nearest ? std::nullopt : std::optional<std::string>(c.Key));
    EXPECT_EQ(RecNosOf(Succeeds(Arguments(arguments))), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DbftoolSeek,
    ::testing::Values(SeekCase{"TwoRecordsOfAKey", "BYNAME", Column::Name, "B", false},
                      SeekCase{"APrefixIsNoMatch", "BYNAME", Column::Name, "A", false},
                      SeekCase{"APrefixIsNoMatchInTheNdx", "n.ndx", Column::Name, "A", false},
                      SeekCase{"TheLongerKey", "n.ndx", Column::Name, "AB", false},
                      SeekCase{"MissingKey", "BYNAME", Column::Name, "BB", false},
                      SeekCase{"TheDeletedRecordsKey", "BYNAME", Column::Name, "D", false},
                      SeekCase{"NearestOfAMissingKey", "BYNAME", Column::Name, "BB", true},
                      SeekCase{"NearestOfAPresentKey", "n.ndx", Column::Name, "AB", true},
                      SeekCase{"NearestAboveEveryKey", "BYNAME", Column::Name, "ZZ", true},
                      SeekCase{"NegativeNumber", "BYQTY", Column::Qty, "-3", false},
                      SeekCase{"NegativeNumberInTheNdx", "q.ndx", Column::Qty, "-3", false},
                      SeekCase{"Zero", "BYQTY", Column::Qty, "0", false},
                      SeekCase{"ZeroWrittenWithDecimals", "q.ndx", Column::Qty, "0.0", false},
                      SeekCase{"MissingNumber", "BYQTY", Column::Qty, "1", false},
                      SeekCase{"NearestOfAMissingNumber", "q.ndx", Column::Qty, "-1", true},
                      SeekCase{"Date", "BYBORN", Column::Born, "2020-05-01", false},
                      SeekCase{"DateInTheNdx", "b.ndx", Column::Born, "2020-05-01", false},
                      SeekCase{"MissingDate", "b.ndx", Column::Born, "2020-05-02", false},
                      SeekCase{"DateAsDtosGivesIt", "b.ndx", Column::Born, "20200501", false},
                      SeekCase{"NearestOfAMissingDate", "BYBORN", Column::Born, "2020-05-02", true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DbftoolKeyOrder, DeletedRecordsAndAFilterApplyInKeyOrderToo) {
    const std::vector<int> all = RecNosOf(Succeeds({"dump", table, "--index", "BYNAME", "--deleted"}));
    std::vector<int> expected = Expected(Column::Name, std::nullopt, std::nullopt);
    // The deleted record "D" has the largest name.
    expected.push_back(kDeletedRecNo);
    EXPECT_EQ(all, expected);
    const std::vector<int> filtered =
        RecNosOf(Succeeds({"dump", table, "--index", "BYQTY", "--from", "-3", "--filter", "NAME = 'C'"}));
    EXPECT_EQ(filtered, (std::vector<int>{4, 8}));
}

// --- umlauts --------------------------------------------------------------------------

// In a table of code page 850 the key typed in UTF-8 is converted before the
// search: "Müller" finds Müller only, not Muller or Möller, through a tag
// (collated by the language driver) and a single index (by the bytes).
TEST(DbftoolKeyOrderUmlauts, SeekAndRangeTakeTheKeyInTheTablesCodePage) {
    TempFolder folder;
    const std::string table = folder.File("u.dbf");
    CreateTable(table, 4, {"--lang", "0x37", "NAME:C:10"});
    const std::vector<std::string> names{"Muller", "Müller", "Möller", "Müller", "Mueller", "Maier"};
    std::string lines;
    for (const std::string& name : names) lines += Json{{"NAME", name}}.dump() + "\n";
    AppendLines(table, lines);
    ASSERT_EQ(RunTool({"index", "create", table, "BYNAME", "NAME"}).ExitCode, 0);
    ASSERT_EQ(RunTool({"index", "create", table, "--ndx", folder.File("u.ndx"), "NAME"}).ExitCode, 0);
    for (const std::string& index : {std::string("BYNAME"), folder.File("u.ndx")}) {
        SCOPED_TRACE(index);
        const RunResult seek = RunTool({"seek", table, index, "Müller"});
        ASSERT_EQ(seek.ExitCode, 0) << seek.Err;
        EXPECT_EQ(RecNosOf(seek.Out), (std::vector<int>{2, 4}));
        for (const Json& record : JsonLines(seek.Out)) EXPECT_EQ(record["NAME"], "Müller");
        // A range from one umlaut key to itself is the same set, and the
        // nearest walk starts with it and goes on in the index's own order.
        const RunResult range = RunTool({"dump", table, "--index", index, "--from", "Müller", "--to", "Müller"});
        EXPECT_EQ(RecNosOf(range.Out), (std::vector<int>{2, 4}));
        const std::vector<int> whole = RecNosOf(RunTool({"dump", table, "--index", index}).Out);
        const RunResult nearest = RunTool({"seek", table, index, "Müller", "--nearest"});
        const auto first = std::find(whole.begin(), whole.end(), 2);
        EXPECT_EQ(RecNosOf(nearest.Out), std::vector<int>(first, whole.end()));
    }
}

// --- date keys of other programs -------------------------------------------------------

namespace {

// The Julian day number of a YYYY-MM-DD date, 2451545 for 2000-01-01.
int64_t JulianDay(const std::string& date) {
    using namespace std::chrono;
    const sys_days day{year{std::stoi(date.substr(0, 4))} / std::stoi(date.substr(5, 2)) / std::stoi(date.substr(8, 2))};
    return (day - sys_days{year{2000} / 1 / 1}).count() + 2451545;
}

}  // namespace

// Other programs index a date field itself, its key the Julian day number;
// the engine makes no such index, so the test makes one the way such a file
// looks: a single index over a field of Julian day numbers, relabelled in its
// header (key type 'D' at byte 9, expression at byte 24) as an index over the
// date field. Its keys are typed as YYYY-MM-DD.
TEST_F(DbftoolKeyOrder, ADateIndexOfAnotherProgramTakesDates) {
    const std::string table = folder.File("d.dbf");
    const std::string ndx = folder.File("d.ndx");
    CreateTable(table, 4, {"BORN:D", "JUL:N:12"});
    std::string lines;
    for (const Row& row : kRows) lines += Json{{"BORN", row.Born}, {"JUL", JulianDay(row.Born)}}.dump() + "\n";
    AppendLines(table, lines);
    Succeeds({"index", "create", table, "--ndx", ndx, "JUL"});
    std::string bytes = ReadFile(ndx);
    bytes[9] = 'D';
    bytes.replace(24, 8, std::string("BORN\0\0\0\0", 8));
    WriteFile(ndx, bytes);
    // Record 6 is live here, so every row counts.
    const auto expected = [](const std::string& low, const std::string& high) {
        std::vector<int> recNos;
        for (int recNo = 1; recNo <= static_cast<int>(kRows.size()); ++recNo)
            if (kRows[static_cast<size_t>(recNo - 1)].Born >= low && kRows[static_cast<size_t>(recNo - 1)].Born <= high)
                recNos.push_back(recNo);
        std::stable_sort(recNos.begin(), recNos.end(), [](int a, int b) {
            return kRows[static_cast<size_t>(a - 1)].Born < kRows[static_cast<size_t>(b - 1)].Born;
        });
        return recNos;
    };
    EXPECT_EQ(RecNosOf(Succeeds({"seek", table, ndx, "2020-05-01"})), expected("2020-05-01", "2020-05-01"));
    EXPECT_EQ(RecNosOf(Succeeds({"seek", table, ndx, "2020-05-02"})), std::vector<int>{});
    EXPECT_EQ(RecNosOf(Succeeds({"dump", table, "--index", ndx, "--from", "2000-01-01", "--to", "2020-05-01"})),
              expected("2000-01-01", "2020-05-01"));
    const RunResult text = RunTool({"seek", table, ndx, "May"});
    EXPECT_EQ(text.ExitCode, 1);
    EXPECT_EQ(text.Err, "Key \"May\" does not suit index \"" + ndx + "\", whose keys are dates.\n");
}

// --- refusals -------------------------------------------------------------------------

namespace {

struct RefusalCase {
    const char* Name;
    std::vector<std::string> Arguments;  // {T}: the table, {F}: the folder
    int ExitCode;
    std::string Message;                 // the whole of standard error; for usage errors its first line
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.Name; }

class DbftoolKeyRefusal : public DbftoolKeyOrder, public ::testing::WithParamInterface<RefusalCase> {};

}  // namespace

TEST_P(DbftoolKeyRefusal, FailsWithOneClearMessageAndNoRecords) {
    const RefusalCase& c = GetParam();
    std::vector<std::string> arguments;
    for (const std::string& argument : c.Arguments) arguments.push_back(Expanded(argument, values));
    const RunResult result = RunTool(arguments);
    EXPECT_EQ(result.ExitCode, c.ExitCode);
    EXPECT_EQ(result.Out, "");
    const std::string message = Expanded(c.Message, values);
    if (c.ExitCode == 2) EXPECT_EQ(result.Err.substr(0, message.size()), message);
    else EXPECT_EQ(result.Err, message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DbftoolKeyRefusal,
    ::testing::Values(
        RefusalCase{"UnknownTag", {"dump", "{T}", "--index", "BYCITY"}, 1,
                    "No tag BYCITY in t.mdx; its tags are BYNAME, BYQTY, BYBORN.\n"},
        RefusalCase{"UnknownTagToSeek", {"seek", "{T}", "nope", "A"}, 1,
                    "No tag nope in t.mdx; its tags are BYNAME, BYQTY, BYBORN.\n"},
        RefusalCase{"MissingSingleIndex", {"seek", "{T}", "{F}/none.ndx", "A"}, 1,
                    "Open: file not found: \"{F}/none.ndx\".\n"},
        RefusalCase{"TextForANumericTag", {"seek", "{T}", "BYQTY", "abc"}, 1,
                    "Key \"abc\" does not suit index \"BYQTY\", whose keys are numbers.\n"},
        RefusalCase{"TextAsTheLowBoundOfANumericNdx", {"dump", "{T}", "--index", "{F}/q.ndx", "--from", "May"}, 1,
                    "Key \"May\" does not suit index \"{F}/q.ndx\", whose keys are numbers.\n"},
        RefusalCase{"DateLongerThanTheDtosKey", {"seek", "{T}", "BYBORN", "2020-05-011"}, 1,
                    "Key \"2020-05-011\" is longer than the 8 characters of index \"BYBORN\".\n"},
        RefusalCase{"KeyLongerThanTheTags", {"seek", "{T}", "BYNAME", "ABCDE"}, 1,
                    "Key \"ABCDE\" is longer than the 4 characters of index \"BYNAME\".\n"},
        RefusalCase{"HighBoundLongerThanTheTags", {"dump", "{T}", "--index", "BYNAME", "--to", "ABCDE"}, 1,
                    "Key \"ABCDE\" is longer than the 4 characters of index \"BYNAME\".\n"},
        RefusalCase{"FromAboveTo", {"dump", "{T}", "--index", "BYNAME", "--from", "C", "--to", "B"}, 1,
                    "The range of index \"BYNAME\" is empty: its low bound lies above its high bound.\n"},
        RefusalCase{"FromAboveToInNumbers", {"dump", "{T}", "--index", "BYQTY", "--from", "0", "--to", "-3"}, 1,
                    "The range of index \"BYQTY\" is empty: its low bound lies above its high bound.\n"},
        RefusalCase{"FromWithoutIndex", {"dump", "{T}", "--from", "A"}, 2, "dbftool: --from requires --index"},
        RefusalCase{"SeekWithoutKey", {"seek", "{T}", "BYNAME"}, 2, "dbftool: KEY is required"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DbftoolKeyOrderWithoutIndex, ATableWithoutProductionIndexHasNoTag) {
    TempFolder folder;
    const std::string table = folder.File("p.dbf");
    CreateTable(table, 3, {"NAME:C:10"});
    const RunResult result = RunTool({"seek", table, "BYNAME", "A"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "No tag BYNAME: the table has no production index.\n");
}
