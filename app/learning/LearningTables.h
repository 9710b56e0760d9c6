// The dBASE IV tables that the learning features keep beside the question
// table: opening one (creating it when it is missing) and the conversion of
// their date fields to and from QDate.
//
// Contract: OpenOrCreateTable throws the engine's errors; a table created
// here gets its number tag (when one is named) right after creation.
#pragma once

#include <QDate>
#include <QString>

#include <memory>

namespace dbf {
class TTable;
}
namespace ds {
class TField;
class TFieldDefs;
class TVariant;
}  // namespace ds

// Opens folder + name as a level-4 table with the given fields; a missing
// table is created first. With a tag name, the table carries that production
// index tag over the field of the same name and is opened in its order.
std::unique_ptr<dbf::TTable> OpenOrCreateTable(const QString& folder, const QString& name,
                                               void (*addFieldDefs)(ds::TFieldDefs&), const char* tag = nullptr);

ds::TVariant DateValue(QDate date);
// An invalid date for an empty field.
QDate DateOf(const ds::TField& field);
void SetDate(ds::TField& field, QDate date);
