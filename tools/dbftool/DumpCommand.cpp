/*
 * Prints table records as JSON Lines. RunDump opens the table read-only, sets the filter, and then
 * walks either in physical order or through an index key range. RunSeek walks the records a key
 * search reaches. Each visited record goes through CurrentRecord to one line, and the stream is
 * flushed at the end.
 */
#include "DumpCommand.h"

#include "EvalCommand.h"
#include "ExpressionError.h"
#include "JsonOutput.h"
#include "KeyOrder.h"
#include "TableAccess.h"

#include "dbf/table.h"
#include "records/JsonValues.h"

namespace dbftool {

nlohmann::ordered_json CurrentRecord(dbf::TTable& table, bool withDeleted) {
    nlohmann::ordered_json record;
    // This reads whatever record the table is positioned on, so callers position it first. The
    // keys keep this insertion order because the object is ordered_json.
    record["_recno"] = table.PhysicalRecNo();
    if (withDeleted) record["_deleted"] = table.IsDeleted();
    for (int i = 0; i < table.FieldCount(); ++i) {
        const ds::TField& field = table.Fields()[i];
        record[field.FieldName()] = records::FieldToJson(field);
    }
    return record;
}

void RunDump(const std::string& tablePath, bool withDeleted, const TExpressionRequest& filter,
             const TKeyRequest& keys, std::ostream& out) {
    std::unique_ptr<dbf::TTable> table = OpenTable(tablePath, TAccess::ReadOnly, withDeleted);
    // The filter is compiled before any walk starts, so an expression error stops the command
    // before a line is written.
    CompileOrExplain(filter.Text, [&] {
        table->SetFilterOptions(FilterOptionsOf(filter));
        table->SetFilter(filter.Text);
    });
    table->SetFiltered(true);
    const auto print = [&] { WriteJsonLine(CurrentRecord(*table, withDeleted), out); };
    if (keys.Index.empty()) {
        for (table->First(); !table->Eof(); table->Next()) print();
    } else {
        WalkKeyRange(*table, keys, print);
    }
    out.flush();
}

void RunSeek(const std::string& tablePath, const TKeyRequest& keys, std::ostream& out) {
    std::unique_ptr<dbf::TTable> table = OpenTable(tablePath, TAccess::ReadOnly, false);
    WalkSeek(*table, keys, [&] { WriteJsonLine(CurrentRecord(*table, false), out); });
    out.flush();
}

}  // namespace dbftool
