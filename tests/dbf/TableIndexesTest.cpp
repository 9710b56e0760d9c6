// The table object's indexes: adding and deleting them, the production
// index's tags as temporary definitions while open, file names, and record
// changes through the dataset reaching every tag.
#include "IndexTestSupport.h"
#include "TableTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace dbf;

namespace {

class TableIndexesTest : public TableTableTest {
protected:
    // Reads test.mdx as it now stands on disk, so it sees only what the table has already written.
    // It walks the tag that MdxTagHeaderAt finds for position tag (these tests pass 0, the first
    // or only tag) and returns the entries' key texts in tree order.
    std::vector<std::string> TagNames(int tag) {
        const auto bytes = FileBytes(Folder.File("test.mdx"));
        std::vector<std::string> names;
        for (const auto& e : RawTreeReader(bytes, true, MdxTagHeaderAt(bytes, tag)).Entries()) names.push_back(KeyText(e));
        return names;
    }
};

TEST_F(TableIndexesTest, AddedTagIsListedReopenedAndDroppedFromTheDefinitionsAtClose) {
    CreateNames({"b", "a"});
    // A bare name becomes a tag of the production index test.mdx, while "names.ndx" becomes an
    // index file of its own, as the file lists below show.
    Table.AddIndex("byname", "UPPER(NAME)", 0);
    Table.AddIndex("names.ndx", "NAME", 0);
    EXPECT_EQ(Table.GetIndexNames(), (std::vector<std::string>{"BYNAME", "NAMES.NDX"}));
    EXPECT_EQ(Table.GetAllIndexFiles(), (std::vector<std::string>{Folder.File("test.mdx"), Folder.File("names.ndx")}));
    // With flags 1 | 4 the list holds the table path first, then the production index, then the
    // single index.
    EXPECT_EQ(Table.GetFileNames(1 | 4),
              (std::vector<std::string>{TablePath(), Folder.File("test.mdx"), Folder.File("names.ndx")}));
    // Tag 0 is BYNAME over UPPER(NAME), so the names "b" and "a" are stored uppercased and sorted:
    // A, B.
    EXPECT_EQ(TagNames(0), (std::vector<std::string>{"A", "B"}));
    Table.Close();
    EXPECT_EQ(Table.IndexDefs().Count(), 1);  // the single index stays listed
    // On reopening, the tag read back from test.mdx is listed again, but as a temporary
    // definition.
    Table.Open();
    ASSERT_NE(Table.IndexDefs().GetIndexByName("byname"), nullptr);
    EXPECT_TRUE(Table.IndexDefs().GetIndexByName("byname")->Temporary());
    // Both lookups ignore case ("upper(name)" against the expression, "BYNAME" against "byname")
    // and return the same definition.
    EXPECT_EQ(Table.IndexDefs().GetIndexByField("upper(name)"), Table.IndexDefs().GetIndexByName("BYNAME"));
    EXPECT_EQ(Table.GetAllIndexFiles().size(), 2u);
    // The append goes through the dataset, and its key reaches the tag on disk before TagNames
    // reads the file.
    Table.AppendRecord({"c"});
    EXPECT_EQ(TagNames(0), (std::vector<std::string>{"A", "B", "C"}));
}

// Tables copied from Windows bring their production index as TEST.MDX.
TEST_F(TableIndexesTest, ProductionIndexNamedInAnotherCaseIsOpenedAndKeptCurrent) {
    CreateNames({"b", "a"});
    Table.AddIndex("byname", "NAME", 0);
    Table.Close();
    // The rename happens while the table is closed, so Open must find its production index under
    // the uppercase name.
    ASSERT_EQ(std::rename(Folder.File("test.mdx").c_str(), Folder.File("TEST.MDX").c_str()), 0);
    Table.Open();
    EXPECT_EQ(Table.GetIndexNames(), std::vector<std::string>{"BYNAME"});
    EXPECT_EQ(Table.GetAllIndexFiles(), std::vector<std::string>{Folder.File("TEST.MDX")});
    Table.AppendRecord({"c"});
    Table.Close();
    // The append and close wrote into TEST.MDX rather than creating a new lowercase file.
    EXPECT_FALSE(platform::FileExists(Folder.File("test.mdx")));
    // TagNames reads test.mdx, so the file gets its old name back first.
    ASSERT_EQ(std::rename(Folder.File("TEST.MDX").c_str(), Folder.File("test.mdx").c_str()), 0);
    // The tag expression is NAME, so the keys keep their lower case.
    EXPECT_EQ(TagNames(0), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TableIndexesTest, DeletingTheLastTagRemovesTheProductionIndex) {
    CreateNames({"a"});
    Table.AddIndex("byname", "NAME", 0);
    Table.DeleteIndex("byname");
    EXPECT_FALSE(platform::FileExists(Folder.File("test.mdx")));
    // The table header byte at offset 28 must be back to 0 once no tag remains.
    EXPECT_EQ(TableBytes()[28], 0);
    EXPECT_TRUE(Table.GetIndexNames().empty());
}

TEST_F(TableIndexesTest, DatasetDeleteAndRecallMoveTheRecordInAndOutOfAPrimaryTag) {
    CreateNames({"a", "b"});
    Table.AddIndex("pname", "NAME", ixPrimary);
    // Keeps the deleted record visible, so the second First reaches it again for Undelete.
    Table.SetShowDeleted(true);
    Table.First();
    Table.Delete();
    // Deletion removes the key from a primary tag at once, leaving only "b".
    EXPECT_EQ(TagNames(0), std::vector<std::string>{"b"});
    Table.First();
    Table.Undelete();
    // Only after Post does "a" return to the tag.
    Table.Post();
    EXPECT_EQ(TagNames(0), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TableIndexesTest, DuplicateInAPrimaryTagIsRefusedByTheDataset) {
    CreateNames({"a"});
    Table.AddIndex("pname", "NAME", ixPrimary);
    EXPECT_THROW(Table.AppendRecord({"a"}), ETableError);
    // Cancel ends the refused insert; afterwards the file still holds one record and the tag still
    // holds one key.
    Table.Cancel();
    EXPECT_EQ(Table.PhysicalRecordCount(), 1);
    EXPECT_EQ(TagNames(0), std::vector<std::string>{"a"});
}

// The creation's own error reaches the caller, and the half-made tag is gone:
// alone, with its production index file; beside another tag, the file stays.
TEST_F(TableIndexesTest, APrimaryTagOverEqualKeysFailsWithTheKeyViolationAndLeavesNoTag) {
    CreateNames({"a", "b", "a"});
    // Records 1 and 3 share the key "a", so AddIndex must throw ETableError with "Key violation"
    // in its message.
    const auto addPrimaryFails = [&] {
        try {
            Table.AddIndex("pname", "NAME", ixPrimary);
            ADD_FAILURE() << "the primary tag was made";
        } catch (const ETableError& error) {
            EXPECT_NE(std::string(error.what()).find("Key violation"), std::string::npos) << error.what();
        }
    };
    addPrimaryFails();
    // With no other tag, the test.mdx made for the failed tag is removed as well.
    EXPECT_FALSE(platform::FileExists(Folder.File("test.mdx")));
    EXPECT_TRUE(Table.GetIndexNames().empty());
    Table.AddIndex("byname", "NAME", 0);
    // The second failure beside BYNAME removes only the new tag; BYNAME and its file stay and
    // survive a reopen.
    addPrimaryFails();
    EXPECT_EQ(Table.GetIndexNames(), std::vector<std::string>{"BYNAME"});
    Table.Close();
    Table.Open();
    EXPECT_EQ(Table.GetIndexNames(), std::vector<std::string>{"BYNAME"});
    // BYNAME still indexes all three records, so the equal keys "a" sit together.
    EXPECT_EQ(TagNames(0), (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(TableIndexesTest, RegeneratingRebuildsEveryIndexFromTheRecords) {
    CreateNames({"c", "a", "b"});
    Table.AddIndex("byname", "NAME", 0);
    // Rebuilding the tag that AddIndex just built must give the same order: c, a, b become a, b,
    // c.
    Table.RegenerateIndexes();
    EXPECT_EQ(TagNames(0), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
