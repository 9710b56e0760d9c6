// dbftool's command line: what it refuses as a usage error (status 2, the
// reason and the usage on standard error, nothing on standard output) and
// its help (status 0, the usage on standard output).
#include "ToolRunner.h"

#include <gtest/gtest.h>

using namespace dbftool_test;

namespace {

// A usage error must exit with status 2, print nothing on standard output, and include the usage
// line somewhere in standard error.
void ExpectUsageError(const std::vector<std::string>& arguments) {
    const RunResult result = RunTool(arguments);
    EXPECT_EQ(result.ExitCode, 2) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err.find("Usage: dbftool COMMAND TABLE"), std::string::npos) << result.Err;
}

}  // namespace

TEST(DbftoolUsage, NoArgumentsIsAUsageError) { ExpectUsageError({}); }

TEST(DbftoolUsage, UnknownCommandIsAUsageError) { ExpectUsageError({"frobnicate", "t.dbf"}); }

TEST(DbftoolUsage, MissingTableIsAUsageError) {
    // Each of these commands requires TABLE, so the command name alone is refused.
    for (const char* command : {"info", "dump", "append", "pack", "zap"}) ExpectUsageError({command});
}

TEST(DbftoolUsage, ExtraArgumentsAreAUsageError) {
    ExpectUsageError({"info", "a.dbf", "b.dbf"});
    // Neither info nor pack takes a positional argument after TABLE.
    ExpectUsageError({"pack", "a.dbf", "1"});
}

TEST(DbftoolUsage, UnknownOptionIsAUsageError) { ExpectUsageError({"dump", "t.dbf", "--all"}); }

TEST(DbftoolUsage, CreateNeedsALevelOfTheFourDialects) {
    TempFolder folder;
    // Three cases: no --level, a level outside the allowed set, and a level that is not a number.
    ExpectUsageError({"create", folder.File("t.dbf"), "NAME:C:10"});
    ExpectUsageError({"create", folder.File("t.dbf"), "--level", "5", "NAME:C:10"});
    ExpectUsageError({"create", folder.File("t.dbf"), "--level", "four", "NAME:C:10"});
    // The table file must not exist afterwards, which shows a refused create writes nothing.
    EXPECT_FALSE(std::filesystem::exists(folder.File("t.dbf")));
}

TEST(DbftoolUsage, CreateNeedsFields) {
    TempFolder folder;
    ExpectUsageError({"create", folder.File("t.dbf"), "--level", "4"});
    EXPECT_FALSE(std::filesystem::exists(folder.File("t.dbf")));
}

TEST(DbftoolUsage, MalformedFieldArgumentsAreUsageErrors) {
    TempFolder folder;
    // Each malformed spec sits beside the valid "OK:C:5", so only the malformed one can cause the
    // refusal.
    for (const char* field : {"NAME", "NAME:", ":C:10", "NAME:CC:10", "NAME:C:ten", "NAME:N:5:x", "NAME:N:5:2:1",
                              "NAME:C:-3"})
        ExpectUsageError({"create", folder.File("t.dbf"), "--level", "4", "OK:C:5", field});
    EXPECT_FALSE(std::filesystem::exists(folder.File("t.dbf")));
}

TEST(DbftoolUsage, LanguageIdMustBeAByte) {
    TempFolder folder;
    // "0x100" is hex 256, one past the byte range; the empty string is refused too.
    for (const char* lang : {"256", "-1", "0x100", "german", ""})
        ExpectUsageError({"create", folder.File("t.dbf"), "--level", "4", "--lang", lang, "NAME:C:10"});
    EXPECT_FALSE(std::filesystem::exists(folder.File("t.dbf")));
}

TEST(DbftoolUsage, RecordNumbersArePositiveNumbers) {
    // delete without any record number.
    ExpectUsageError({"delete", "t.dbf"});
    ExpectUsageError({"delete", "t.dbf", "0"});
    ExpectUsageError({"recall", "t.dbf", "-2"});
    ExpectUsageError({"delete", "t.dbf", "one"});
    // update needs exactly one RECNO and one JSON, so a missing JSON, a non-numeric RECNO and an
    // extra JSON are all refused.
    ExpectUsageError({"update", "t.dbf", "1"});
    ExpectUsageError({"update", "t.dbf", "x", "{}"});
    ExpectUsageError({"update", "t.dbf", "1", "{}", "{}"});
}

TEST(DbftoolUsage, IndexCommandLinesOutOfShapeAreUsageErrors) {
    TempFolder folder;
    const std::string table = folder.File("t.dbf");
    const std::vector<std::vector<std::string>> lines{
        {"index"},
        {"index", "list"},
        {"index", "rebuild", table},
        {"index", "create", table, "BYNAME"},                                  // no expression
        {"index", "create", table, "BYNAME", "NAME", "QTY"},
        {"index", "create", table, "--ndx", "q.ndx", "BYNAME", "NAME"},        // a tag beside --ndx
        {"index", "create", table, "--ndx", "q.ndx", "--ndx", "r.ndx", "NAME"},
        {"index", "create", table, "BYNAME", "NAME", "--unique", "--distinct"},
        {"index", "create", table, "--ndx", "q", "NAME"},                      // not a .ndx name
        {"index", "list", table, "--ndx", "q.mdx"},
        {"index", "list", table, "--ndx"},
        {"index", "drop", table},
        {"index", "drop", table, "A", "B"},
        {"index", "check", table, "A", "B"},
        {"reindex"},
        {"reindex", table, "extra"},
        {"pack", table, "--ndx", "q.ndx"},
    };
    for (const auto& line : lines) {
        std::string joined;
        // The joined command line goes into SCOPED_TRACE so a failure names the invocation that
        // caused it.
        for (const std::string& argument : line) joined += argument + " ";
        SCOPED_TRACE(joined);
        ExpectUsageError(line);
    }
    // Only the path was used, so nothing may have been created.
    EXPECT_FALSE(std::filesystem::exists(table));
}

TEST(DbftoolUsage, HelpPrintsTheUsageAndSucceeds) {
    for (const char* flag : {"--help", "-h"}) {
        const RunResult result = RunTool({flag});
        EXPECT_EQ(result.ExitCode, 0);
        // rfind with position 0 returns 0 only when the output starts with the usage line.
        EXPECT_EQ(result.Out.rfind("Usage: dbftool COMMAND TABLE", 0), 0u) << result.Out;
        EXPECT_EQ(result.Err, "");
    }
}
