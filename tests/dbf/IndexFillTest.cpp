// Filling a new tag from a table that holds its records already (sorted keys,
// tree built bottom-up) gives the entries that appending the same records to
// the tag one by one gives: equal keys in record order, collation,
// descending and numeric orders, unique tags keeping the first record of a
// key, distinct tags leaving deleted records out; the tree then takes further
// appends. A distinct tag that meets a duplicate fails as an append would.
#include "IndexTestSupport.h"

#include "dbf/index_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace dbf;

namespace {

struct FillCase {
    const char* Label;
    uint8_t LangId;
    const char* Index;  // a tag name, or a single index file
    const char* Expression;
    TIndexOptions Options;
    bool DistinctNames;  // a distinct tag refuses duplicates: give it none
};

std::ostream& operator<<(std::ostream& out, const FillCase& c) { return out << c.Label; }

// One record of the generated table.
struct Row {
    std::string Name;
    double Num;
    bool Deleted;
};

// Names from few letters (duplicates, and letters whose order depends on the
// collation: a, A, b, B, a-umlaut in code page 1252; a quarter of them behind
// one common stem of eight bytes, cut to the field's ten), numbers from a range
// that repeats some, negatives too; every seventh record deleted.
std::vector<Row> MakeRows(int count, bool distinctNames, unsigned seed) {
    std::mt19937 random(seed);
    const std::string letters = "aAbB\xE4";
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        std::string name;
        const int length = 1 + static_cast<int>(random() % 5);
        // Some names share their first eight bytes and differ only behind them.
        if (random() % 4 == 0) name = "aAbB\xE4" "aAb";
        for (int j = 0; j < length; ++j) name += letters[random() % letters.size()];
        if (distinctNames) name = Numbered("K", i);
        rows.push_back({name, static_cast<double>(static_cast<int>(random() % 20000) - 10000) / 4, i % 7 == 3});
    }
    if (distinctNames) std::shuffle(rows.begin(), rows.end(), random);
    return rows;
}

void Append(TTableFile& file, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        auto record = KeyRecord(file, row.Name, row.Num);
        if (row.Deleted) record[0] = '*';
        file.Insert(record.data());
    }
}

class IndexFillTest : public ::testing::TestWithParam<FillCase> {
protected:
    bool Single() const { return std::string(GetParam().Index).find('.') != std::string::npos; }

    // Opens a fresh table in folder, with the records appended before
    // (filled) or after (maintained) the index is created.
    void Build(ScratchFolder& folder, TTableFile& file, const std::vector<Row>& rows, bool fillAfterwards) {
        CreateKeyTable(folder.File("t.dbf"), GetParam().LangId);
        OpenTable(file, folder.File("t.dbf"), pfExclusiveOpen);
        if (!fillAfterwards) CreateIndex(file);
        Append(file, rows);
        if (fillAfterwards) CreateIndex(file);
    }
    void CreateIndex(TTableFile& file) { file.OpenIndex(GetParam().Index, GetParam().Expression, GetParam().Options, true); }
    std::vector<std::string> Entries(ScratchFolder& folder) {
        const std::string path = folder.File(Single() ? GetParam().Index : "t.mdx");
        const auto bytes = FileBytes(path);
        RawTreeReader reader(bytes, !Single(), Single() ? 0 : MdxTagHeaderAt(bytes, 0));
        std::vector<std::string> out;
        for (const RawEntry& e : reader.Entries()) {
            std::string hex;
            for (uint8_t b : e.Key) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
            out.push_back(hex + "(" + std::to_string(e.RecNo) + ")");
        }
        return out;
    }
    std::string Problems(TTableFile& file) {
        TIndexFile* index = Single() ? file.GetIndexByName(GetParam().Index) : file.MdxFile();
        if (index == nullptr) return "the index is not open";
        return Joined(CheckIndexFile(file, *index));
    }
};

TEST_P(IndexFillTest, FilledTagHoldsWhatAppendsGiveAndTakesMoreAppends) {
    const std::vector<Row> rows = MakeRows(5000, GetParam().DistinctNames, 17);
    ScratchFolder filledFolder;
    ScratchFolder maintainedFolder;
    TTableFile filled;
    TTableFile maintained;
    Build(filledFolder, filled, rows, true);
    Build(maintainedFolder, maintained, rows, false);
    EXPECT_EQ(Problems(filled), "");
    const std::vector<std::string> entries = Entries(filledFolder);
    EXPECT_GT(entries.size(), 1000u);  // trees of several levels
    EXPECT_EQ(entries, Entries(maintainedFolder));

    // Full leaves and inner nodes must split for the next keys.
    std::vector<Row> more = MakeRows(700, false, 5);
    for (size_t i = 0; i < more.size(); ++i)
        if (GetParam().DistinctNames) more[i].Name = Numbered("L", static_cast<int>(i));
    Append(filled, more);
    Append(maintained, more);
    EXPECT_EQ(Problems(filled), "");
    EXPECT_EQ(Entries(filledFolder), Entries(maintainedFolder));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IndexFillTest,
    ::testing::Values(FillCase{"character_binary", 0x57, "byname", "NAME", 0, false},
                      FillCase{"character_collated", 0x58, "byname", "NAME", 0, false},
                      FillCase{"character_descending", 0x58, "byname", "NAME", ixDescending, false},
                      FillCase{"character_unique", 0x58, "byname", "NAME", ixUnique, false},
                      FillCase{"character_distinct", 0x57, "byname", "NAME", ixPrimary, true},
                      FillCase{"decimal", 0x57, "bynum", "NUM", 0, false},
                      FillCase{"decimal_unique_descending", 0x57, "bynum", "NUM", ixUnique | ixDescending, false},
                      FillCase{"double_single", 0x57, "num.ndx", "NUM", 0, false},
                      FillCase{"character_single_unique", 0x10, "name.ndx", "NAME", ixUnique, false}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.Label); });

struct ViolationCase {
    const char* Label;
    std::vector<Row> Rows;
    const char* Message;
};

std::ostream& operator<<(std::ostream& out, const ViolationCase& c) { return out << c.Label; }

class IndexFillViolationTest : public ::testing::TestWithParam<ViolationCase> {};

// The first record (in record order) whose key an earlier record holds is
// the one refused, naming that earlier record; the half-made tag is dropped.
TEST_P(IndexFillViolationTest, DistinctTagOverDuplicatesFailsAtTheFirstRepeatedKey) {
    ScratchFolder folder;
    CreateKeyTable(folder.File("t.dbf"));
    TTableFile file;
    OpenTable(file, folder.File("t.dbf"), pfExclusiveOpen);
    file.OpenIndex("byname", "NAME", 0, true);
    Append(file, GetParam().Rows);
    try {
        file.OpenIndex("pname", "NAME", ixPrimary, true);
        FAIL() << "the distinct tag was built over duplicate keys";
    } catch (const ETableError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().Message);
    }
    ASSERT_NE(file.MdxFile(), nullptr);
    EXPECT_LT(file.MdxFile()->IndexOf("PNAME"), 0);
    EXPECT_EQ(Joined(CheckIndexFile(file, *file.MdxFile())), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IndexFillViolationTest,
    ::testing::Values(
        ViolationCase{"later_pair_sorts_first",
                      {{"C", 0, false}, {"B", 0, false}, {"D", 0, false}, {"B", 0, false}, {"A", 0, false}, {"A", 0, false}},
                      "Key violation. (Key already present in file).\r\nIndex: PNAME\r\nRecord=2 Key='B'."},
        ViolationCase{"three_equal_keys",
                      {{"X", 0, false}, {"Y", 0, false}, {"Y", 0, false}, {"X", 0, false}, {"Y", 0, false}},
                      "Key violation. (Key already present in file).\r\nIndex: PNAME\r\nRecord=2 Key='Y'."},
        ViolationCase{"deleted_records_hold_no_key",
                      {{"A", 0, true}, {"A", 0, false}, {"B", 0, true}, {"B", 0, false}, {"A", 0, false}},
                      "Key violation. (Key already present in file).\r\nIndex: PNAME\r\nRecord=2 Key='A'."}),
    [](const ::testing::TestParamInfo<ViolationCase>& info) { return std::string(info.param.Label); });

}  // namespace
