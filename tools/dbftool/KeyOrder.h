// Walking a table in the order of one of its indexes, for dump --index and
// seek: the index named on the command line selected as the table's order,
// and the records a key range or a key search reaches, in key order.
//
// Contract: the table is open and shows the records the command wants
// (filter, deleted records). NAME is a tag of the production index (any
// case) or, with the .ndx extension, a single index file taken from the
// working folder and opened for the command. Keys are typed as the index's
// keys are: any text for a character index, a number for a numeric one, a
// date as YYYY-MM-DD for a date index and for one over DTOS(date field). Failures before the first record are
// exceptions with the engine's message (ETableError: a key of another type,
// a key longer than the index's, a low bound above the high one) or the
// tool's (TToolError: a tag the production index does not have).
#pragma once

#include "CommandLine.h"

#include <functional>

namespace dbf {
class TTable;
}

namespace dbftool {

// Calls visit on every record from the first key at or after From (the
// first record without From) to the last key at or before To (the last
// record without To), the table positioned on it.
void WalkKeyRange(dbf::TTable& table, const TKeyRequest& keys, const std::function<void()>& visit);

// Calls visit on every record whose key equals Key (a character key shorter
// than the index's is blank-padded, so "A" finds "A" but not "AB"), or with
// Nearest on every record from the first key at or after Key to the end.
void WalkSeek(dbf::TTable& table, const TKeyRequest& keys, const std::function<void()>& visit);

}  // namespace dbftool
