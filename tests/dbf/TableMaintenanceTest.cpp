// Emptying, packing and restructuring a table, the table lock and the switch
// to exclusive access: what reaches the files, and that a failure loses nothing.
#include "TableTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <functional>

using dbf::TTable;
using Names = std::vector<std::string>;

class TableMaintenance : public TableTableTest {
protected:
    // r1..r5 with memos m1..m5; records 2 and 4 deleted; memo 1 rewritten
    // once, so the memo file holds a dead copy. Left open exclusively.
    void CreateFiveWithMemos() {
        // Exclusive access is set before opening, because pack, empty and restructure refuse a
        // shared table.
        Table.SetExclusive(true);
        CreateAndOpen({Def("NAME", ds::ftString, 10), Def("NOTE", ds::ftMemo, 0)});
        for (int i = 1; i <= 5; ++i)
            Table.AppendRecord({"r" + std::to_string(i), "m" + std::to_string(i)});
        Table.First();
        Table.Edit();
        // Rewriting memo 1 leaves its old text in the memo file as a dead copy, which pack has to
        // drop.
        Table.FieldByName("NOTE").SetAsString("m1 neu");
        Table.Post();
        // Deleting physical records 2 and 4 leaves r1, r3 and r5 for a walk that hides deleted
        // records.
        DeletePhysical({2, 4});
    }
    // Walks from First to Eof, so deleted records are skipped unless ShowDeleted is on.
    std::vector<std::string> Notes() {
        std::vector<std::string> seen;
        for (Table.First(); !Table.Eof(); Table.Next()) seen.push_back(Table.FieldByName("NOTE").AsString());
        return seen;
    }
};

TEST_F(TableMaintenance, SharedTableRefusesEveryRebuild) {
    CreateNames({"a"});
    DeletePhysical({1});
    const std::vector<uint8_t> before = TableBytes();
    dbf::TFieldDescriptors defs(dbf::xBaseIV);
    defs.Add("NAME", dbf::TFieldType::ftString, 20, false);
    // CreateNames opened the table shared, so each of the three rebuilds must throw exactly this
    // message. Afterwards the bytes are unchanged and no extra file is left in the folder.
    const std::string needed = "Exclusive access is required for this operation.";
    for (auto action : std::vector<std::function<void()>>{[&] { Table.PackTable(); }, [&] { Table.EmptyTable(); },
                                                          [&] { Table.RestructureTable(defs, true); }}) {
        try {
            action();
            ADD_FAILURE() << "no exception";
        } catch (const dbf::ETableError& e) {
            EXPECT_EQ(e.what(), needed);
        }
    }
    EXPECT_EQ(TableBytes(), before);
    EXPECT_EQ(FolderFiles(), (Names{"test.dbf"}));
}

TEST_F(TableMaintenance, PackDropsDeletedRecordsAndDeadMemos) {
    CreateFiveWithMemos();
    Table.PackTable();
    EXPECT_TRUE(Table.Active());
    EXPECT_EQ(Table.RecordCount(), 3);
    // The record count at header offset 4 is 3 on disk as well, not only in the object.
    EXPECT_EQ(HeaderU32(TableBytes(), 4), 3u);
    EXPECT_EQ(Walk(), (Names{"r1", "r3", "r5"}));
    EXPECT_EQ(Notes(), (Names{"m1 neu", "m3", "m5"}));
    // The header block and one block per memo still referenced, nothing else.
    EXPECT_EQ(FileBytes(Folder.File("test.dbt")).size(), 4u * 512u);
    // Only the table and memo files remain, with no temporary files.
    EXPECT_EQ(FolderFiles(), (Names{"test.dbf", "test.dbt"}));
    Table.SetShowDeleted(true);
    // Even with ShowDeleted on the count is 3, because pack removed the deleted records instead of
    // hiding them.
    EXPECT_EQ(Table.ExactRecordCount(), 3);
}

TEST_F(TableMaintenance, EmptyTableKeepsTheLayout) {
    CreateFiveWithMemos();
    // Zap empties the table but keeps its fields. The header count becomes 0, and the memo file
    // shrinks to its 512-byte header block.
    Table.Zap();
    EXPECT_EQ(Table.RecordCount(), 0);
    EXPECT_TRUE(Table.Eof() && Table.Bof());
    EXPECT_EQ(HeaderU32(TableBytes(), 4), 0u);
    EXPECT_EQ(FileBytes(Folder.File("test.dbt")).size(), 512u);
    ASSERT_EQ(Table.FieldCount(), 2);
    Table.AppendRecord({"neu", "memo"});
    EXPECT_EQ(Notes(), (Names{"memo"}));
}

TEST_F(TableMaintenance, RestructureCarriesValuesByName) {
    CreateFiveWithMemos();
    dbf::TFieldDescriptors defs(dbf::xBaseIV);
    defs.Add("NOTE", dbf::TFieldType::ftMemo, 0, false);
    defs.Add("NAME", dbf::TFieldType::ftString, 4, false);
    defs.Add("FLAG", dbf::TFieldType::ftBoolean, 0, false);
    // Values move by field name, not position. NAME shrinks to 4 characters, which still hold
    // "r1".."r5", and the new FLAG starts null.
    Table.RestructureTable(defs, false);
    ASSERT_EQ(Table.FieldCount(), 3);
    EXPECT_EQ(Table.Fields()[0].FieldName(), "NOTE");
    EXPECT_EQ(Table.RecordCount(), 5);
    EXPECT_EQ(Walk(), (Names{"r1", "r3", "r5"}));
    EXPECT_EQ(Notes(), (Names{"m1 neu", "m3", "m5"}));
    Table.First();
    EXPECT_TRUE(Table.FieldByName("FLAG").IsNull());
    Table.SetShowDeleted(true);
    // The deleted records 2 and 4 survive the restructure and are still marked deleted.
    EXPECT_EQ(Walk(), (Names{"r1", "r2", "r3", "r4", "r5"}));
}

TEST_F(TableMaintenance, FailedRestructureLeavesTheTableAsItWas) {
    Table.SetExclusive(true);
    CreateAndOpen({Def("NAME", ds::ftString, 10), Def("COUNT", ds::ftInteger, 0)});
    Table.AppendRecord({"gross", 123456});
    const std::vector<uint8_t> before = TableBytes();
    dbf::TFieldDescriptors defs(dbf::xBaseIV);
    defs.Add("NAME", dbf::TFieldType::ftString, 10, false);
    defs.Add("COUNT", dbf::TFieldType::ftInteger, 3, false);  // 123456 does not fit
    // The failed conversion leaves the file byte for byte as before, with no leftover file, and
    // the table stays open with its old value.
    EXPECT_THROW(Table.RestructureTable(defs, true), dbf::ETableError);
    EXPECT_EQ(TableBytes(), before);
    EXPECT_EQ(FolderFiles(), (Names{"test.dbf"}));
    EXPECT_TRUE(Table.Active());
    EXPECT_EQ(Table.FieldByName("COUNT").AsInteger(), 123456);
}

TEST_F(TableMaintenance, FailedSwapPutsEveryFileBack) {
    CreateFiveWithMemos();
    Table.Close();  // an exclusive table writes its headers when it closes
    Table.Open();
    const std::vector<uint8_t> tableBefore = TableBytes();
    const std::vector<uint8_t> memoBefore = FileBytes(Folder.File("test.dbt"));
    // The old memo file cannot be moved aside onto a folder of that name.
    std::filesystem::create_directory(Folder.File("test~old.dbt"));
    // Pack fails while moving the old memo file aside. Both files must be restored, no
    // test~new.dbf or test~old.dbf may remain, and the open table still reads every memo.
    EXPECT_THROW(Table.PackTable(), dbf::ETableError);
    EXPECT_EQ(TableBytes(), tableBefore);
    EXPECT_EQ(FileBytes(Folder.File("test.dbt")), memoBefore);
    EXPECT_FALSE(std::filesystem::exists(Folder.File("test~new.dbf")));
    EXPECT_FALSE(std::filesystem::exists(Folder.File("test~old.dbf")));
    EXPECT_TRUE(Table.Active());
    EXPECT_EQ(Notes(), (Names{"m1 neu", "m3", "m5"}));
}

TEST_F(TableMaintenance, TemporaryExclusiveAccessAllowsPacking) {
    CreateNames({"a", "b"});
    DeletePhysical({1});
    // No other handle is open, so the switch succeeds and allows packing. EndExclusive returns to
    // shared access, which lets a second object open the file.
    Table.TryExclusive();
    EXPECT_TRUE(Table.Exclusive());
    Table.PackTable();
    EXPECT_EQ(Table.RecordCount(), 1);
    EXPECT_TRUE(Table.Exclusive());
    Table.EndExclusive();
    EXPECT_FALSE(Table.Exclusive());
    TTable other;
    other.SetTableName(TablePath());
    EXPECT_NO_THROW(other.Open());
}

TEST_F(TableMaintenance, TryExclusiveStaysSharedWhileAnotherHandleIsOpen) {
    CreateNames({"a"});
    TTable other;
    other.SetTableName(TablePath());
    other.Open();
    // While another handle is open the try does not throw; it leaves the table shared, and pack is
    // refused.
    Table.TryExclusive();
    EXPECT_FALSE(Table.Exclusive());
    EXPECT_THROW(Table.PackTable(), dbf::ETableError);
    EXPECT_EQ(Walk(), (Names{"a"}));
}

// A failed try reopens the file shared; the handle must then still see what
// another handle appended before it, and a later pack must keep those records.
TEST_F(TableMaintenance, AFailedTryExclusiveStillSeesOthersRecordsAndPacksThem) {
    CreateNames({"a"});
    EXPECT_EQ(Walk(), (Names{"a"}));
    {
        TTable other;
        other.SetTableName(TablePath());
        other.Open();
        other.AppendRecord({std::string("b")});
        Table.TryExclusive();
        EXPECT_FALSE(Table.Exclusive());
        // The handle reopened shared after the failed try must see "b", which the other handle
        // appended earlier.
        EXPECT_EQ(Walk(), (Names{"a", "b"}));
        other.AppendRecord({std::string("c")});
    }
    // Leaving the block closed the other handle, so this try succeeds. The later pack keeps "c",
    // which was appended after the first try.
    Table.TryExclusive();
    EXPECT_TRUE(Table.Exclusive());
    Table.PackTable();
    Table.EndExclusive();
    EXPECT_EQ(Walk(), (Names{"a", "b", "c"}));
}

TEST_F(TableMaintenance, TableLockKeepsOthersFromEditing) {
    CreateNames({"a"});
    TTable other;
    other.SetTableName(TablePath());
    other.Open();
    // While the table lock is held, another handle's Edit throws ETableError.
    EXPECT_TRUE(Table.LockTable(false));
    EXPECT_THROW(other.Edit(), dbf::ETableError);
    Table.Edit();  // the holder's own record locks are not needed meanwhile
    Table.Cancel();
    Table.UnlockTable();
    // After UnlockTable the other handle can edit again.
    EXPECT_NO_THROW(other.Edit());
}
