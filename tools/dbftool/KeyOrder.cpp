#include "KeyOrder.h"

#include "IndexAccess.h"
#include "TableAccess.h"

#include "dbf/index_def.h"
#include "dbf/index_file.h"
#include "dbf/table.h"

#include <cctype>

namespace dbftool {

namespace {

// The table walks in the order of the index of that name from now on; the
// answer is its file, with the index's tag selected.
const dbf::TIndexFile& SelectKeyOrder(dbf::TTable& table, const std::string& name) {
    if (IsSingleIndexName(name)) {
        OpenSingleIndexes(table, {name});
        table.SetIndexName(AbsoluteTablePath(name));
        return *SingleIndexes(table, {name}).front().File;
    }
    const TIndexEntry tag = ProductionTag(table, name);
    table.SetIndexName(tag.TagName);
    return *tag.File;
}

bool IsDashedDate(const std::string& text) {
    if (text.size() != 10) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if ((i == 4 || i == 7) ? text[i] != '-' : !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// Whether the index keys the records by DTOS of one of their date fields.
bool KeysByDateText(const dbf::TTable& table, const dbf::TIndexFile& index) {
    std::string expression = dbf::NormalizedIndexText(index.Expression());
    std::erase(expression, ' ');
    if (!expression.starts_with("DTOS(") || !expression.ends_with(")")) return false;
    const ds::TField* field = table.FindField(expression.substr(5, expression.size() - 6));
    return field != nullptr && field->DataType() == ds::ftDate;
}

// Keys go to the engine as the text typed: it reads them as the index's kind
// of key (a number, or a YYYY-MM-DD date, for a numeric index) and refuses
// with its own message what does not fit. The engine's own date indexes key
// by DTOS(field), the text YYYYMMDD; the tool takes YYYY-MM-DD for them too,
// as it writes every other date.
ds::TVariant KeyOf(const dbf::TTable& table, const dbf::TIndexFile& index, const std::string& text) {
    if (IsDashedDate(text) && KeysByDateText(table, index))
        return ds::TVariant(text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2));
    return ds::TVariant(text);
}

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
    const dbf::TIndexFile& index = SelectKeyOrder(table, keys.Index);
    if (keys.From && keys.To) {
        WalkBetween(table, KeyOf(table, index, *keys.From), KeyOf(table, index, *keys.To), visit);
    } else if (keys.From) {
        WalkFrom(table, KeyOf(table, index, *keys.From), visit);
    } else if (keys.To) {
        WalkTo(table, KeyOf(table, index, *keys.To), visit);
    } else {
        table.First();
        VisitToEnd(table, visit);
    }
}

void WalkSeek(dbf::TTable& table, const TKeyRequest& keys, const std::function<void()>& visit) {
    const dbf::TIndexFile& index = SelectKeyOrder(table, keys.Index);
    const ds::TVariant key = KeyOf(table, index, keys.Key.value_or(std::string()));
    if (keys.Nearest) WalkFrom(table, key, visit);
    else WalkBetween(table, key, key, visit);
}

}  // namespace dbftool
