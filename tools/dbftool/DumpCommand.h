// dbftool dump: every record the walk visits as one JSON object per line:
// "_recno" (the physical record number), "_deleted" when deleted records are
// asked for (they are then visited too), then each field by its name in file
// order, shaped by JsonValues. With a filter expression only the records it
// selects are visited; it is compiled as the table's filter with the filter
// options asked for, and a compile error fails the command before any output.
// With an index (--index) the records come in its key order, limited to the
// keys from --from to --to (KeyOrder.h). seek prints the records a key
// search through an index reaches, in the same form.
#pragma once

#include "CommandLine.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace dbf {
class TTable;
}

namespace dbftool {

nlohmann::ordered_json CurrentRecord(dbf::TTable& table, bool withDeleted);
void RunDump(const std::string& tablePath, bool withDeleted, const TExpressionRequest& filter,
             const TKeyRequest& keys, std::ostream& out);
void RunSeek(const std::string& tablePath, const TKeyRequest& keys, std::ostream& out);

}  // namespace dbftool
