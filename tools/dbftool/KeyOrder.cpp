#include "KeyOrder.h"

#include "IndexAccess.h"
#include "TableAccess.h"

#include "dbf/index_file.h"
#include "dbf/table.h"

namespace dbftool {

namespace {

// The table walks in the order of the index of that name from now on.
void SelectKeyOrder(dbf::TTable& table, const std::string& name) {
    if (IsSingleIndexName(name)) {
        OpenSingleIndexes(table, {name});
        table.SetIndexName(AbsoluteTablePath(name));
        return;
    }
    table.SetIndexName(ProductionTag(table, name).TagName);
}

// Keys go to the engine as the text typed: it reads them as the index's kind
// of key (a number, or a YYYY-MM-DD date, for a numeric index, whose dates
// are day numbers) and refuses with its own message what does not fit.
ds::TVariant KeyOf(const std::string& text) { return ds::TVariant(text); }

void VisitToEnd(dbf::TTable& table, const std::function<void()>& visit) {
    for (; !table.Eof(); table.Next()) visit();
}

// Without a high bound: from the first key at or after low.
void WalkFrom(dbf::TTable& table, const ds::TVariant& low, const std::function<void()>& visit) {
    if (table.SearchKey(low, dbf::stGreaterEqual)) VisitToEnd(table, visit);
}

// Without a low bound: from the first record up to the first one whose key
// lies above high.
void WalkTo(dbf::TTable& table, const ds::TVariant& high, const std::function<void()>& visit) {
    const int stop = table.SearchKey(high, dbf::stGreater) ? table.PhysicalRecNo() : 0;
    for (table.First(); !table.Eof() && table.PhysicalRecNo() != stop; table.Next()) visit();
}

void WalkBetween(dbf::TTable& table, const ds::TVariant& low, const ds::TVariant& high,
                 const std::function<void()>& visit) {
    table.SetRange(low, high);
    table.First();
    VisitToEnd(table, visit);
}

}  // namespace

void WalkKeyRange(dbf::TTable& table, const TKeyRequest& keys, const std::function<void()>& visit) {
    SelectKeyOrder(table, keys.Index);
    if (keys.From && keys.To) {
        WalkBetween(table, KeyOf(*keys.From), KeyOf(*keys.To), visit);
    } else if (keys.From) {
        WalkFrom(table, KeyOf(*keys.From), visit);
    } else if (keys.To) {
        WalkTo(table, KeyOf(*keys.To), visit);
    } else {
        table.First();
        VisitToEnd(table, visit);
    }
}

void WalkSeek(dbf::TTable& table, const TKeyRequest& keys, const std::function<void()>& visit) {
    SelectKeyOrder(table, keys.Index);
    const ds::TVariant key = KeyOf(keys.Key.value_or(std::string()));
    if (keys.Nearest) WalkFrom(table, key, visit);
    else WalkBetween(table, key, key, visit);
}

}  // namespace dbftool
