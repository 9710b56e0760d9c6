// dbftool's index commands refusing what they cannot do: each case fails
// with status 1 and one message on standard error (an expression error adds
// the expression marked at the word, as eval does), and leaves the table's
// indexes and the folder's files as they were.
#include "DbftoolTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using namespace dbftool_test;

namespace {

// One refused command. Name is used both as the instance's test name and by PrintTo.
struct IndexErrorCase {
    const char* Name;
    // {T}: the table with the tag BYNAME, {P}: one without index, {X}: a FoxPro table, {F}: the folder
    std::vector<std::string> Arguments;
    std::string Message;                 // the whole of standard error, with the same placeholders
};

// Lets gtest print a case by its Name rather than as the bytes of the struct.
void PrintTo(const IndexErrorCase& c, std::ostream* out) { *out << c.Name; }

// The names of the folder's direct entries as a set, so a comparison ignores their order and
// catches any file a failing command created or removed.
std::set<std::string> FolderFiles(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class DbftoolIndexErrors : public ::testing::TestWithParam<IndexErrorCase> {
protected:
    // t.dbf holds "alpha" in both records 2 and 3, which the distinct cases run into. p.dbf has no
    // index, and f.dbf, made with 25, is the FoxPro table. old.ndx has known contents so that a
    // refused create can be seen not to overwrite it.
    void SetUp() override {
        table = folder.File("t.dbf");
        CreateTable(table, 4, {"NAME:C:10", "QTY:N:5"});
        AppendLines(table, "{\"NAME\":\"delta\",\"QTY\":4}\n{\"NAME\":\"alpha\",\"QTY\":1}\n"
                           "{\"NAME\":\"alpha\",\"QTY\":2}\n");
        const RunResult tag = RunTool({"index", "create", table, "BYNAME", "NAME"});
        // A fatal failure here stops the test before its body, since every case relies on BYNAME
        // existing.
        ASSERT_EQ(tag.ExitCode, 0) << tag.Err;
        CreateTable(folder.File("p.dbf"), 3, {"NAME:C:10"});
        CreateTable(folder.File("f.dbf"), 25, {"NAME:C:10"});
        WriteFile(folder.File("old.ndx"), "not replaced");
        // The placeholders that Expanded replaces in both the arguments and the expected message,
        // so the cases can name paths in a folder that differs on each run.
        values = {{"{T}", table}, {"{P}", folder.File("p.dbf")}, {"{X}", folder.File("f.dbf")},
                  {"{F}", folder.Path().string()}};
    }

    std::string Listing() {
        const RunResult listed = RunTool({"index", "list", table});
        EXPECT_EQ(listed.ExitCode, 0) << listed.Err;
        return listed.Out;
    }

    TempFolder folder;
    std::string table;
    std::map<std::string, std::string> values;
};

}  // namespace

// The tag listing and the folder's file names are recorded before the command and compared after
// it. A final check that passes shows that BYNAME is still sound. On failure the check's output is
// printed, because check reports its findings on standard output.
TEST_P(DbftoolIndexErrors, FailsWithOneClearMessageAndChangesNothing) {
    const IndexErrorCase& c = GetParam();
    const std::string listed = Listing();
    const std::set<std::string> files = FolderFiles(folder.Path());
    std::vector<std::string> arguments;
    for (const std::string& argument : c.Arguments) arguments.push_back(Expanded(argument, values));
    const RunResult result = RunTool(arguments);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, Expanded(c.Message, values));
    EXPECT_EQ(Listing(), listed);
    EXPECT_EQ(FolderFiles(folder.Path()), files);
    EXPECT_EQ(ReadFile(folder.File("old.ndx")), "not replaced");
    const RunResult checked = RunTool({"index", "check", table});
    EXPECT_EQ(checked.ExitCode, 0) << checked.Out;
}

// The lambda makes each case's Name its test name, so the names must be unique and made only of
// letters and digits. The TagThere case shows that a tag name is compared in upper case, since
// byname meets BYNAME. In UnknownFieldInTheKey, six spaces put the caret under column 7 of
// UPPER(NMAE), which is the N of NMAE.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbftoolIndexErrors,
    ::testing::Values(
        IndexErrorCase{"MissingTable", {"index", "list", "{F}/none.dbf"}, "Open: file not found: \"{F}/none.dbf\".\n"},
        IndexErrorCase{"MissingTableToIndex",
                       {"index", "create", "{F}/none.dbf", "X", "NAME"},
                       "Open: file not found: \"{F}/none.dbf\".\n"},
        IndexErrorCase{"MissingSingleIndex",
                       {"index", "check", "{T}", "--ndx", "{F}/none.ndx"},
                       "Open: file not found: \"{F}/none.ndx\".\n"},
        IndexErrorCase{"UnknownTagToDrop", {"index", "drop", "{T}", "nope"}, "No tag nope in t.mdx; its tags are BYNAME.\n"},
        IndexErrorCase{"UnknownTagToCheck", {"index", "check", "{T}", "NOPE"}, "No tag NOPE in t.mdx; its tags are BYNAME.\n"},
        IndexErrorCase{"NoProductionIndex",
                       {"index", "drop", "{P}", "byname"},
                       "No tag byname: the table has no production index.\n"},
        IndexErrorCase{"UnknownFieldInTheKey",
                       {"index", "create", "{T}", "X", "UPPER(NMAE)"},
                       "Index based on unknown field \"NMAE\".\nUPPER(NMAE)\n      ^ position 7\n"},
        IndexErrorCase{"KeyOfNoIndexType",
                       {"index", "create", "{T}", "X", "QTY > 1"},
                       "Invalid index type: can only be string or float.\n"},
        IndexErrorCase{"DistinctTagOverEqualKeys",
                       {"index", "create", "{T}", "DNAME", "NAME", "--distinct"},
                       "Key violation. (Key already present in file). Index: DNAME Record=2 Key='alpha'.\n"},
        IndexErrorCase{"DistinctSingleIndexOverEqualKeys",
                       {"index", "create", "{T}", "--ndx", "{F}/d.ndx", "UPPER(NAME)", "--distinct"},
                       "Key violation. (Key already present in file). Index: {F}/d.ndx Record=2 Key='ALPHA'.\n"},
        IndexErrorCase{"TagThere", {"index", "create", "{T}", "byname", "QTY"},
                       "Tag BYNAME exists already; index drop removes it.\n"},
        IndexErrorCase{"SingleIndexFileThere",
                       {"index", "create", "{T}", "--ndx", "{F}/old.ndx", "NAME"},
                       "The index file {F}/old.ndx exists already.\n"},
        IndexErrorCase{"TagOfAFoxProTable",
                       {"index", "create", "{X}", "BYNAME", "NAME"},
                       "A FoxPro table has no production index; --ndx FILE makes a single index file.\n"},
        IndexErrorCase{"TagNameStartingWithADigit",
                       {"index", "create", "{T}", "1X", "NAME"},
                       "Not a tag name: \"1X\" (1 to 10 letters, digits or _, a letter first).\n"},
        IndexErrorCase{"TagNameTooLong",
                       {"index", "create", "{T}", "ELEVENCHARS", "NAME"},
                       "Not a tag name: \"ELEVENCHARS\" (1 to 10 letters, digits or _, a letter first).\n"}),
    [](const auto& info) { return std::string(info.param.Name); });
