/*
 * Gives the engine its POSIX file layer. Windows-style sharing is emulated with
 * open-file-description locks on kSharingByte: readers take none, shared writers a read lock, an
 * exclusive writer a write lock. A conflicting open therefore fails with an EFOpenError carrying
 * the EBUSY text. Reads and writes use pread and pwrite at explicit offsets, retried on EINTR and
 * looped until done or stopped, and an optional mapped window is tried first for reads. Range
 * locks use the same non-blocking lock call. A TFile owns its descriptor, and closing it drops
 * every lock of that description.
 */
#include "dbf/platform/files.h"

#include "dbf/messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dbf::platform {

namespace {

// One retry loop for every call that EINTR may cut short.
template <typename Call>
auto RetryOnInterrupt(Call call) {
    // The result type follows the call, so both int and ssize_t calls fit.
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

bool SetLock(int descriptor, short type, int64_t offset, int64_t length) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = offset;
    request.l_len = length;
    request.l_pid = 0;  // required to be 0 for open-file-description locks
    // F_OFD_SETLK never blocks; a conflict fails with EAGAIN or EACCES. The lock belongs to the
    // open description, so two handles in one process still conflict.
    return RetryOnInterrupt([&] { return fcntl(descriptor, F_OFD_SETLK, &request); }) == 0;
}

// POSIX allows either errno value for a conflicting lock.
bool IsLockConflict(int error) { return error == EAGAIN || error == EACCES; }

// The sharing lock of a mode: none for readers, a read lock for shared
// writers (they tolerate each other), a write lock for an exclusive writer.
bool TakeSharingLock(int descriptor, TFileOpenMode mode) {
    switch (mode) {
        case TFileOpenMode::ReadShared: return true;
        case TFileOpenMode::ReadWriteShared: return SetLock(descriptor, F_RDLCK, kSharingByte, 1);
        case TFileOpenMode::ReadWriteExclusive: return SetLock(descriptor, F_WRLCK, kSharingByte, 1);
    }
    // Reached only by a value outside the enumeration, which is treated as a failed lock.
    return false;
}

[[noreturn]] void ThrowOpenError(const std::string& path, int error) {
    throw EFOpenError(Format(msg::CannotOpenFile, path.c_str(), std::strerror(error)));
}

}  // namespace

TFile TFile::Open(const std::string& path, TFileOpenMode mode, TFileReads reads) {
    const bool writable = mode != TFileOpenMode::ReadShared;
    // O_CLOEXEC keeps the descriptor, and with it the locks, out of child programs started later.
    const int flags = (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    const int descriptor = RetryOnInterrupt([&] { return ::open(path.c_str(), flags); });
    if (descriptor < 0) ThrowOpenError(path, errno);
    // The TFile exists before the lock attempt, so a throw closes the descriptor through its
    // destructor.
    TFile file(descriptor, writable, reads);
    if (!TakeSharingLock(descriptor, mode)) {
        // A held sharing lock is the emulated sharing violation: the file is in use.
        ThrowOpenError(path, IsLockConflict(errno) ? EBUSY : errno);
    }
    return file;
}

void TFile::CreateEmpty(const std::string& path) {
    // Truncates an existing file to zero and closes it at once; only the path's existence matters
    // to callers.
    const int descriptor = RetryOnInterrupt(
        [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); });
    if (descriptor < 0) {
        throw EFCreateError(Format(msg::CannotCreateFile, path.c_str(), std::strerror(errno)));
    }
    ::close(descriptor);
}

TFile::TFile(int descriptor, bool writable, TFileReads reads)
    : FDescriptor(descriptor),
      FWritable(writable),
      FWindow(reads == TFileReads::Mapped ? std::make_unique<TMappedWindow>() : nullptr) {}

TFile::TFile(TFile&& other) noexcept
    : FDescriptor(other.FDescriptor), FWritable(other.FWritable), FWindow(std::move(other.FWindow)) {
    // The source gives up its descriptor, so its destructor closes nothing.
    other.FDescriptor = -1;
}

TFile& TFile::operator=(TFile&& other) noexcept {
    if (this != &other) {
        // The target's own descriptor is closed, and its locks dropped, before it takes the
        // other's.
        Release();
        FDescriptor = other.FDescriptor;
        FWritable = other.FWritable;
        FWindow = std::move(other.FWindow);
        other.FDescriptor = -1;
    }
    return *this;
}

TFile::~TFile() { Release(); }

void TFile::Release() noexcept {
    // The window goes first, so no mapping outlives the descriptor.
    FWindow.reset();
    if (FDescriptor >= 0) ::close(FDescriptor);  // also drops every lock of this description
    FDescriptor = -1;
}

size_t TFile::ReadAt(int64_t offset, void* buffer, size_t count) const {
    if (offset < 0) return 0;
    // The window either supplies the whole count or the read falls back to pread from the start.
    if (FWindow && FWindow->ReadAt(FDescriptor, offset, buffer, count)) return count;
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = RetryOnInterrupt(
            [&] { return ::pread(FDescriptor, bytes + done, count - done, offset + static_cast<int64_t>(done)); });
        // Zero at the end of the file or an error stops the loop, and the partial count is
        // returned.
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    // The window learns how far the file is known to reach.
    if (FWindow && done > 0) FWindow->NoteExtent(offset + static_cast<int64_t>(done));
    return done;
}

size_t TFile::WriteAt(int64_t offset, const void* buffer, size_t count) const {
    if (offset < 0) return 0;
    const auto* bytes = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t put = RetryOnInterrupt(
            [&] { return ::pwrite(FDescriptor, bytes + done, count - done, offset + static_cast<int64_t>(done)); });
        // A short count reports the failure; TPagedFile turns it into its write error flag.
        if (put <= 0) break;
        done += static_cast<size_t>(put);
    }
    if (FWindow && done > 0) FWindow->NoteExtent(offset + static_cast<int64_t>(done));
    return done;
}

int64_t TFile::Size() const {
    struct stat info {};
    // A failed fstat reports size 0 rather than raising.
    if (::fstat(FDescriptor, &info) != 0) return 0;
    return info.st_size;
}

bool TFile::SetSize(int64_t size) const {
    if (size < 0) return false;
    // Dropping the window comes before the resize, even when the resize then fails.
    if (FWindow) FWindow->Drop();  // a map beyond a shrunk end would fault
    return RetryOnInterrupt([&] { return ::ftruncate(FDescriptor, size); }) == 0;
}

TLockOutcome TFile::Lock(int64_t offset, int64_t length) const {
    // A length of 0 would mean "to the end and beyond" and swallow the sharing byte.
    if (length <= 0) return TLockOutcome::Failed;
    // A read-only descriptor cannot hold a write lock on Linux; its read lock
    // still excludes every writer's lock on the range.
    if (SetLock(FDescriptor, FWritable ? F_WRLCK : F_RDLCK, offset, length)) return TLockOutcome::Granted;
    // Conflicts become Violation, which LockSection may retry; any other error is Failed.
    return IsLockConflict(errno) ? TLockOutcome::Violation : TLockOutcome::Failed;
}

bool TFile::Unlock(int64_t offset, int64_t length) const {
    // The same non-positive lengths that Lock rejects are refused here.
    if (length <= 0) return false;
    return SetLock(FDescriptor, F_UNLCK, offset, length);
}

bool FileExists(const std::string& path) {
    struct stat info {};
    // A directory with that name does not count as an existing file.
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RenameNoReplace(const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE makes the rename fail when the target exists; renameat2 is Linux-specific.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

// rename replaces an existing target in one step.
bool ReplaceFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

// Blocks the calling thread only.
void Pause(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace dbf::platform
