/*
 * Holds copies of index nodes by block number, all under one change count. Every call first hands
 * its count to Follow, which drops all copies when the count differs, so Fetch serves only copies
 * kept since the last change.
 */
#include "dbf/index_node_cache.h"

#include <cstring>

namespace dbf {

bool TIndexNodeCache::Fetch(int32_t pageNo, uint64_t changes, uint8_t* buffer, int size) {
    Follow(changes);
    const auto found = FNodes.find(pageNo);
    if (found == FNodes.end() || found->second.size() != static_cast<size_t>(size)) return false;
    std::memcpy(buffer, found->second.data(), found->second.size());
    return true;
}

void TIndexNodeCache::Keep(int32_t pageNo, uint64_t changes, const uint8_t* buffer, int size) {
    Follow(changes);
    if (size <= 0) return;
    if (FHeld + static_cast<size_t>(size) > kBytes) Clear();
    std::vector<uint8_t>& copy = FNodes[pageNo];
    // The old copy's size is subtracted first, so a replaced block is not counted twice.
    FHeld -= copy.size();
    copy.assign(buffer, buffer + size);
    FHeld += copy.size();
}

void TIndexNodeCache::Clear() {
    FNodes.clear();
    FHeld = 0;
}

void TIndexNodeCache::Follow(uint64_t changes) {
    if (changes == FChanges) return;
    Clear();
    FChanges = changes;
}

}  // namespace dbf
