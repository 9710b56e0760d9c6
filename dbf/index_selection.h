// TSelectionKeeper: selects tags of an index file freely for a scope and
// selects the tag that was selected before again when the scope ends, on an
// exception too.
#pragma once

#include "dbf/index_file.h"

namespace dbf {

class TSelectionKeeper {
public:
    explicit TSelectionKeeper(TIndexFile& file) : FFile(file), FPrevious(file.SelectedIndex()) {}
    ~TSelectionKeeper() { FFile.SelectIndexVars(FPrevious); }
    TSelectionKeeper(const TSelectionKeeper&) = delete;
    TSelectionKeeper& operator=(const TSelectionKeeper&) = delete;

private:
    TIndexFile& FFile;
    int FPrevious;
};

}  // namespace dbf
