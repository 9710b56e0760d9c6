// TIndexNodeCache: copies of the inner nodes of an index file, by block
// number, so that a search without sharing descends through memory instead
// of reading every level again.
//
// Contract:
// - Each call names the file's change count (TPagedFile::ChangeCount). A
//   count other than the one the copies were taken under drops them all:
//   any write of this process to the file, failed or not, any size change
//   and any reopening makes every copy suspect, so none is ever served
//   after one.
// - The owner uses the cache only while nobody else can write the file (no
//   sharing); in shared modes it neither fetches nor keeps.
// - At most kBytes of node copies are held; a node that would pass that
//   starts the cache afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace dbf {

class TIndexNodeCache {
public:
    static constexpr size_t kBytes = size_t{4} << 20;

    // Copies the node of block pageNo (size bytes) into buffer; false when it
    // is not held under this change count.
    bool Fetch(int32_t pageNo, uint64_t changes, uint8_t* buffer, int size);
    void Keep(int32_t pageNo, uint64_t changes, const uint8_t* buffer, int size);
    void Clear();

private:
    void Follow(uint64_t changes);

    std::unordered_map<int32_t, std::vector<uint8_t>> FNodes;
    uint64_t FChanges = 0;
    size_t FHeld = 0;
};

}  // namespace dbf
