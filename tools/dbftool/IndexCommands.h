// dbftool's commands that change indexes, each on a table opened shared that
// then asks for exclusive access (the engine refuses with its own message
// while another process holds the table):
// - index create: a new tag of the production index (made when missing) or,
//   with --ndx FILE, a new single index file, filled from every record. The
//   expression is compiled first as an index key is, and a compile error is
//   told the way eval tells it. A tag of that name or a file of that name
//   already there is refused rather than replaced; so is a tag name dBASE
//   cannot hold (1 to 10 letters, digits or "_", a letter first), and a tag
//   of a FoxPro table, which has no production index. A distinct
//   index over records with equal keys fails with the engine's key violation
//   and leaves no index behind.
// - index drop: removes a tag of the production index; with its last tag the
//   production index file goes too.
// - reindex: rebuilds every index of the table, and the single index files
//   given with --ndx, from the records.
#pragma once

#include "CommandLine.h"

#include <string>

namespace dbftool {

void RunIndexCreate(const std::string& tablePath, const TIndexRequest& request);
void RunIndexDrop(const std::string& tablePath, const TIndexRequest& request);
void RunReindex(const std::string& tablePath, const TIndexRequest& request);

}  // namespace dbftool
