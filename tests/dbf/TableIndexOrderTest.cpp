// The table object in key order: selecting an index, walking and counting
// through it, ranges, key searches with typed keys, Locate and Lookup through
// an index, the position after changes, and the master-detail link.
#include "IndexTestSupport.h"
#include "TableTestSupport.h"

#include "dataset/DataSource.h"
#include "dataset/DateTimeUtils.h"
#include "dbf/index_cursor.h"

#include <gtest/gtest.h>

using namespace dbf;

namespace {

// Fixture for key-order tests. Every index here is added to an open table through AddIndex, and
// each test selects it with SetIndexName or SetIndexFieldNames before walking.
class TableIndexOrderTest : public TableTableTest {
protected:
    // NAME C10, NUM N8 (2 decimals), BORN D: one record per name, NUM the
    // record's number negated from 3 on (-1 * (i - 2)), so that numeric
    // order differs from both name and physical order.
    void CreatePeople(const std::vector<std::string>& names) {
        CreateAndOpen({Def("NAME", ds::ftString, 10), Def("NUM", ds::ftFloat, 8), Def("BORN", ds::ftDate, 0)});
        for (size_t i = 0; i < names.size(); ++i) {
            // i = 0..4 gives NUM 2, 1, 0, -1, -2, so ascending NUM order reverses physical order.
            // For {"b","a","c"} the NUM order is c, a, b.
            const double num = 2.0 - static_cast<double>(i);
            // The year cycles 2000, 2001, 2002 and the month is 1 + i, all on the 15th. Five names
            // are born 2000-01, 2001-02, 2002-03, 2000-04 and 2001-05, an order that matches
            // neither NAME nor NUM.
            const ds::TDateTime born = *ds::TryEncodeDate(2000 + static_cast<int>(i % 3), 1 + static_cast<int>(i), 15);
            Table.AppendRecord({names[i], num, ds::TVariant::DateTime(born)});
        }
    }

    // Collects names from Last back to Bof through the selected order and any range in force, so
    // it mirrors Walk in the reverse direction.
    std::vector<std::string> WalkBack() {
        std::vector<std::string> seen;
        for (Table.Last(); !Table.Bof(); Table.Prior()) seen.push_back(Table.FieldByName("NAME").AsString());
        return seen;
    }

    std::string Current() { return Table.FieldByName("NAME").AsString(); }
};

using Names = std::vector<std::string>;

// --- selecting --------------------------------------------------------------------

TEST_F(TableIndexOrderTest, ATagOrdersTheWalkBothWaysAndPhysicalOrderReturnsWithAnEmptyName) {
    // Physical order is d, b, e, a, c, so a sorted walk can only come from the tag.
    CreateNames({"d", "b", "e", "a", "c"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    EXPECT_EQ(Table.IndexName(), "byname");
    // The key size reported is the width of the NAME field; with no index selected it drops to 0.
    EXPECT_EQ(Table.KeySize(), 10);
    EXPECT_EQ(Walk(), (Names{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(WalkBack(), (Names{"e", "d", "c", "b", "a"}));
    Table.SetIndexName("");
    EXPECT_EQ(Table.KeySize(), 0);
    EXPECT_EQ(Walk(), (Names{"d", "b", "e", "a", "c"}));
}

TEST_F(TableIndexOrderTest, AnUnknownNameFallsBackToPhysicalOrderAndIsCleared) {
    CreateNames({"b", "a"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    // Choosing a name that matches no tag discards the earlier byname selection as well, rather
    // than keeping it.
    Table.SetIndexName("nosuch");
    EXPECT_EQ(Table.IndexName(), "");
    EXPECT_EQ(Walk(), (Names{"b", "a"}));
}

TEST_F(TableIndexOrderTest, SwitchingTheIndexKeepsTheCurrentRecordCurrent) {
    CreateNames({"d", "b", "e", "a", "c"});
    Table.AddIndex("byname", "NAME", 0);
    Table.First();
    // First and Next run in physical order here because no index is selected yet.
    Table.Next();  // physical record 2, "b"
    Table.SetIndexName("byname");
    EXPECT_EQ(Current(), "b");
    // After the switch, Next moves in key order from "b", so it reaches "c" and not the physical
    // neighbour "e".
    Table.Next();
    EXPECT_EQ(Current(), "c");
    Table.SetIndexName("");
    EXPECT_EQ(Current(), "c");
    // "c" is physical record 5, so one step in physical order runs off the end.
    Table.Next();
    EXPECT_TRUE(Table.Eof());  // "c" is the last physical record
}

TEST_F(TableIndexOrderTest, AnIndexNamedWhileClosedOrdersTheTableFromOpen) {
    CreateNames({"b", "c", "a"});
    Table.AddIndex("byname", "NAME", ixDescending);
    Table.Close();
    // The name differs in case from the one the tag was added with, and still matches. The
    // descending tag puts "c" first, which Open makes current.
    Table.SetIndexName("BYNAME");
    Table.Open();
    EXPECT_EQ(Current(), "c");
    EXPECT_EQ(Walk(), (Names{"c", "b", "a"}));
}

TEST_F(TableIndexOrderTest, IndexFieldNamesSelectsTheIndexOfThatExpression) {
    CreatePeople({"b", "a", "c"});
    Table.AddIndex("byname", "NAME", 0);
    Table.AddIndex("bynum", "NUM", 0);
    // The lowercase field list matches the tag whose expression is NUM. IndexName reports the tag
    // name in upper case.
    Table.SetIndexFieldNames("num");
    EXPECT_EQ(Table.IndexName(), "BYNUM");
    EXPECT_EQ(Walk(), (Names{"c", "a", "b"}));
    // No tag has the expression NAME;NUM, so no index stays selected and the walk falls back to
    // physical order b, a, c.
    Table.SetIndexFieldNames("NAME;NUM");
    EXPECT_EQ(Table.IndexName(), "");
    EXPECT_EQ(Walk(), (Names{"b", "a", "c"}));
}

TEST_F(TableIndexOrderTest, ASingleIndexFileIsSelectedByItsFileName) {
    CreateNames({"b", "c", "a"});
    Table.AddIndex("names.ndx", "NAME", 0);
    Table.SetIndexName("names.ndx");
    EXPECT_EQ(Walk(), (Names{"a", "b", "c"}));
    // The same .ndx is found again when it is named by its full path.
    Table.SetIndexName(Folder.File("names.ndx"));
    EXPECT_EQ(WalkBack(), (Names{"c", "b", "a"}));
}

TEST_F(TableIndexOrderTest, DeletingTheSelectedTagReturnsToPhysicalOrder) {
    CreateNames({"b", "a"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    Table.DeleteIndex("byname");
    EXPECT_EQ(Table.IndexName(), "");
    EXPECT_EQ(Walk(), (Names{"b", "a"}));
}

TEST_F(TableIndexOrderTest, RewritingTheIndexFileKeepsTheOrderAndTheRecord) {
    CreateNames({"d", "b", "a", "c"});
    Table.Close();
    // The table is reopened exclusive before the index is added and compacted.
    Table.SetExclusive(true);
    Table.Open();
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    Table.First();
    // In key order a, b, c, d this leaves "b" current, which must survive the rewrite.
    Table.Next();
    Table.CompactIndexFile("");
    EXPECT_EQ(Current(), "b");
    EXPECT_EQ(Walk(), (Names{"a", "b", "c", "d"}));
}

// --- numbers, bookmarks, deleted records -------------------------------------------------

TEST_F(TableIndexOrderTest, RecordNumbersIncreaseInKeyOrderAndBookmarksFindTheRecord) {
    CreateNames({"d", "b", "e", "a", "c"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    int previous = 0;
    ds::TBookmark atC;
    for (Table.First(); !Table.Eof(); Table.Next()) {
        // In key order a(4), b(2), c(5), d(1), e(3), RecNo still climbs at each step, so it is a
        // position in the walk and not the physical number.
        EXPECT_GT(Table.RecNo(), previous) << Current();
        previous = Table.RecNo();
        if (Current() == "c") atC = Table.GetBookmark();
    }
    EXPECT_GE(Table.RecordCount(), 5);
    Table.First();
    Table.GotoBookmark(atC);
    EXPECT_EQ(Current(), "c");
    // The bookmark taken in key order points at physical record 5, and Next from it continues in
    // key order.
    EXPECT_EQ(Table.PhysicalRecNo(), 5);
    Table.Next();
    EXPECT_EQ(Current(), "d");
}

TEST_F(TableIndexOrderTest, DeletedRecordsAreSkippedUnlessShownAndDeletingMovesOnInKeyOrder) {
    CreateNames({"d", "b", "e", "a", "c"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    ASSERT_TRUE(Table.SearchKey("b", stEqual));
    // Deleting moves to the next record in key order; with deleted records hidden, the walk and
    // the count skip "b".
    Table.Delete();
    EXPECT_EQ(Current(), "c");
    EXPECT_EQ(Walk(), (Names{"a", "c", "d", "e"}));
    Table.SetShowDeleted(true);
    EXPECT_EQ(Walk(), (Names{"a", "b", "c", "d", "e"}));
}

TEST_F(TableIndexOrderTest, APostedKeyChangeKeepsTheRecordCurrentAtItsNewPlace) {
    CreateNames({"d", "b", "e", "a", "c"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    ASSERT_TRUE(Table.SearchKey("b", stEqual));
    Table.Edit();
    Table.FieldByName("NAME").SetAsString("f");
    // Posting "f" moves the entry to the end of the tag while the record stays current, so Next
    // hits Eof and Prior returns to "e".
    Table.Post();
    EXPECT_EQ(Current(), "f");
    Table.Next();
    EXPECT_TRUE(Table.Eof());
    Table.Prior();
    EXPECT_EQ(Current(), "e");
    EXPECT_EQ(Walk(), (Names{"a", "c", "d", "e", "f"}));
}

TEST_F(TableIndexOrderTest, AnAppendedRecordBecomesCurrentInKeyOrder) {
    CreateNames({"d", "b"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    // The appended record is placed between "b" and "d" in the tag and becomes current there, not
    // at the physical end.
    Table.AppendRecord({"c"});
    EXPECT_EQ(Current(), "c");
    Table.Next();
    EXPECT_EQ(Current(), "d");
}

// --- ranges -------------------------------------------------------------------------

TEST_F(TableIndexOrderTest, ARangeLimitsTheWalkBothWaysUntilCancelled) {
    CreateNames({"d", "b", "e", "a", "c"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    // Both bounds are inclusive, and setting the range moves to its first key.
    Table.SetRange("b", "d");
    EXPECT_EQ(Current(), "b");
    EXPECT_EQ(Walk(), (Names{"b", "c", "d"}));
    EXPECT_EQ(WalkBack(), (Names{"d", "c", "b"}));
    Table.CancelRange();
    EXPECT_EQ(Walk(), (Names{"a", "b", "c", "d", "e"}));
}

TEST_F(TableIndexOrderTest, ARangeBetweenKeysAndOneOnAMissingKey) {
    CreateNames({"a", "c", "e"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    // Neither bound is present as a key. The range keeps what lies between them, so only "c"
    // remains.
    Table.SetRange("b", "d");
    EXPECT_EQ(Walk(), Names{"c"});
    // A range on a single absent key holds nothing, so the table is at Eof at once.
    Table.SetRange("b", "b");
    EXPECT_TRUE(Table.Eof());
    EXPECT_TRUE(Walk().empty());
}

TEST_F(TableIndexOrderTest, ARangeOnNumbersAndOnDatesTakesTypedBounds) {
    CreatePeople({"a", "b", "c", "d", "e"});  // NUM 2, 1, 0, -1, -2
    Table.AddIndex("bynum", "NUM", 0);
    Table.SetIndexName("bynum");
    // An int low bound and a double high bound both compare as numbers. -1..1 keeps d(-1), c(0),
    // b(1) in ascending order.
    Table.SetRange(-1, 1.0);
    EXPECT_EQ(Walk(), (Names{"d", "c", "b"}));
    // Dates are kept as DTOS text; a date bound is written in that form.
    Table.AddIndex("born.ndx", "DTOS(BORN)", 0);
    Table.SetIndexName("born.ndx");
    // A date value and DTOS text are both accepted as bounds. c, born in 2002, falls above
    // "20011231" and drops out.
    Table.SetRange(ds::TVariant::DateTime(*ds::TryEncodeDate(2000, 1, 1)), "20011231");
    EXPECT_EQ(Walk(), (Names{"a", "d", "b", "e"}));  // born 2000-01, 2000-04, 2001-02, 2001-05
}

TEST_F(TableIndexOrderTest, ARangeOfStoredKeysPadsShortText) {
    CreateNames({"ab", "b", "ba", "c"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    // Both bounds are blank-padded to the key width. The range is then exactly "b" plus blanks,
    // and "ba" and "ab" fall outside it.
    Table.SetRangePChar("b", "b");
    EXPECT_EQ(Walk(), Names{"b"});
}

// --- searching ----------------------------------------------------------------------

TEST_F(TableIndexOrderTest, SearchKeyFindsByEachSearchTypeAndStaysPutWhenNothingIsFound) {
    CreateNames({"d", "b", "f", "a"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    struct Case {
        const char* Key;
        TSearchKeyType Type;
        const char* Found;  // null: not found
    };
    // Keys in order are a, b, d, f. "0" sorts before "a", and "g" after "f", so a greater-or-equal
    // search for "g" finds nothing.
    const Case cases[] = {
        {"b", stEqual, "b"},        {"c", stEqual, nullptr},        {"c", stGreaterEqual, "d"},
        {"b", stGreaterEqual, "b"}, {"b", stGreater, "d"},          {"f", stGreater, nullptr},
        {"0", stGreaterEqual, "a"}, {"g", stGreaterEqual, nullptr}, {"a", stEqual, "a"},
    };
    for (const Case& c : cases) {
        // Each case starts from "d", so a failed search can be seen leaving "d" current.
        ASSERT_TRUE(Table.SearchKey("d", stEqual));
        EXPECT_EQ(Table.SearchKey(c.Key, c.Type), c.Found != nullptr) << c.Key << " " << c.Type;
        EXPECT_EQ(Current(), c.Found != nullptr ? c.Found : "d") << c.Key << " " << c.Type;
    }
}

TEST_F(TableIndexOrderTest, AShortTextKeyIsBlankPaddedSoItFindsOnlyItsOwnKey) {
    CreateNames({"ab", "a"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    // "a" is padded to ten characters, so it matches only record 2 and not "ab", which would match
    // if only the key's length were compared.
    ASSERT_TRUE(Table.SearchKey("a", stEqual));
    EXPECT_EQ(Table.PhysicalRecNo(), 2);
    EXPECT_FALSE(Table.SearchKeyPChar("b", stEqual));
    EXPECT_TRUE(Table.SearchKeyPChar("ab", stEqual));
    EXPECT_EQ(Current(), "ab");
}

TEST_F(TableIndexOrderTest, SearchKeySkipsADeletedRecordOfTheKeyButFindsNoOtherKeyInstead) {
    CreateNames({"b", "b", "c"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    Table.First();
    // With both "b" keys equal, the first in key order is physical record 1; the search then lands
    // on record 2.
    Table.Delete();  // the first "b"
    ASSERT_TRUE(Table.SearchKey("b", stEqual));
    EXPECT_EQ(Table.PhysicalRecNo(), 2);
    Table.Delete();  // the second "b"
    // An equal search skips the two deleted "b" records but does not take the following key.
    // Greater-or-equal does, and reaches "c".
    EXPECT_FALSE(Table.SearchKey("b", stEqual));
    EXPECT_TRUE(Table.SearchKey("b", stGreaterEqual));
    EXPECT_EQ(Current(), "c");
}

// The search for "c" reaches the deleted record and its neighbour before it
// fails: the walk must go on from where it stood, not from where it looked.
TEST_F(TableIndexOrderTest, ASearchThatFailsPastItsKeyLeavesTheWalkWhereItWas) {
    CreateNames({"e", "c", "a", "f", "d", "b"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    ASSERT_TRUE(Table.SearchKey("c", stEqual));
    Table.Delete();
    struct Case {
        const char* From;
        const char* Next;   // "eof": none
        const char* Prior;  // the first record stays current
    };
    // In key order a, b, c(deleted), d, e, f, Next and Prior step from the record where the search
    // started and skip the deleted "c". From "a", Prior stays on "a".
    const Case cases[] = {{"a", "b", "a"}, {"b", "d", "a"}, {"d", "e", "b"}, {"f", "eof", "e"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Table.SearchKey(c.From, stEqual));
        EXPECT_FALSE(Table.SearchKey("c", stEqual)) << c.From;
        EXPECT_EQ(Current(), c.From);
        Table.Next();
        EXPECT_EQ(Table.Eof() ? std::string("eof") : Current(), c.Next) << c.From;
        ASSERT_TRUE(Table.SearchKey(c.From, stEqual));
        EXPECT_FALSE(Table.SearchKey("c", stEqual)) << c.From;
        Table.Prior();
        EXPECT_EQ(Current(), c.Prior) << c.From;
    }
}

TEST_F(TableIndexOrderTest, NumericAndDateKeysAreSearchedByValue) {
    CreatePeople({"a", "b", "c", "d", "e"});  // NUM 2, 1, 0, -1, -2
    Table.AddIndex("bynum", "NUM", 0);
    Table.AddIndex("num.ndx", "NUM", 0);
    Table.AddIndex("byborn", "DTOS(BORN)", 0);
    // The same keys are searched through the production tag and through a single .ndx on the same
    // expression.
    for (const char* index : {"bynum", "num.ndx"}) {
        Table.SetIndexName(index);
        ASSERT_TRUE(Table.SearchKey(-1, stEqual)) << index;
        EXPECT_EQ(Current(), "d");
        ASSERT_TRUE(Table.SearchKey(0.0, stEqual)) << index;
        EXPECT_EQ(Current(), "c");
        // Text is read as a number for a numeric tag. -1.5 greater-or-equal reaches -1, which is
        // "d".
        ASSERT_TRUE(Table.SearchKey("-1.5", stGreaterEqual)) << index;
        EXPECT_EQ(Current(), "d");
        EXPECT_FALSE(Table.SearchKey(0.5, stEqual)) << index;
    }
    Table.SetIndexName("byborn");
    ASSERT_TRUE(Table.SearchKey("20010215", stEqual));
    EXPECT_EQ(Current(), "b");
    // DTOS keys in order are 20000115 a, 20000415 d, 20010215 b, 20010515 e, 20020315 c. The first
    // key at or after 2001-03-01 is e's.
    ASSERT_TRUE(Table.SearchKey(ds::TVariant::DateTime(*ds::TryEncodeDate(2001, 3, 1)), stGreaterEqual));
    EXPECT_EQ(Current(), "e");
}

TEST_F(TableIndexOrderTest, TextKeysAreConvertedIntoTheTablesCodePage) {
    Table.SetLanguageID(kLangOem850);
    CreateNames({"Müller", "Maier", "Möller"});
    Table.AddIndex("byname", "NAME", 0);
    Table.SetIndexName("byname");
    ASSERT_TRUE(Table.SearchKey("Müller", stEqual));
    EXPECT_EQ(Table.PhysicalRecNo(), 1);
    // The key comes back in the table's code page, blank-padded to the ten characters of NAME.
    EXPECT_EQ(Table.ExtractKey(), "M\x81ller    ");
    // Both bounds go through the same conversion, so a range on one non-ASCII name holds just that
    // record.
    Table.SetRange("Möller", "Möller");
    EXPECT_EQ(Walk(), Names{"Möller"});
}

TEST_F(TableIndexOrderTest, FindKeyBuildsTheKeyFromTypedValuesOfTheExpressionsFields) {
    CreatePeople({"b", "a", "b", "a"});  // NUM 2, 1, 0, -1
    Table.AddIndex("namenum", "NAME+STR(NUM,8,2)", 0);
    Table.AddIndex("byborn", "DTOS(BORN)", 0);
    Table.SetIndexName("namenum");
    // Records are b/2, a/1, b/0, a/-1. The values fill NAME and STR(NUM,8,2) in order, and b with
    // 0 is physical record 3.
    ASSERT_TRUE(Table.FindKey({"b", 0}));
    EXPECT_EQ(Table.PhysicalRecNo(), 3);
    // There is no "b" with NUM 1, and one value for a two-field expression throws.
    EXPECT_FALSE(Table.FindKey({"b", 1}));
    EXPECT_THROW(Table.FindKey({"b"}), ETableError);
    Table.SetIndexName("byborn");
    // Record 2 was born 2001-02-15, since i = 1 gives year 2001 and month 2.
    ASSERT_TRUE(Table.FindKey({ds::TVariant::DateTime(*ds::TryEncodeDate(2001, 2, 15))}));
    EXPECT_EQ(Table.PhysicalRecNo(), 2);
    // A date searches the DTOS key directly too.
    ASSERT_TRUE(Table.SearchKey(ds::TVariant::DateTime(*ds::TryEncodeDate(2000, 1, 15)), stEqual));
    EXPECT_EQ(Table.PhysicalRecNo(), 1);
}

TEST_F(TableIndexOrderTest, KeysThatDoNotSuitTheIndexAreRefusedWithoutMoving) {
    CreatePeople({"b", "a"});
    Table.AddIndex("byname", "NAME", 0);
    Table.AddIndex("bynum", "NUM", 0);
    Table.First();
    EXPECT_THROW(
        {
            try {
                Table.SearchKey("a", stEqual);
            } catch (const ETableError& e) {
                EXPECT_STREQ(e.what(), "SearchKey needs a selected index; the table is in physical order.");
                throw;
            }
        },
        ETableError);
    // With no index selected, SetRange is refused as SearchKey was.
    EXPECT_THROW(Table.SetRange("a", "b"), ETableError);
    Table.SetIndexName("byname");
    ASSERT_TRUE(Table.SearchKey("b", stEqual));
    struct Case {
        const char* Index;
        ds::TVariant Low;
        ds::TVariant High;
        const char* Message;
    };
    const Case cases[] = {
        {"byname", "abcdefghijk", "b", "Key \"abcdefghijk\" is longer than the 10 characters of index \"BYNAME\"."},
        {"byname", "b", "a", "The range of index \"BYNAME\" is empty: its low bound lies above its high bound."},
        {"byname", true, "a", "Key true does not suit index \"BYNAME\", whose keys are text."},
        {"bynum", "many", 1, "Key \"many\" does not suit index \"BYNUM\", whose keys are numbers."},
        {"bynum", ds::TVariant(), 1, "Key null does not suit index \"BYNUM\", whose keys are numbers."},
    };
    for (const Case& c : cases) {
        Table.SetIndexName(c.Index);
        // Each case first places the table on "b": byname uses the text key, bynum uses 2, which
        // is b's NUM.
        ASSERT_TRUE(Table.SearchKey(c.Index == std::string("bynum") ? ds::TVariant(2) : ds::TVariant("b"), stEqual));
        try {
            Table.SetRange(c.Low, c.High);
            ADD_FAILURE() << c.Message;
        } catch (const ETableError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
        // After a refused range the record stays put and the walk still covers both records.
        EXPECT_EQ(Current(), "b");
        EXPECT_EQ(Walk().size(), 2u) << "no range may be left behind";
    }
}

// --- Locate and Lookup through an index ---------------------------------------------------

TEST_F(TableIndexOrderTest, LocateUsesTheIndexOfTheKeyFieldAndLeavesTheOrderAsItWas) {
    CreatePeople({"d", "b", "e", "a", "c"});
    Table.AddIndex("byname", "NAME", 0);
    Table.AddIndex("bynum", "NUM", 0);
    Table.SetIndexName("bynum");
    // NAME has its own tag, which the Locate uses even though bynum stays the selected order.
    ASSERT_TRUE(Table.Locate("NAME", {"b"}, 0));
    EXPECT_EQ(Table.PhysicalRecNo(), 2);
    EXPECT_EQ(Table.IndexName(), "bynum");
    Table.Next();
    // NUM order is c(-2), a(-1), e(0), b(1), d(2), so after "b" comes "d".
    EXPECT_EQ(Current(), "d");  // NUM 2 follows b's 1
    EXPECT_FALSE(Table.Locate("NAME", {"x"}, 0));
    EXPECT_EQ(Current(), "d");
    // An empty partial key matches every name; the first in NAME order is "a".
    ASSERT_TRUE(Table.Locate("NAME", {""}, loPartialKey));
    EXPECT_EQ(Current(), "a");
    // Lookup reads NAME of the record with NUM -1, and "a" is still current afterwards.
    EXPECT_EQ(Table.Lookup("NUM", {-1}, "NAME"), std::vector<ds::TVariant>{"a"});
    EXPECT_EQ(Current(), "a");
}

TEST_F(TableIndexOrderTest, LocateThroughAnIndexSkipsDeletedRecordsAndMatchesPartialKeys) {
    CreateNames({"mayer", "maier", "meier", "maier"});
    Table.AddIndex("byname", "NAME", 0);
    // Record 2 is the first "maier", so an exact Locate must pass over it to record 4.
    Table.SetPhysicalRecNo(2);
    Table.Delete();
    ASSERT_TRUE(Table.Locate("NAME", {"maier"}, 0));
    EXPECT_EQ(Table.PhysicalRecNo(), 4);
    // "may" is a prefix only of "mayer", which is record 1; no name starts with "mb".
    ASSERT_TRUE(Table.Locate("NAME", {"may"}, loPartialKey));
    EXPECT_EQ(Table.PhysicalRecNo(), 1);
    EXPECT_FALSE(Table.Locate("NAME", {"mb"}, loPartialKey));
    EXPECT_TRUE(Table.Locate("NAME", {"MEIER"}, loCaseInsensitive));
}

// --- master and detail --------------------------------------------------------------

class MasterDetailTest : public TableIndexOrderTest {
protected:
    // The master is created and filled in ANSI 1252 with Köln, Bonn, Aachen in physical order. The
    // detail is created in OEM 850, so a link on CITY must convert "Köln" between the two code
    // pages.
    MasterDetailTest() {
        Master.SetName("Master");
        Master.SetFilePath(Folder.File(""));
        Master.SetTableName("master.dbf");
        Master.SetLanguageID(kLangAnsi1252);
        Master.FieldDefs().Add("CITY", ds::ftString, 12);
        Master.CreateTable();
        Master.Open();
        for (const char* city : {"Köln", "Bonn", "Aachen"}) Master.AppendRecord({city});
        // The detail keeps its text in code page 850: "Köln" is stored otherwise.
        Table.SetLanguageID(kLangOem850);
        CreateAndOpen({Def("NAME", ds::ftString, 10), Def("CITY", ds::ftString, 12)});
        for (const auto& [name, city] : std::vector<std::pair<const char*, const char*>>{
                 {"anna", "Bonn"}, {"bert", "Köln"}, {"carl", "Bonn"}, {"dora", "Köln"}, {"emil", "Kiel"}})
            Table.AppendRecord({name, city});
        Table.AddIndex("bycity", "CITY", 0);
        Table.SetIndexName("bycity");
        Source.SetDataSet(&Master);
    }

    void Link() {
        // Each call fixes one part of the link: the detail field CITY is matched against the
        // current master record of Source.
        Table.SetMasterFields("CITY");
        Table.SetMasterSource(&Source);
    }

    dbf::TTable Master;
    ds::TDataSource Source;
};

TEST_F(MasterDetailTest, TheDetailFollowsTheMastersRecordAcrossCodePages) {
    Master.First();  // Köln
    Link();
    // The detail shows only the bycity keys equal to the master's current CITY. "Köln" matches
    // after conversion into the detail's code page.
    EXPECT_EQ(Walk(), (Names{"bert", "dora"}));
    Master.Next();  // Bonn
    EXPECT_EQ(Walk(), (Names{"anna", "carl"}));
    Master.Next();  // Aachen: no detail
    EXPECT_TRUE(Walk().empty());
    // With no matching key, the linked detail counts as empty, not just positioned at Eof.
    EXPECT_TRUE(Table.IsEmpty());
}

TEST_F(MasterDetailTest, AnEmptyMasterShowsNoDetailAndAClosedOneShowsAll) {
    Link();
    Master.First();
    while (!Master.IsEmpty()) Master.Delete();
    EXPECT_TRUE(Walk().empty());
    Master.Close();
    // A closed master lifts the link, so all five detail records, Kiel included, come back.
    EXPECT_EQ(Walk().size(), 5u);
    Master.Open();
    // Reopened, the master still holds no visible record, so the detail is empty again.
    EXPECT_TRUE(Walk().empty());
}

TEST_F(MasterDetailTest, TheLinkIsAppliedWhenTheDetailOpens) {
    Master.Last();  // Aachen
    Master.Prior();  // Bonn
    Link();
    Table.Close();
    // The index is named again while the detail is closed. Opening then applies the link to Bonn,
    // the master's current record.
    Table.SetIndexName("bycity");
    Table.Open();
    EXPECT_EQ(Walk(), (Names{"anna", "carl"}));
    // Clearing the master source removes the filter and restores all five records.
    Table.SetMasterSource(nullptr);
    EXPECT_EQ(Walk().size(), 5u);
}

}  // namespace
