/*
 * Builds the list of index entries that the index commands work on, pairing each open index file
 * with a tag number and a label. It also selects a tag for the length of a caller's visit.
 * OpenSingleIndexes opens the --ndx files into the table. SingleIndexes later finds those files
 * again by the same absolute path, so both must be given the same names.
 */
#include "IndexAccess.h"

#include "TableAccess.h"
#include "ToolError.h"

#include "dbf/index_file.h"
#include "dbf/table.h"

#include <cctype>
#include <filesystem>

namespace dbftool {

namespace {

std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string TagList(dbf::TIndexFile& mdx) {
    std::string list;
    // Joins the names with ", ". An index with no tags yields an empty string.
    for (const std::string& name : mdx.GetIndexNames()) list += (list.empty() ? "" : ", ") + name;
    return list;
}

}  // namespace

bool IsSingleIndexName(const std::string& name) {
    // A name of four characters or fewer, ".ndx" alone included, is never a single index name.
    // Both "a.NDX" and "a.ndx" are.
    if (name.size() <= 4) return false;
    return UpperCase(name.substr(name.size() - 4)) == ".NDX";
}

void OpenSingleIndexes(dbf::TTable& table, const std::vector<std::string>& ndxFiles) {
    for (const std::string& file : ndxFiles) table.OpenIndexFile(AbsoluteTablePath(file));
}

std::vector<TIndexEntry> ProductionTags(dbf::TTable& table) {
    std::vector<TIndexEntry> entries;
    dbf::TIndexFile* mdx = table.TableFile()->MdxFile();
    if (mdx == nullptr) return entries;
    const std::vector<std::string> names = mdx->GetIndexNames();
    // The tag number is the name's position in GetIndexNames. TagName and Label are both set to
    // that name.
    for (size_t tag = 0; tag < names.size(); ++tag)
        entries.push_back({mdx, static_cast<int>(tag), names[tag], names[tag]});
    return entries;
}

std::vector<TIndexEntry> SingleIndexes(dbf::TTable& table, const std::vector<std::string>& ndxFiles) {
    std::vector<TIndexEntry> entries;
    for (const std::string& file : ndxFiles) {
        // Opened under its absolute name, which the table file keeps upper-cased.
        dbf::TIndexFile* index = table.TableFile()->GetIndexByName(AbsoluteTablePath(file));
        if (index == nullptr) throw TToolError("The single index " + file + " could not be opened.");
        // A single index file is given tag 0. Its label keeps the file name as typed, not the
        // absolute path.
        entries.push_back({index, 0, std::string(), file});
    }
    return entries;
}

std::vector<TIndexEntry> AllIndexes(dbf::TTable& table, const std::vector<std::string>& ndxFiles) {
    std::vector<TIndexEntry> entries = ProductionTags(table);
    for (TIndexEntry& entry : SingleIndexes(table, ndxFiles)) entries.push_back(std::move(entry));
    return entries;
}

TIndexEntry ProductionTag(dbf::TTable& table, const std::string& tag) {
    dbf::TIndexFile* mdx = table.TableFile()->MdxFile();
    if (mdx == nullptr) throw TToolError("No tag " + tag + ": the table has no production index.");
    for (const TIndexEntry& entry : ProductionTags(table))
        if (entry.TagName == UpperCase(tag)) return entry;
    const std::string file = std::filesystem::path(mdx->FileName()).filename().string();
    throw TToolError("No tag " + tag + " in " + file + "; its tags are " + TagList(*mdx) + ".");
}

void WithTagSelected(const TIndexEntry& entry, const std::function<void()>& visit) {
    // The number read here is passed back to SelectIndexVars on both paths below. The catch-all
    // handler restores it for any exception type before rethrowing.
    const int selected = entry.File->SelectedIndex();
    entry.File->SelectIndexVars(entry.Tag);
    try {
        visit();
    } catch (...) {
        entry.File->SelectIndexVars(selected);
        throw;
    }
    entry.File->SelectIndexVars(selected);
}

}  // namespace dbftool
