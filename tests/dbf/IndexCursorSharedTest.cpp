// Index cursors in shared mode: another handle on the same files (as another
// process would) appends records, splits nodes and changes keys between the
// steps of a walk; the walk visits every record that was there before and
// kept its key exactly once, in key order.
#include "IndexCursorTestSupport.h"

#include <map>

using namespace dbf;

namespace {

const std::string kLongKey = "NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME";

struct SharedCase {
    const char* Index;  // .ndx: single index, else a production index tag
    bool Forward;
};

class IndexCursorSharedTest : public ::testing::TestWithParam<SharedCase> {
protected:
    void OpenShared(TTableFile& file, const std::string& index) {
        OpenTable(file, FFolder.File("s.dbf"), pfReadWriteOpen);
        if (index.find('.') != std::string::npos) file.OpenIndex(index, "", 0, false);
        file.GetIndexByName(index)->SetIndexName(index);
    }
    static void Append(TTableFile& file, const std::string& name) { AppendNamed(file, name); }
    static void Edit(TTableFile& file, int32_t recNo, const std::string& name) { RenameRecord(file, recNo, name); }

    ScratchFolder FFolder;
};

TEST_P(IndexCursorSharedTest, WalkSeesEveryUnchangedRecordOnce) {
    const SharedCase& c = GetParam();
    CreateKeyTable(FFolder.File("s.dbf"));
    {
        TTableFile file;
        OpenTable(file, FFolder.File("s.dbf"), pfExclusiveOpen);
        file.OpenIndex(c.Index, kLongKey, 0, true);
        for (int i = 0; i < 60; ++i) Append(file, Numbered("K", 100 + i * 5));  // records 1..60: K100..K395
    }
    TTableFile walker;
    TTableFile writer;
    OpenShared(walker, c.Index);
    OpenShared(writer, c.Index);
    TIndexCursor cursor(*walker.GetIndexByName(c.Index));

    std::vector<int32_t> visited;
    auto step = [&] {
        const bool moved = c.Forward ? cursor.Next() : cursor.Prev();
        if (moved) visited.push_back(cursor.GetPhysicalRecno());
        return moved;
    };
    if (c.Forward) {
        cursor.First();
    } else {
        cursor.Last();
    }
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(step());
    const int32_t current = cursor.GetPhysicalRecno();
    // Splits on both sides of the position, keys moved across it, and the
    // record at the position given a new key.
    for (int i = 0; i < 60; ++i) Append(writer, Numbered("K", 101 + i * 5));  // records 61..120
    const std::vector<int32_t> changed{3, 30, 45, current};
    Edit(writer, 3, "K390X");
    Edit(writer, 30, "K100A");
    Edit(writer, 45, "K250X");
    Edit(writer, current, "K999");
    ASSERT_EQ(writer.GetRecordCount(), 120);
    for (int i = 0; i < 20; ++i) {
        step();
        Append(writer, Numbered("L", 100 + i));  // behind every K key
    }
    while (step() && visited.size() < 1000) {
    }

    std::map<int32_t, int> seen;
    for (int32_t recNo : visited) ++seen[recNo];
    for (int32_t recNo = 1; recNo <= 60; ++recNo) {
        if (std::find(changed.begin(), changed.end(), recNo) != changed.end()) continue;
        EXPECT_EQ(seen[recNo], 1) << "record " << recNo;
    }
    // The records the walk reached are in key order of their present keys.
    std::vector<std::string> keys;
    for (int32_t recNo : visited) {
        if (std::find(changed.begin(), changed.end(), recNo) != changed.end()) continue;
        std::vector<uint8_t> record(static_cast<size_t>(walker.RecordSize()));
        walker.ReadRecord(recNo, record.data());
        keys.emplace_back(reinterpret_cast<const char*>(record.data()) + 1, 10);
    }
    EXPECT_TRUE(c.Forward ? std::is_sorted(keys.begin(), keys.end()) : std::is_sorted(keys.rbegin(), keys.rend()));
    EXPECT_EQ(seen.count(-1), 0u);
}

INSTANTIATE_TEST_SUITE_P(Walks, IndexCursorSharedTest,
                         ::testing::Values(SharedCase{"sh.ndx", true}, SharedCase{"sh.ndx", false},
                                           SharedCase{"SH", true}, SharedCase{"SH", false}),
                         [](const auto& info) {
                             return std::string(info.param.Index[2] == '.' ? "ndx" : "mdx") +
                                    (info.param.Forward ? "_forward" : "_backward");
                         });

}  // namespace
