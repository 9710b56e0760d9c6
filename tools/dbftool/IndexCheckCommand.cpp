/*
 * Runs the engine's index checker on a read-only table, reports on each index, and fails after the
 * report if anything was wrong. For each entry, CheckOne prints the problems found. Only for a
 * sound tag does it count entries by walking that tag while it is selected. When the production
 * index cannot be read, only the single index files are checked, and the command still fails once
 * they are reported.
 */
#include "IndexCheckCommand.h"

#include "IndexAccess.h"
#include "TableAccess.h"
#include "ToolError.h"

#include "dbf/index_check.h"
#include "dbf/index_file.h"
#include "dbf/table.h"

namespace dbftool {

namespace {

// Only for a tag the checker found sound: a damaged tree may not be walked.
int EntryCount(const TIndexEntry& entry) {
    int count = 0;
    // ForEachEntry walks the selected tag, so WithTagSelected selects entry.Tag first and puts the
    // previous selection back afterwards.
    WithTagSelected(entry, [&] { entry.File->ForEachEntry([&](const uint8_t*, int32_t) { ++count; }); });
    return count;
}

std::vector<TIndexEntry> IndexesToCheck(dbf::TTable& table, const TIndexRequest& request) {
    // Without a tag, every index is checked. With a tag, only that production tag is checked, plus
    // every --ndx file.
    if (request.Tag.empty()) return AllIndexes(table, request.NdxFiles);
    std::vector<TIndexEntry> entries{ProductionTag(table, request.Tag)};
    for (TIndexEntry& entry : SingleIndexes(table, request.NdxFiles)) entries.push_back(std::move(entry));
    return entries;
}

// Prints the entry's report; answers whether it is sound.
bool CheckOne(dbf::TTable& table, const TIndexEntry& entry, std::ostream& out) {
    const std::vector<std::string> problems = dbf::CheckIndexTag(*table.TableFile(), *entry.File, entry.Tag);
    for (const std::string& problem : problems) out << entry.Label << ": " << problem << '\n';
    if (!problems.empty()) return false;
    const int count = EntryCount(entry);
    // The singular form is used only for exactly one: "ok, 1 entry", but "ok, 0 entries".
    out << entry.Label << ": ok, " << count << (count == 1 ? " entry" : " entries") << '\n';
    return true;
}

}  // namespace

void RunIndexCheck(const std::string& tablePath, const TIndexRequest& request, std::ostream& out) {
    std::unique_ptr<dbf::TTable> table = OpenTable(tablePath, TAccess::ReadOnly, false);
    OpenSingleIndexes(*table, request.NdxFiles);
    // A production index too damaged to open is left closed by a read-only open.
    const std::string& unreadable = table->TableFile()->ProductionIndexProblem();
    if (!unreadable.empty()) out << unreadable << '\n';
    const std::vector<TIndexEntry> entries =
        unreadable.empty() ? IndexesToCheck(*table, request) : SingleIndexes(*table, request.NdxFiles);
    // With an unreadable production index the command does not stop here even when there are no
    // entries, so it still fails below.
    if (entries.empty() && unreadable.empty()) {
        out << "The table has no index to check.\n";
        return;
    }
    size_t damaged = 0;
    for (const TIndexEntry& entry : entries)
        if (!CheckOne(*table, entry, out)) ++damaged;
    // The stream is flushed before any throw, so the whole report is out before the error summary.
    out.flush();
    if (!unreadable.empty())
        throw TToolError("The production index cannot be read; remove it and create its tags again.");
    if (damaged > 0)
        throw TToolError(std::to_string(damaged) + " of " + std::to_string(entries.size()) +
                         " indexes damaged; reindex rebuilds them.");
}

}  // namespace dbftool
