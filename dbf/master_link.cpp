// TMasterLink: follows the master's current record and keeps the detail's
// range on the key that record gives.
#include "dbf/master_link.h"

#include "dataset/DataSet.h"
#include "dbf/table.h"
#include "dbf/table_expression.h"

#include <utility>

namespace dbf {

TMasterLink::TMasterLink(TTable& detail) : FDetail(detail) {}

TMasterLink::~TMasterLink() = default;

void TMasterLink::SetFieldsText(const std::string& value) {
    FFieldsText = value;
    FExpression.reset();
    Apply();
}

TTable* TMasterLink::MasterTable() const { return dynamic_cast<TTable*>(DataSet()); }

// Null when the master has no current record.
std::optional<ds::TVariant> TMasterLink::MasterKey() {
    TTable* master = MasterTable();
    if (master->IsEmpty()) return std::nullopt;
    // Index-key reading: the master's field bytes as stored, converted once
    // into the program's text; the detail converts that into its own code page.
    if (!FExpression) FExpression = std::make_unique<TTableExpression>(*master, FFieldsText, TExpressionOptions::OfIndexKey());
    return FExpression->Evaluate().Value;
}

void TMasterLink::Apply(bool force) {
    const bool linked = Active() && MasterTable() != nullptr && !FFieldsText.empty() && FDetail.FTableFile &&
                        FDetail.IndexCursor() != nullptr;
    if (!linked) {
        FExpression.reset();
        if (std::exchange(FLinked, false)) FDetail.LinkRange(std::nullopt, false);
        FLinkedKey.reset();
        return;
    }
    std::optional<ds::TVariant> key = MasterKey();
    if (FLinked && key == FLinkedKey && !force) return;
    FLinked = true;
    FLinkedKey = key;
    FDetail.LinkRange(FLinkedKey, true);
}

void TMasterLink::ActiveChanged() { Apply(); }

// A field edited in the master moves the detail only once the record is posted.
void TMasterLink::RecordChanged(ds::TField* field) {
    if (field == nullptr) Apply();
}

void TMasterLink::DataSetChanged() { Apply(); }

void TMasterLink::DataSetScrolled(int /*distance*/) { Apply(); }

void TMasterLink::LayoutChanged() {
    FExpression.reset();
    Apply();
}

}  // namespace dbf
