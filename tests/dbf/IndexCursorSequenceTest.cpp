// Sequential numbers of an index cursor (from fixed weights: increasing, not
// dense) and the position after record changes through the table file.
#include "IndexCursorTestSupport.h"

#include <random>

using namespace dbf;

namespace {

class IndexCursorSequenceTest : public IndexCursorFixture {
protected:
    // 189 names K100..K288 in a production index tag (63 keys a node),
    // compacted into three full leaves under one root.
    TIndexFile& ThreeFullLeaves() {
        TIndexFile& index = Index("BYNAME", "NAME");
        for (int i = 0; i < 189; ++i) Append(Numbered("K", 100 + i));
        index.CompactFile();
        index.SetIndexName("BYNAME");
        EXPECT_EQ(index.NumKeys(), 63);
        int depth = 0;
        EXPECT_EQ(RawEntries("keys.mdx", 0, &depth).size(), 189u);
        EXPECT_EQ(depth, 1);
        return index;
    }
};

TEST_F(IndexCursorSequenceTest, WeightsOfThreeFullLeaves) {
    TIndexCursor cursor(ThreeFullLeaves());
    EXPECT_EQ(cursor.GetSequentialRecordCount(), 189);
    cursor.SetSequentialRecno(64);
    EXPECT_EQ(cursor.GetPhysicalRecno(), 64);  // the 64th key, first of the second leaf
    EXPECT_EQ(cursor.GetSequentialRecno(), 64);
    cursor.First();
    EXPECT_EQ(cursor.GetSequentialRecno(), 0);
    int32_t previous = 0;
    while (cursor.Next()) {
        const int32_t number = cursor.GetSequentialRecno();
        EXPECT_GT(number, previous);
        previous = number;
    }
    EXPECT_EQ(cursor.GetSequentialRecno(), 2147483647);
}

TEST_F(IndexCursorSequenceTest, NumbersOfLaterLeavesSurviveDeletionsFromTheFirst) {
    TIndexFile& index = ThreeFullLeaves();
    TIndexCursor cursor(index);
    std::vector<int32_t> before;
    for (int32_t recNo : {64, 100, 127, 128, 189}) {
        cursor.SetPhysicalRecno(recNo);
        before.push_back(cursor.GetSequentialRecno());
    }
    for (int32_t recNo : {2, 5, 30, 63}) {
        std::vector<uint8_t> record(static_cast<size_t>(FFile.RecordSize()));
        FFile.ReadRecord(recNo, record.data());
        index.Delete(recNo, record.data());
    }
    EXPECT_EQ(RawEntries("keys.mdx", 0).size(), 185u);
    std::vector<int32_t> after;
    for (int32_t recNo : {64, 100, 127, 128, 189}) {
        cursor.SetPhysicalRecno(recNo);
        after.push_back(cursor.GetSequentialRecno());
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(cursor.GetSequentialRecordCount(), 189);
}

// Every number names a position: the records reached through the numbers
// of a walk are the walk's records.
TEST_F(IndexCursorSequenceTest, NumbersLeadBackToTheirRecords) {
    for (const char* name : {"seq.ndx", "SEQ"}) {
        TIndexCursor cursor(Index(name, "NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME"));
        if (FFile.GetRecordCount() == 0) {
            std::mt19937 random(3);
            for (int i = 0; i < 80; ++i) Append(Numbered("S", 100 + static_cast<int>(random() % 900)));
        }
        std::vector<std::pair<int32_t, int32_t>> numbered;
        cursor.First();
        while (cursor.Next()) numbered.emplace_back(cursor.GetSequentialRecno(), cursor.GetPhysicalRecno());
        ASSERT_EQ(numbered.size(), 80u);
        for (const auto& [number, recNo] : numbered) {
            cursor.SetSequentialRecno(number);
            EXPECT_EQ(cursor.GetPhysicalRecno(), recNo) << name << " " << number;
        }
        // Numbers beyond the last entry land on it.
        cursor.SetSequentialRecno(cursor.GetSequentialRecordCount() + 5);
        EXPECT_EQ(cursor.GetPhysicalRecno(), numbered.back().second) << name;
        EXPECT_FALSE(cursor.Next()) << name;
    }
}

// Exclusive access: after records are added and changed through the table
// file the walk goes on from where it stood, and the table's repositioning
// by record number finds a record under its new key.
TEST_F(IndexCursorSequenceTest, WalkGoesOnAfterRecordChanges) {
    for (const char* name : {"chg.ndx", "CHG"}) {
        ScratchFolder folder;
        TTableFile file;
        CreateKeyTable(folder.File("t.dbf"));
        OpenTable(file, folder.File("t.dbf"), pfExclusiveOpen);
        file.OpenIndex(name, "NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME", 0, true);
        TIndexFile& index = *file.GetIndexByName(name);
        index.SetIndexName(name);
        auto append = [&file](const std::string& key) {
            auto record = KeyRecord(file, key);
            return file.Insert(record.data());
        };
        for (int i = 0; i < 30; ++i) append(Numbered("M", 100 + i * 10));  // records 1..30: M100..M390
        TIndexCursor cursor(index);
        cursor.First();
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(cursor.Next());
        ASSERT_EQ(cursor.GetPhysicalRecno(), 10);  // M190
        // Behind the position, before it, and splits all over the tree.
        for (int i = 0; i < 30; ++i) append(Numbered("M", 105 + i * 10));  // records 31..60: M105..M395
        EXPECT_EQ(cursor.GetPhysicalRecno(), 10) << name;
        ASSERT_TRUE(cursor.Next()) << name;
        EXPECT_EQ(cursor.GetPhysicalRecno(), 40) << name;  // M195
        ASSERT_TRUE(cursor.Prev()) << name;
        EXPECT_EQ(cursor.GetPhysicalRecno(), 10) << name;
        // The record at the position gets a new key; the table repositions by record number.
        std::vector<uint8_t> record(static_cast<size_t>(file.RecordSize()));
        file.LockRecord(10, record.data());
        auto changed = KeyRecord(file, "M999");
        file.UnlockRecord(10, changed.data());
        cursor.SetPhysicalRecno(10);
        EXPECT_EQ(cursor.GetPhysicalRecno(), 10) << name;
        EXPECT_FALSE(cursor.Next()) << name;
        ASSERT_TRUE(cursor.Prev()) << name;
        ASSERT_TRUE(cursor.Prev()) << name;
        EXPECT_EQ(cursor.GetPhysicalRecno(), 60) << name;  // M395
        // Without repositioning, a walk from a record whose key changed goes
        // on from the place the record had.
        cursor.SetPhysicalRecno(5);  // M140
        file.LockRecord(5, record.data());
        changed = KeyRecord(file, "M000");
        file.UnlockRecord(5, changed.data());
        ASSERT_TRUE(cursor.Next()) << name;
        EXPECT_EQ(cursor.GetPhysicalRecno(), 35) << name;  // M145
        // The whole walk matches the tree on disk.
        const auto bytes = FileBytes(folder.File(std::string(name) == "CHG" ? "t.mdx" : name));
        RawTreeReader reader(bytes, std::string(name) == "CHG", std::string(name) == "CHG" ? MdxTagHeaderAt(bytes, 0) : 0);
        EXPECT_EQ(Walk(cursor, true), RawOrder(reader.Entries())) << name;
    }
}

}  // namespace
