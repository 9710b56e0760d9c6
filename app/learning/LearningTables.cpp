/*
 * Opens or creates the learning tables, runs changes with exclusive access where the engine grants
 * it, and converts their date fields to and from QDate.
 */
#include "app/learning/LearningTables.h"

#include "dataset/DateTimeUtils.h"
#include "dbf/platform/files.h"
#include "dbf/table.h"

#include <stdexcept>

std::unique_ptr<dbf::TTable> OpenOrCreateTable(const QString& folder, const QString& name,
                                               void (*addFieldDefs)(ds::TFieldDefs&), const char* tag) {
    auto table = std::make_unique<dbf::TTable>();
    table->SetFilePath(folder.toStdString());
    table->SetTableName(name.toStdString());
    table->SetTableLevel(4);
    addFieldDefs(table->FieldDefs());
    // Checked before CreateTable, so only a table made here gets the tag added below; an existing
    // file is opened as found.
    const bool fresh = !dbf::platform::FileExists(table->TableFileName());
    if (fresh) table->CreateTable();
    table->Open();
    if (tag == nullptr) return table;
    if (fresh) table->AddIndex(tag, tag, 0);
    // Fresh and existing tables alike are put in the tag's order.
    table->SetIndexName(tag);
    return table;
}

void WhileExclusive(dbf::TTable& table, const std::function<void()>& change) {
    table.TryExclusive();
    try {
        change();
    } catch (...) {
        // EndExclusive runs on both the throwing and the normal path, and the exception is passed
        // on unchanged.
        table.EndExclusive();
        throw;
    }
    table.EndExclusive();
}

void RequireExclusive(std::initializer_list<const dbf::TTable*> tables) {
    for (const dbf::TTable* table : tables)
        if (!table->Exclusive())
            throw std::runtime_error("Der Lernstand ist in einem anderen Programm geöffnet. Schließen Sie es und "
                                     "versuchen Sie es noch einmal.");
}

ds::TVariant DateValue(QDate date) {
    return ds::TVariant::DateTime(*ds::TryEncodeDate(date.year(), date.month(), date.day()));
}

QDate DateOf(const ds::TField& field) {
    // An empty field gives a default-constructed, invalid QDate instead of decoding a null.
    if (field.IsNull()) return {};
    const ds::TDateParts parts = ds::DecodeDate(field.AsDateTime());
    return QDate(parts.Year, parts.Month, parts.Day);
}

void SetDate(ds::TField& field, QDate date) { field.SetAsDateTime(*ds::TryEncodeDate(date.year(), date.month(), date.day())); }
