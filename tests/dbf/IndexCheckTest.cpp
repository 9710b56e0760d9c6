// The index checker: a sound single index passes; hand-damaged trees each
// give the problem that names their damage, without a crash or an endless walk.
#include "IndexTestSupport.h"

#include "dbf/index_check.h"

#include <gtest/gtest.h>

using namespace dbf;

namespace {

// Writes value low byte first into bytes[at..at+3], so 5000 (0x1388) becomes 88 13 00 00; at+3
// must lie inside the vector.
void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}


// Reopens the table exclusively, opens d.ndx with an empty expression, and answers the checker's
// problems; a failed open yields one problem text, so the caller's substring test still prints
// something useful.
std::vector<std::string> CheckReopened(ScratchFolder& folder) {
    TTableFile file;
    OpenTable(file, folder.File("d.dbf"), pfExclusiveOpen);
    file.OpenIndex("d.ndx", "", 0, false);
    TIndexFile* index = file.GetIndexByName("d.ndx");
    if (index == nullptr) return {"the index did not open"};
    return CheckIndexFile(file, *index);
}


// Byte positions in a single index: entry i of block page, its record number and key.
struct NdxLayout {
    // Block number of the root node, read from byte 0 of the header.
    uint32_t Root;
    // Length of one entry (child block, record number, key), read from header byte 18.
    uint32_t KeyRecLen;
    // Nodes are 512-byte blocks whose entries follow a 4-byte entry count; for page 3, entry 1 and
    // KeyRecLen 20 this gives 1536 + 4 + 20 = 1560, the record number then sits at 1564 and the
    // key at 1568.
    size_t Entry(uint32_t page, int i) const { return page * 512 + 4 + static_cast<size_t>(i) * KeyRecLen; }
    size_t RecNo(uint32_t page, int i) const { return Entry(page, i) + 4; }
    size_t Key(uint32_t page, int i) const { return Entry(page, i) + 8; }
};

struct CheckDamageCase {
    const char* Name;
    // Edits the file image in place before it is written back.
    void (*Damage)(std::vector<uint8_t>& bytes, const NdxLayout& at);
    const char* Expected;  // part of one problem
};

class IndexCheckDamageTest : public ::testing::TestWithParam<CheckDamageCase> {};

// A sound index gives no problems, so the joined text is empty.
TEST(IndexCheckTest, SoundSingleIndexPasses) {
    ScratchFolder folder;
    BuildTwoLevelIndex(folder.File("d.dbf"));
    EXPECT_EQ(Joined(CheckReopened(folder)), "");
}

// Asserting three tags makes sure the check runs over every kind of tag, not just over a single
// one.
TEST(IndexCheckTest, SoundProductionIndexWithUniqueAndDistinctTagsPasses) {
    ScratchFolder folder;
    CreateKeyTable(folder.File("p.dbf"));
    TTableFile file;
    OpenTable(file, folder.File("p.dbf"), pfExclusiveOpen);
    file.OpenIndex("byname", "NAME", ixDescending, true);
    file.OpenIndex("unum", "NUM", ixUnique, true);
    file.OpenIndex("dname", "NAME", ixPrimary, true);
    TIndexFile* index = file.MdxFile();
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->TagCount(), 3);
    for (int i = 0; i < 120; ++i) {
        auto record = KeyRecord(file, Numbered("N", 1000 + i), i % 7);
        file.Insert(record.data());
    }
    EXPECT_EQ(Joined(CheckIndexFile(file, *index)), "");
}

// Each case builds the same two-level index, damages its bytes, writes them back and reopens, so
// every case begins from an identical sound file.
TEST_P(IndexCheckDamageTest, DamageIsNamed) {
    const CheckDamageCase& c = GetParam();
    ScratchFolder folder;
    BuildTwoLevelIndex(folder.File("d.dbf"));
    auto bytes = FileBytes(folder.File("d.ndx"));
    const NdxLayout at{Le32(bytes, 0), Le16(bytes, 18)};
    // With a zero child the root would be a leaf and FirstLeaf would answer block 0, the header,
    // so the damage would land in the wrong place.
    ASSERT_NE(Le32(bytes, at.Entry(at.Root, 0)), 0u) << "the fixture needs an inner root";
    c.Damage(bytes, at);
    WriteFileBytes(folder.File("d.ndx"), bytes);
    const std::string problems = Joined(CheckReopened(folder));
    EXPECT_NE(problems.find(c.Expected), std::string::npos) << problems;
}

// The child block of the root's first entry, a leaf in this two-level fixture.
uint32_t FirstLeaf(const std::vector<uint8_t>& b, const NdxLayout& at) { return Le32(b, at.Entry(at.Root, 0)); }

INSTANTIATE_TEST_SUITE_P(
    Damages, IndexCheckDamageTest,
    ::testing::Values(
        CheckDamageCase{"keys_swapped_in_a_leaf",
                        [](std::vector<uint8_t>& b, const NdxLayout& at) {
                            const uint32_t leaf = FirstLeaf(b, at);
                            // Swapping the first 10 key bytes of entries 0 and 1 breaks their
                            // order while each record keeps one entry.
                            std::swap_ranges(b.begin() + static_cast<long>(at.Key(leaf, 0)), b.begin() + static_cast<long>(at.Key(leaf, 0)) + 10,
                                             b.begin() + static_cast<long>(at.Key(leaf, 1)));
                        },
                        "are out of order"},
        CheckDamageCase{"record_entry_missing",
                        [](std::vector<uint8_t>& b, const NdxLayout& at) {
                            const uint32_t leaf = FirstLeaf(b, at);
                            PutLe32(b, at.RecNo(leaf, 0), 2);
                            // The key of entry 1 is copied too, so the two equal keys stay in
                            // order and only the missing record is reported.
                            std::memcpy(&b[at.Key(leaf, 0)], &b[at.Key(leaf, 1)], 10);
                            // entry 0 now repeats record 2: record 1 has no entry
                        },
                        "record 1 is missing"},
        CheckDamageCase{"record_filed_twice",
                        [](std::vector<uint8_t>& b, const NdxLayout& at) {
                            const uint32_t leaf = FirstLeaf(b, at);
                            // Only the record number changes; the keys stay in order, so the
                            // duplicate is the one problem.
                            PutLe32(b, at.RecNo(leaf, 1), Le32(b, at.RecNo(leaf, 0)));
                        },
                        "is filed more than once"},
        CheckDamageCase{"entry_count_beyond_the_node",
                        [](std::vector<uint8_t>& b, const NdxLayout& at) { PutLe32(b, at.Root * 512, 5000); },
                        "claims 5000 entries"},
        CheckDamageCase{"child_beyond_the_file",
                        [](std::vector<uint8_t>& b, const NdxLayout& at) { PutLe32(b, at.Entry(at.Root, 0), 999999); },
                        "node block 999999 lies outside the file"},
        CheckDamageCase{"node_links_back_to_itself",
                        [](std::vector<uint8_t>& b, const NdxLayout& at) { PutLe32(b, at.Entry(at.Root, 0), at.Root); },
                        "is reached twice"}),
    [](const ::testing::TestParamInfo<CheckDamageCase>& info) { return std::string(info.param.Name); });

}  // namespace
