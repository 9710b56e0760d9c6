// How the index commands reach a table's indexes: the single index files
// named on the command line opened beside the production index, and every
// open index as one entry per tag, in a fixed order: the production index's
// tags in tag order, then the single index files in the order given.
//
// Contract: the table is open. Single index paths are taken relative to the
// working folder, like table paths; a missing one fails with the engine's
// "file not found". A tag that the production index does not have (or a
// table without one) raises TToolError naming the tags there are.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dbf {
class TIndexFile;
class TTable;
}  // namespace dbf

namespace dbftool {

struct TIndexEntry {
    dbf::TIndexFile* File = nullptr;
    int Tag = 0;             // tag number in File; 0 in a single index
    std::string TagName;     // empty for a single index
    std::string Label;       // the tag name, or the single index file as given
};

// Whether the name is a single index file's (FILE.ndx, the extension in any
// case) rather than a tag's.
bool IsSingleIndexName(const std::string& name);

void OpenSingleIndexes(dbf::TTable& table, const std::vector<std::string>& ndxFiles);

// The production index's tags, then the single index files ndxFiles (opened before).
std::vector<TIndexEntry> ProductionTags(dbf::TTable& table);
std::vector<TIndexEntry> SingleIndexes(dbf::TTable& table, const std::vector<std::string>& ndxFiles);
std::vector<TIndexEntry> AllIndexes(dbf::TTable& table, const std::vector<std::string>& ndxFiles);

// The tag of the production index of that name, in any case.
TIndexEntry ProductionTag(dbf::TTable& table, const std::string& tag);

// Runs visit with the entry's tag selected in its file, and selects the tag
// selected before again afterwards, also when visit raises.
void WithTagSelected(const TIndexEntry& entry, const std::function<void()>& visit);

}  // namespace dbftool
