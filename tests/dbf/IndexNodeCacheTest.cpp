// The inner nodes an index file keeps in memory without sharing: the cache
// itself serves a copy only under the change count it was taken under; a
// search after a write through the same handle sees the changed tree; in
// shared mode a search sees the nodes another handle split meanwhile.
#include "IndexCursorTestSupport.h"

#include "dbf/index_node_cache.h"

#include <map>

using namespace dbf;

namespace {

// Every case keeps the same node, block 9 under change count 1 at 512 bytes, in a fresh cache, so
// each fetch is judged against that one copy alone and no case affects the next.
TEST(IndexNodeCacheTest, ServesACopyOnlyUnderTheChangeCountItWasTakenUnder) {
    const std::vector<uint8_t> node(512, 7);
    struct Case {
        const char* What;
        int32_t FetchPage;
        uint64_t FetchChanges;
        int FetchSize;
        bool Served;
    };
    const Case cases[] = {
        {"the same block and count", 9, 1, 512, true},
        {"another block", 10, 1, 512, false},
        {"a later count", 9, 2, 512, false},
        {"another node size", 9, 1, 1024, false},
    };
    for (const Case& c : cases) {
        TIndexNodeCache cache;
        cache.Keep(9, 1, node.data(), 512);
        // The buffer is sized to the requested node size, so the 1024-byte case has room even
        // though the cache holds only 512 bytes for that block.
        std::vector<uint8_t> buffer(static_cast<size_t>(c.FetchSize), 0);
        EXPECT_EQ(cache.Fetch(c.FetchPage, c.FetchChanges, buffer.data(), c.FetchSize), c.Served) << c.What;
        // An unserved fetch makes no promise about the buffer, so its contents are checked only
        // when the copy was served.
        if (c.Served) {
            EXPECT_EQ(buffer, node) << c.What;
        }
    }
}

TEST(IndexNodeCacheTest, ACountThatMovedOnDropsEveryCopyEvenWhenItComesBack) {
    const std::vector<uint8_t> node(512, 3);
    std::vector<uint8_t> buffer(512, 0);
    TIndexNodeCache cache;
    cache.Keep(4, 5, node.data(), 512);
    // The fetch is for another block, so it misses anyway; its count of 6, past the kept count of
    // 5, is what must clear the cache for the next fetch.
    EXPECT_FALSE(cache.Fetch(5, 6, buffer.data(), 512));
    EXPECT_FALSE(cache.Fetch(4, 5, buffer.data(), 512));
}

TEST(IndexNodeCacheTest, HoldsNoMoreThanItsBound) {
    const std::vector<uint8_t> node(4096, 1);
    std::vector<uint8_t> buffer(4096, 0);
    TIndexNodeCache cache;
    // The bound counted in 4096-byte nodes: a bound of 64 KiB would give 16. The loop keeps pages
    // 0 through that count, one node more than fits.
    const auto nodes = static_cast<int32_t>(TIndexNodeCache::kBytes / node.size());
    for (int32_t page = 0; page <= nodes; ++page) cache.Keep(page, 1, node.data(), 4096);
    EXPECT_FALSE(cache.Fetch(0, 1, buffer.data(), 4096)) << "the first node is gone once the bound was passed";
    EXPECT_TRUE(cache.Fetch(nodes, 1, buffer.data(), 4096));
}

// Keys K0000, K0002, ... first, the odd ones in between later: the later
// appends split nodes on every level the earlier searches went through.
std::string KeyName(int i) {
    char text[16];
    // For example, 7 becomes "K00007"; the 16-byte buffer holds "K" and five digits, which covers
    // every key below kKeys.
    std::snprintf(text, sizeof text, "K%05d", i);
    return text;
}

class IndexNodeCacheTreeTest : public ::testing::TestWithParam<const char*> {
protected:
    // Appends the keys first, first + 2, ... below kKeys, noting their records.
    static void AppendKeys(TTableFile& file, int first, std::map<std::string, int32_t>& expected) {
        for (int i = first; i < kKeys; i += 2) {
            AppendNamed(file, KeyName(i));
            // The record count read right after the append is taken as the number of the record
            // just added.
            expected[KeyName(i)] = file.GetRecordCount();
        }
    }
    // Record 1 (K0000) takes a key behind every other.
    static void RenameFirst(TTableFile& file, std::map<std::string, int32_t>& expected) {
        RenameRecord(file, 1, "ZZZZ");
        expected.erase(KeyName(0));
        expected["ZZZZ"] = 1;
    }
    static TIndexFile& Select(TTableFile& file, const std::string& index) {
        TIndexFile* found = file.GetIndexByName(index);
        EXPECT_NE(found, nullptr) << index;
        found->SetIndexName(index);
        return *found;
    }
    // Every expected key found on its record, every other key not found.
    static void ExpectSearches(TIndexFile& index, const std::map<std::string, int32_t>& expected,
                               const std::vector<std::string>& absent, const std::string& when) {
        TIndexCursor cursor(index);
        for (const auto& [name, recNo] : expected) {
            // The key buffer is the index's key length plus 16 zero bytes, so the conversion has
            // room past the key.
            std::vector<uint8_t> key(static_cast<size_t>(index.KeyLen()) + 16, 0);
            cursor.VariantToBuffer(ds::TVariant(name), key.data());
            // ASSERT ends the test at the first missed key, so the record number is never read
            // after a failed search.
            ASSERT_TRUE(index.SearchKey(key.data(), stEqual)) << when << ": " << name;
            EXPECT_EQ(cursor.GetPhysicalRecno(), recNo) << when << ": " << name;
        }
        for (const std::string& name : absent) {
            std::vector<uint8_t> key(static_cast<size_t>(index.KeyLen()) + 16, 0);
            cursor.VariantToBuffer(ds::TVariant(name), key.data());
            EXPECT_FALSE(index.SearchKey(key.data(), stEqual)) << when << ": " << name;
        }
    }
    // Builds the table and its index under exclusive access, then closes it, so each test opens
    // the files itself in the mode it needs.
    void CreateWithIndex(const std::string& index) {
        CreateKeyTable(Table());
        TTableFile file;
        OpenTable(file, Table(), pfExclusiveOpen);
        file.OpenIndex(index, "NAME", 0, true);
        file.Close();
    }
    std::string Table() const { return FFolder.File("c.dbf"); }

    static constexpr int kKeys = 4000;  // three levels in both file kinds
    ScratchFolder FFolder;
};

TEST_P(IndexNodeCacheTreeTest, ASearchAfterAWriteThroughTheSameHandleSeesTheChangedTree) {
    const std::string name = GetParam();
    CreateWithIndex(name);
    TTableFile file;
    OpenTable(file, Table(), pfExclusiveOpen);
    // Only a name with a dot, a single index file, is opened explicitly; a tag name is looked up
    // among the indexes the table already has.
    if (name.find('.') != std::string::npos) file.OpenIndex(name, "", 0, false);
    TIndexFile& index = Select(file, name);
    std::map<std::string, int32_t> expected;
    AppendKeys(file, 0, expected);
    // Only even keys exist so far, so K00001 and the odd last key K03999 must be missing.
    ExpectSearches(index, expected, {KeyName(1), KeyName(kKeys - 1)}, "before the splits");
    AppendKeys(file, 1, expected);
    RenameFirst(file, expected);
    // After the odd keys and the rename, every key in the map must be found, and K00000, now
    // renamed, must be missing.
    ExpectSearches(index, expected, {KeyName(0)}, "after the splits");
}

TEST_P(IndexNodeCacheTreeTest, ASharedSearchSeesTheNodesAnotherHandleSplit) {
    const std::string name = GetParam();
    CreateWithIndex(name);
    TTableFile reader;
    TTableFile writer;
    // Both handles open the table read-write, each with its own index file object, so the reader's
    // kept nodes go stale when the writer splits them.
    for (TTableFile* file : {&reader, &writer}) {
        OpenTable(*file, Table(), pfReadWriteOpen);
        if (name.find('.') != std::string::npos) file->OpenIndex(name, "", 0, false);
    }
    TIndexFile& index = Select(reader, name);
    Select(writer, name);
    std::map<std::string, int32_t> expected;
    // All writes go through the writer; the reader only searches, so it must notice the nodes the
    // writer changed.
    AppendKeys(writer, 0, expected);
    ExpectSearches(index, expected, {KeyName(1)}, "before the splits");
    AppendKeys(writer, 1, expected);
    RenameFirst(writer, expected);
    ExpectSearches(index, expected, {KeyName(0)}, "after the splits");
}

// The file name with a dot runs as SingleIndex and the tag CTAG as ProductionTag.
INSTANTIATE_TEST_SUITE_P(Indexes, IndexNodeCacheTreeTest, ::testing::Values("c.ndx", "CTAG"),
                         [](const auto& info) { return std::string(info.param).find('.') != std::string::npos
                                                           ? std::string("SingleIndex")
                                                           : std::string("ProductionTag"); });

}  // namespace
