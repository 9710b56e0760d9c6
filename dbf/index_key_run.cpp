// TIndexKeyRun: adding, reading and reordering flat index entries.
#include "dbf/index_key_run.h"

namespace dbf {

void TIndexKeyRun::Add(const uint8_t* key, int32_t pointer) {
    const size_t at = FEntries.size();
    FEntries.resize(at + FStride);
    std::memcpy(FEntries.data() + at, key, static_cast<size_t>(FKeyLen));
    std::memcpy(FEntries.data() + at + static_cast<size_t>(FKeyLen), &pointer, sizeof pointer);
}

int32_t TIndexKeyRun::Pointer(size_t i) const {
    int32_t pointer;
    std::memcpy(&pointer, Key(i) + FKeyLen, sizeof pointer);
    return pointer;
}

void TIndexKeyRun::KeepPointersBelow(int32_t limit) {
    const size_t count = Size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (Pointer(i) >= limit) continue;
        if (kept != i) CopyEntry(kept, i);
        ++kept;
    }
    Truncate(kept);
}

void TIndexKeyRun::Permute(const std::vector<uint32_t>& order) {
    std::vector<uint8_t> sorted(FEntries.size());
    for (size_t i = 0; i < order.size(); ++i) std::memcpy(sorted.data() + i * FStride, Key(order[i]), FStride);
    FEntries.swap(sorted);
}

}  // namespace dbf
