// TTable: index order. Selecting the index that orders a walk (a tag of the
// production index or an open single index file), ranges and key searches
// through it, and the master-detail link that keeps a range on the master's key.
#include "dbf/table.h"

#include "dataset/DataSource.h"
#include "dataset/DateTimeUtils.h"
#include "dbf/index_cursor.h"
#include "dbf/index_key_parser.h"
#include "dbf/master_link.h"
#include "dbf/messages.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace dbf {

namespace {

// Strips blanks and tabs from both ends; a text made only of them, or an empty one, gives an empty
// string, so "  ab \t" becomes "ab".
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The cast to unsigned char keeps bytes above 127 from reaching isalpha and isalnum as negative
// values, which the C library does not accept.
bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The names an expression uses as variables, in order of first appearance:
// words outside quotes that no '(' follows.
std::vector<std::string> VariablesOf(const std::string& expression) {
    std::vector<std::string> names;
    size_t i = 0;
    // Scans once from left to right. For "UPPER(NAME)+DTOS(BORN)" the result is NAME, BORN: UPPER
    // and DTOS are skipped because '(' follows them.
    while (i < expression.size()) {
        const char c = expression[i];
        if (c == '"' || c == '\'') {
            // A quoted literal is skipped up to the next quote of the same kind. A quote that is
            // never closed ends the scan, so nothing after it counts.
            const size_t close = expression.find(c, i + 1);
            i = close == std::string::npos ? expression.size() : close + 1;
        } else if (IsWordStart(c)) {
            size_t end = i;
            while (end < expression.size() && IsWordPart(expression[end])) ++end;
            size_t next = end;
            while (next < expression.size() && expression[next] == ' ') ++next;
            const std::string word = expression.substr(i, end - i);
            const bool function = next < expression.size() && expression[next] == '(';
            // A word that appears again later is not added a second time.
            if (!function && std::find(names.begin(), names.end(), word) == names.end()) names.push_back(word);
            i = end;
        } else {
            ++i;
        }
    }
    return names;
}

std::optional<double> NumberOfText(const std::string& text) {
    const std::string trimmed = Trimmed(text);
    double value = 0;
    const char* end = trimmed.data() + trimmed.size();
    // The whole trimmed text must be one number: "12.5" gives 12.5, while "12abc" stops early and
    // is rejected. An empty text is rejected as well.
    const auto [stop, error] = std::from_chars(trimmed.data(), end, value);
    if (trimmed.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// A date typed as YYYY-MM-DD.
std::optional<ds::TDateTime> DateOfText(const std::string& text) {
    int year = 0, month = 0, day = 0;
    char dash1 = 0, dash2 = 0, rest = 0;
    const std::string trimmed = Trimmed(text);
    // The length must be exactly ten. A text such as four digits, dash, one digit, dash, three
    // digits passes that check, but the last digit lands in rest. sscanf then returns 6 instead of
    // 5, and the text is rejected.
    if (trimmed.size() != 10 ||
        std::sscanf(trimmed.c_str(), "%4d%c%2d%c%2d%c", &year, &dash1, &month, &dash2, &day, &rest) != 5 ||
        dash1 != '-' || dash2 != '-')
        return std::nullopt;
    return ds::TryEncodeDate(year, month, day);
}

// Renders a key value for error messages. Text is quoted, and any value of another type, such as a
// date, is shown only as "(a date)".
std::string Shown(const ds::TVariant& value) {
    if (value.IsNull()) return "null";
    if (value.Is<std::string>()) return "\"" + value.Get<std::string>() + "\"";
    if (value.Is<int64_t>()) return std::to_string(value.Get<int64_t>());
    if (value.Is<double>()) return Format("%g", value.Get<double>());
    if (value.Is<bool>()) return value.Get<bool>() ? "true" : "false";
    return "(a date)";
}

// Any key type other than 'C' and 'D' is described as numbers.
const char* KindOfKeys(char keyType) {
    switch (keyType) {
        case 'C': return "text";
        case 'D': return "dates";
        default: return "numbers";
    }
}

}  // namespace

// --- selecting ----------------------------------------------------------------------

TIndexCursor* TTable::IndexCursor() const { return dynamic_cast<TIndexCursor*>(FCursor.get()); }

// Throws when the table is not active, or when the records are walked in plain record order and no
// index cursor exists. The operation name is put into the message.
TIndexCursor& TTable::SelectedIndex(const char* operation) const {
    CheckActive();
    TIndexCursor* cursor = IndexCursor();
    if (cursor == nullptr) throw ETableError(Format(msg::NoIndexSelected, operation));
    return *cursor;
}

// Unlike SelectedIndex, this gives 0 rather than throwing when no index orders the walk.
int TTable::KeySize() const {
    const TIndexCursor* cursor = IndexCursor();
    return cursor != nullptr ? cursor->IndexFile().KeyLen() : 0;
}

void TTable::SetIndexName(const std::string& value) {
    if (Active()) CheckBrowseMode();
    FIndexName = value;
    // The field-names form is cleared, so the two properties never name different orders.
    FIndexFieldNames.clear();
    if (FTableFile) ApplyIndexName();
}

void TTable::SetIndexFieldNames(const std::string& value) {
    if (Active()) CheckBrowseMode();
    FIndexFieldNames = value;
    if (!FTableFile) return;
    std::string expression = value;
    // "NAME;CITY" is looked up as the definition whose expression is "NAME+CITY". When nothing
    // matches, the empty index name makes ApplyIndexName fall back to record order.
    std::replace(expression.begin(), expression.end(), ';', '+');
    const TTableIndexDef* def = FIndexDefs.GetIndexByField(expression);
    FIndexName = def != nullptr ? def->IndexFile() : std::string();
    ApplyIndexName();
    // ApplyIndexName clears the field names when it finds no index, so the value is set again here
    // and kept even then.
    FIndexFieldNames = value;
}

// A name with an extension is a single index file (completed with the
// table's folder when relative), any other a tag of the production index.
TIndexFile* TTable::FindIndexFile(const std::string& name) const {
    // An empty name means record order. A name the table file already knows wins, even if it has
    // an extension. A relative file name is joined to FAbsolutePath as it stands, so "orders.ndx"
    // with "/data/" becomes "/data/orders.ndx".
    if (name.empty()) return nullptr;
    if (TIndexFile* file = FTableFile->GetIndexByName(name)) return file;
    if (!HasExtension(name)) return nullptr;
    return FTableFile->IndexFileByName(name.front() == '/' ? name : FAbsolutePath + name);
}

// Replaces the cursor by one in the order IndexName asks for, keeping the
// current record current.
void TTable::ApplyIndexName() {
    // Starts at record 1 for the first selection. If the dataset has no current record
    // (PhysicalRecNo not positive), the old cursor's position is used. If that is not positive
    // either, no position is set.
    int32_t recNo = 1;
    if (FCursor) {
        recNo = PhysicalRecNo();
        if (recNo <= 0) recNo = FCursor->GetPhysicalRecno();
    }
    const std::string name = Trimmed(FIndexName);
    TIndexFile* file = FindIndexFile(name);
    if (file != nullptr) {
        // A single index file holds one order and gets no tag name; a production file is told
        // which tag to use.
        file->SetIndexName(HasExtension(name) ? std::string() : name);
        FCursor = std::make_unique<TIndexCursor>(*file);
    } else {
        // No index found: the walk follows record order, and both names are cleared so that they
        // report what is in use.
        FCursor = std::make_unique<TTableCursor>(*FTableFile);
        FIndexName.clear();
        FIndexFieldNames.clear();
    }
    // The empty-master flag is reset, and the master range is then worked out again on the new
    // cursor.
    FMasterEmpty = false;
    if (recNo > 0) FCursor->SetPhysicalRecno(recNo);
    ApplyMasterRange();
    // The dataset's buffers are refreshed only in browse state; inactive or editing tables keep
    // theirs.
    if (State() == ds::dsBrowse) {
        CursorPosChanged();
        Resync();
    }
}

// After an index file was rewritten, closed or dropped the cursor may stand
// on a file that is gone: the selection is made again by name.
void TTable::ReselectIndex() {
    // Record order does not depend on any index file, so only an index cursor needs selecting
    // again.
    if (!FTableFile || IndexCursor() == nullptr) return;
    ApplyIndexName();
}

// --- keys ---------------------------------------------------------------------------

// The key a typed value gives in the selected index: text in the table's
// code page padded with blanks, numbers and dates in the index's stored form.
std::vector<uint8_t> TTable::UserKey(TIndexCursor& cursor, const ds::TVariant& key) {
    TIndexFile& index = cursor.IndexFile();
    const int keyLen = index.KeyLen();
    const char keyType = index.KeyType();
    ds::TVariant value = key;
    bool typeFits = !key.IsNull();
    if (keyType == 'C') {
        // A date searches a DTOS key: the cursor writes it as YYYYMMDD.
        if (key.Is<int64_t>()) value = ds::TVariant(std::to_string(key.Get<int64_t>()));
        typeFits = value.Is<std::string>() || value.Is<ds::TVarDateTime>();
        if (value.Is<std::string>()) {
            const std::string ansi = AnsiFromText(value.Get<std::string>());
            // The length is checked in bytes after conversion to the table's code page: a 12-byte
            // text against a 10-byte key throws KeyTooLong.
            if (static_cast<int>(ansi.size()) > keyLen)
                throw ETableError(Format(msg::KeyTooLong, value.Get<std::string>().c_str(), keyLen, index.IndexName().c_str()));
            value = ds::TVariant(ansi);
        }
    } else if (key.Is<std::string>()) {
        const std::string& text = key.Get<std::string>();
        if (const std::optional<double> number = NumberOfText(text)) value = ds::TVariant(*number);
        else if (const std::optional<ds::TDateTime> date = DateOfText(text)) value = ds::TVariant::DateTime(*date);
        else typeFits = false;
    } else {
        typeFits = key.Is<int64_t>() || key.Is<double>() || key.Is<ds::TVarDateTime>();
    }
    // A null key never fits: typeFits starts false for null, and for text keys the null value is
    // neither text nor a date.
    if (!typeFits)
        throw ETableError(Format(msg::KeyWrongType, Shown(key).c_str(), index.IndexName().c_str(), KindOfKeys(keyType)));
    // Room for the widest stored form (a double, the 12-byte decimal form).
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(keyLen, 16)) + 1, 0);
    if (cursor.VariantToBuffer(value, buffer.data()) == etString) {
        // The key bytes are copied out first, because Translate writes its result back into the
        // same buffer.
        const std::string ansi(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(keyLen));
        Translate(ansi.c_str(), reinterpret_cast<char*>(buffer.data()), true);
    }
    return buffer;
}

// A key given as stored: shorter text is padded with blanks to the key length.
std::vector<uint8_t> TTable::StoredKey(TIndexCursor& cursor, const char* key) const {
    // Exactly KeyLen bytes are copied from whatever CheckUserKey returns, either the given key or
    // the padded copy.
    const int keyLen = cursor.IndexFile().KeyLen();
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(keyLen, 16)) + 1, 0);
    std::vector<uint8_t> padded(buffer.size(), 0);
    const uint8_t* checked = cursor.CheckUserKey(reinterpret_cast<const uint8_t*>(key), padded.data());
    std::memcpy(buffer.data(), checked, static_cast<size_t>(keyLen));
    return buffer;
}

// The key the index's expression gives for a record whose fields named in
// the expression hold these values; built on a scratch record so that every
// conversion is the one the stored keys went through.
std::vector<uint8_t> TTable::KeyOfFieldValues(TIndexCursor& cursor, const std::vector<ds::TVariant>& values) {
    TIndexFile& index = cursor.IndexFile();
    std::vector<ds::TField*> fields;
    // Values are matched to fields by position, in the order the fields first appear in the
    // expression. Names that are not fields of the table, such as those of constants, are dropped.
    // For "CITY+ZIP", {"A", "B"} sets CITY to "A" and ZIP to "B".
    for (const std::string& name : VariablesOf(index.Expression()))
        if (ds::TField* field = FindField(name)) fields.push_back(field);
    // The count of values must equal the count of fields found; both counts go into the message.
    if (fields.size() != values.size())
        throw ETableError(Format(msg::KeyFieldCount, index.IndexName().c_str(), static_cast<int>(fields.size()),
                                 static_cast<int>(values.size())));
    const ds::TRecordBuffer scratch = FTempBuffer.get();
    // The scratch record is initialised first, so fields outside the expression hold their initial
    // values, not values left from an earlier search.
    InternalInitRecord(scratch);
    InFilterState(scratch, [&] {
        for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetValue(values[i]);
    });
    // The index's own expression builds the key from the scratch image, just as it does when a
    // record is stored.
    const uint8_t* key = index.ExtractKeyFromBuffer(RecordImage(scratch));
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(index.KeyLen(), 16)) + 1, 0);
    std::memcpy(buffer.data(), key, static_cast<size_t>(index.KeyLen()));
    return buffer;
}

std::string TTable::ExtractKey() {
    TIndexCursor& cursor = SelectedIndex("ExtractKey");
    const ds::TRecordBuffer buffer = GetCurrentBuffer();
    // With no current record the result is empty. Otherwise it is exactly KeyLen raw bytes in the
    // stored form, which are not readable text for number or date keys.
    if (buffer == nullptr) return {};
    TIndexFile& index = cursor.IndexFile();
    const uint8_t* key = index.ExtractKeyFromBuffer(RecordImage(buffer));
    return std::string(reinterpret_cast<const char*>(key), static_cast<size_t>(index.KeyLen()));
}

const uint8_t* TTable::PrepareKey(const uint8_t* buffer, TExpressionType resultType) {
    TIndexCursor& cursor = SelectedIndex("PrepareKey");
    // The expression type is mapped to the index's own result type before the call.
    return cursor.IndexFile().PrepareKey(buffer, KeyResultTypeOf(resultType));
}

// --- ranges -------------------------------------------------------------------------

void TTable::SetRange(const ds::TVariant& low, const ds::TVariant& high) {
    TIndexCursor& cursor = SelectedIndex("SetRange");
    CheckBrowseMode();
    // Both bounds are converted before anything changes, so a bound of the wrong type or length
    // leaves the current range in place.
    ApplyRange(cursor, UserKey(cursor, low), UserKey(cursor, high));
}

void TTable::SetRangePChar(const char* low, const char* high) {
    TIndexCursor& cursor = SelectedIndex("SetRangePChar");
    CheckBrowseMode();
    // Here both bounds are given in stored form, padded only with blanks.
    ApplyRange(cursor, StoredKey(cursor, low), StoredKey(cursor, high));
}

void TTable::ApplyRange(TIndexCursor& cursor, const std::vector<uint8_t>& low, const std::vector<uint8_t>& high) {
    TIndexFile& index = cursor.IndexFile();
    // Equal bounds are allowed and give a range of a single key; a low bound above the high one
    // throws.
    if (index.CompareKeys(low.data(), high.data()) > 0)
        throw ETableError(Format(msg::RangeInverted, index.IndexName().c_str()));
    // An explicit range takes the place of an empty master link, so walks and searches show
    // records again.
    FMasterEmpty = false;
    index.SetRange(low.data(), high.data());
    First();
}

void TTable::CancelRange() {
    CheckActive();
    TIndexCursor* cursor = IndexCursor();
    // The empty-master flag is cleared even when the call then returns early. There is nothing to
    // undo when no index is selected, or when no range and no empty master exist.
    const bool wasEmpty = std::exchange(FMasterEmpty, false);
    if (cursor == nullptr || (!cursor->IndexFile().RangeActive() && !wasEmpty)) return;
    CheckBrowseMode();
    // The cursor takes the current record first, so the dataset can stay on that record once the
    // range is gone.
    UpdateCursorPos();
    cursor->IndexFile().CancelRange();
    CursorPosChanged();
    Resync();
}

void TTable::LinkRange(const std::optional<ds::TVariant>& key, bool linked) {
    TIndexCursor* cursor = IndexCursor();
    const bool browsing = State() != ds::dsInactive;
    if (browsing) CheckBrowseMode();
    // Linked with no key means the master has no record. The flag then makes key searches fail,
    // and any old range is cancelled.
    FMasterEmpty = linked && !key;
    if (cursor != nullptr) {
        TIndexFile& index = cursor->IndexFile();
        if (linked && key) {
            // Both bounds are the master's key, so only records holding that key are shown.
            const std::vector<uint8_t> bound = UserKey(*cursor, *key);
            index.SetRange(bound.data(), bound.data());
        } else if (index.RangeActive()) {
            index.CancelRange();
        }
    }
    // An inactive table only moves its cursor, without the dataset's scroll events.
    if (browsing) First();
    else if (FCursor) FCursor->First();
}

// --- key searches -------------------------------------------------------------------

bool TTable::SearchKey(const ds::TVariant& key, TSearchKeyType searchType) {
    TIndexCursor& cursor = SelectedIndex("SearchKey");
    CheckBrowseMode();
    return MoveToKey(cursor, UserKey(cursor, key), searchType);
}

bool TTable::SearchKeyPChar(const char* key, TSearchKeyType searchType) {
    TIndexCursor& cursor = SelectedIndex("SearchKeyPChar");
    CheckBrowseMode();
    return MoveToKey(cursor, StoredKey(cursor, key), searchType);
}

bool TTable::FindKey(const std::vector<ds::TVariant>& fieldValues) {
    TIndexCursor& cursor = SelectedIndex("FindKey");
    CheckBrowseMode();
    // The key comes from field values rather than a key value, and only an exact match counts.
    return MoveToKey(cursor, KeyOfFieldValues(cursor, fieldValues), stEqual);
}

bool TTable::MoveToKey(TIndexCursor& cursor, const std::vector<uint8_t>& key, TSearchKeyType searchType) {
    DoBeforeScroll();
    UpdateCursorPos();
    TIndexFile& index = cursor.IndexFile();
    // The position is noted before the search, so that a failed search puts the index back and the
    // current record stays current.
    const TIndexFile::TNotedPosition saved = index.NotedPosition();
    // DoBeforeScroll has already run at this point, but DoAfterScroll runs only when the search
    // succeeds.
    if (!SeekAcceptable(cursor, key, searchType)) {
        index.ReturnTo(saved);
        return false;
    }
    CursorPosChanged();
    // The record found is shown centred in the dataset's buffers.
    Resync(ds::rmExact | ds::rmCenter);
    DoAfterScroll();
    return true;
}

// Searches the key and goes on to the first record a walk would show; when
// records had to be skipped, the one reached must still suit the search.
bool TTable::SeekAcceptable(TIndexCursor& cursor, const std::vector<uint8_t>& key, TSearchKeyType searchType) {
    TIndexFile& index = cursor.IndexFile();
    // While the master is empty, no search succeeds.
    if (FMasterEmpty || !index.SearchKey(key.data(), searchType)) return false;
    bool skipped = false;
    if (!FetchShownFromCursor(skipped)) return false;
    if (!skipped) return true;
    const int match = index.MatchKey(key.data());
    // After skipping, stEqual still needs a match of 0, stGreaterEqual a match of 0 or below, and
    // any other search type a match below 0.
    return searchType == stEqual ? match == 0 : searchType == stGreaterEqual ? match <= 0 : match < 0;
}

// --- master and detail --------------------------------------------------------------

ds::TDataSource* TTable::MasterSource() const { return FMasterLink ? FMasterLink->DataSource() : nullptr; }

void TTable::SetMasterSource(ds::TDataSource* value) {
    // A table cannot be linked to itself. The link is created on first use, then told the source
    // and applied.
    if (value != nullptr && value->DataSet() == this) throw ETableError("A table cannot be its own master.");
    if (!FMasterLink) FMasterLink = std::make_unique<TMasterLink>(*this);
    FMasterLink->SetDataSource(value);
    FMasterLink->Apply();
}

void TTable::SetMasterFields(const std::string& value) {
    FMasterFields = value;
    if (!FMasterLink) FMasterLink = std::make_unique<TMasterLink>(*this);
    // Only the field text is handed to the link here; unlike SetMasterSource, no Apply follows.
    FMasterLink->SetFieldsText(value);
}

void TTable::ApplyMasterRange() {
    // Apply(true) is used after the cursor changed, so that the range is set again on the new
    // cursor.
    if (FMasterLink) FMasterLink->Apply(true);
}

// --- searches in another index ------------------------------------------------------

bool TTable::SearchWithIndexOf(const std::string& keyFields, const std::function<bool(TIndexCursor*)>& search) {
    std::string expression = keyFields;
    std::replace(expression.begin(), expression.end(), ';', '+');
    TIndexCursor* current = IndexCursor();
    // If the selected index already orders by these fields, once both are normalised, it is
    // searched directly, with no change of cursor.
    if (current != nullptr && NormalizedIndexText(current->IndexFile().Expression()) == NormalizedIndexText(expression))
        return search(current);
    const TTableIndexDef* def = FIndexDefs.GetIndexByField(expression);
    TIndexFile* file = def != nullptr ? FindIndexFile(def->IndexFile()) : nullptr;
    // Without a matching definition or open file, the search is called with null and must manage
    // without an index.
    if (file == nullptr) return search(nullptr);
    // A cursor of its own for the time of the search; the caller puts the
    // selected cursor back on its record afterwards.
    const std::string previousTag = file->IsProduction() ? file->IndexName() : std::string();
    file->SetIndexName(file->IsProduction() ? def->IndexFile() : std::string());
    std::unique_ptr<TVirtualCursor> selected = std::exchange(FCursor, std::make_unique<TIndexCursor>(*file));
    auto restore = [&] {
        FCursor = std::move(selected);
        if (!previousTag.empty()) file->SetIndexName(previousTag);
    };
    // The original cursor and tag are put back whether the search returns or throws.
    try {
        const bool found = search(IndexCursor());
        restore();
        return found;
    } catch (...) {
        restore();
        throw;
    }
}

}  // namespace dbf
