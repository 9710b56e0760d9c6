// Searching an index cursor: the three search types at the first and last
// key, before the first and behind the last, between keys and on equal keys;
// a failed search keeps the position; blank padding of short keys; numeric
// keys of both file kinds; descending tags; MatchKey.
#include "IndexCursorTestSupport.h"

using namespace dbf;

namespace {

using IndexCursorSearchTest = IndexCursorFixture;

const char* TypeName(TSearchKeyType type) {
    return type == stEqual ? "equal" : (type == stGreaterEqual ? "greater-equal" : "greater");
}

// The record a search must reach on names sorted with their record numbers
// (equal names in record order), 0 when it must find nothing.
int32_t ExpectedFind(const std::vector<std::pair<std::string, int32_t>>& sorted, const std::string& key,
                     TSearchKeyType type, bool descending) {
    for (const auto& [name, recNo] : sorted) {
        const int order = descending ? key.compare(name) : name.compare(key);  // entry against key, in tag order
        const int cmp = order < 0 ? -1 : (order > 0 ? 1 : 0);
        if (type == stEqual && cmp >= 0) return cmp == 0 ? recNo : 0;
        if (type == stGreaterEqual && cmp >= 0) return recNo;
        if (type == stGreater && cmp > 0) return recNo;
    }
    return 0;
}

TEST_F(IndexCursorSearchTest, EachTypeAtEdgesAndBetweenKeys) {
    const std::vector<std::string> names{"D", "B", "F", "D", "H"};  // records 1..5
    const std::vector<std::string> keys{"B", "H", "A", "Z", "C", "D", "E", "F", "DA"};
    for (const auto& [name, options] : {std::pair<const char*, TIndexOptions>{"s.ndx", 0}, {"STAG", 0},
                                        {"sd.ndx", ixDescending}, {"SDESC", ixDescending}}) {
        TIndexFile& index = Index(name, "NAME", options);
        if (FFile.GetRecordCount() == 0)
            for (const std::string& n : names) Append(n);
        const bool descending = (options & ixDescending) != 0;
        std::vector<std::pair<std::string, int32_t>> sorted;
        for (size_t i = 0; i < names.size(); ++i) sorted.emplace_back(names[i], static_cast<int32_t>(i + 1));
        std::stable_sort(sorted.begin(), sorted.end(), [descending](const auto& a, const auto& b) {
            return descending ? a.first > b.first : a.first < b.first;
        });
        TIndexCursor cursor(index);
        const auto order = Walk(cursor, true);
        for (const std::string& key : keys) {
            for (TSearchKeyType type : {stEqual, stGreaterEqual, stGreater}) {
                const std::string what = std::string(name) + " " + TypeName(type) + " " + key;
                cursor.SetPhysicalRecno(4);  // the second D
                const int32_t expected = ExpectedFind(sorted, key, type, descending);
                EXPECT_EQ(index.SearchKey(TextKey(cursor, key).data(), type), expected != 0) << what;
                if (expected != 0) {
                    EXPECT_EQ(cursor.GetPhysicalRecno(), expected) << what;
                    continue;
                }
                // Not found: the position is where it was, and the walk goes on from there.
                EXPECT_EQ(cursor.GetPhysicalRecno(), 4) << what;
                const auto at = std::find(order.begin(), order.end(), 4);
                const bool hasNext = at + 1 != order.end();
                EXPECT_EQ(cursor.Next(), hasNext) << what;
                EXPECT_EQ(cursor.GetPhysicalRecno(), hasNext ? *(at + 1) : -1) << what;
            }
        }
    }
}

TEST_F(IndexCursorSearchTest, GreaterOnTheLastKeyKeepsThePosition) {
    for (const char* name : {"g.ndx", "GTAG"}) {
        TIndexCursor cursor(Index(name, "NAME"));
        if (FFile.GetRecordCount() == 0)
            for (const char* key : {"A", "B", "C", "C"}) Append(key);
        cursor.SetPhysicalRecno(2);
        EXPECT_FALSE(cursor.IndexFile().SearchKey(TextKey(cursor, "C").data(), stGreater)) << name;
        EXPECT_EQ(cursor.GetPhysicalRecno(), 2) << name;
        EXPECT_EQ(cursor.GetSequentialRecno(), 2) << name;
        EXPECT_TRUE(cursor.Prev()) << name;
        EXPECT_EQ(cursor.GetPhysicalRecno(), 1) << name;
    }
}

// A short key is blank-padded: "A" finds "A" and not "AB", whichever way the
// table object hands it over.
TEST_F(IndexCursorSearchTest, ShortCharacterKeysAreBlankPadded) {
    for (const char* name : {"p.ndx", "PTAG"}) {
        TIndexCursor cursor(Index(name, "NAME"));
        if (FFile.GetRecordCount() == 0)
            for (const char* key : {"AB", "A", "ABC"}) Append(key);
        std::vector<uint8_t> padded(static_cast<size_t>(cursor.IndexFile().KeyLen()) + 1, 0xEE);
        const uint8_t userKey[] = {'A', 0};
        const uint8_t* key = cursor.CheckUserKey(userKey, padded.data());
        ASSERT_EQ(key, padded.data()) << name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(key), 10), "A         ") << name;
        EXPECT_TRUE(cursor.IndexFile().SearchKey(key, stEqual)) << name;
        EXPECT_EQ(cursor.GetPhysicalRecno(), 2) << name;
        cursor.First();
        EXPECT_TRUE(cursor.IndexFile().SearchKey(TextKey(cursor, "A").data(), stEqual)) << name;
        EXPECT_EQ(cursor.GetPhysicalRecno(), 2) << name;
        // A key of full length is used as it is.
        const std::string full = "ABC       ";
        EXPECT_EQ(cursor.CheckUserKey(reinterpret_cast<const uint8_t*>(full.c_str()), padded.data()),
                  reinterpret_cast<const uint8_t*>(full.c_str()))
            << name;
    }
}

TEST_F(IndexCursorSearchTest, NumericKeysWithNegativesAndZero) {
    const std::vector<double> values{2.5, -5, 0, -0.5, 17};  // records 1..5
    struct Case {
        double Key;
        TSearchKeyType Type;
        int32_t Record;  // 0: nothing found
    };
    const std::vector<Case> cases{{0, stEqual, 3},      {-5, stEqual, 2},       {-1, stGreaterEqual, 4},
                                  {-0.5, stGreater, 3}, {0, stGreater, 1},      {17, stGreater, 0},
                                  {-6, stGreater, 2},   {18, stGreaterEqual, 0}, {1, stEqual, 0}};
    for (const char* name : {"n.ndx", "NTAG"}) {
        TIndexCursor cursor(Index(name, "NUM"));
        if (FFile.GetRecordCount() == 0)
            for (double v : values) Append("N", v);
        for (const Case& c : cases) {
            cursor.First();
            EXPECT_EQ(cursor.IndexFile().SearchKey(NumberKey(cursor, c.Key).data(), c.Type), c.Record != 0)
                << name << " " << c.Key << " " << TypeName(c.Type);
            EXPECT_EQ(cursor.GetPhysicalRecno(), c.Record != 0 ? c.Record : -1) << name << " " << c.Key;
        }
    }
}

TEST_F(IndexCursorSearchTest, MatchKeyComparesWithThePosition) {
    TIndexCursor cursor(Index("m.ndx", "NAME"));
    for (const char* key : {"B", "D"}) Append(key);
    TIndexFile& index = cursor.IndexFile();
    cursor.First();
    EXPECT_EQ(index.MatchKey(TextKey(cursor, "A").data()), 1);
    cursor.Next();
    EXPECT_EQ(index.MatchKey(TextKey(cursor, "B").data()), 0);
    EXPECT_LT(index.MatchKey(TextKey(cursor, "A").data()), 0);
    EXPECT_GT(index.MatchKey(TextKey(cursor, "C").data()), 0);
    cursor.Last();
    EXPECT_EQ(index.MatchKey(TextKey(cursor, "Z").data()), -1);
}

}  // namespace
