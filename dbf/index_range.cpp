// TIndexFile: searching keys and restricting the walk to a key range. A range
// is kept as its two key bounds and, per level of the tree, the node and
// entry at which it starts and ends (the brackets, see index_walk.cpp); the
// brackets are found again whenever the tree changed under them.
#include "dbf/index_file.h"

#include <algorithm>

namespace dbf {

// -1 when key lies below the active range, 1 above it, else 0.
int TIndexFile::RangeSide(const uint8_t* key) const {
    const TTagCursor& cursor = Cursor();
    if (!cursor.RangeActive) return 0;
    if (CompareKeys(key, cursor.LowBuffer.data()) < 0) return -1;
    if (CompareKeys(key, cursor.HighBuffer.data()) > 0) return 1;
    return 0;
}

// Puts the leaf on the first entry not below key (with afterEqual: above
// it); false, behind the last entry, when there is none.
bool TIndexFile::SeekKey(const uint8_t* key, bool afterEqual) {
    const size_t leafLevel = DescendToLeaf(key, afterEqual);
    TIndexPage& leaf = *FPath[leafLevel];
    leaf.SetEntryNo(leaf.EntryNo() - 1);
    if (StepLeaf(true)) return true;
    WalkLast();
    return false;
}

// The comparison of key with the first entry of the range not below it; 1
// when the search ran behind the range's last entry.
int TIndexFile::SeekInRange(const uint8_t* key) {
    const TTagCursor& cursor = Cursor();
    const uint8_t* target = RangeSide(key) < 0 ? cursor.LowBuffer.data() : key;
    if (!SeekKey(target, false)) return 1;
    const TIndexPage& leaf = *FPath.back();
    const uint8_t* found = leaf.GetKeyDataFromEntry(leaf.EntryNo());
    if (cursor.RangeActive && CompareKeys(found, cursor.HighBuffer.data()) > 0) {
        WalkLast();
        return 1;
    }
    return CompareKeys(key, found);
}

bool TIndexFile::SearchKey(const uint8_t* key, TSearchKeyType searchType) {
    TChangeLock lock(*this);
    if (!PrepareWalk(false)) return false;
    const TTagCursor& cursor = Cursor();
    const TNotedPosition kept = NotedPosition();
    bool found = false;
    if (!cursor.RangeEmpty) {
        const int result = SeekInRange(key);
        switch (searchType) {
            case stEqual: found = result == 0; break;
            case stGreaterEqual: found = result <= 0; break;
            case stGreater:
                found = result < 0;
                if (result == 0) {
                    while (WalkNext()) {
                        const TIndexPage& leaf = *FPath.back();
                        if (CompareKeys(key, leaf.GetKeyDataFromEntry(leaf.EntryNo())) != 0) {
                            found = true;
                            break;
                        }
                    }
                }
                break;
        }
    }
    if (found) {
        NotePosition();
        return true;
    }
    ReturnTo(kept);
    return false;
}

TIndexFile::TNotedPosition TIndexFile::NotedPosition() const {
    if (FSelectedIndex < 0 || FSelectedIndex >= static_cast<int>(FSlots.size())) return {};
    const TTagCursor& cursor = Cursor();
    return {cursor.Where, cursor.Gap, cursor.Key, cursor.RecNo};
}

void TIndexFile::ReturnTo(const TNotedPosition& position) {
    if (FSelectedIndex < 0 || FSelectedIndex >= static_cast<int>(FSlots.size())) return;
    TTagCursor& cursor = Cursor();
    cursor.Where = static_cast<TTagCursor::TWhere>(position.Where);
    cursor.Gap = position.Gap;
    cursor.Key = position.Key;
    cursor.RecNo = position.RecNo;
    cursor.Seen = 0;
}

int TIndexFile::MatchKey(const uint8_t* key) {
    if (FSelectedIndex < 0 || FSelectedIndex >= static_cast<int>(FSlots.size())) return 1;
    const TTagCursor& cursor = Cursor();
    if (cursor.Where == TTagCursor::BeforeFirst) return 1;
    if (cursor.Where == TTagCursor::AfterLast) return -1;
    return CompareKeys(key, cursor.Key.data());
}

// --- ranges ---------------------------------------------------------------------------

std::vector<TIndexFile::TBracket> TIndexFile::PathBrackets() const {
    std::vector<TBracket> brackets;
    brackets.reserve(FPath.size());
    for (const auto& page : FPath) brackets.push_back({page->PageNo(), page->EntryNo()});
    return brackets;
}

// The low brackets stand on the first entry not below the low bound (behind
// the last entry when there is none), the high ones on the last entry not
// above the high bound (before the first when there is none). The range is
// empty when the low path lies behind the high one.
void TIndexFile::ComputeBrackets() {
    TTagCursor& cursor = Cursor();
    cursor.Low.clear();
    cursor.High.clear();
    cursor.RangeEmpty = false;
    SeekKey(cursor.LowBuffer.data(), false);
    std::vector<TBracket> low = PathBrackets();
    if (SeekKey(cursor.HighBuffer.data(), true)) {
        if (!StepLeaf(false)) WalkFirst();
    } else {
        StepLeaf(false);
    }
    std::vector<TBracket> high = PathBrackets();
    if (low.size() != high.size()) Damaged("leaves lie at different depths");
    for (size_t level = 0; level < low.size(); ++level) {
        if (low[level].EntryNo == high[level].EntryNo) continue;
        cursor.RangeEmpty = low[level].EntryNo > high[level].EntryNo;
        break;
    }
    cursor.Low = std::move(low);
    cursor.High = std::move(high);
}

void TIndexFile::SetRange(const uint8_t* lowRange, const uint8_t* highRange) {
    if (FSelectedIndex < 0 || FSelectedIndex >= static_cast<int>(FSlots.size())) return;
    TTagCursor& cursor = Cursor();
    const size_t keyLen = static_cast<size_t>(KeyLen());
    cursor.LowBuffer.assign(lowRange, lowRange + keyLen);
    cursor.HighBuffer.assign(highRange, highRange + keyLen);
    cursor.RangeActive = true;
    cursor.RangeParked = false;
    ResyncRange(true);
}

void TIndexFile::ResyncRange(bool keepPosition) {
    if (!RangeActive()) return;
    TChangeLock lock(*this);
    ResetRange();
    if (!PrepareWalk(false)) return;
    if (keepPosition) {
        RestorePosition();
        return;
    }
    WalkFirst();
    NotePosition();
}

void TIndexFile::CancelRange() {
    if (FSelectedIndex < 0 || FSelectedIndex >= static_cast<int>(FSlots.size())) return;
    Cursor().RangeActive = false;
    Cursor().RangeParked = false;
    ResetRange();
}

void TIndexFile::DisableRange() {
    if (!RangeActive()) return;
    Cursor().RangeActive = false;
    Cursor().RangeParked = true;
    ResetRange();
}

void TIndexFile::EnableRange() {
    if (FSelectedIndex < 0 || FSelectedIndex >= static_cast<int>(FSlots.size()) || !Cursor().RangeParked) return;
    Cursor().RangeActive = true;
    Cursor().RangeParked = false;
    ResetRange();
}

void TIndexFile::ResetRange() {
    if (FSelectedIndex < 0 || FSelectedIndex >= static_cast<int>(FSlots.size())) return;
    TTagCursor& cursor = Cursor();
    cursor.Low.clear();
    cursor.High.clear();
    cursor.RangeEmpty = false;
    cursor.Seen = 0;
}

bool TIndexFile::RangeActive() const {
    if (FSelectedIndex < 0 || FSelectedIndex >= static_cast<int>(FSlots.size())) return false;
    return Cursor().RangeActive;
}

}  // namespace dbf
