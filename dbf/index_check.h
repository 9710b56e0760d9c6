// CheckIndexTag / CheckIndexFile: an independent soundness check of index
// trees. It reads the nodes of a tag straight from the index file with its
// own bounded walk (none of the maintenance paths) and compares the leaves
// with the records of the table.
//
// What a tag must satisfy:
// - every node block lies inside the file, after the index header, and is
//   reached once (no cycle, no shared child); the walk never goes deeper
//   than any real tree;
// - every entry count fits its node; all leaves lie at one depth; each inner
//   key equals the last key of its child;
// - leaf keys ascend under the tag's collation and descending flag (strictly
//   for unique and distinct tags);
// - every leaf entry names an existing record and holds the key the tag's
//   expression gives for that record now;
// - a normal tag holds every record once; a unique tag holds each key value
//   of the table once; a distinct tag holds every record that is not deleted
//   once and no deleted record.
//
// Contract: the index file is open; the selected tag is restored afterwards.
// Problems are answered as readable lines (empty = sound); nothing is raised
// for a damaged tree and nothing reads outside a node.
#pragma once

#include <string>
#include <vector>

namespace dbf {

class TIndexFile;
class TTableFile;

// Checks tag number tag (0 for a single index) of index against table.
std::vector<std::string> CheckIndexTag(TTableFile& table, TIndexFile& index, int tag);

// Checks every tag of index; each problem starts with "Tag NAME: ".
std::vector<std::string> CheckIndexFile(TTableFile& table, TIndexFile& index);

}  // namespace dbf
