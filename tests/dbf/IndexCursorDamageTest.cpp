// An index cursor on a damaged index file, or on one cut short while it is
// open, raises ETableError naming the damage: never a crash, never a walk
// without end.
#include "IndexCursorTestSupport.h"

#include "dbf/index_cursor.h"

#include <filesystem>

using namespace dbf;

namespace {

void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// The block of the root's second child in a two-level single index (20-byte entries).
uint32_t SecondChild(const std::vector<uint8_t>& bytes) {
    const uint32_t root = Le32(bytes, 0);
    return Le32(bytes, root * 512 + 4 + 20);
}

struct CursorDamage {
    const char* Name;
    void (*Damage)(std::vector<uint8_t>& bytes);
    const char* Expected;
};

// Walks both ways, a bounded number of steps, and answers the message of the
// ETableError raised ("" when none was).
std::string WalkMessage(TIndexCursor& cursor, bool forward) {
    try {
        if (forward) {
            cursor.First();
        } else {
            cursor.Last();
        }
        for (int steps = 0; steps < 1000 && (forward ? cursor.Next() : cursor.Prev()); ++steps) {
        }
    } catch (const ETableError& e) {
        return e.what();
    }
    return std::string();
}

class IndexCursorDamageTest : public ::testing::TestWithParam<CursorDamage> {};

TEST_P(IndexCursorDamageTest, WalkRaisesTableError) {
    const CursorDamage& c = GetParam();
    for (bool forward : {true, false}) {
        ScratchFolder folder;
        BuildTwoLevelIndex(folder.File("d.dbf"));
        auto bytes = FileBytes(folder.File("d.ndx"));
        c.Damage(bytes);
        WriteFileBytes(folder.File("d.ndx"), bytes);
        TTableFile file;
        OpenTable(file, folder.File("d.dbf"), pfExclusiveOpen);
        file.OpenIndex("d.ndx", "", 0, false);
        TIndexCursor cursor(*file.GetIndexByName("d.ndx"));
        const std::string message = WalkMessage(cursor, forward);
        EXPECT_NE(message.find(c.Expected), std::string::npos) << (forward ? "forward: " : "backward: ") << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, IndexCursorDamageTest,
    ::testing::Values(
        CursorDamage{"leaf_claims_too_many_entries",
                     [](std::vector<uint8_t>& b) { PutLe32(b, SecondChild(b) * 512, 4000); }, "claims 4000 entries"},
        CursorDamage{"child_beyond_the_file",
                     [](std::vector<uint8_t>& b) { PutLe32(b, Le32(b, 0) * 512 + 4 + 20, 888888); },
                     "outside the file"},
        CursorDamage{"child_is_the_root",
                     [](std::vector<uint8_t>& b) { PutLe32(b, Le32(b, 0) * 512 + 4 + 20, Le32(b, 0)); },
                     "its own descendant"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The file loses its nodes while a walk is under way.
TEST(IndexCursorCutShortTest, FileCutShortWhileOpenRaisesTableError) {
    for (bool forward : {true, false}) {
        ScratchFolder folder;
        BuildTwoLevelIndex(folder.File("d.dbf"));
        TTableFile file;
        OpenTable(file, folder.File("d.dbf"), pfExclusiveOpen);
        file.OpenIndex("d.ndx", "", 0, false);
        TIndexCursor cursor(*file.GetIndexByName("d.ndx"));
        if (forward) {
            cursor.First();
        } else {
            cursor.Last();
        }
        ASSERT_TRUE(forward ? cursor.Next() : cursor.Prev());
        std::filesystem::resize_file(folder.File("d.ndx"), 1024);
        try {
            for (int steps = 0; steps < 1000; ++steps) (forward ? cursor.Next() : cursor.Prev());
            ADD_FAILURE() << "the cut went unnoticed";
        } catch (const ETableError& e) {
            EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
