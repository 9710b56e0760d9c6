/*
 * Wraps dbftool runs made through RunTool and RunToolWithInput into helpers that assert a zero
 * exit status and an empty standard error, and parse dump and info output as JSON lines.
 * InPeerOrder reshapes a dump --deleted into the order peer readers list records.
 * ExpectSameRecords then compares two such lists field by field, with a relative tolerance on
 * numbers.
 */
#include "DbftoolTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace dbftool_test {

void CreateTable(const std::string& table, int level, const std::vector<std::string>& fieldsAndOptions) {
    std::vector<std::string> arguments{"create", table, "--level", std::to_string(level)};
    arguments.insert(arguments.end(), fieldsAndOptions.begin(), fieldsAndOptions.end());
    const RunResult result = RunTool(arguments);
    // ASSERT_EQ returns from this void helper on failure, so a failed run reports its standard
    // error once and skips the later checks.
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
}

void AppendLines(const std::string& table, const std::string& jsonLines) {
    const RunResult result = RunToolWithInput({"append", table}, jsonLines);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    // A successful append prints nothing, so any output here counts as a failure.
    EXPECT_EQ(result.Out, "");
}

std::vector<Json> Dump(const std::string& table, bool withDeleted) {
    std::vector<std::string> arguments{"dump", table};
    if (withDeleted) arguments.push_back("--deleted");
    const RunResult result = RunTool(arguments);
    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void; after a failure the output is still parsed and returned.
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    return JsonLines(result.Out);
}

Json Info(const std::string& table) {
    const RunResult result = RunTool({"info", table});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    const std::vector<Json> lines = JsonLines(result.Out);
    EXPECT_EQ(lines.size(), 1u) << result.Out;
    // An empty Json is returned when nothing was printed, so callers never read from an empty
    // vector; with several lines only the first is returned.
    return lines.empty() ? Json() : lines.front();
}

std::vector<Json> InPeerOrder(const std::vector<Json>& dumpWithDeleted) {
    std::vector<Json> ordered;
    // Two passes over the dump, live records first and then deleted ones, each in dump order: [1
    // deleted, 2 live, 3 deleted] becomes [2, 1, 3]. A record without a boolean "_deleted" makes
    // at() or get() throw.
    for (const bool deleted : {false, true}) {
        for (const Json& record : dumpWithDeleted) {
            if (record.at("_deleted").get<bool>() != deleted) continue;
            Json shaped = record;
            // "_recno" is removed while "_deleted" is kept, so the key lists can match the peers'
            // records.
            shaped.erase("_recno");
            ordered.push_back(std::move(shaped));
        }
    }
    return ordered;
}

namespace {

bool SameValue(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        // Any two JSON numbers are compared as doubles, so integer 1 equals 1.0. For 100.0 against
        // 100.0000000001 the gap 1e-10 is within 1e-9*100, so they count as the same. The exact
        // test first also covers equal infinities.
        return x == y || std::fabs(x - y) <= 1e-9 * std::max(std::fabs(x), std::fabs(y));
    }
    // Everything that is not a pair of numbers is compared exactly, so a number never equals a
    // string.
    return a == b;
}

}  // namespace

void ExpectSameRecords(const std::vector<Json>& ours, const std::vector<Json>& peers, const std::string& context) {
    // Records are paired by index, so a count mismatch ends the check.
    ASSERT_EQ(ours.size(), peers.size()) << context;
    for (size_t i = 0; i < ours.size(); ++i) {
        const Json& a = ours[i];
        const Json& b = peers[i];
        std::vector<std::string> keysA, keysB;
        for (const auto& item : a.items()) keysA.push_back(item.key());
        for (const auto& item : b.items()) keysB.push_back(item.key());
        // ordered_json keeps keys in insertion order, so the same fields in another order fail
        // here and stop the comparison.
        ASSERT_EQ(keysA, keysB) << context << ", record " << i;
        for (const std::string& key : keysA)
            EXPECT_TRUE(SameValue(a.at(key), b.at(key)))
                << context << ", record " << i << ", field " << key << ": dbftool " << a.at(key).dump()
                << ", peer " << b.at(key).dump();
    }
}

std::string EncodingOf(const std::string& table) {
    const Json info = Info(table);
    // A missing "codePage" yields "cp0".
    return "cp" + std::to_string(info.value("codePage", 0));
}

std::string Expanded(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values)
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

long long FileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // The error_code overload does not throw; a missing file or any other failure gives -1.
    return error ? -1 : static_cast<long long>(size);
}

}  // namespace dbftool_test
