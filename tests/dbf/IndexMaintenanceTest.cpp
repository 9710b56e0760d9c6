// Keeping index files current: appends, posts, deletions and recalls through
// every open index file, equal keys in insertion order, unique and distinct
// tags with their key violations rolled back, splitting and unlinking nodes
// over many records, descending tags.
#include "IndexTestSupport.h"

#include "dbf/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

using namespace dbf;

namespace {

// The value of a 12-byte decimal key, decoded here independently of the engine.
double DecimalKeyValue(const std::vector<uint8_t>& key) {
    // Traced on a second byte of 0x19: (25 - 1) / 8 * 2 gives six digits, read as two per byte
    // from bytes 2 to 4.
    const int digits = ((key[1] & 0x7F) - 1) / 8 * 2;
    double value = 0;
    for (int i = 0; i < digits; ++i) {
        // Even positions take the high nibble and odd ones the low nibble, so digit i sits in byte
        // 2 + i / 2.
        const int digit = i % 2 == 0 ? key[2 + i / 2] >> 4 : key[2 + i / 2] & 0x0F;
        // The first digit is weighted by ten to the power key[0] - 0x34 - 1, and each later one by
        // a tenth of that. With key[0] = 0x36, digits 1, 2, 5 give 10 + 2 + 0.5 = 12.5.
        value += digit * std::pow(10.0, key[0] - 0x34 - 1 - i);
    }
    // The top bit of the second byte alone carries the sign; the digits hold the magnitude.
    return (key[1] & 0x80) ? -value : value;
}

// Each test gets its own scratch folder and a fresh keys.dbf opened exclusively. The expectations
// take production tag n as the n-th tag opened with a plain name, while a name with a dot goes to
// its own .ndx file.
class IndexMaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateKeyTable(Table());
        OpenTable(FFile, Table(), pfExclusiveOpen);
    }
    std::string Table() const { return FFolder.File("keys.dbf"); }
    std::string Mdx() const { return FFolder.File("keys.mdx"); }

    // Returns what Insert returns, which the tests compare against 1-based record numbers.
    int32_t Append(const std::string& name, double num = 0) {
        auto record = KeyRecord(FFile, name, num);
        return FFile.Insert(record.data());
    }
    // Locking fills record with the current image. Only bytes after the first are overwritten, so
    // the deletion flag is kept. The post happens at UnlockRecord, and a refused key change throws
    // from there.
    void Edit(int32_t recNo, const std::string& name, double num) {
        std::vector<uint8_t> record(static_cast<size_t>(FFile.RecordSize()));
        FFile.LockRecord(recNo, record.data());
        const auto changed = KeyRecord(FFile, name, num);
        std::copy(changed.begin() + 1, changed.end(), record.begin() + 1);
        FFile.UnlockRecord(recNo, record.data());
    }
    std::vector<uint8_t> ReadImage(int32_t recNo) {
        std::vector<uint8_t> record(static_cast<size_t>(FFile.RecordSize()));
        FFile.ReadRecord(recNo, record.data());
        return record;
    }
    // Reads keys.mdx as it stands on disk at each call, so it shows what the engine has written
    // rather than its memory.
    std::vector<RawEntry> TagEntries(int tag) {
        const auto bytes = FileBytes(Mdx());
        RawTreeReader reader(bytes, true, MdxTagHeaderAt(bytes, tag));
        return reader.Entries();
    }
    static std::vector<std::string> Keyed(const std::vector<RawEntry>& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(KeyText(e) + "(" + std::to_string(e.RecNo) + ")");
        return out;
    }

    ScratchFolder FFolder;
    TTableFile FFile;
};

// Records 1 and 3 share key B and come out in record order, behind A of record 2.
TEST_F(IndexMaintenanceTest, EqualKeysKeepInsertionOrder) {
    FFile.OpenIndex("byname", "NAME", 0, true);
    Append("B");
    Append("A");
    Append("B");
    EXPECT_EQ(Keyed(TagEntries(0)), (std::vector<std::string>{"A(2)", "B(1)", "B(3)"}));
}

TEST_F(IndexMaintenanceTest, NewTagIsFilledFromEveryRecord) {
    Append("C");
    Append("A");
    Append("B");
    FFile.OpenIndex("byname", "NAME", 0, true);
    EXPECT_EQ(Keyed(TagEntries(0)), (std::vector<std::string>{"A(2)", "B(3)", "C(1)"}));
}

// The second A is still stored as record 2, but the unique tag keeps only the entry of the first
// record with that key.
TEST_F(IndexMaintenanceTest, UniqueTagSkipsLaterDuplicatesSilently) {
    FFile.OpenIndex("uname", "NAME", ixUnique, true);
    EXPECT_EQ(Append("A"), 1);
    EXPECT_EQ(Append("A"), 2);
    EXPECT_EQ(Keyed(TagEntries(0)), std::vector<std::string>{"A(1)"});
}

// The refused append must not change the table or any tag. Record count, tag contents and the
// whole .mdx stay as before, and the next append gets record number 2.
TEST_F(IndexMaintenanceTest, PrimaryTagRefusesDuplicateAndLeavesNothingBehind) {
    FFile.OpenIndex("byname", "NAME", 0, true);
    FFile.OpenIndex("bynum", "NUM", 0, true);
    FFile.OpenIndex("pname", "NAME", ixPrimary, true);
    Append("A", 1);
    const auto before = FileBytes(Mdx());
    try {
        Append("A", 2);
        FAIL() << "the duplicate was appended";
    } catch (const ETableError& e) {
        EXPECT_EQ(std::string(e.what()), "Key violation. (Key already present in file).\r\nIndex: PNAME\r\nRecord=1 Key='A'.");
    }
    EXPECT_EQ(FFile.GetRecordCount(), 1);
    EXPECT_EQ(Keyed(TagEntries(0)), std::vector<std::string>{"A(1)"});
    EXPECT_EQ(TagEntries(1).size(), 1u);
    EXPECT_EQ(FileBytes(Mdx()), before);
    EXPECT_EQ(Append("B", 3), 2);  // the table goes on normally
}

// Both the .ndx and the distinct tag index NAME. After the refusal the record image and both trees
// must show the state from before the post.
TEST_F(IndexMaintenanceTest, PostRefusedByPrimaryTagIsUndoneEverywhere) {
    FFile.OpenIndex("single.ndx", "NAME", 0, true);
    FFile.OpenIndex("pname", "NAME", ixPrimary, true);
    Append("A", 1);
    Append("B", 2);
    const auto image = ReadImage(2);
    EXPECT_THROW(Edit(2, "A", 5), ETableError);
    FFile.UnlockPage(2);
    EXPECT_EQ(ReadImage(2), image);
    EXPECT_EQ(Keyed(TagEntries(0)), (std::vector<std::string>{"A(1)", "B(2)"}));
    const auto ndx = FileBytes(FFolder.File("single.ndx"));
    EXPECT_EQ(Keyed(RawTreeReader(ndx, false, 0).Entries()), (std::vector<std::string>{"A(1)", "B(2)"}));
}

// Only NUM changes, and no tag here indexes it, so the .mdx must be left byte for byte as it was.
TEST_F(IndexMaintenanceTest, EditWithoutKeyChangeWritesNoNode) {
    FFile.OpenIndex("byname", "NAME", 0, true);
    Append("A", 1);
    const auto before = FileBytes(Mdx());
    Edit(1, "A", 7);
    EXPECT_EQ(FileBytes(Mdx()), before);
}

// A key that sorts last changes the last key of every node on its path, but
// above the leaf only in entries that hold a pointer alone, whose key bytes
// mean nothing: the leaf is the one node the insertion writes.
TEST_F(IndexMaintenanceTest, KeyThatSortsLastWritesOnlyItsLeaf) {
    FFile.OpenIndex("byname", "NAME", 0, true);
    // A hundred keys are more than the 63 a root leaf holds, so the tree gets an inner root above
    // its leaves.
    for (int i = 0; i < 100; ++i) Append(Numbered("K", 100 + i));
    const auto before = FileBytes(Mdx());
    Append(Numbered("K", 200));
    const auto after = FileBytes(Mdx());
    ASSERT_EQ(after.size(), before.size());
    // The tag header starts with the root's block number, and a block number times 512 gives its
    // offset.
    const uint32_t root = Le32(after, MdxTagHeaderAt(after, 0));
    // A node's first four bytes count its keys. In an inner node there is one child pointer more
    // than keys.
    const uint32_t keys = Le32(after, root * 512);
    ASSERT_GT(keys, 0u);  // the root is an inner node
    // Entries are 16 bytes apart behind an 8-byte head. Entry number keys is therefore the last
    // child, for example at 8 + 16 when the root has one key.
    const uint32_t lastLeaf = Le32(after, root * 512 + 8 + keys * 16);
    std::set<size_t> changedBlocks;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) changedBlocks.insert(i / 512);
    EXPECT_FALSE(changedBlocks.empty());
    for (size_t block : changedBlocks) EXPECT_TRUE(block == lastLeaf || block == lastLeaf + 1) << "block " << block;
    // K200 is the 101st record appended.
    EXPECT_EQ(Keyed(TagEntries(0)).back(), "K200(101)");
}

// Deleting record 1 drops it from the distinct tag only. Record 2 then takes key A there, so the
// recall must fail, naming record 2, and leave both tags as the asserts show.
TEST_F(IndexMaintenanceTest, DeletionFlagMovesRecordsInAndOutOfPrimaryTagsOnly) {
    FFile.OpenIndex("byname", "NAME", 0, true);
    FFile.OpenIndex("pname", "NAME", ixPrimary, true);
    Append("A");
    auto deleted = ReadImage(1);
    deleted[0] = '*';
    FFile.RecordDeleted(1, deleted.data());
    EXPECT_TRUE(TagEntries(1).empty());
    EXPECT_EQ(TagEntries(0).size(), 1u);
    Append("A");  // takes the key while record 1 is deleted
    try {
        FFile.RecordRecalled(1, ReadImage(1).data());
        FAIL() << "the recall took a key held by record 2";
    } catch (const ETableError& e) {
        EXPECT_NE(std::string(e.what()).find("Record=2 Key='A'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Keyed(TagEntries(1)), std::vector<std::string>{"A(2)"});
    EXPECT_EQ(Keyed(TagEntries(0)), (std::vector<std::string>{"A(1)", "A(2)"}));
}

// A record inserted already deleted holds no key in the distinct tag, so a later A is accepted as
// record 2.
TEST_F(IndexMaintenanceTest, RecordAppendedDeletedStaysOutOfPrimaryTag) {
    FFile.OpenIndex("pname", "NAME", ixPrimary, true);
    auto record = KeyRecord(FFile, "A");
    record[0] = '*';
    FFile.Insert(record.data());
    EXPECT_TRUE(TagEntries(0).empty());
    EXPECT_EQ(Append("A"), 2);
}

TEST_F(IndexMaintenanceTest, DescendingTagStoresKeysInReverse) {
    FFile.OpenIndex("down", "NAME", ixDescending, true);
    for (const char* name : {"B", "D", "A", "C"}) Append(name);
    // Records were B1, D2, A3, C4, so reverse key order gives D, C, B, A with those numbers.
    EXPECT_EQ(Keyed(TagEntries(0)), (std::vector<std::string>{"D(2)", "C(4)", "B(1)", "A(3)"}));
}

TEST_F(IndexMaintenanceTest, SixtyFourthKeySplitsTheRootLeaf) {
    FFile.OpenIndex("byname", "NAME", 0, true);
    for (int i = 0; i < 63; ++i) Append(Numbered("K", 100 + i));
    auto bytes = FileBytes(Mdx());
    const size_t header = MdxTagHeaderAt(bytes, 0);
    const uint32_t oldRoot = Le32(bytes, header);
    // The 64th key splits the full root leaf into two leaves of 32 keys, and a new root is made
    // above them.
    Append(Numbered("K", 163));
    bytes = FileBytes(Mdx());
    const uint32_t root = Le32(bytes, header);
    ASSERT_NE(root, oldRoot);
    EXPECT_EQ(Le32(bytes, root * 512), 1u);  // one separator, two children
    const uint32_t left = Le32(bytes, root * 512 + 8);
    const uint32_t right = Le32(bytes, root * 512 + 8 + 16);
    // The old root block stays in use as the left half.
    EXPECT_EQ(left, oldRoot);
    EXPECT_EQ(Le32(bytes, left * 512), 32u);
    EXPECT_EQ(Le32(bytes, right * 512), 32u);
    // A separator key follows its 4-byte pointer. K100 to K131 are the 32 keys of the left leaf,
    // so the first separator reads K131.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[root * 512 + 12]), 4), "K131");
}

// Many records force several levels; the tree read back from the bytes must
// hold every record once with its current key, in order, after appends,
// edits that move keys, and deletions that empty whole leaves.
TEST_F(IndexMaintenanceTest, ManyRecordsKeepEveryTreeConsistent) {
    FFile.OpenIndex("byname", "NAME", 0, true);
    FFile.OpenIndex("bynum", "NUM", 0, true);
    FFile.OpenIndex("pname", "NAME", ixPrimary, true);
    FFile.OpenIndex("name.ndx", "NAME", 0, true);
    constexpr int kRecords = 20000;
    std::mt19937 random(7);
    std::vector<std::string> names(kRecords + 1);
    std::vector<double> nums(kRecords + 1);
    auto nameOf = [](int n) { return Numbered("N", 10000000 + n).substr(2); };  // unique, 7 digits
    // The names are assigned in a shuffled order, so appends arrive in random key order and split
    // nodes all over the tree.
    std::vector<int> order(kRecords);
    for (int i = 0; i < kRecords; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), random);
    for (int i = 1; i <= kRecords; ++i) {
        names[static_cast<size_t>(i)] = nameOf(order[static_cast<size_t>(i - 1)]);
        // NUM takes quarters from -2500 to 2500, and values repeat.
        nums[static_cast<size_t>(i)] = static_cast<double>(static_cast<int>(random() % 20001) - 10000) / 4;
        ASSERT_EQ(Append(names[static_cast<size_t>(i)], nums[static_cast<size_t>(i)]), i);
    }
    // Move a third of the keys elsewhere, then empty a run of leaves.
    for (int i = 1; i <= kRecords; i += 3) {
        // The new names come after every name from the first pass, so these keys move to the far
        // end of the tree. NUM is negated and shifted by a quarter.
        names[static_cast<size_t>(i)] = nameOf(kRecords + i);
        nums[static_cast<size_t>(i)] = -nums[static_cast<size_t>(i)] + 0.25;
        Edit(i, names[static_cast<size_t>(i)], nums[static_cast<size_t>(i)]);
    }
    for (int i = 1; i <= kRecords; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        // Names compare as strings here. Every record still in this band moves past all other
        // names, which empties the leaves that held the band.
        if (name >= "0005000" && name < "0009000") {
            names[static_cast<size_t>(i)] = nameOf(3 * kRecords + i);
            Edit(i, names[static_cast<size_t>(i)], nums[static_cast<size_t>(i)]);
        }
    }
    const auto bytes = FileBytes(Mdx());
    // Tags 0 and 2 are the two NAME tags. Tag 1 is NUM, stored in the decimal form and checked
    // below.
    for (int tag : {0, 2}) {
        RawTreeReader reader(bytes, true, MdxTagHeaderAt(bytes, tag));
        const auto entries = reader.Entries();
        EXPECT_GE(reader.Depth(), 2) << "tag " << tag;
        ASSERT_EQ(entries.size(), size_t{kRecords});
        std::vector<int> seen(kRecords + 1, 0);
        for (size_t k = 0; k < entries.size(); ++k) {
            const auto& e = entries[k];
            ASSERT_TRUE(e.RecNo >= 1 && e.RecNo <= kRecords);
            ++seen[static_cast<size_t>(e.RecNo)];
            EXPECT_EQ(KeyText(e), names[static_cast<size_t>(e.RecNo)]);
            if (k > 0) {
                EXPECT_LE(entries[k - 1].Key, e.Key);
            }
        }
        // Each record number must appear exactly once across the entries.
        EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), kRecords);
    }
    RawTreeReader numbers(bytes, true, MdxTagHeaderAt(bytes, 1));
    const auto numEntries = numbers.Entries();
    ASSERT_EQ(numEntries.size(), size_t{kRecords});
    for (size_t k = 0; k < numEntries.size(); ++k) {
        // Every key is decoded independently of the engine and must equal the record's current
        // NUM.
        EXPECT_DOUBLE_EQ(DecimalKeyValue(numEntries[k].Key), nums[static_cast<size_t>(numEntries[k].RecNo)]);
        if (k > 0) {
            EXPECT_LE(DecimalKeyValue(numEntries[k - 1].Key), DecimalKeyValue(numEntries[k].Key));
        }
    }
    RawTreeReader single(FileBytes(FFolder.File("name.ndx")), false, 0);
    const auto ndxEntries = single.Entries();
    EXPECT_GE(single.Depth(), 2);
    ASSERT_EQ(ndxEntries.size(), size_t{kRecords});
    // The names are unique, so the .ndx keys must rise strictly.
    for (size_t k = 1; k < ndxEntries.size(); ++k) EXPECT_LT(ndxEntries[k - 1].Key, ndxEntries[k].Key);
}

}  // namespace
