// TTable: record buffers, fetching records through the cursor with the skipping
// of deleted (and rejected) records, bookmarks, record numbers, counting and
// the linear searches Locate, Lookup and FindRecord.
#include "dbf/table.h"

#include "dataset/DataSetStr.h"
#include "dbf/index_cursor.h"
#include "dbf/table_buffer.h"
#include "dbf/platform/text.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace dbf {

using namespace recbuf;

namespace {

// Memo counts as text here, so memo keys are compared as strings with the case and partial-key
// options; every other type goes through SameValue.
bool IsTextField(const ds::TField& field) {
    const ds::TFieldType type = field.DataType();
    return type == ds::ftString || type == ds::ftFixedChar || type == ds::ftWideString || type == ds::ftMemo;
}

// Numbers compare by value whatever their kind (an integer key finds a float field).
bool SameValue(const ds::TVariant& a, const ds::TVariant& b) {
    // Puts an int64 or a double into out as a double; any other kind reports false, and the
    // comparison falls back to the variant's own equality.
    auto number = [](const ds::TVariant& v, double& out) {
        if (v.Is<int64_t>()) out = static_cast<double>(v.Get<int64_t>());
        else if (v.Is<double>()) out = v.Get<double>();
        else return false;
        return true;
    };
    double x = 0, y = 0;
    // For example int64 3 and double 3.0 both become 3.0 and match, while the string "3" against
    // int64 3 is left to a == b.
    if (number(a, x) && number(b, y)) return x == y;
    return a == b;
}

// Integers become decimal text, so a key of 42 finds a text field holding "42"; any other kind
// gives empty text.
std::string SearchText(const ds::TVariant& value) {
    if (value.Is<std::string>()) return value.Get<std::string>();
    if (value.Is<int64_t>()) return std::to_string(value.Get<int64_t>());
    return {};
}

// Both strings are taken by value, so upper-casing them leaves the caller's strings as they are.
bool TextMatches(std::string fieldText, std::string searchText, bool lastKey, TLocateOptions options) {
    if (options & loCaseInsensitive) {
        fieldText = platform::UpperCase(fieldText);
        searchText = platform::UpperCase(searchText);
    }
    if (fieldText == searchText) return true;
    // A prefix match is allowed only on the last key field and only with loPartialKey: with it,
    // "SMITHSON" matches "SMITH", but the same pair fails on an earlier field. An empty search
    // text matches any text here.
    return lastKey && (options & loPartialKey) && fieldText.compare(0, searchText.size(), searchText) == 0;
}

}  // namespace

// --- record buffers ---------------------------------------------------------------

ds::TRecordBufferPtr TTable::AllocRecordBuffer() {
    // The buffer holds the buffer's own bytes before kImageOffset, then the record image of
    // RecordSize bytes, then the area for calculated fields.
    const size_t size = static_cast<size_t>(kImageOffset + FTableFile->RecordSize() + CalcFieldsSize());
    return std::make_unique<char[]>(size);
}

// Byte 0 of the image is the deletion flag that ReadCurrentRecord and IsDeleted test.
uint8_t* TTable::RecordImage(ds::TRecordBuffer buffer) const {
    return reinterpret_cast<uint8_t*>(buffer + kImageOffset);
}

// In calc-fields state fields read the calc buffer, and in filter state they read the buffer that
// InFilterState installed. Otherwise they read the active buffer, or get null when nothing is
// buffered at the active slot.
ds::TRecordBuffer TTable::GetCurrentBuffer() const {
    switch (State()) {
        case ds::dsCalcFields: return CalcBuffer();
        case ds::dsFilter: return FFilterBuffer;
        default: return ActiveRecord() < BufferedRecordCount() ? ActiveBuffer() : nullptr;
    }
}

void TTable::ClearCalcFields(ds::TRecordBuffer buffer) {
    // Only the area behind the record image is zeroed; the image itself is kept.
    std::memset(buffer + kImageOffset + FTableFile->RecordSize(), 0, static_cast<size_t>(CalcFieldsSize()));
}

// A bookmark is the 4-byte record number the buffer carries; InternalGotoBookmark and
// CompareBookmarks read it back with ReadInt.
void TTable::GetBookmarkData(ds::TRecordBuffer buffer, char* data) { std::memcpy(data, buffer + kRecNoOffset, 4); }

void TTable::SetBookmarkData(ds::TRecordBuffer buffer, const char* data) { std::memcpy(buffer + kRecNoOffset, data, 4); }

ds::TBookmarkFlag TTable::GetBookmarkFlag(ds::TRecordBuffer buffer) { return BufferFlag(buffer); }

void TTable::SetBookmarkFlag(ds::TRecordBuffer buffer, ds::TBookmarkFlag flag) { SetBufferFlag(buffer, flag); }

// --- fetching ---------------------------------------------------------------------

ds::TGetResult TTable::GetRecord(ds::TRecordBuffer buffer, ds::TGetMode mode, bool /*doCheck*/) {
    // With an empty master, stepping backward reports BOF and every other mode reports EOF, so
    // either end of the set is found empty.
    if (!FCursor) return ds::grEOF;
    if (FMasterEmpty) return mode == ds::gmPrior ? ds::grBOF : ds::grEOF;
    ds::TGetResult result;
    bool acceptable;
    // Steps in the mode's direction until a record may be shown or the cursor runs out. gmCurrent
    // does not move, so an unshown current record turns into grError and the loop ends.
    do {
        result = ds::grOK;
        acceptable = true;
        if (mode == ds::gmNext) {
            acceptable = FCursor->Next();
            if (!acceptable) result = ds::grEOF;
        } else if (mode == ds::gmPrior) {
            acceptable = FCursor->Prev();
            if (!acceptable) result = ds::grBOF;
        }
        // ReadCurrentRecord may set grError itself, which ends the loop.
        if (result == ds::grOK) acceptable = ReadCurrentRecord(buffer, result);
        if (result == ds::grOK && acceptable) {
            // The record number and sequential number are stored before GetCalcFields and the
            // filter run, and calculated fields are computed first, so the filter can use them.
            SetBufferRecNo(buffer, FCursor->GetPhysicalRecno());
            SetBufferFlag(buffer, ds::bfCurrent);
            SetBufferSeqNo(buffer, FCursor->GetSequentialRecno());
            GetCalcFields(buffer);
            // FFindRecordFilter makes FindRecord apply the filter even when the table is not
            // filtered.
            if (FFiltered || FFindRecordFilter) acceptable = DoFilterRecord(buffer);
        }
        if (mode == ds::gmCurrent && !acceptable) result = ds::grError;
    } while (result == ds::grOK && !acceptable);
    // A buffer without a record carries -1, which Locate treats as not found (found <= 0).
    if (result != ds::grOK) SetBufferRecNo(buffer, -1);
    return result;
}

// Reads the record at the cursor; answers whether it may be shown.
bool TTable::ReadCurrentRecord(ds::TRecordBuffer buffer, ds::TGetResult& result) {
    // Record number 0 means the cursor stands on no record.
    const int32_t recNo = FCursor->GetPhysicalRecno();
    // A record that cannot be read whole is an error, never a record of stale bytes.
    if (recNo == 0 || !FTableFile->IsRecordPresent(recNo) ||
        FTableFile->ReadRecord(recNo, RecordImage(buffer)) < FTableFile->RecordSize()) {
        // The error result stops GetRecord's loop instead of letting it step past the record.
        result = ds::grError;
        return false;
    }
    // A deleted record returns false with grOK, so GetRecord steps on past it unless FShowDeleted
    // is set.
    return FShowDeleted || buffer[kImageOffset] != kDeletedFlag;
}

void TTable::InFilterState(ds::TRecordBuffer buffer, const std::function<void()>& action) {
    // Field reads go through GetCurrentBuffer, which in dsFilter state returns FFilterBuffer; both
    // the buffer and the state are put back whether action returns or throws.
    ds::TRecordBuffer savedBuffer = std::exchange(FFilterBuffer, buffer);
    const ds::TDataSetState savedState = SetTempState(ds::dsFilter);
    try {
        action();
    } catch (...) {
        RestoreState(savedState);
        FFilterBuffer = savedBuffer;
        throw;
    }
    RestoreState(savedState);
    FFilterBuffer = savedBuffer;
}

// --- positions ----------------------------------------------------------------------

void TTable::InternalFirst() { FCursor->First(); }

void TTable::InternalLast() { FCursor->Last(); }

// By the record's number, not by its place in the cursor's order: in key
// order that place shifts whenever the tree changes (a split, another
// process), and a buffer's old place could name another record.
void TTable::InternalSetToRecord(ds::TRecordBuffer buffer) {
    // An inserted buffer has no record on file yet, so the cursor is left where it is.
    if (BufferFlag(buffer) != ds::bfInserted) FCursor->SetPhysicalRecno(BufferRecNo(buffer));
}

void TTable::InternalGotoBookmark(const char* bookmark) {
    // Record number 0 goes to First and the largest int32 goes to Last; any other number
    // repositions only when it differs from the cursor's record.
    const int32_t recNo = ReadInt(bookmark);
    if (recNo == 0) First();
    else if (recNo == std::numeric_limits<int32_t>::max()) Last();
    else if (recNo != FCursor->GetPhysicalRecno()) FCursor->SetPhysicalRecno(recNo);
}

int TTable::CompareBookmarks(const ds::TBookmark& bookmark1, const ds::TBookmark& bookmark2) {
    // Otherwise bookmarks are ordered by record number: (a > b) - (a < b) gives -1, 0 or 1 without
    // subtracting, so 7 against 12 gives 0 - 1 = -1.
    if (bookmark1.empty() || bookmark2.empty()) return ds::TDataSet::CompareBookmarks(bookmark1, bookmark2);
    const int32_t a = ReadInt(bookmark1.data());
    const int32_t b = ReadInt(bookmark2.data());
    return (a > b) - (a < b);
}

int TTable::GetRecNo() {
    if (!FCursor) return 0;
    // This is the sequential number, the place in the cursor's order, and not the record number on
    // file.
    if (State() == ds::dsCalcFields) return BufferSeqNo(CalcBuffer());
    return BufferedRecordCount() > 0 ? BufferSeqNo(ActiveBuffer()) : 0;
}

void TTable::SetRecNo(int value) {
    CheckBrowseMode();
    // Asking for the current place fires no scroll events.
    if (value == GetRecNo()) return;
    MoveCursorTo(false, value);
}

int TTable::PhysicalRecNo() {
    // A record being inserted has no number on file yet.
    if (!FCursor || State() == ds::dsInsert) return -1;
    if (State() == ds::dsCalcFields) return BufferRecNo(CalcBuffer());
    return BufferedRecordCount() > 0 ? BufferRecNo(ActiveBuffer()) : -1;
}

void TTable::SetPhysicalRecNo(int value) {
    CheckBrowseMode();
    MoveCursorTo(true, value);
}

// A move of the table object's own: the framework re-reads around the cursor.
void TTable::MoveCursorTo(bool physical, int value) {
    // The order is: before-scroll, the move, CursorPosChanged, then Resync to re-read the buffers
    // around the new place, then after-scroll.
    DoBeforeScroll();
    if (physical) FCursor->SetPhysicalRecno(value);
    else FCursor->SetSequentialRecno(value);
    CursorPosChanged();
    Resync();
    DoAfterScroll();
}

void TTable::Resync(ds::TResyncMode mode) {
    // While posting with FDisableResyncOnPost set, the resync is skipped. FPosting is cleared in
    // every case, so only one resync is skipped.
    if (!(FDisableResyncOnPost && FPosting)) ds::TDataSet::Resync(mode);
    FPosting = false;
}

bool TTable::IsDeleted() {
    const ds::TRecordBuffer buffer = GetCurrentBuffer();
    // Having no current record counts as deleted.
    return !buffer || buffer[kImageOffset] == kDeletedFlag;
}

// --- counting -------------------------------------------------------------------------

int TTable::GetRecordCount() { return FCursor && !FMasterEmpty ? FCursor->GetSequentialRecordCount() : 0; }

// Counts by walking with GetRecord into FTempBuffer, so deleted and filtered-out records are left
// out and the shown buffers stay untouched. The sequential place is restored afterwards.
int TTable::ExactRecordCount() {
    if (!FCursor) return 0;
    const int32_t saved = FCursor->GetSequentialRecno();
    FCursor->First();
    int count = 0;
    while (GetRecord(FTempBuffer.get(), ds::gmNext, false) == ds::grOK) ++count;
    FCursor->SetSequentialRecno(saved);
    return count;
}

// --- searching ------------------------------------------------------------------------

std::vector<ds::TField*> TTable::FieldList(const std::string& names) const {
    std::vector<ds::TField*> fields;
    size_t start = 0;
    // Splits on ';' and skips empty names, so "A;;B;" gives A and B. The loop also takes the last
    // piece, since find returns npos and min turns it into names.size().
    while (start <= names.size()) {
        const size_t end = std::min(names.find(';', start), names.size());
        const std::string name = names.substr(start, end - start);
        if (!name.empty()) fields.push_back(&FieldByName(name));
        start = end + 1;
    }
    return fields;
}

// Reads into FTempBuffer the record at the cursor or, when a walk would not
// show it (deleted, filtered out), the next one it shows; skipped tells which.
bool TTable::FetchShownFromCursor(bool& skipped) {
    // gmCurrent fails on a record that is not shown, and then gmNext walks on to the next shown
    // record.
    skipped = GetRecord(FTempBuffer.get(), ds::gmCurrent, false) != ds::grOK;
    return !skipped || GetRecord(FTempBuffer.get(), ds::gmNext, false) == ds::grOK;
}

// Walks from the first record and leaves the cursor on the first match.
bool TTable::FindLinear(const std::vector<ds::TField*>& keyFields, const std::vector<ds::TVariant>& keyValues,
                   TLocateOptions options) {
    // An empty key, or a count of values that differs from the count of fields, finds nothing.
    if (keyFields.empty() || keyFields.size() != keyValues.size()) return false;
    FCursor->First();
    while (GetRecord(FTempBuffer.get(), ds::gmNext, false) == ds::grOK) {
        bool matches = false;
        // KeyMatches reads the fields from FTempBuffer, which is why it runs in filter state.
        InFilterState(FTempBuffer.get(), [&] { matches = KeyMatches(keyFields, keyValues, options); });
        if (matches) return true;
    }
    return false;
}

// Searches the key the values give in the index and checks the first record
// a walk shows from there: records of the key that are deleted or filtered
// out are passed over, and a partial key finds the first record it begins.
bool TTable::FindInIndex(TIndexCursor& cursor, const std::vector<ds::TField*>& keyFields,
                         const std::vector<ds::TVariant>& keyValues, TLocateOptions options) {
    std::vector<uint8_t> key;
    try {
        key = KeyOfFieldValues(cursor, keyValues);
    } catch (const std::exception&) {
        // Values no field could hold find nothing in the index; the walk
        // compares them as the caller gave them.
        return FindLinear(keyFields, keyValues, options);
    }
    // A partial key searches for the first key not below the prefix, and a full key searches for
    // an equal key. The record found still goes through KeyMatches, because the key may be hidden
    // or, for a partial key, may fall past the prefix.
    if (!cursor.IndexFile().SearchKey(key.data(), (options & loPartialKey) ? stGreaterEqual : stEqual)) return false;
    bool skipped = false;
    if (!FetchShownFromCursor(skipped)) return false;
    bool matches = false;
    InFilterState(FTempBuffer.get(), [&] { matches = KeyMatches(keyFields, keyValues, options); });
    return matches;
}

// An index answers only searches that compare as its keys do.
bool TTable::FindRecordOf(const std::string& keyFields, const std::vector<ds::TVariant>& keyValues,
                          TLocateOptions options) {
    const std::vector<ds::TField*> fields = FieldList(keyFields);
    if (fields.empty() || fields.size() != keyValues.size()) return false;
    // Case-insensitive searches always walk the table.
    if (options & loCaseInsensitive) return FindLinear(fields, keyValues, options);
    // The callback gets an index cursor or null; with null it walks the table.
    return SearchWithIndexOf(keyFields, [&](TIndexCursor* index) {
        return index != nullptr ? FindInIndex(*index, fields, keyValues, options)
                                : FindLinear(fields, keyValues, options);
    });
}

bool TTable::KeyMatches(const std::vector<ds::TField*>& keyFields, const std::vector<ds::TVariant>& keyValues,
                      TLocateOptions options) {
    for (size_t i = 0; i < keyFields.size(); ++i) {
        const ds::TField& field = *keyFields[i];
        const bool lastKey = i + 1 == keyFields.size();
        const bool matches = IsTextField(field)
                                 ? TextMatches(field.AsString(), SearchText(keyValues[i]), lastKey, options)
                                 : SameValue(field.Value(), keyValues[i]);
        if (!matches) return false;
    }
    return true;
}

bool TTable::Locate(const std::string& keyFields, const std::vector<ds::TVariant>& keyValues,
                  TLocateOptions options) {
    if (!FCursor) return false;
    CheckBrowseMode();
    DoBeforeScroll();
    UpdateCursorPos();
    // The saved sequential place is restored when the search finds nothing or throws.
    const int32_t saved = FCursor->GetSequentialRecno();
    int32_t found = 0;
    try {
        // On success FTempBuffer holds the matching record, and its record number is positive.
        if (FindRecordOf(keyFields, keyValues, options)) found = BufferRecNo(FTempBuffer.get());
    } catch (...) {
        FCursor->SetSequentialRecno(saved);
        throw;
    }
    if (found <= 0) {
        FCursor->SetSequentialRecno(saved);
        return false;
    }
    // The search may have run in another index than the selected one.
    FCursor->SetPhysicalRecno(found);
    CursorPosChanged();
    // Re-reads the buffers around the found record so that it becomes the active one.
    Resync(ds::rmExact | ds::rmCenter);
    DoAfterScroll();
    return true;
}

// Searches exact and case-sensitive (options 0). It returns the result fields of the first match,
// or an empty list, and always returns the cursor to its place without scroll events.
std::vector<ds::TVariant> TTable::Lookup(const std::string& keyFields, const std::vector<ds::TVariant>& keyValues,
                                       const std::string& resultFields) {
    std::vector<ds::TVariant> values;
    if (!FCursor) return values;
    CheckBrowseMode();
    const std::vector<ds::TField*> results = FieldList(resultFields);
    UpdateCursorPos();
    const int32_t saved = FCursor->GetSequentialRecno();
    try {
        // The result fields are read from FTempBuffer in filter state.
        if (FindRecordOf(keyFields, keyValues, 0)) {
            InFilterState(FTempBuffer.get(), [&] {
                for (const ds::TField* field : results) values.push_back(field->Value());
            });
        }
    } catch (...) {
        FCursor->SetSequentialRecno(saved);
        throw;
    }
    FCursor->SetSequentialRecno(saved);
    return values;
}

bool TTable::FindRecord(bool restart, bool goForward) {
    CheckBrowseMode();
    DoBeforeScroll();
    UpdateCursorPos();
    const int32_t saved = FCursor->GetSequentialRecno();
    // With restart the search starts from the first or last record; otherwise it starts from the
    // current place.
    if (restart) goForward ? FCursor->First() : FCursor->Last();
    FFindRecordFilter = true;
    ds::TGetResult result;
    try {
        // A single GetRecord call steps on until a record passes the filter, or until the cursor
        // runs out.
        result = GetRecord(FTempBuffer.get(), goForward ? ds::gmNext : ds::gmPrior, false);
    } catch (...) {
        FFindRecordFilter = false;
        FCursor->SetSequentialRecno(saved);
        throw;
    }
    FFindRecordFilter = false;
    if (result != ds::grOK) {
        FCursor->SetSequentialRecno(saved);
        return false;
    }
    // On success the cursor stays on the found record, and the buffers are re-read around it.
    CursorPosChanged();
    Resync();
    DoAfterScroll();
    return true;
}

}  // namespace dbf
