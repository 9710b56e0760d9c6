// Key ranges of an index cursor: bounds at and between keys, ranges across
// node boundaries of a three-level tree, empty ranges, CancelRange, and the
// range of a tag kept while another tag is selected.
#include "IndexCursorTestSupport.h"

#include <random>

using namespace dbf;

namespace {

class IndexCursorRangeTest : public IndexCursorFixture {
protected:
    // Appends A, B, C, D, E (records 1 to 5) and answers the index.
    TIndexFile& FiveKeys(const std::string& name) {
        TIndexFile& index = Index(name, "NAME");
        if (FFile.GetRecordCount() == 0)
            for (const char* key : {"A", "B", "C", "D", "E"}) Append(key);
        return index;
    }
};

struct RangeCase {
    const char* Low;
    const char* High;
    std::vector<int32_t> Records;  // of keys A..E = records 1..5
};

TEST_F(IndexCursorRangeTest, BoundsAtAndBetweenKeysBothWays) {
    const std::vector<RangeCase> cases{
        {"B", "D", {2, 3, 4}}, {"B", "B", {2}},         {"AA", "CC", {2, 3}}, {"0", "A", {1}},
        {"E", "Z", {5}},       {"F", "Z", {}},          {"0", "0", {}},       {"D", "B", {}},
        {"BB", "BC", {}},      {"", "ZZZZZZZZZZ", {1, 2, 3, 4, 5}},
    };
    for (const char* name : {"five.ndx", "FIVE"}) {
        TIndexCursor cursor(FiveKeys(name));
        for (const RangeCase& c : cases) {
            cursor.IndexFile().SetRange(TextKey(cursor, c.Low).data(), TextKey(cursor, c.High).data());
            EXPECT_EQ(Walk(cursor, true), c.Records) << name << " " << c.Low << ".." << c.High;
            EXPECT_EQ(Walk(cursor, false), Reversed(c.Records)) << name << " " << c.Low << ".." << c.High;
        }
        cursor.IndexFile().CancelRange();
        EXPECT_FALSE(cursor.IndexFile().RangeActive());
        EXPECT_EQ(Walk(cursor, true), (std::vector<int32_t>{1, 2, 3, 4, 5})) << name;
        EXPECT_EQ(Walk(cursor, false), (std::vector<int32_t>{5, 4, 3, 2, 1})) << name;
    }
}

// The low bracket lands on C and the high one before it, in one leaf and
// with A and C in different leaves.
TEST_F(IndexCursorRangeTest, RangeBetweenTwoKeysIsEmpty) {
    for (int filler : {0, 40}) {
        ScratchFolder folder;
        TTableFile file;
        CreateKeyTable(folder.File("t.dbf"));
        OpenTable(file, folder.File("t.dbf"), pfExclusiveOpen);
        file.OpenIndex("ac.ndx", "NAME", 0, true);
        TIndexFile& index = *file.GetIndexByName("ac.ndx");
        for (const char* key : {"A", "C"}) {
            auto record = KeyRecord(file, key);
            file.Insert(record.data());
        }
        for (int i = 0; i < filler; ++i) {
            auto record = KeyRecord(file, i % 2 == 0 ? Numbered("A", i) : Numbered("C", i));
            file.Insert(record.data());
        }
        TIndexCursor cursor(index);
        cursor.IndexFile().SetRange(TextKey(cursor, "B").data(), TextKey(cursor, "B").data());
        EXPECT_EQ(Walk(cursor, true), std::vector<int32_t>{}) << filler;
        EXPECT_EQ(Walk(cursor, false), std::vector<int32_t>{}) << filler;
        EXPECT_FALSE(cursor.IndexFile().SearchKey(TextKey(cursor, "C").data(), stGreaterEqual)) << filler;
    }
}

// A key made of NAME ten times, as the long-key tags compute it.
std::string LongKey(const std::string& name) {
    std::string field = name;
    field.resize(10, ' ');
    std::string key;
    for (int i = 0; i < 10; ++i) key += field;
    return key;
}

TEST_F(IndexCursorRangeTest, RangesAcrossNodesOfThreeLevels) {
    const std::string expression = "NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME";
    std::vector<std::string> names;
    for (int i = 0; i < 120; ++i) names.push_back(Numbered("K", 100 + i * 2));
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    for (const char* name : {"long.ndx", "LONG"}) {
        TIndexFile& index = Index(name, expression);
        if (FFile.GetRecordCount() == 0)
            for (const std::string& n : names) Append(n);
        int depth = 0;
        RawEntries(std::string(name) == "LONG" ? "keys.mdx" : name, 0, &depth);
        ASSERT_GE(depth + 1, 3) << name;
        TIndexCursor cursor(index);
        const std::vector<std::pair<std::string, std::string>> bounds{
            {LongKey("K110"), LongKey("K140")}, {"K109", "K141"}, {LongKey("K100"), LongKey("K100")},
            {"K1", "K2"},                       {LongKey("K176"), "Z"}, {"K101", "K1015"},
            {LongKey("K130"), LongKey("K131")}, {"A", LongKey("K104")},
        };
        for (const auto& [low, high] : bounds) {
            std::string paddedLow = low, paddedHigh = high;
            paddedLow.resize(100, ' ');
            paddedHigh.resize(100, ' ');
            std::vector<int32_t> expected;
            std::vector<std::pair<std::string, int32_t>> sorted;
            for (size_t i = 0; i < names.size(); ++i) sorted.emplace_back(LongKey(names[i]), static_cast<int32_t>(i + 1));
            std::sort(sorted.begin(), sorted.end());
            for (const auto& [key, recNo] : sorted)
                if (key >= paddedLow && key <= paddedHigh) expected.push_back(recNo);
            index.SetRange(TextKey(cursor, low).data(), TextKey(cursor, high).data());
            EXPECT_EQ(Walk(cursor, true), expected) << name << " " << low << ".." << high;
            EXPECT_EQ(Walk(cursor, false), Reversed(expected)) << name << " " << low << ".." << high;
        }
        index.CancelRange();
        EXPECT_EQ(Walk(cursor, true).size(), names.size()) << name;
    }
}

TEST_F(IndexCursorRangeTest, RangeOfATagIsKeptWhileAnotherTagIsSelected) {
    TIndexFile& index = FiveKeys("BYNAME");
    FFile.OpenIndex("BYNUM", "NUM", 0, true);
    TIndexCursor cursor(Select("BYNAME"));
    index.SetRange(TextKey(cursor, "B").data(), TextKey(cursor, "D").data());
    Select("BYNUM");
    EXPECT_FALSE(index.RangeActive());
    EXPECT_EQ(Walk(cursor, true).size(), 5u);
    Select("BYNAME");
    EXPECT_TRUE(index.RangeActive());
    EXPECT_EQ(Walk(cursor, true), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(Walk(cursor, false), (std::vector<int32_t>{4, 3, 2}));
    // Set aside and taken up again within the tag.
    index.DisableRange();
    EXPECT_FALSE(index.RangeActive());
    EXPECT_EQ(Walk(cursor, true).size(), 5u);
    index.EnableRange();
    EXPECT_EQ(Walk(cursor, true), (std::vector<int32_t>{2, 3, 4}));
    index.CancelRange();
    index.EnableRange();
    EXPECT_EQ(Walk(cursor, true).size(), 5u);
}

// Records added inside and outside the range while it is set are walked
// exactly when their keys fall into it.
TEST_F(IndexCursorRangeTest, RangeFollowsRecordChanges) {
    TIndexCursor cursor(FiveKeys("five.ndx"));
    cursor.IndexFile().SetRange(TextKey(cursor, "B").data(), TextKey(cursor, "D").data());
    EXPECT_EQ(Walk(cursor, true), (std::vector<int32_t>{2, 3, 4}));
    Append("BB");  // 6
    Append("DD");  // 7
    Edit(5, "C");  // E moves into the range
    Edit(2, "A");  // B leaves it
    EXPECT_EQ(Walk(cursor, true), (std::vector<int32_t>{6, 3, 5, 4}));
    EXPECT_EQ(Walk(cursor, false), (std::vector<int32_t>{4, 5, 3, 6}));
}

}  // namespace
