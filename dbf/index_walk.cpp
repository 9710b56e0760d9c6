// TIndexFile: walking the selected tag in key order. The position is the path
// of page objects, root first, with the leaf's entry number one below the
// first counted entry (before-first marker) or one above the last
// (after-last marker). Each level counts only the entries between LowIndex and
// HighIndex, which a range narrows on its bracket nodes; stepping moves the
// leaf and asks the level above only when a node is exhausted, so a node is
// read only when a walk crosses into it.
//
// After every move the position is also noted as key and record number
// (TTagCursor). When the path no longer fits it (a record change, another
// tag's selection, shared access), the next operation finds it again from
// the root; an entry that is gone leaves a gap before the first entry not
// below its key, from which Next and Prev go on.
#include "dbf/index_file.h"

#include "dbf/table_file.h"

#include <algorithm>
#include <cstring>

namespace dbf {

namespace {

constexpr int32_t kAfterLastSeqNo = 2147483647;
constexpr int64_t kMaxWeight = int64_t{1} << 31;

}  // namespace

// --- bounds and position ------------------------------------------------------------

bool TIndexFile::PathValid() const {
    return !NeedLocks() && Cursor().Seen == FTreeVersion && !FPath.empty() && !FPath.back()->IsInner();
}

int TIndexFile::LowIndex(size_t level) const {
    const TTagCursor& cursor = Cursor();
    const TIndexPage& page = *FPath[level];
    if (level < cursor.Low.size() && cursor.Low[level].PageNo == page.PageNo())
        return std::clamp(cursor.Low[level].EntryNo, 0, page.CountedEntries());
    return 0;
}

int TIndexFile::HighIndex(size_t level) const {
    const TTagCursor& cursor = Cursor();
    const TIndexPage& page = *FPath[level];
    if (level < cursor.High.size() && cursor.High[level].PageNo == page.PageNo())
        return std::clamp(cursor.High[level].EntryNo, -1, page.CountedEntries() - 1);
    return page.CountedEntries() - 1;
}

// Readies the path and the brackets of the selected tag; with restore the
// path is put on the noted position again. False when no tag can be walked.
bool TIndexFile::PrepareWalk(bool restore) {
    if (FSelectedIndex < 0 || FSelectedIndex >= static_cast<int>(FSlots.size()) || KeyLen() == 0) return false;
    if (PathValid()) return true;
    TTagCursor& cursor = Cursor();
    LoadRoot();
    if (cursor.RangeActive) {
        ComputeBrackets();
    } else {
        cursor.Low.clear();
        cursor.High.clear();
        cursor.RangeEmpty = false;
    }
    cursor.Seen = FTreeVersion;
    if (restore) RestorePosition();
    return true;
}

void TIndexFile::RestorePosition() {
    TTagCursor& cursor = Cursor();
    if (cursor.Where == TTagCursor::BeforeFirst) {
        WalkFirst();
        NotePosition();
    } else if (cursor.Where == TTagCursor::AfterLast) {
        WalkLast();
        NotePosition();
    } else {
        PositionOnKey(cursor.Key, cursor.RecNo, true);
    }
}

// Puts the path on the entry of key and record number (exact) or on the first
// entry with key; when there is none, on the gap where it would be. A key
// outside the range puts it on the range's nearer marker.
void TIndexFile::PositionOnKey(std::vector<uint8_t> key, int32_t recNo, bool exact) {
    TTagCursor& cursor = Cursor();
    const int side = RangeSide(key.data());
    if (side != 0) {
        if (side < 0) {
            WalkFirst();
        } else {
            WalkLast();
        }
        NotePosition();
        return;
    }
    if (exact) {
        FUserKey = key.data();
        FUserRecNo = recNo;
        size_t leafLevel = 0;
        const bool found = FindRecordEntry(leafLevel);
        FUserKey = nullptr;
        if (found) {
            NotePosition();
            return;
        }
    } else {
        const size_t leafLevel = DescendToLeaf(key.data(), false);
        const TIndexPage& leaf = *FPath[leafLevel];
        if (leaf.EntryNo() < leaf.GetNumEntries() && CompareKeys(key.data(), leaf.GetKeyDataFromEntry(leaf.EntryNo())) == 0) {
            NotePosition();
            return;
        }
    }
    DescendToLeaf(key.data(), false);
    cursor.Where = TTagCursor::OnEntry;
    cursor.Gap = true;
    cursor.Key = std::move(key);
    cursor.RecNo = recNo;
    cursor.Seen = FTreeVersion;
}

void TIndexFile::NotePosition() {
    TTagCursor& cursor = Cursor();
    const size_t leafLevel = FPath.size() - 1;
    const TIndexPage& leaf = *FPath[leafLevel];
    const int entry = leaf.EntryNo();
    cursor.Gap = false;
    cursor.Seen = FTreeVersion;
    if (entry < LowIndex(leafLevel) || entry < 0) {
        cursor.Where = TTagCursor::BeforeFirst;
    } else if (entry > HighIndex(leafLevel) || entry >= leaf.GetNumEntries()) {
        cursor.Where = TTagCursor::AfterLast;
    } else {
        cursor.Where = TTagCursor::OnEntry;
        const uint8_t* key = leaf.GetKeyDataFromEntry(entry);
        cursor.Key.assign(key, key + KeyLen());
        cursor.RecNo = leaf.GetRecNo(entry);
        return;
    }
    cursor.RecNo = -1;
}

// --- moving along the levels ------------------------------------------------------------

void TIndexFile::LoadChild(size_t level) {
    TIndexPage& page = *FPath[level];
    page.SetEntryNo(std::clamp(page.EntryNo(), 0, page.GetNumEntries()));
    LoadNode(level + 1, page.GetLowerPageNo(page.EntryNo()));
}

void TIndexFile::RecurFirst(size_t level) { RecurEdge(level, false); }
void TIndexFile::RecurLast(size_t level) { RecurEdge(level, true); }

// From the given level down to a leaf, each level on its first (last) entry.
void TIndexFile::RecurEdge(size_t level, bool last) {
    for (;;) {
        TIndexPage& page = *FPath[level];
        page.SetEntryNo(last ? HighIndex(level) : LowIndex(level));
        if (!page.IsInner()) break;
        LoadChild(level);
        ++level;
    }
    FPath.resize(level + 1);
}

bool TIndexFile::RecurNext(size_t level) { return RecurStep(level, true); }
bool TIndexFile::RecurPrev(size_t level) { return RecurStep(level, false); }

// One entry on (back) within the level's bounds, the levels below to their
// first (last) entries; when the level is exhausted the level above moves.
// A leaf that cannot move stays on its after-last (before-first) marker.
bool TIndexFile::RecurStep(size_t level, bool forward) {
    TIndexPage& page = *FPath[level];
    const int low = LowIndex(level);
    const int high = HighIndex(level);
    const int target = forward ? std::max(page.EntryNo() + 1, low) : std::min(page.EntryNo() - 1, high);
    if (target >= low && target <= high) {
        page.SetEntryNo(target);
        if (page.IsInner()) {
            LoadChild(level);
            RecurEdge(level + 1, !forward);
        }
        return true;
    }
    if (level > 0 && RecurStep(level - 1, forward)) return true;
    if (!page.IsInner()) page.SetEntryNo(forward ? high + 1 : low - 1);
    return false;
}

// One entry forward or back from the leaf; the leaf the step reaches must lie
// as deep as the one it left. An empty leaf below the root (only a damaged
// tree has one) holds no entry to stand on: the step goes on past it, and
// every round moves a level above, so it ends.
bool TIndexFile::StepLeaf(bool forward) {
    const size_t leafLevel = FPath.size() - 1;
    for (;;) {
        const bool moved = forward ? RecurNext(leafLevel) : RecurPrev(leafLevel);
        if (FPath.size() != leafLevel + 1 || FPath.back()->IsInner()) Damaged("leaves lie at different depths");
        if (!moved) return false;
        const TIndexPage& leaf = *FPath.back();
        const int entry = leaf.EntryNo();
        if (entry >= std::max(LowIndex(leafLevel), 0) && entry <= HighIndex(leafLevel) && entry < leaf.GetNumEntries())
            return true;
    }
}

void TIndexFile::WalkFirst() {
    LoadRoot();
    RecurFirst(0);
    FPath.back()->SetEntryNo(LowIndex(FPath.size() - 1) - 1);
}

void TIndexFile::WalkLast() {
    LoadRoot();
    RecurLast(0);
    FPath.back()->SetEntryNo(HighIndex(FPath.size() - 1) + 1);
}

int32_t TIndexFile::RecNoAtPosition() const {
    const TTagCursor& cursor = Cursor();
    if (cursor.Gap) return cursor.RecNo;
    const size_t leafLevel = FPath.size() - 1;
    const TIndexPage& leaf = *FPath[leafLevel];
    const int entry = leaf.EntryNo();
    if (entry < LowIndex(leafLevel) || entry > HighIndex(leafLevel) || entry >= leaf.GetNumEntries()) return -1;
    return leaf.GetRecNo(entry);
}

bool TIndexFile::WalkNext() {
    const int32_t current = RecNoAtPosition();
    if (Cursor().Gap) {
        // The gap lies before the leaf's entry: the step lands on it.
        TIndexPage& leaf = *FPath.back();
        leaf.SetEntryNo(leaf.EntryNo() - 1);
        Cursor().Gap = false;
    }
    while (StepLeaf(true)) {
        const TIndexPage& leaf = *FPath.back();
        if (leaf.GetRecNo(leaf.EntryNo()) != current) return true;
    }
    return false;
}

bool TIndexFile::WalkPrev() {
    const int32_t current = RecNoAtPosition();
    Cursor().Gap = false;
    while (StepLeaf(false)) {
        const TIndexPage& leaf = *FPath.back();
        if (leaf.GetRecNo(leaf.EntryNo()) != current) return true;
    }
    return false;
}

// --- the reader's operations ------------------------------------------------------------

void TIndexFile::First() { GoToMarker(false); }
void TIndexFile::Last() { GoToMarker(true); }
bool TIndexFile::Next() { return Step(true); }
bool TIndexFile::Prev() { return Step(false); }

void TIndexFile::GoToMarker(bool afterLast) {
    TChangeLock lock(*this);
    if (!PrepareWalk(false)) return;
    if (afterLast) {
        WalkLast();
    } else {
        WalkFirst();
    }
    NotePosition();
}

bool TIndexFile::Step(bool forward) {
    TChangeLock lock(*this);
    if (!PrepareWalk(true)) return false;
    bool found = false;
    if (!Cursor().RangeEmpty) {
        found = forward ? WalkNext() : WalkPrev();
    } else if (forward) {
        WalkLast();
    } else {
        WalkFirst();
    }
    NotePosition();
    return found;
}

int32_t TIndexFile::GetPhysicalRecNo() {
    if (FSelectedIndex < 0 || FSelectedIndex >= static_cast<int>(FSlots.size())) return -1;
    const TTagCursor& cursor = Cursor();
    return cursor.Where == TTagCursor::OnEntry ? cursor.RecNo : -1;
}

// The record is read into a buffer of its own: the table file's buffers may
// hold an edit's images while the table positions the cursor.
void TIndexFile::SetPhysicalRecNo(int32_t recNo) {
    if (FSelectedIndex < 0 || FSelectedIndex >= static_cast<int>(FSlots.size())) return;
    if (recNo < 1 || !FTable.IsRecordPresent(recNo)) return;
    TChangeLock lock(*this);
    const TTagCursor& cursor = Cursor();
    if (PathValid() && cursor.Where == TTagCursor::OnEntry && !cursor.Gap && cursor.RecNo == recNo) return;
    std::vector<uint8_t> record(static_cast<size_t>(std::max(FTable.RecordSize(), 1)), 0);
    if (FTable.ReadRecord(recNo, record.data()) < FTable.RecordSize()) return;
    if (!PrepareWalk(false)) return;
    const uint8_t* key = ExtractKeyFromBuffer(record.data());
    PositionOnKey(std::vector<uint8_t>(key, key + KeyLen()), recNo, FUniqueMode == iuNormal);
}

// --- sequential numbers -------------------------------------------------------------------

int64_t TIndexFile::Weight(size_t level, size_t leafLevel) const {
    int64_t weight = 1;
    for (size_t l = level; l < leafLevel; ++l) weight = std::min(weight * NumKeys(), kMaxWeight);
    return weight;
}

int32_t TIndexFile::GetSequentialRecordCount() {
    TChangeLock lock(*this);
    if (!PrepareWalk(true) || Cursor().RangeEmpty) return 0;
    const int64_t count = Weight(0, FPath.size() - 1) * (HighIndex(0) + 1);
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, kAfterLastSeqNo - 1));
}

int32_t TIndexFile::GetSequentialRecNo() {
    TChangeLock lock(*this);
    if (!PrepareWalk(true)) return 0;
    const TTagCursor& cursor = Cursor();
    if (cursor.Where == TTagCursor::BeforeFirst) return 0;
    if (cursor.Where == TTagCursor::AfterLast) return kAfterLastSeqNo;
    const size_t leafLevel = FPath.size() - 1;
    int64_t number = 1;
    for (size_t level = 0; level <= leafLevel; ++level)
        number += int64_t{std::max(FPath[level]->EntryNo(), 0)} * Weight(level, leafLevel);
    return static_cast<int32_t>(std::min<int64_t>(number, kAfterLastSeqNo - 1));
}

// From the root down each level takes the entry the number's share of its
// weight names; a number behind a node's entries continues at the next node.
void TIndexFile::SetSequentialRecNo(int32_t recNo) {
    TChangeLock lock(*this);
    if (!PrepareWalk(false)) return;
    WalkFirst();
    if (recNo <= 0 || Cursor().RangeEmpty) {
        NotePosition();
        return;
    }
    const size_t leafLevel = FPath.size() - 1;
    int64_t rest = int64_t{recNo} - 1;
    for (size_t level = 0;; ++level) {
        TIndexPage& page = *FPath[level];
        const int64_t weight = Weight(level, leafLevel);
        if (weight < 1) Damaged("a level weighs less than one entry");
        int64_t wanted = rest / weight;
        rest %= weight;
        if (wanted < LowIndex(level)) {
            wanted = LowIndex(level);
            rest = 0;
        }
        if (wanted > HighIndex(level)) {
            if (level == 0 || !RecurNext(level - 1)) RecurLast(0);
            break;
        }
        page.SetEntryNo(static_cast<int>(wanted));
        if (!page.IsInner()) break;
        LoadChild(level);
    }
    if (FPath.size() != leafLevel + 1 || FPath.back()->IsInner()) Damaged("leaves lie at different depths");
    NotePosition();
}

}  // namespace dbf
