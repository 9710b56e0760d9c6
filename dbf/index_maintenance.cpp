// TIndexFile: keeping the tags current on record changes, key violations,
// creating, emptying and deleting tags.
#include "dbf/index_file.h"

#include "dbf/index_format.h"
#include "dbf/messages.h"
#include "dbf/table_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace dbf {

using namespace ixlayout;

namespace {

// A record image whose first byte holds this mark counts as deleted, and distinct tags leave such
// records out.
constexpr uint8_t kDeletedFlag = '*';

// Tag names are stored in upper case. Each byte passes through unsigned char, so bytes above 127
// reach toupper as valid arguments.
std::string UpperAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Selects a tag for a scope and selects the previous one again afterwards.
class TSelectionKeeper {
public:
    // The destructor selects the noted tag again, even when a loop over every tag exits by
    // exception or early return.
    explicit TSelectionKeeper(TIndexFile& file) : FFile(file), FPrevious(file.SelectedIndex()) {}
    ~TSelectionKeeper() { FFile.SelectIndexVars(FPrevious); }
    TSelectionKeeper(const TSelectionKeeper&) = delete;
    TSelectionKeeper& operator=(const TSelectionKeeper&) = delete;

private:
    TIndexFile& FFile;
    int FPrevious;
};

// Sets the modify mode for a scope.
class TModifyModeScope {
public:
    // The destructor sets mmNormal, not the mode found on entry, and does so even when the wrapped
    // call throws.
    TModifyModeScope(TIndexModifyMode& mode, TIndexModifyMode value) : FMode(mode) { FMode = value; }
    ~TModifyModeScope() { FMode = mmNormal; }
    TModifyModeScope(const TModifyModeScope&) = delete;
    TModifyModeScope& operator=(const TModifyModeScope&) = delete;

private:
    TIndexModifyMode& FMode;
};

}  // namespace

// Page 0 is locked only when the file needs locks and no enclosing TChangeLock already holds it.
// FTaken marks the scope that took the lock, so nested scopes lock and unlock once, at the
// outermost one.
TIndexFile::TChangeLock::TChangeLock(TIndexFile& file) : FFile(file) {
    if (!FFile.NeedLocks() || FFile.FHeaderLocked) return;
    FFile.LockPage(0, true);
    FFile.FHeaderLocked = true;
    FTaken = true;
}

TIndexFile::TChangeLock::~TChangeLock() {
    if (!FTaken) return;
    FFile.FHeaderLocked = false;
    FFile.UnlockPage(0);
}

// All tags are kept current when the update mode says all or when no tag is selected; otherwise
// only the selected tag changes.
bool TIndexFile::MaintainsAll() const { return FUpdateMode == umAll || FSelectedIndex < 0; }

// --- record changes -------------------------------------------------------------

bool TIndexFile::Insert(int32_t recNo, const uint8_t* record) {
    TChangeLock change(*this);
    ++FTreeVersion;
    // The record number travels in FUserRecNo, which InsertCurrent and FindRecordEntry read.
    FUserRecNo = recNo;
    if (!MaintainsAll()) return InsertKey(record);
    TSelectionKeeper keeper(*this);
    // Tags are filled in slot order. When tag i refuses the key, the tags before it lose it again,
    // so the record ends up in every tag or in none.
    for (int i = 0; i < TagCount(); ++i) {
        SelectIndexVars(i);
        bool inserted = false;
        try {
            inserted = InsertKey(record);
        } catch (const ETableWriteError&) {
            ResetError();
            RemoveFromTags(i, record);
            throw;
        }
        if (inserted) continue;
        // A refusal is a key violation whose text waits in FLastError for InsertError.
        RemoveFromTags(i, record);
        return false;
    }
    return true;
}

// The undo of an insertion into the tags before count.
void TIndexFile::RemoveFromTags(int count, const uint8_t* record) {
    // This leaves the last undone tag selected; the caller's TSelectionKeeper restores the
    // selection.
    for (int j = 0; j < count; ++j) {
        SelectIndexVars(j);
        DeleteKey(record);
    }
}

// Deletion is never refused. DeleteCurrent passes over missing entries, so every tag is visited.
void TIndexFile::Delete(int32_t recNo, const uint8_t* record) {
    TChangeLock change(*this);
    ++FTreeVersion;
    FUserRecNo = recNo;
    if (!MaintainsAll()) {
        DeleteKey(record);
        return;
    }
    TSelectionKeeper keeper(*this);
    for (int i = 0; i < TagCount(); ++i) {
        SelectIndexVars(i);
        DeleteKey(record);
    }
}

bool TIndexFile::Update(int32_t recNo, const uint8_t* oldRecord, const uint8_t* newRecord) {
    TChangeLock change(*this);
    ++FTreeVersion;
    FUserRecNo = recNo;
    // Tag i is undone by RestoreTags just like the insert path, on either a refusal or a write
    // error.
    if (!MaintainsAll()) return UpdateCurrent(oldRecord, newRecord);
    TSelectionKeeper keeper(*this);
    for (int i = 0; i < TagCount(); ++i) {
        bool updated = false;
        try {
            updated = UpdateIndex(i, oldRecord, newRecord);
        } catch (const ETableWriteError&) {
            ResetError();
            RestoreTags(i, oldRecord, newRecord);
            throw;
        }
        if (updated) continue;
        RestoreTags(i, oldRecord, newRecord);
        return false;
    }
    return true;
}

// The undo of an update of the tags before count: they take the old keys again.
void TIndexFile::RestoreTags(int count, const uint8_t* oldRecord, const uint8_t* newRecord) {
    // The loop walks back from count-1 to 0 with the records swapped, so each tag takes the old
    // key again and drops the new one.
    for (int j = count - 1; j >= 0; --j) UpdateIndex(j, newRecord, oldRecord);
}

bool TIndexFile::UpdateIndex(int slot, const uint8_t* oldRecord, const uint8_t* newRecord) {
    SelectIndexVars(slot);
    return UpdateCurrent(oldRecord, newRecord);
}

// Only distinct tags follow the deletion flag; the undo of a refused recall
// keeps that mode, so the other tags are never touched.
bool TIndexFile::RecordDeleted(int32_t recNo, const uint8_t* record) {
    // In mmDeleteRecall only distinct tags change, so a deleted record leaves its distinct tags
    // and stays in the others.
    TModifyModeScope scope(FModifyMode, mmDeleteRecall);
    Delete(recNo, record);
    return true;
}

bool TIndexFile::RecordRecalled(int32_t recNo, const uint8_t* record) {
    TModifyModeScope scope(FModifyMode, mmDeleteRecall);
    // A recall is refused when a live record already holds the key in a distinct tag. Insert then
    // removes the key from the distinct tags before it, still in this mode.
    return Insert(recNo, record);
}

void TIndexFile::InsertError() {
    // FLastError is emptied before the throw, because ConstructInsertErrorMsg only writes into an
    // empty one.
    const std::string message = FLastError;
    FLastError.clear();
    throw ETableError(message);
}

// --- one tag ------------------------------------------------------------------------

bool TIndexFile::InsertKey(const uint8_t* record) {
    // In normal mode a record already marked deleted never enters a distinct tag, and skipping it
    // counts as success.
    if (FModifyMode == mmNormal && record[0] == kDeletedFlag && FUniqueMode == iuDistinct) return true;
    if (!FCanEdit || KeyLen() == 0) return true;
    FUserKey = ExtractKeyFromBuffer(record);
    return InsertCurrent();
}

bool TIndexFile::InsertCurrent() {
    // Under mmDeleteRecall, non-distinct tags report success untouched.
    if (FModifyMode == mmDeleteRecall && FUniqueMode != iuDistinct) return true;
    // Only iuNormal tags take duplicates, placed after their equals. Unique and distinct tags
    // search to the first equal key so that a duplicate shows up.
    const bool afterEqual = FUniqueMode == iuNormal;
    LoadRoot();
    // Splits happen on the way down. The root is never full when the descent starts, and each full
    // child is split into a parent that already has room, so the leaf insertion never climbs back
    // up.
    if (FPath[0]->IsFull()) AddNewLevel();
    size_t level = 0;
    while (FPath[level]->IsInner()) {
        TIndexPage& page = *FPath[level];
        page.SetEntryNo(FindPos(page, FUserKey, afterEqual));
        LoadNode(level + 1, page.GetLowerPageNo(page.EntryNo()));
        if (FPath[level + 1]->IsFull()) {
            // After a split the same level is searched again, because the key may now belong in
            // the new sibling.
            Split(level, FUserKey, afterEqual);
            continue;
        }
        ++level;
    }
    // This drops deeper nodes left in FPath by earlier walks.
    FPath.resize(level + 1);
    TIndexPage& leaf = *FPath[level];
    const int pos = FindPos(leaf, FUserKey, afterEqual);
    // If an equal key is present, a unique tag keeps the old entry and reports success. A distinct
    // tag refuses and names the holder, for example record 17, in the message.
    if (!afterEqual && pos < leaf.GetNumEntries() && CompareKeys(FUserKey, leaf.GetKeyDataFromEntry(pos)) == 0) {
        leaf.SetEntryNo(pos);
        if (FUniqueMode == iuUnique) return true;
        ConstructInsertErrorMsg(leaf.GetRecNo(pos));
        return false;
    }
    LocalInsert(level, pos, FUserRecNo, FUserKey);
    return true;
}

void TIndexFile::DeleteKey(const uint8_t* record) {
    if (!FCanEdit || KeyLen() == 0) return;
    FUserKey = ExtractKeyFromBuffer(record);
    DeleteCurrent();
}

// Removes only an entry with the key and the record number: a record that a
// unique or distinct tag never took leaves the holder of its key in place.
void TIndexFile::DeleteCurrent() {
    if (FModifyMode == mmDeleteRecall && FUniqueMode != iuDistinct) return;
    size_t leafLevel = 0;
    if (FindRecordEntry(leafLevel)) LocalDelete(leafLevel);
}

bool TIndexFile::FindRecordEntry(size_t& leafLevel) {
    // The descent stops at the first entry not below the key. The loop then scans the equal keys,
    // across leaves if needed, for FUserRecNo, and the first different key ends it. For example,
    // with A/3, A/9 and B/1, deleting A/9 skips A/3.
    leafLevel = DescendToLeaf(FUserKey, false);
    for (;;) {
        TIndexPage& leaf = *FPath[leafLevel];
        for (int pos = leaf.EntryNo(); pos < leaf.GetNumEntries(); ++pos) {
            if (CompareKeys(FUserKey, leaf.GetKeyDataFromEntry(pos)) != 0) return false;
            if (leaf.GetRecNo(pos) != FUserRecNo) continue;
            leaf.SetEntryNo(pos);
            return true;
        }
        if (!StepNextLeaf(leafLevel)) return false;
    }
}

// A deleted record is in no distinct tag, whatever its keys.
bool TIndexFile::UpdateCurrent(const uint8_t* oldRecord, const uint8_t* newRecord) {
    if (!FCanEdit || KeyLen() == 0) return true;
    // When both images are deleted, the record is in no distinct tag, so there is nothing to move.
    if (FUniqueMode == iuDistinct && oldRecord[0] == kDeletedFlag && newRecord[0] == kDeletedFlag) return true;
    const size_t keyLen = static_cast<size_t>(KeyLen());
    const uint8_t* oldPrepared = ExtractKeyFromBuffer(oldRecord);
    // Each key is copied out before the next extraction, so the two stay apart whatever buffer
    // ExtractKeyFromBuffer returns.
    const std::vector<uint8_t> oldKey(oldPrepared, oldPrepared + keyLen);
    const uint8_t* newPrepared = ExtractKeyFromBuffer(newRecord);
    const std::vector<uint8_t> newKey(newPrepared, newPrepared + keyLen);
    // An unchanged key keeps its entry, since the record number is the same too.
    if (CompareKeys(oldKey.data(), newKey.data()) == 0) return true;
    // The new key goes in before the old one goes out: an insertion that is
    // refused (a key violation, a node that cannot be written) then leaves
    // the tag as it was, with nothing to put back.
    FUserKey = newKey.data();
    if (!InsertCurrent()) return false;
    FUserKey = oldKey.data();
    DeleteCurrent();
    return true;
}

void TIndexFile::ConstructInsertErrorMsg(int32_t foundRecNo) {
    // Only the first violation's text is kept.
    if (!FLastError.empty()) return;
    const std::string key = KeyAsText(FCompareKind, FUserKey, KeyLen());
    FLastError = Format(msg::KeyViolation, FIndexName.c_str(), static_cast<int>(foundRecNo), key.c_str());
}

// --- creating and deleting tags ----------------------------------------------------

void TIndexFile::CreateIndex(const std::string& fieldDesc, const std::string& tagName, TIndexOptions options) {
    // The expression is parsed before any header byte changes, so a bad expression or result type
    // throws with the file untouched.
    FTable.CheckExclusiveAccess();
    auto parser = NewKeySource();
    parser->ParseExpression(fieldDesc);
    char keyType;
    switch (parser->ResultType()) {
        case TKeyResultType::String: keyType = 'C'; break;
        case TKeyResultType::Integer: case TKeyResultType::LargeInt: case TKeyResultType::Float: keyType = 'N'; break;
        default: throw ETableError(msg::InvalidIndexType);
    }
    // Character keys take the expression's result length. Numeric keys take kDecimalKeyLen in a
    // multiple-index file and 8 otherwise. Any length outside 1..kMaxKeyLen throws.
    const int keyLen = keyType == 'C' ? parser->ResultLen() : (FIsMdx ? kDecimalKeyLen : 8);
    if (keyLen > kMaxKeyLen || keyLen < 1) throw ETableError(Format(msg::IndexResultTooLong, fieldDesc.c_str(), keyLen));
    int slot = 0;
    if (FIsMdx) {
        slot = TagCount();
        // A new tag needs a free table entry that also fits inside the file header.
        if (slot >= kMaxTags || FTagOffset + FTagSize * (slot + 1) > kMdxHeaderSize) throw ETableError(msg::TooManyIndexes);
        TMdxTag& tag = TagAt(slot);
        std::memset(FFileHeader.data() + FTagOffset + FTagSize * slot, 0, static_cast<size_t>(FTagSize));
        tag.SetTagName(UpperAscii(tagName));
        tag.SetKeyFormat((options & ixExpression) ? 0x00 : kFormatCharacter);
        tag.SetReserved(2);
        tag.SetKeyType(static_cast<uint8_t>(keyType));
        std::fill(FSlots[static_cast<size_t>(slot)].Header.begin(), FSlots[static_cast<size_t>(slot)].Header.end(),
                  uint8_t{0});
        FSelectedIndex = slot;
        FHeaderPageNo = -1;  // no header node yet: the allocation below writes none
        FillIndexHeader(fieldDesc, keyType, options, keyLen);
        FHeaderPageNo = GetNewPageNo();
        TagAt(slot).SetHeaderPageNo(FHeaderPageNo);
        // The used-tag count is raised and the file header written only after the tag's header
        // block exists.
        Put16(FFileHeader.data() + kMdxTagsUsedOffset, static_cast<uint16_t>(slot + 1));
        WriteFileHeader();
    } else {
        std::fill(FSlots[0].Header.begin(), FSlots[0].Header.end(), uint8_t{0});
        FSelectedIndex = 0;
        // A single index keeps its one header at block 0.
        FHeaderPageNo = 0;
        FillIndexHeader(fieldDesc, keyType, options, keyLen);
    }
    // The slot keeps its compiled parser. ClearIndex then gives the tag an empty root.
    FSlots[static_cast<size_t>(slot)].Parser = std::move(parser);
    SelectIndexVars(slot);
    ClearIndex();
    SetUpdateMode(umAll);
}

void TIndexFile::FillIndexHeader(const std::string& fieldDesc, char keyType, TIndexOptions options, int keyLen) {
    uint8_t* header = TagHeader();
    uint8_t format = (options & ixDescending) ? kFormatDescending : 0;
    if (keyType == 'C') format |= kFormatCharacter;
    header[kHdrUnique] = 0;
    // ixPrimary sets both the distinct and unique bits and wins over ixUnique.
    if (options & ixPrimary) {
        format |= kFormatDistinct | kFormatUnique;
        header[kHdrUnique] = kDistinctFlag;
    } else if (options & ixUnique) {
        format |= kFormatUnique;
        header[kHdrUnique] = kUniqueFlag;
    }
    header[kHdrKeyFormat] = format;
    header[kHdrKeyType] = static_cast<uint8_t>(keyType);
    Put16(header + kHdrDummy, FIsMdx ? 0 : 0x5800);
    // Entries are the key plus FEntryHeader bytes, rounded up to four. Key length 10 with
    // FEntryHeader 4 gives (10+4+3)/4*4 = 16, and a node then holds (FNodeSize-FNodeHeader)/16
    // entries.
    const int keyRecLen = (keyLen + FEntryHeader + 3) / 4 * 4;
    Put16(header + kHdrKeyLen, static_cast<uint16_t>(keyLen));
    Put16(header + kHdrKeyRecLen, static_cast<uint16_t>(keyRecLen));
    Put16(header + kHdrNumKeys, static_cast<uint16_t>((FNodeSize - FNodeHeader) / keyRecLen));
    Put16(header + kHdrSKeyType, (!FIsMdx && keyType != 'C') ? 1 : 0);
    Put16(header + kHdrVersion, 2);
    std::memset(header + kHdrKeyDesc, 0, kHdrKeyDescSize);
    // The expression is cut to kHdrKeyDescSize-1 bytes, so the memset leaves a terminating zero.
    std::memcpy(header + kHdrKeyDesc, fieldDesc.data(), std::min<size_t>(fieldDesc.size(), kHdrKeyDescSize - 1));
    header[kHdrKeyExist] = 1;
}

// The tag's tree starts over with one empty root; a single index also drops
// every block behind it.
void TIndexFile::ClearIndex() {
    FLastError.clear();
    Put32(TagHeader() + kHdrNumPages, static_cast<uint32_t>(FHeaderSize / kBlockSize));
    if (!FIsMdx) SetRecordCount(FHeaderSize / kBlockSize);
    InitEmptyRoot();
}

void TIndexFile::DeleteIndex(const std::string& name) {
    FTable.CheckExclusiveAccess();
    // A single index file is the tag itself: it is closed and removed. A multiple index removes
    // only the named slot, and an unknown name does nothing.
    if (!FIsMdx) {
        Close();
        DeleteFile();
        return;
    }
    const int index = IndexOf(name);
    if (index < 0) return;
    RemoveTagSlot(index);
}

// The following tag entries and slots move down by one; the freed slot goes
// to the end. The tag's nodes stay in the file unused.
void TIndexFile::RemoveTagSlot(int slot) {
    ForgetPaths();  // the slots move, and with them what the selection points to
    const int tags = TagCount();
    uint8_t* table = FFileHeader.data() + FTagOffset;
    // With 4 tags, removing slot 1 moves entries 2 and 3 down to 1 and 2, then zeroes entry 3.
    std::memmove(table + FTagSize * slot, table + FTagSize * (slot + 1), static_cast<size_t>(FTagSize) * (tags - slot - 1));
    std::memset(table + FTagSize * (tags - 1), 0, static_cast<size_t>(FTagSize));
    // FSlots rotates in step, so slots keep matching the tag table.
    std::rotate(FSlots.begin() + slot, FSlots.begin() + slot + 1, FSlots.end());
    Put16(FFileHeader.data() + kMdxTagsUsedOffset, static_cast<uint16_t>(tags - 1));
    WriteFileHeader();
    const int selected = FSelectedIndex;
    // If the removed tag was selected, nothing stays selected. A later selected tag moves down
    // one, and an earlier one stays.
    SelectIndexVars(selected == slot ? -1 : (selected > slot ? selected - 1 : selected));
    SetUpdateMode(umAll);
}

}  // namespace dbf
