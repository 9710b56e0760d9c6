/*
 * Gives every stream position-based Read and Write on top of the absolute ReadAt and WriteAt each
 * kind supplies, and a default that grants every lock. TFileStream opens its TFile in the
 * constructor and forwards each call to it, so an open failure raises before the stream exists.
 * TMemoryStream keeps its bytes in a vector that grows on writes past the end.
 */
#include "dbf/stream.h"

#include <algorithm>
#include <cstring>

namespace dbf {

platform::TLockOutcome TStream::Lock(int64_t, int64_t) { return platform::TLockOutcome::Granted; }

bool TStream::Unlock(int64_t, int64_t) { return true; }

// The position moves by the bytes actually read, so after a short read at the end the next Read
// starts where that data stopped.
size_t TStream::Read(void* buffer, size_t count) {
    const size_t got = ReadAt(FPosition, buffer, count);
    FPosition += static_cast<int64_t>(got);
    return got;
}

size_t TStream::Write(const void* buffer, size_t count) {
    const size_t put = WriteAt(FPosition, buffer, count);
    FPosition += static_cast<int64_t>(put);
    return put;
}

TFileStream::TFileStream(const std::string& path, platform::TFileOpenMode mode, platform::TFileReads reads)
    : FFile(platform::TFile::Open(path, mode, reads)) {}

size_t TFileStream::ReadAt(int64_t offset, void* buffer, size_t count) {
    return FFile.ReadAt(offset, buffer, count);
}

size_t TFileStream::WriteAt(int64_t offset, const void* buffer, size_t count) {
    return FFile.WriteAt(offset, buffer, count);
}

int64_t TFileStream::Size() const { return FFile.Size(); }

bool TFileStream::SetSize(int64_t size) { return FFile.SetSize(size); }

platform::TLockOutcome TFileStream::Lock(int64_t offset, int64_t length) { return FFile.Lock(offset, length); }

bool TFileStream::Unlock(int64_t offset, int64_t length) { return FFile.Unlock(offset, length); }

// Reading at or past the end moves nothing; otherwise the count is clipped to what is left: size
// 10, offset 8, count 5 copies 2 bytes.
size_t TMemoryStream::ReadAt(int64_t offset, void* buffer, size_t count) {
    if (offset < 0 || offset >= Size()) return 0;
    const size_t start = static_cast<size_t>(offset);
    const size_t got = std::min(count, FBytes.size() - start);
    if (got > 0) std::memcpy(buffer, FBytes.data() + start, got);
    return got;
}

// A write past the end first grows the vector, and resize fills the gap with zeros: size 4, offset
// 10, count 2 leaves size 12 with bytes 4 to 9 zero. Apart from a negative offset, it reports
// count.
size_t TMemoryStream::WriteAt(int64_t offset, const void* buffer, size_t count) {
    if (offset < 0) return 0;
    const size_t start = static_cast<size_t>(offset);
    if (start + count > FBytes.size()) FBytes.resize(start + count);
    if (count > 0) std::memcpy(FBytes.data() + start, buffer, count);
    return count;
}

// Shrinking drops the tail; growing adds zero bytes. Only a negative size fails.
bool TMemoryStream::SetSize(int64_t size) {
    if (size < 0) return false;
    FBytes.resize(static_cast<size_t>(size));
    return true;
}

}  // namespace dbf
