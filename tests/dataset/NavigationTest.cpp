/*
 * Tests cursor movement over in-memory datasets: First, Next, Last, Prior, MoveBy and SetRecNo,
 * the Bof and Eof flags, scroll events, bookmarks, repositioning after deletions, and open and
 * close. Most tests build their table with OpenNumbered, which opens a dataset named Table1 with
 * ID and NAME columns and can mark records deleted before opening. Deleted records are skipped by
 * the walks, and WalkIds, which collects IDs from First until Eof, is the reference walk.
 */
#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace dstest {
namespace {

// Ids lists the rows added, Deleted the 1-based record numbers to mark deleted (equal to the IDs
// here), and Expected what a walk sees.
struct WalkCase {
    const char* Name;
    std::vector<int> Ids;
    std::vector<int> Deleted;
    std::vector<int> Expected;
};

class Walk : public ::testing::TestWithParam<WalkCase> {};

// After the last visible record Next leaves the dataset at Eof, also for tables that are empty or
// have every record deleted.
TEST_P(Walk, FirstThenNextVisitsEveryVisibleRecordOnceInOrder) {
    const WalkCase& c = GetParam();
    auto dataSet = OpenNumbered(c.Ids, c.Deleted);
    EXPECT_EQ(WalkIds(*dataSet), c.Expected);
    EXPECT_TRUE(dataSet->Eof());
}

TEST_P(Walk, LastThenPriorVisitsThemBackwards) {
    const WalkCase& c = GetParam();
    auto dataSet = OpenNumbered(c.Ids, c.Deleted);
    std::vector<int> ids;
    // Inserting at the front turns the backward walk back into forward order, so it compares
    // against the same Expected list.
    for (dataSet->Last(); !dataSet->Bof(); dataSet->Prior()) ids.insert(ids.begin(), dataSet->FieldByName("ID").AsInteger());
    EXPECT_EQ(ids, c.Expected);
}

// The naming lambda uses each case's Name as the test's parameter suffix.
INSTANTIATE_TEST_SUITE_P(Tables, Walk,
                         ::testing::Values(WalkCase{"Plain", {1, 2, 3, 4, 5}, {}, {1, 2, 3, 4, 5}},
                                           WalkCase{"MiddleDeleted", {1, 2, 3}, {2}, {1, 3}},
                                           WalkCase{"EndsDeleted", {1, 2, 3, 4}, {1, 4}, {2, 3}},
                                           WalkCase{"AllDeleted", {1, 2}, {1, 2}, {}},
                                           WalkCase{"Empty", {}, {}, {}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Navigation, EmptyDatasetIsAtBothEndsAndMovesDoNothing) {
    auto dataSet = OpenNumbered({});
    EXPECT_TRUE(dataSet->Bof());
    EXPECT_TRUE(dataSet->Eof());
    EXPECT_TRUE(dataSet->IsEmpty());
    int scrolls = 0;
    dataSet->AfterScroll = [&](ds::TDataSet&) { ++scrolls; };
    dataSet->Next();
    dataSet->Prior();
    // On an empty dataset Next and Prior move nothing and fire no AfterScroll.
    EXPECT_EQ(scrolls, 0);
    dataSet->First();
    EXPECT_TRUE(dataSet->Bof() && dataSet->Eof());
    EXPECT_EQ(dataSet->FieldByName("ID").AsString(), "");
    EXPECT_TRUE(dataSet->FieldByName("ID").IsNull());
}

TEST(Navigation, MovingPastAnEndSetsItsFlagAndKeepsTheRecord) {
    auto dataSet = OpenNumbered({1, 2, 3});
    EXPECT_TRUE(dataSet->Bof());
    EXPECT_FALSE(dataSet->Eof());
    // Prior at the first record sets Bof but stays on ID 1.
    dataSet->Prior();
    EXPECT_TRUE(dataSet->Bof());
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 1);
    dataSet->Next();
    EXPECT_FALSE(dataSet->Bof());
    // Last sets Eof itself, while MoveBy(2) from the first of three records reaches the last
    // without setting it; only a further Next does.
    dataSet->Last();
    EXPECT_TRUE(dataSet->Eof());
    EXPECT_FALSE(dataSet->Bof());
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 3);
    dataSet->First();
    dataSet->MoveBy(2);
    EXPECT_FALSE(dataSet->Eof());
    dataSet->Next();
    EXPECT_TRUE(dataSet->Eof());
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 3);
}

TEST(Navigation, MoveByAnswersTheDistanceActuallyMoved) {
    struct Case {
        int Start;  // ID reached with MoveBy from First
        int Distance;
        int Moved;
        int Lands;
        bool Bof, Eof;
    };
    // Moved is the distance actually taken. From ID 1 by 10, only five steps reach ID 6, and the
    // attempt past the end sets Eof. From ID 4 by -10, the cursor moves -3 to ID 1 with Bof.
    const Case cases[] = {
        {1, 3, 3, 4, false, false}, {1, 10, 5, 6, false, true}, {4, -2, -2, 2, false, false},
        {4, -10, -3, 1, true, false}, {3, 0, 0, 3, false, false},
    };
    for (const Case& c : cases) {
        auto dataSet = OpenNumbered({1, 2, 3, 4, 5, 6});
        // Open leaves the cursor on ID 1, so MoveBy(Start - 1) reaches the starting ID.
        dataSet->MoveBy(c.Start - 1);
        EXPECT_EQ(dataSet->MoveBy(c.Distance), c.Moved) << c.Start << " by " << c.Distance;
        EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), c.Lands);
        EXPECT_EQ(dataSet->Bof(), c.Bof);
        EXPECT_EQ(dataSet->Eof(), c.Eof);
    }
}

TEST(Navigation, MovesOnAClosedDatasetFailWithTheNamePrefix) {
    TMemoryDataSet dataSet({{"ID", ds::ftInteger}});
    dataSet.SetName("Table1");
    // Each operation checks that the dataset is active and prefixes the message with the dataset
    // name.
    const std::string closed = "Table1: Cannot perform this operation on a closed dataset";
    EXPECT_EQ(MessageOf([&] { dataSet.First(); }), closed);
    EXPECT_EQ(MessageOf([&] { dataSet.Next(); }), closed);
    EXPECT_EQ(MessageOf([&] { dataSet.Last(); }), closed);
    EXPECT_EQ(MessageOf([&] { dataSet.Edit(); }), closed);
    EXPECT_EQ(MessageOf([&] { dataSet.Post(); }), closed);
    EXPECT_EQ(MessageOf([&] { dataSet.Refresh(); }), closed);
}

TEST(Navigation, ScrollEventsSurroundEveryMove) {
    auto dataSet = OpenNumbered({1, 2, 3});
    std::vector<std::string> log;
    dataSet->BeforeScroll = [&](ds::TDataSet& d) { log.push_back("before " + d.FieldByName("ID").AsString()); };
    dataSet->AfterScroll = [&](ds::TDataSet& d) { log.push_back("after " + d.FieldByName("ID").AsString()); };
    dataSet->Next();
    dataSet->Last();
    dataSet->First();
    // BeforeScroll sees the record being left and AfterScroll the one reached. Last and First each
    // fire one pair even when they jump several records.
    EXPECT_EQ(log, (std::vector<std::string>{"before 1", "after 2", "before 2", "after 3", "before 3", "after 1"}));
}

TEST(Bookmarks, GotoBookmarkReturnsToTheMarkedRecord) {
    auto dataSet = OpenNumbered({1, 2, 3, 4, 5, 6, 7});
    dataSet->MoveBy(4);
    const ds::TBookmark mark = dataSet->GetBookmark();
    // In this dataset a bookmark is four bytes long.
    ASSERT_EQ(mark.size(), 4u);
    dataSet->First();
    dataSet->GotoBookmark(mark);
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 5);
    dataSet->Next();
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 6);
    // MoveBy(-5) from ID 6 reaches ID 1.
    dataSet->MoveBy(-5);
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 1);
}

TEST(Bookmarks, ValidityAndOrder) {
    auto dataSet = OpenNumbered({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const ds::TBookmark first = dataSet->GetBookmark();
    dataSet->MoveBy(4);
    const ds::TBookmark fifth = dataSet->GetBookmark();
    dataSet->MoveBy(4);
    const ds::TBookmark ninth = dataSet->GetBookmark();
    EXPECT_EQ(dataSet->CompareBookmarks(fifth, ninth), -1);
    EXPECT_EQ(dataSet->CompareBookmarks(ninth, fifth), 1);
    EXPECT_EQ(dataSet->CompareBookmarks(fifth, fifth), 0);
    // An empty bookmark compares greater than any real one and equal to another empty one.
    EXPECT_EQ(dataSet->CompareBookmarks({}, fifth), 1);
    EXPECT_EQ(dataSet->CompareBookmarks(fifth, {}), -1);
    EXPECT_EQ(dataSet->CompareBookmarks({}, {}), 0);

    EXPECT_TRUE(dataSet->BookmarkValid(first));
    // Deleting record 1 behind the cursor makes its bookmark invalid, and an empty bookmark is
    // never valid.
    dataSet->MarkDeleted(1);
    EXPECT_FALSE(dataSet->BookmarkValid(first));
    EXPECT_FALSE(dataSet->BookmarkValid({}));
    // Probing validity moved nothing the dataset shows.
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 9);
    // The cursor still moves on from where it was before the probes.
    dataSet->Prior();
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 8);
}

TEST(Bookmarks, AnEmptyDatasetHasNoBookmark) {
    auto dataSet = OpenNumbered({});
    // With no record, GetBookmark gives the empty bookmark that CompareBookmarks and BookmarkValid
    // treat as no bookmark.
    EXPECT_TRUE(dataSet->GetBookmark().empty());
}

TEST(Resync, DeletingMovesToTheNextThenThePriorVisibleRecord) {
    auto dataSet = OpenNumbered({1, 2, 3, 4});
    dataSet->MoveBy(1);
    // Deleting ID 2 moves the cursor to the next visible record, 3.
    dataSet->Delete();
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 3);
    dataSet->Last();
    // ID 4 has no next record, so after deleting it the cursor falls back to the prior visible
    // one, 3.
    dataSet->Delete();
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 3);
    EXPECT_EQ(WalkIds(*dataSet), (std::vector<int>{1, 3}));
    dataSet->First();
    // Deleting 1 moves the cursor to 3, and the second Delete removes 3, emptying the dataset.
    dataSet->Delete();
    dataSet->Delete();
    EXPECT_TRUE(dataSet->IsEmpty());
    EXPECT_TRUE(dataSet->Bof() && dataSet->Eof());
    // RecordCount still counts the four deleted records, so it is not the number of visible rows.
    EXPECT_EQ(dataSet->RecordCount(), 4);
}

TEST(Resync, SetRecNoOnADeletedRecordLandsOnTheNextVisibleOne) {
    auto dataSet = OpenNumbered({1, 2, 3, 4}, {3});
    // Record 3 is deleted, so SetRecNo(3) lands on record 4 and RecNo reports 4.
    dataSet->SetRecNo(3);
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 4);
    EXPECT_EQ(dataSet->RecNo(), 4);
    // Prior skips the deleted record 3 and lands on 2.
    dataSet->Prior();
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 2);
}

TEST(Resync, RefreshShowsRecordsChangedBehindTheDataset) {
    auto dataSet = OpenNumbered({1, 2, 3});
    dataSet->Next();
    // MarkDeleted changes storage behind the cursor. The cursor keeps showing ID 2 until Refresh
    // moves it to the next visible record, 3.
    dataSet->MarkDeleted(2);
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 2);
    dataSet->Refresh();
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 3);
    // A row added behind the dataset becomes reachable by Next only after Refresh.
    dataSet->AddRow({4, "row4"});
    dataSet->Refresh();
    dataSet->Next();
    EXPECT_EQ(dataSet->FieldByName("ID").AsInteger(), 4);
}

TEST(OpenClose, EventsAndStatesAroundOpenAndClose) {
    TMemoryDataSet dataSet({{"ID", ds::ftInteger}});
    std::vector<std::string> log;
    // Each event logs Active as 0 or 1: Before events see the old state and After events the new
    // one.
    dataSet.BeforeOpen = [&](ds::TDataSet& d) { log.push_back("BeforeOpen " + std::to_string(d.Active())); };
    dataSet.AfterOpen = [&](ds::TDataSet& d) { log.push_back("AfterOpen " + std::to_string(d.Active())); };
    dataSet.BeforeClose = [&](ds::TDataSet& d) { log.push_back("BeforeClose " + std::to_string(d.Active())); };
    dataSet.AfterClose = [&](ds::TDataSet& d) { log.push_back("AfterClose " + std::to_string(d.Active())); };
    dataSet.Open();
    EXPECT_EQ(dataSet.State(), ds::dsBrowse);
    EXPECT_EQ(dataSet.FieldCount(), 1);
    // A second Open on an active dataset fires no events, as the log shows.
    dataSet.Open();
    dataSet.Close();
    EXPECT_EQ(dataSet.State(), ds::dsInactive);
    // Fields created on Open are removed on Close, so FieldCount drops to 0.
    EXPECT_EQ(dataSet.FieldCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeOpen 0", "AfterOpen 1", "BeforeClose 1", "AfterClose 0"}));
}

TEST(OpenClose, FieldLookupAndDefinitions) {
    auto dataSet = OpenNumbered({1});
    // FieldByName matches names regardless of case, so "name" finds NAME.
    EXPECT_EQ(&dataSet->FieldByName("name"), &dataSet->Fields()[1]);
    EXPECT_EQ(dataSet->Fields()[1].Index(), 1);
    // Index is 0-based and FieldNo 1-based.
    EXPECT_EQ(dataSet->Fields()[1].FieldNo(), 2);
    EXPECT_EQ(dataSet->Fields()[1].Size(), 10);
    // FindField answers null for an unknown name, while FieldByName and FieldDefs().Find throw
    // with the dataset name prefix.
    EXPECT_EQ(dataSet->FindField("MISSING"), nullptr);
    EXPECT_EQ(MessageOf([&] { dataSet->FieldByName("MISSING"); }), "Table1: Field 'MISSING' not found");
    EXPECT_EQ(MessageOf([&] { dataSet->FieldDefs().Find("NOPE"); }), "Table1: Field 'NOPE' not found");
    EXPECT_EQ(dataSet->FieldDefs()[0].Name, "ID");
    EXPECT_EQ(dataSet->FieldDefs()[1].DataType, ds::ftString);
}

}  // namespace
}  // namespace dstest
