// dbftool's index commands on tables it made: index create and list (and
// info's "indexes"), check after every kind of edit the tool makes, check on
// index files damaged by hand and reindex repairing them, index drop, and
// Perl's XBase walking a single index file the tool made.
#include "DbftoolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace dbftool_test;

namespace {

class DbftoolIndex : public ::testing::Test {
protected:
    void SetUp() override {
        table = folder.File("t.dbf");
        ndx = folder.File("q.ndx");
        CreateTable(table, 4, {"NAME:C:10", "QTY:N:5"});
        AppendLines(table,
                    "{\"NAME\":\"delta\",\"QTY\":4}\n{\"NAME\":\"alpha\",\"QTY\":1}\n"
                    "{\"NAME\":\"charlie\",\"QTY\":3}\n{\"NAME\":\"bravo\",\"QTY\":2}\n");
    }

    std::string Run(const std::vector<std::string>& arguments) {
        const RunResult result = RunTool(arguments);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Err, "");
        return result.Out;
    }

    std::vector<Json> List(const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments{"index", "list", table};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return JsonLines(Run(arguments));
    }

    // The lines of index check, which must succeed.
    std::string CheckPasses(const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments{"index", "check", table};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return Run(arguments);
    }

    // A tag BYNAME on NAME, a descending tag BYQTY on QTY and the single index q.ndx on UPPER(NAME).
    void MakeThreeIndexes() {
        EXPECT_EQ(Run({"index", "create", table, "byname", "NAME"}), "");
        EXPECT_EQ(Run({"index", "create", table, "BYQTY", "QTY", "--descending"}), "");
        EXPECT_EQ(Run({"index", "create", table, "--ndx", ndx, "UPPER(NAME)"}), "");
    }

    TempFolder folder;
    std::string table;
    std::string ndx;
};

Json IndexObject(const std::string& file, const Json& tag, const std::string& expression, const std::string& keyType,
                 bool unique, bool distinct, bool descending) {
    return Json{{"file", file},         {"tag", tag},           {"expression", expression}, {"keyType", keyType},
                {"unique", unique},     {"distinct", distinct}, {"descending", descending}};
}

}  // namespace

TEST_F(DbftoolIndex, ListShowsEveryTagAndTheSingleIndexesGivenWithTheirOptions) {
    EXPECT_TRUE(List().empty());
    MakeThreeIndexes();
    Run({"index", "create", table, "uname", "UPPER(NAME)", "--unique"});
    Run({"index", "create", table, "DQTY", "QTY*2", "--distinct", "--descending"});
    const std::vector<Json> tags{IndexObject("t.mdx", "BYNAME", "NAME", "character", false, false, false),
                                 IndexObject("t.mdx", "BYQTY", "QTY", "numeric", false, false, true),
                                 IndexObject("t.mdx", "UNAME", "UPPER(NAME)", "character", true, false, false),
                                 IndexObject("t.mdx", "DQTY", "QTY*2", "numeric", false, true, true)};
    EXPECT_EQ(List(), tags);
    std::vector<Json> withNdx = tags;
    withNdx.push_back(IndexObject("q.ndx", nullptr, "UPPER(NAME)", "character", false, false, false));
    EXPECT_EQ(List({"--ndx", ndx}), withNdx);
    EXPECT_EQ(Info(table)["indexes"], Json(tags));
    const std::vector<Json> info = JsonLines(Run({"info", table, "--ndx", ndx}));
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0]["indexes"], Json(withNdx));
}

TEST_F(DbftoolIndex, ASingleIndexIsFoundFromTheWorkingFolder) {
    const std::string dir = folder.Path().string();
    const RunResult made = RunToolInFolder(dir, {"index", "create", "t.dbf", "--ndx", "q.ndx", "NAME"});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    EXPECT_TRUE(std::filesystem::exists(ndx));
    const RunResult listed = RunToolInFolder(dir, {"index", "list", "t.dbf", "--ndx", "q.ndx"});
    ASSERT_EQ(listed.ExitCode, 0) << listed.Err;
    EXPECT_EQ(JsonLines(listed.Out),
              std::vector<Json>{IndexObject("q.ndx", nullptr, "NAME", "character", false, false, false)});
}

// After each edit the tags are sound and hold what they must: every record
// (deleted ones too) in a normal tag, the live records only in a distinct one.
TEST_F(DbftoolIndex, CheckPassesAfterEveryEditOfTheTool) {
    Run({"index", "create", table, "BYNAME", "NAME"});
    Run({"index", "create", table, "DQTY", "QTY", "--distinct"});
    struct Step {
        std::vector<std::string> Edit;
        std::string Input;
        int All;
        int Live;
    };
    const std::vector<Step> steps{
        {{"append", table}, "{\"NAME\":\"echo\",\"QTY\":5}\n{\"NAME\":\"able\",\"QTY\":6}\n", 6, 6},
        {{"update", table, "1", R"({"NAME":"zulu","QTY":40})"}, "", 6, 6},
        {{"delete", table, "2", "5"}, "", 6, 4},
        {{"recall", table, "5"}, "", 6, 5},
        {{"pack", table}, "", 5, 5},
        {{"append", table, "--csv", folder.File("more.csv")}, "", 7, 7},
        {{"zap", table}, "", 0, 0},
    };
    WriteFile(folder.File("more.csv"), "NAME;QTY\nfox;7\ngolf;8\n");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Edit.front());
        const RunResult edited = RunToolWithInput(step.Edit, step.Input);
        ASSERT_EQ(edited.ExitCode, 0) << edited.Err;
        const auto entries = [](int n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); };
        EXPECT_EQ(CheckPasses(), "BYNAME: ok, " + entries(step.All) + "\nDQTY: ok, " + entries(step.Live) + "\n");
    }
}

// Edits made without --ndx pass the single index by: check finds it stale,
// and reindex --ndx brings it up to date again.
TEST_F(DbftoolIndex, ASingleIndexLeftOutOfAnEditIsFoundStaleAndRebuilt) {
    MakeThreeIndexes();
    Run({"update", table, "3", R"({"NAME":"zulu"})"});
    const RunResult stale = RunTool({"index", "check", table, "--ndx", ndx});
    EXPECT_EQ(stale.ExitCode, 1);
    EXPECT_NE(stale.Out.find("BYNAME: ok, 4 entries\n"), std::string::npos) << stale.Out;
    EXPECT_NE(stale.Out.find(ndx + ": record 3 is filed under a key its expression no longer gives\n"), std::string::npos)
        << stale.Out;
    EXPECT_EQ(stale.Err, "1 of 3 indexes damaged; reindex rebuilds them.\n");
    EXPECT_EQ(Run({"reindex", table, "--ndx", ndx}), "");
    EXPECT_EQ(CheckPasses({"--ndx", ndx}), "BYNAME: ok, 4 entries\nBYQTY: ok, 4 entries\n" + ndx + ": ok, 4 entries\n");
}

TEST_F(DbftoolIndex, CheckOfOneTagLeavesTheOthersOut) {
    MakeThreeIndexes();
    EXPECT_EQ(CheckPasses({"byqty"}), "BYQTY: ok, 4 entries\n");
    EXPECT_EQ(CheckPasses({"BYQTY", "--ndx", ndx}), "BYQTY: ok, 4 entries\n" + ndx + ": ok, 4 entries\n");
}

TEST_F(DbftoolIndex, CheckOfATableWithoutIndexesSaysSo) {
    EXPECT_EQ(CheckPasses(), "The table has no index to check.\n");
}

TEST_F(DbftoolIndex, DropRemovesTheTagAndWithTheLastOneTheIndexFile) {
    MakeThreeIndexes();
    EXPECT_EQ(Run({"index", "drop", table, "BYQTY"}), "");
    EXPECT_EQ(List(), std::vector<Json>{IndexObject("t.mdx", "BYNAME", "NAME", "character", false, false, false)});
    EXPECT_EQ(CheckPasses(), "BYNAME: ok, 4 entries\n");
    AppendLines(table, "{\"NAME\":\"echo\",\"QTY\":5}\n");
    EXPECT_EQ(CheckPasses(), "BYNAME: ok, 5 entries\n");
    EXPECT_EQ(Run({"index", "drop", table, "byname"}), "");
    EXPECT_TRUE(List().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.File("t.mdx")));
    EXPECT_EQ(Info(table)["indexes"], Json::array());
    EXPECT_TRUE(std::filesystem::exists(ndx));  // not a tag: drop leaves it alone
}

// --- damage by hand -------------------------------------------------------------------

namespace {

uint32_t Le(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// Leaf entry i of a single index whose root is its only node: record number, then key.
struct NdxEntry {
    const std::string& Bytes;
    size_t At(int i) const { return Le(Bytes, 0, 4) * 512 + 4 + static_cast<size_t>(i) * Le(Bytes, 18, 2); }
    size_t RecNo(int i) const { return At(i) + 4; }
    size_t Key(int i) const { return At(i) + 8; }
    size_t KeyLen() const { return Le(Bytes, 12, 2); }
};

struct DamageCase {
    const char* Name;
    const char* File;      // in the test's folder
    void (*Damage)(std::string& bytes);
    const char* Label;     // of the damaged index in the check's lines
    const char* Problem;   // part of one of its lines
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.Name; }

void SwapFirstTwoKeys(std::string& bytes) {
    const NdxEntry at{bytes};
    for (size_t i = 0; i < at.KeyLen(); ++i) std::swap(bytes[at.Key(0) + i], bytes[at.Key(1) + i]);
}

void FirstRecordNumberIntoSecond(std::string& bytes) {
    const NdxEntry at{bytes};
    bytes.replace(at.RecNo(1), 4, bytes.substr(at.RecNo(0), 4));
}

// The production index holds "bravo" once, as the key of record 4 in BYNAME.
void RenameBravoInTheTag(std::string& bytes) {
    const size_t at = bytes.find("bravo");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find("bravo", at + 1), std::string::npos);
    bytes.replace(at, 5, "zzzzz");
}

class DbftoolIndexDamage : public DbftoolIndex, public ::testing::WithParamInterface<DamageCase> {};

}  // namespace

TEST_P(DbftoolIndexDamage, CheckNamesTheDamageAndReindexRepairsIt) {
    const DamageCase& c = GetParam();
    MakeThreeIndexes();
    const std::string path = folder.File(c.File);
    std::string bytes = ReadFile(path);
    c.Damage(bytes);
    WriteFile(path, bytes);
    // In the test's folder, so that the single index's label is "q.ndx".
    const std::string dir = folder.Path().string();
    const RunResult damaged = RunToolInFolder(dir, {"index", "check", "t.dbf", "--ndx", "q.ndx"});
    EXPECT_EQ(damaged.ExitCode, 1);
    EXPECT_EQ(damaged.Err, "1 of 3 indexes damaged; reindex rebuilds them.\n");
    bool named = false;
    for (size_t start = 0; start < damaged.Out.size();) {
        const size_t end = damaged.Out.find('\n', start);
        const std::string line = damaged.Out.substr(start, end - start);
        start = end + 1;
        if (line.ends_with(": ok, 4 entries")) continue;
        EXPECT_EQ(line.rfind(std::string(c.Label) + ": ", 0), 0u) << line;
        named = named || line.find(c.Problem) != std::string::npos;
    }
    EXPECT_TRUE(named) << damaged.Out;
    const RunResult rebuilt = RunToolInFolder(dir, {"reindex", "t.dbf", "--ndx", "q.ndx"});
    ASSERT_EQ(rebuilt.ExitCode, 0) << rebuilt.Err;
    const RunResult checked = RunToolInFolder(dir, {"index", "check", "t.dbf", "--ndx", "q.ndx"});
    EXPECT_EQ(checked.ExitCode, 0) << checked.Err;
    EXPECT_EQ(checked.Out, "BYNAME: ok, 4 entries\nBYQTY: ok, 4 entries\nq.ndx: ok, 4 entries\n");
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DbftoolIndexDamage,
    ::testing::Values(DamageCase{"NdxKeysSwapped", "q.ndx", SwapFirstTwoKeys, "q.ndx", "no longer gives"},
                      DamageCase{"NdxRecordNumberOverwritten", "q.ndx", FirstRecordNumberIntoSecond, "q.ndx",
                                 "is filed more than once"},
                      DamageCase{"MdxKeyOverwritten", "t.mdx", RenameBravoInTheTag, "BYNAME",
                                 "record 4 is filed under a key its expression no longer gives"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A production index whose tag table points outside the file cannot be opened
// at all: dump still reads the table, check names the damage and the way out,
// commands that change the table are refused, and the file is never written.
TEST_F(DbftoolIndex, AnUnreadableProductionIndexIsReportedAndLeftAlone) {
    MakeThreeIndexes();
    const std::string mdx = folder.File("t.mdx");
    std::string bytes = ReadFile(mdx);
    bytes[544] = bytes[545] = '\xFF';  // the first tag's header block
    WriteFile(mdx, bytes);

    EXPECT_EQ(JsonLines(Run({"dump", table})).size(), 4u);
    const RunResult checked = RunTool({"index", "check", table, "--ndx", ndx});
    EXPECT_EQ(checked.ExitCode, 1);
    EXPECT_EQ(checked.Out, "Index file \"" + mdx + "\" is damaged: tag header outside the file.\n" + ndx +
                               ": ok, 4 entries\n");
    EXPECT_EQ(checked.Err, "The production index cannot be read; remove it and create its tags again.\n");
    const RunResult appended = RunTool({"append", table, "--csv", "/dev/null"});
    EXPECT_EQ(appended.ExitCode, 1);
    EXPECT_NE(appended.Err.find("is damaged"), std::string::npos) << appended.Err;
    EXPECT_EQ(ReadFile(mdx), bytes);
}

// --- a peer ---------------------------------------------------------------------------

TEST_F(DbftoolIndex, XBaseWalksASingleIndexTheToolMadeInKeyOrder) {
    if (RunProgram(DBFTOOL_PEER_PERL, {"-MXBase::Index", "-e", "1"}).ExitCode != 0)
        GTEST_SKIP() << "Perl's XBase::Index is not installed";
    Run({"delete", table, "3"});  // XBase leaves deleted records out of its walk
    struct Order {
        std::vector<std::string> Options;
        std::vector<std::string> Names;
    };
    const std::vector<Order> orders{{{"NAME"}, {"alpha", "bravo", "delta"}},
                                    {{"QTY", "--descending"}, {"delta", "bravo", "alpha"}}};
    for (const Order& order : orders) {
        SCOPED_TRACE(order.Options.front());
        const std::string file = folder.File("o" + order.Options.front() + ".ndx");
        std::vector<std::string> arguments{"index", "create", table, "--ndx", file};
        arguments.insert(arguments.end(), order.Options.begin(), order.Options.end());
        Run(arguments);
        const RunResult walked = RunPerlPeer("xbase_index_order.pl", {table, file, "NAME"});
        ASSERT_EQ(walked.ExitCode, 0) << walked.Err;
        std::vector<std::string> names;
        for (const Json& name : JsonLines(walked.Out)) names.push_back(name.get<std::string>());
        EXPECT_EQ(names, order.Names);
    }
}
