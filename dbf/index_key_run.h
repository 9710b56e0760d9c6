// TIndexKeyRun: index entries in memory, each a key of one fixed length and a
// pointer (a record number on the leaf level, a child's block above it), kept
// in one flat buffer: a run of a million keys is one allocation, not a million.
// Bulk loading builds a tree from runs (index_rewrite.cpp, index_fill.cpp).
//
// Contract: every key added is KeyLen bytes. Entries keep the order they were
// added in until Sort, which orders them by the comparison given and, among
// equal keys, by that order: equal keys added in record order stay in record
// order, as insertions after equal keys would leave them. The filters keep
// the order of what they keep.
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

    size_t Size() const { return FEntries.size() / FStride; }
    bool Empty() const { return FEntries.empty(); }
    int KeyLen() const { return FKeyLen; }
    const uint8_t* Key(size_t i) const { return FEntries.data() + i * FStride; }
    int32_t Pointer(size_t i) const;

    // compare(key1, key2) answers below, at or above zero, as CompareKeys does.
    template <class Compare>
    void Sort(Compare compare);
    // Keeps the first entry of each run of equal keys (after Sort).
    template <class Compare>
    void KeepFirstOfEqual(Compare compare);
    // Keeps the entries whose pointer is below limit.
    void KeepPointersBelow(int32_t limit);

private:
    void Permute(const std::vector<uint32_t>& order);
    void CopyEntry(size_t to, size_t from) { std::memmove(Entry(to), Entry(from), FStride); }
    uint8_t* Entry(size_t i) { return FEntries.data() + i * FStride; }
    void Truncate(size_t count) { FEntries.resize(count * FStride); }

    int FKeyLen;
    size_t FStride;
    std::vector<uint8_t> FEntries;
};

// Keys that arrive in order (a table filled in key order) cost one pass.
template <class Compare>
void TIndexKeyRun::Sort(Compare compare) {
    const size_t count = Size();
    bool sorted = true;
    for (size_t i = 1; i < count && sorted; ++i) sorted = compare(Key(i - 1), Key(i)) <= 0;
    if (sorted) return;
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int result = compare(Key(a), Key(b));
        return result < 0 || (result == 0 && a < b);
    });
    Permute(order);
}

template <class Compare>
void TIndexKeyRun::KeepFirstOfEqual(Compare compare) {
    const size_t count = Size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (kept > 0 && compare(Key(kept - 1), Key(i)) == 0) continue;
        if (kept != i) CopyEntry(kept, i);
        ++kept;
    }
    Truncate(kept);
}

}  // namespace dbf
