// dbftool index check: the engine's independent index checker
// (dbf/index_check.h) run on every tag of the production index, or on the
// one tag named, and on each single index file given with --ndx. Per index
// it prints either "LABEL: ok, N entries" or one line per problem,
// "LABEL: <problem>", where LABEL is the tag's name or the single index file
// as given. When anything is wrong the command fails (status 1) after the
// report, with a one-line summary on standard error. The table is opened
// read-only: the check changes nothing.
#pragma once

#include "CommandLine.h"

#include <ostream>
#include <string>

namespace dbftool {

void RunIndexCheck(const std::string& tablePath, const TIndexRequest& request, std::ostream& out);

}  // namespace dbftool
