// The dBASE IV tables that the learning features keep beside the question
// table: opening one (creating it when it is missing) and the conversion of
// their date fields to and from QDate.
//
// Contract: OpenOrCreateTable throws the engine's errors; a table created
// here gets its number tag (when one is named) right after creation.
// WhileExclusive never leaves a table in its exclusive phase, whatever
// change throws.
#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <initializer_list>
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

// Runs change with the table this handle's alone when no other program has
// it open, else shared: a walk is then only slower, while a pack or an
// emptying is refused by the engine, so it never pulls the file from under
// another program.
void WhileExclusive(dbf::TTable& table, const std::function<void()>& change);
// Throws the message that another program has the learning tables open
// unless every one of tables is exclusive; for changes that must happen to
// all of them or to none.
void RequireExclusive(std::initializer_list<const dbf::TTable*> tables);

ds::TVariant DateValue(QDate date);
// An invalid date for an empty field.
QDate DateOf(const ds::TField& field);
void SetDate(ds::TField& field, QDate date);
