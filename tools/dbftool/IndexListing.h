// dbftool index list, and the "indexes" of info: every open index of a table
// as one JSON object, keys in this order: file (the index file's name,
// without its folder), tag (the tag's name; null for a single index file),
// expression (the key expression as the file holds it), keyType
// ("character", "numeric" or "date"; the header's type letter for any
// other), unique (only the first record of each key is filed), distinct (a
// second record of a key is refused) and descending. The production index's
// tags come first in tag order, then the single index files given with
// --ndx in the order given. The table is opened read-only.
#pragma once

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace dbf {
class TTable;
}

namespace dbftool {

struct TIndexEntry;

nlohmann::ordered_json IndexObject(const TIndexEntry& entry);

// The objects of every index of the open table and of the single index files
// ndxFiles, opened before.
nlohmann::ordered_json IndexObjects(dbf::TTable& table, const std::vector<std::string>& ndxFiles);

// One object per line (JSON Lines).
void RunIndexList(const std::string& tablePath, const std::vector<std::string>& ndxFiles, std::ostream& out);

}  // namespace dbftool
