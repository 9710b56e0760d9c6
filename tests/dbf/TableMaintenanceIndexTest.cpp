// Emptying, packing and restructuring a table with its indexes open: every
// tag of the production index and every open single index matches the new
// table afterwards (new record numbers, keys in order), the new index files
// replace the old ones only together with the table, and a rebuild that
// cannot keep an index changes nothing.
#include "IndexTestSupport.h"
#include "TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

using namespace dbf;

namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;
using Names = std::vector<std::string>;

class TableMaintenanceIndexes : public TableTableTest {
protected:
    // NAME and CITY; tags BYNAME (NAME) and BYCITY (CITY, descending) in the
    // production index, and names.ndx (UPPER(NAME)). 600 records appended in
    // shuffled order, enough for two levels in every index; every third
    // record deleted. Open exclusively.
    void CreateIndexedTable() {
        Table.SetExclusive(true);
        CreateAndOpen({Def("NAME", ds::ftString, 10), Def("CITY", ds::ftString, 10)});
        Table.AddIndex("byname", "NAME", 0);
        Table.AddIndex("bycity", "CITY", ixDescending);
        Table.AddIndex("names.ndx", "UPPER(NAME)", 0);
        std::vector<int> order(600);
        for (int i = 0; i < 600; ++i) order[static_cast<size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int n : order) Table.AppendRecord({Numbered("n", n), Numbered("c", n % 97)});
        std::vector<int> deleted;
        for (int recNo = 3; recNo <= 600; recNo += 3) deleted.push_back(recNo);
        DeletePhysical(deleted);
    }

    static std::string Numbered(const std::string& prefix, int n) {
        std::string digits = std::to_string(n);
        return prefix + std::string(4 - digits.size(), '0') + digits;
    }

    Entries TagEntries(int tag) {
        const auto bytes = FileBytes(Folder.File("test.mdx"));
        return Pairs(RawTreeReader(bytes, true, MdxTagHeaderAt(bytes, tag)).Entries());
    }
    Entries NdxEntries() { return Pairs(RawTreeReader(FileBytes(Folder.File("names.ndx")), false, 0).Entries()); }
    static Entries Pairs(const std::vector<RawEntry>& raw) {
        Entries entries;
        for (const RawEntry& e : raw) entries.emplace_back(KeyText(e), e.RecNo);
        return entries;
    }

    // What an index over the field must hold now: every record (deleted ones
    // too), by key, equal keys by record number; descending reverses the keys.
    Entries Expected(const std::string& field, bool upper = false, bool descending = false) {
        Entries entries;
        const bool shown = Table.ShowDeleted();
        Table.SetShowDeleted(true);
        for (Table.First(); !Table.Eof(); Table.Next()) {
            std::string key = Table.FieldByName(field).AsString();
            if (upper) std::transform(key.begin(), key.end(), key.begin(), ::toupper);
            entries.emplace_back(key, Table.PhysicalRecNo());
        }
        Table.SetShowDeleted(shown);
        std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
            if (a.first == b.first) return a.second < b.second;
            return descending ? a.first > b.first : a.first < b.first;
        });
        return entries;
    }

    void ExpectIndexesMatchTheTable() {
        EXPECT_EQ(TagEntries(0), Expected("NAME"));
        EXPECT_EQ(TagEntries(1), Expected("CITY", false, true));
        EXPECT_EQ(NdxEntries(), Expected("NAME", true));
    }
};

TEST_F(TableMaintenanceIndexes, PackRebuildsEveryIndexWithTheNewRecordNumbers) {
    CreateIndexedTable();
    Table.PackTable();
    ASSERT_EQ(Table.RecordCount(), 400);
    ExpectIndexesMatchTheTable();
    EXPECT_EQ(TagEntries(0).size(), 400u);
    EXPECT_EQ(FolderFiles(), (Names{"names.ndx", "test.dbf", "test.mdx"}));
    // The new files are maintained like the old ones, and reopen with the table.
    Table.AppendRecord({"a0000", "zz"});
    ExpectIndexesMatchTheTable();
    Table.Close();
    Table.Open();
    EXPECT_EQ(Table.GetIndexNames(), (Names{"BYNAME", "BYCITY", "NAMES.NDX"}));
    Table.AppendRecord({"m5000", "aa"});
    ExpectIndexesMatchTheTable();
}

TEST_F(TableMaintenanceIndexes, EmptyingLeavesEmptyIndexesThatLaterAppendsFill) {
    CreateIndexedTable();
    Table.EmptyTable();
    EXPECT_TRUE(TagEntries(0).empty());
    EXPECT_TRUE(TagEntries(1).empty());
    EXPECT_TRUE(NdxEntries().empty());
    Table.AppendRecord({"b", "x"});
    Table.AppendRecord({"a", "y"});
    ExpectIndexesMatchTheTable();
    EXPECT_EQ(TagEntries(0), (Entries{{"a", 2}, {"b", 1}}));
}

TEST_F(TableMaintenanceIndexes, RestructureKeepsTheIndexesOfFieldsThatStay) {
    CreateIndexedTable();
    TFieldDescriptors defs(xBaseIV);
    defs.Add("FLAG", TFieldType::ftBoolean, 0, false);
    defs.Add("CITY", TFieldType::ftString, 10, false);
    defs.Add("NAME", TFieldType::ftString, 10, false);
    Table.RestructureTable(defs, false);
    ASSERT_EQ(Table.FieldCount(), 3);
    EXPECT_EQ(TagEntries(0).size(), 600u);  // deleted records are kept, and indexed
    ExpectIndexesMatchTheTable();
}

TEST_F(TableMaintenanceIndexes, RestructureDroppingAFieldATagNeedsIsRefusedAndChangesNothing) {
    CreateIndexedTable();
    const auto table = TableBytes();
    const auto mdx = FileBytes(Folder.File("test.mdx"));
    const auto ndx = FileBytes(Folder.File("names.ndx"));
    TFieldDescriptors defs(xBaseIV);
    defs.Add("NAME", TFieldType::ftString, 10, false);
    EXPECT_NE(MessageOf([&] { Table.RestructureTable(defs, true); }), "<no exception>");
    EXPECT_EQ(TableBytes(), table);
    EXPECT_EQ(FileBytes(Folder.File("test.mdx")), mdx);
    EXPECT_EQ(FileBytes(Folder.File("names.ndx")), ndx);
    EXPECT_EQ(FolderFiles(), (Names{"names.ndx", "test.dbf", "test.mdx"}));
    ASSERT_TRUE(Table.Active());
    Table.AppendRecord({"q", "r"});
    ExpectIndexesMatchTheTable();
}

}  // namespace
