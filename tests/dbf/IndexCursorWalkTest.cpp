// Walking an index in key order through TIndexCursor: trees of one, two and
// three levels in both file kinds, descending and unique tags, numeric keys,
// the empty tag, and the walk after records were added and changed.
#include "IndexCursorTestSupport.h"

#include <map>
#include <random>

using namespace dbf;

namespace {

const std::string kLongKey = "NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME";  // 100 bytes: 4 keys a node in .ndx

struct WalkCase {
    const char* Index;  // with .ndx: a single index, else a tag of keys.mdx
    const char* File;
    std::string Expression;
    TIndexOptions Options;
    int Records;
    int Depth;  // levels of the tree the records build
};

class IndexCursorWalkTest : public IndexCursorFixture, public ::testing::WithParamInterface<WalkCase> {};

// Names drawn with repeats, appended in a scrambled order.
std::vector<std::string> ScrambledNames(int count) {
    std::mt19937 random(20261213);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(Numbered("K", 100 + static_cast<int>(random() % (count * 3 / 4 + 1))));
    return names;
}

// The order a tag must give: by name, equal names in the order they came,
// a unique tag only the first record of each name.
std::vector<int32_t> ExpectedOrder(const std::vector<std::string>& names, TIndexOptions options) {
    std::vector<std::pair<std::string, int32_t>> entries;
    std::map<std::string, bool> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        if ((options & ixUnique) && seen[names[i]]) continue;
        seen[names[i]] = true;
        entries.emplace_back(names[i], static_cast<int32_t>(i + 1));
    }
    const bool descending = (options & ixDescending) != 0;
    std::stable_sort(entries.begin(), entries.end(), [descending](const auto& a, const auto& b) {
        return descending ? a.first > b.first : a.first < b.first;
    });
    std::vector<int32_t> order;
    for (const auto& e : entries) order.push_back(e.second);
    return order;
}

TEST_P(IndexCursorWalkTest, VisitsEveryEntryInKeyOrderBothWays) {
    const WalkCase& c = GetParam();
    TIndexFile& index = Index(c.Index, c.Expression, c.Options);
    const auto names = ScrambledNames(c.Records);
    for (const std::string& name : names) Append(name);
    int depth = 0;
    const auto raw = RawEntries(c.File, 0, &depth);
    ASSERT_EQ(depth + 1, c.Depth) << "the fixture builds a tree of another height";

    TIndexCursor cursor(index);
    const auto forward = Walk(cursor, true);
    EXPECT_EQ(forward, ExpectedOrder(names, c.Options));
    EXPECT_EQ(forward, RawOrder(raw));
    EXPECT_EQ(Walk(cursor, false), Reversed(forward));
    // A marker is a dead end: another step in the same direction finds nothing.
    EXPECT_FALSE(cursor.Prev());
    EXPECT_EQ(cursor.GetPhysicalRecno(), -1);
    // Turning round at a marker reaches the outermost record.
    EXPECT_TRUE(cursor.Next());
    EXPECT_EQ(cursor.GetPhysicalRecno(), forward.front());
}

INSTANTIATE_TEST_SUITE_P(
    Trees, IndexCursorWalkTest,
    ::testing::Values(WalkCase{"one.ndx", "one.ndx", "NAME", 0, 20, 1}, WalkCase{"two.ndx", "two.ndx", "NAME", 0, 60, 2},
                      WalkCase{"three.ndx", "three.ndx", kLongKey, 0, 14, 3},
                      WalkCase{"desc.ndx", "desc.ndx", kLongKey, ixDescending, 14, 3},
                      WalkCase{"uniq.ndx", "uniq.ndx", kLongKey, ixUnique, 20, 3},
                      WalkCase{"ONE", "keys.mdx", "NAME", 0, 50, 1}, WalkCase{"TWO", "keys.mdx", "NAME", 0, 150, 2},
                      WalkCase{"THREE", "keys.mdx", kLongKey, 0, 150, 3},
                      WalkCase{"DESC", "keys.mdx", kLongKey, ixDescending, 150, 3},
                      WalkCase{"UNIQ", "keys.mdx", kLongKey, ixUnique, 200, 3}),
    [](const ::testing::TestParamInfo<WalkCase>& info) {
        std::string name = info.param.Index;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

using IndexCursorTest = IndexCursorFixture;

TEST_F(IndexCursorTest, EmptyTagHasNoRecord) {
    for (const char* name : {"empty.ndx", "EMPTY"}) {
        TIndexCursor cursor(Index(name, "NAME"));
        cursor.First();
        EXPECT_FALSE(cursor.Next()) << name;
        EXPECT_EQ(cursor.GetPhysicalRecno(), -1) << name;
        cursor.Last();
        EXPECT_FALSE(cursor.Prev()) << name;
        EXPECT_EQ(cursor.GetPhysicalRecno(), -1) << name;
        EXPECT_EQ(cursor.GetSequentialRecordCount(), 0) << name;
    }
}

// Negative numbers, zero and fractions in the double keys of a single index
// and the decimal keys of a production index.
TEST_F(IndexCursorTest, NumericKeysWalkInValueOrder) {
    const std::vector<double> values{3.5, -12.25, 0, 100, -0.5, 7, -300, 0.75};
    for (const char* name : {"num.ndx", "NUMTAG"}) {
        TIndexFile& index = Index(name, "NUM");
        if (FFile.GetRecordCount() == 0)
            for (double v : values) Append("N", v);
        std::vector<int32_t> expected;
        for (size_t i = 0; i < values.size(); ++i) expected.push_back(static_cast<int32_t>(i + 1));
        std::sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) { return values[a - 1] < values[b - 1]; });
        TIndexCursor cursor(index);
        EXPECT_EQ(Walk(cursor, true), expected) << name;
        EXPECT_EQ(Walk(cursor, false), Reversed(expected)) << name;
    }
}

}  // namespace
