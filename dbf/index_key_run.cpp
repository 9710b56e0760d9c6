// TIndexKeyRun: adding, reading and filtering flat index entries.
#include "dbf/index_key_run.h"

namespace dbf {

// Each entry takes one stride: KeyLen key bytes, then the pointer's four bytes in native order.
// With KeyLen 10 the stride is 14, so entry 3 starts at byte 42.
void TIndexKeyRun::Add(const uint8_t* key, int32_t pointer) {
    const size_t at = FEntries.size();
    FEntries.resize(at + FStride);
    std::memcpy(FEntries.data() + at, key, static_cast<size_t>(FKeyLen));
    std::memcpy(FEntries.data() + at + static_cast<size_t>(FKeyLen), &pointer, sizeof pointer);
}

int32_t TIndexKeyRun::Pointer(size_t i) const {
    int32_t pointer;
    // Key(i) already maps i through the sort order.
    std::memcpy(&pointer, Key(i) + FKeyLen, sizeof pointer);
    return pointer;
}

void TIndexKeyRun::KeepPointersBelow(int32_t limit) {
    KeepIf([&](size_t i) { return Pointer(i) < limit; });
}

}  // namespace dbf
