// TMasterLink: the link of a detail table to its master. It watches the
// master through a data source and, whenever the master's current record
// changes, limits the detail to the records whose key in the detail's
// selected index equals the master fields' value on that record.
//
// Contract:
// - The master fields are a dBASE expression over the master table (a
//   TTable); it is compiled when the link becomes active or the text
//   changes, and its value is taken on the master's current record. Text
//   passes from the master's code page through the program's text into the
//   detail's code page, so tables of different code pages link correctly.
// - Without an active master, an expression or a selected index in the
//   detail, the detail's range is cancelled and it shows all its records.
// - A master without a current record (an empty table) leaves the detail
//   empty rather than showing every record.
#pragma once

#include "dataset/DataLink.h"
#include "dataset/Variant.h"

#include <memory>
#include <optional>
#include <string>

namespace dbf {

class TTable;
class TTableExpression;

class TMasterLink : public ds::TDataLink {
public:
    explicit TMasterLink(TTable& detail);
    ~TMasterLink() override;

    const std::string& FieldsText() const { return FFieldsText; }
    void SetFieldsText(const std::string& value);
    // The value the detail's range is set to now; empty when the link sets
    // none or the master has no current record.
    const std::optional<ds::TVariant>& LinkedKey() const { return FLinkedKey; }
    // Sets or cancels the detail's range as the master's state asks; force
    // sets it even when the master's key did not change (a new index).
    void Apply(bool force = false);

protected:
    void ActiveChanged() override;
    void RecordChanged(ds::TField* field) override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void LayoutChanged() override;

private:
    TTable* MasterTable() const;
    std::optional<ds::TVariant> MasterKey();

    TTable& FDetail;
    std::string FFieldsText;
    std::unique_ptr<TTableExpression> FExpression;
    std::optional<ds::TVariant> FLinkedKey;
    // A range (or the empty view) was set by the link and not cancelled since.
    bool FLinked = false;
};

}  // namespace dbf
