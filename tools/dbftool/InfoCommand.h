// dbftool info: the header facts, fields and indexes of a table as one JSON
// object (keys in this order): file, version (the version byte), dialect,
// level, records (from the file size, deleted records included), headerSize,
// recordSize, date (of the header's last write), languageId, languageName,
// codePage (the one the table's text is converted from), memo ({file,
// blockSize}, or null for a table without memo fields; blockSize 0 when the
// memo file is missing), fields ({name, type letter, size, decimals} in file
// order) and indexes (the objects of index list: the production index's
// tags, then the single index files given with --ndx).
#pragma once

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace dbf {
class TTable;
}

namespace dbftool {

// ndxFiles: the single index files opened on the table before.
nlohmann::ordered_json TableInfo(dbf::TTable& table, const std::vector<std::string>& ndxFiles = {});
void RunInfo(const std::string& tablePath, const std::vector<std::string>& ndxFiles, std::ostream& out);

// "dBASE III", "dBASE IV", "dBASE 7" or "FoxPro" for levels 3, 4, 7 and 25.
std::string DialectName(int level);

}  // namespace dbftool
