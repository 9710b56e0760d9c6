// TIndexKeyRun: index entries in memory, each a key of one fixed length and a
// pointer (a record number on the leaf level, a child's block above it), kept
// in one flat buffer: a run of a million keys is one allocation, not a million.
// Bulk loading builds a tree from runs (index_rewrite.cpp, index_fill.cpp).
//
// Contract: every key added is KeyLen bytes. Entries keep the order they were
// added in until Sort, which orders them by the comparison given and, among
// equal keys, by that order: equal keys added in record order stay in record
// order, as insertions after equal keys would leave them. Sort orders a list
// of entry numbers, not the entries, so a run needs no second copy of its
// keys. The filters keep the order of what they keep. Add after Sort is not
// allowed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace dbf {

class TIndexKeyRun {
public:
    explicit TIndexKeyRun(int keyLen) : FKeyLen(keyLen), FStride(static_cast<size_t>(keyLen) + sizeof(int32_t)) {}

    void Reserve(size_t count) { FEntries.reserve(count * FStride); }
    void Add(const uint8_t* key, int32_t pointer);

    size_t Size() const { return FOrdered ? FOrder.size() : FEntries.size() / FStride; }
    bool Empty() const { return Size() == 0; }
    int KeyLen() const { return FKeyLen; }
    const uint8_t* Key(size_t i) const { return Entry(FOrdered ? FOrder[i] : i); }
    int32_t Pointer(size_t i) const;

    // compare(key1, key2) answers below, at or above zero, as CompareKeys
    // does; prefix(key) is a number that orders two keys as compare does
    // wherever the two numbers differ (0 for every key is allowed: compare
    // then decides alone). Most comparisons of a sort end at the prefixes,
    // which lie side by side in memory.
    template <class Compare, class PrefixOf>
    void Sort(Compare compare, PrefixOf prefix);
    // Keeps the first entry of each run of equal keys (after Sort).
    template <class Compare>
    void KeepFirstOfEqual(Compare compare);
    // Keeps the entries whose pointer is below limit.
    void KeepPointersBelow(int32_t limit);

private:
    const uint8_t* Entry(size_t stored) const { return FEntries.data() + stored * FStride; }
    // Keeps the entries for which keep(i) holds.
    template <class Keep>
    void KeepIf(Keep keep);

    int FKeyLen;
    size_t FStride;
    std::vector<uint8_t> FEntries;  // in the order added
    std::vector<uint32_t> FOrder;   // with FOrdered: the stored entries in their order
    bool FOrdered = false;          // else the entries count in the order added
};

// Keys that arrive in order (a table filled in key order) cost one pass.
template <class Compare, class PrefixOf>
void TIndexKeyRun::Sort(Compare compare, PrefixOf prefix) {
    const size_t count = Size();
    bool sorted = true;
    for (size_t i = 1; i < count && sorted; ++i) sorted = compare(Key(i - 1), Key(i)) <= 0;
    if (sorted) return;
    struct TSortItem {
        uint64_t Prefix;
        uint32_t Stored;
    };
    std::vector<TSortItem> items(count);
    for (size_t i = 0; i < count; ++i) items[i] = {prefix(Entry(i)), static_cast<uint32_t>(i)};
    std::sort(items.begin(), items.end(), [&](const TSortItem& a, const TSortItem& b) {
        if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
        const int result = compare(Entry(a.Stored), Entry(b.Stored));
        return result < 0 || (result == 0 && a.Stored < b.Stored);
    });
    FOrder.resize(count);
    for (size_t i = 0; i < count; ++i) FOrder[i] = items[i].Stored;
    FOrdered = true;
}

template <class Compare>
void TIndexKeyRun::KeepFirstOfEqual(Compare compare) {
    const uint8_t* last = nullptr;
    KeepIf([&](size_t i) {
        if (last != nullptr && compare(last, Key(i)) == 0) return false;
        last = Key(i);
        return true;
    });
}

// Filtering turns the run into a list of entry numbers (if it was not one),
// and only that list shrinks.
template <class Keep>
void TIndexKeyRun::KeepIf(Keep keep) {
    if (!FOrdered) {
        FOrder.resize(Size());
        std::iota(FOrder.begin(), FOrder.end(), 0u);
        FOrdered = true;
    }
    size_t kept = 0;
    for (size_t i = 0; i < FOrder.size(); ++i)
        if (keep(i)) FOrder[kept++] = FOrder[i];
    FOrder.resize(kept);
}

}  // namespace dbf
