/*
 * Implements TPagedFile over a TStream. OpenFile picks either a memory stream or a file stream
 * whose access comes from the mode, and CloseFile drops the file stream and restores the mode the
 * owner set. Every header, record and block transfer seeks and then reads or writes directly.
 * Writes pass through NoteWritten, which bumps the change count and sets the sticky error flag,
 * and through NoteFileExtent, which grows the cached size. GetRecordCount derives the count from
 * that size, re-reading the real size in shared modes. Locks map page numbers either to single
 * virtual bytes or to real byte ranges, and are retried while waiting.
 */
#include "dbf/paged_file.h"

#include "dbf/messages.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace dbf {

namespace {

// Worked case: page 3 locks the single byte 0xEFFFFFFB.
constexpr uint32_t kVirtualPageBase = 0xEFFFFFFEu;  // byte locked for page 0; page n at base - n
constexpr int64_t kVirtualAllPagesStart = 0xB46535FE;
// Start plus length ends exactly at 0xEFFFFFFF, so the whole-file range holds the page bytes of
// pages 0 through 1,000,000,000.
constexpr int64_t kVirtualAllPagesLength = 1000000002;  // up to and including 0xEFFFFFFF
// Real whole-file locks span this many bytes from offset 0.
constexpr int64_t kRealAllPagesLength = 0x7FFFFFFF;

// The pause between two attempts while LockSection waits out a held lock.
constexpr std::chrono::milliseconds kLockRetryPause{10};

// A creating mode truncates an existing file to zero bytes on open, as OpenFileStream shows.
bool CreatesOnOpen(TPagedFileMode mode) {
    return mode == pfMemoryCreate || mode == pfExclusiveCreate || mode == pfReadWriteCreate;
}

// These modes set FNeedLocks on open, which turns on real locking, immediate header writes and
// size re-reads.
bool IsSharedMode(TPagedFileMode mode) {
    return mode == pfReadWriteCreate || mode == pfReadWriteOpen || mode == pfReadOnly;
}

// Only the four file modes named here are writable; pfNone and pfReadOnly open read-only.
platform::TFileOpenMode AccessOf(TPagedFileMode mode) {
    switch (mode) {
        case pfExclusiveCreate:
        case pfExclusiveOpen: return platform::TFileOpenMode::ReadWriteExclusive;
        case pfReadWriteCreate:
        case pfReadWriteOpen: return platform::TFileOpenMode::ReadWriteShared;
        default: return platform::TFileOpenMode::ReadShared;
    }
}

// The mode a shared file returns to after a temporary exclusive phase.
TPagedFileMode ReturnModeOf(TPagedFileMode mode) {
    // TryExclusive runs only in shared modes, so pfReadWriteCreate also returns as pfReadWriteOpen
    // and the reopen does not empty the file.
    return mode == pfReadOnly ? pfReadOnly : pfReadWriteOpen;
}

// A missing file may be created when auto-create is set: the opening modes
// become their creating counterparts.
TPagedFileMode PromotedForCreate(TPagedFileMode mode) {
    switch (mode) {
        case pfExclusiveOpen: return pfExclusiveCreate;
        case pfReadWriteOpen:
        // A missing file opened read-only is created read-write so that it can be written.
        case pfReadOnly: return pfReadWriteCreate;
        default: return mode;
    }
}

}  // namespace

bool IsMemoryMode(TPagedFileMode mode) { return mode == pfMemoryCreate || mode == pfMemoryOpen; }

// Locks are released explicitly before closing. Only the base CloseFile runs here, because a
// destructor does not dispatch to subclass overrides.
TPagedFile::~TPagedFile() {
    if (FFileLocked) UnlockAllPages();
    TPagedFile::CloseFile();
}

// --- virtual operations -------------------------------------------------------

void TPagedFile::SetHeaderOffset(int32_t value) {
    if (value == FHeaderOffset) return;
    // Pending header changes go to the old offset before the offset moves.
    FlushHeader();
    FHeaderOffset = value;
}

void TPagedFile::SetRecordSize(int32_t value) {
    if (value == FRecordSize) return;
    FRecordSize = value;
    // Page size follows record size, giving one page per record until SetPageSize changes it.
    FPageSize = value;
    FNeedRecalc = true;
    RecalcPagesPerRecord();
}

void TPagedFile::SetHeaderSize(int32_t value) {
    // Negative sizes clamp to 0. A size of 0 keeps the old buffer, but nothing reads it while
    // FHeaderSize is 0.
    value = std::max(value, 0);
    if (value == FHeaderSize) return;
    FlushHeader();
    if (value != 0) FHeader.assign(static_cast<size_t>(value), 0);
    FHeaderSize = value;
    FNeedRecalc = true;
    // Reloads the header bytes from the file at the new size, zero-padding any part the file
    // lacks.
    ReadHeader();
}

void TPagedFile::SetPageOffsetByHeader(bool value) {
    FPageOffsetByHeader = value;
    FNeedRecalc = true;
}

bool TPagedFile::LockSection(int64_t offset, int64_t length, bool wait) {
    if (FStream == nullptr) return false;
    auto outcome = FStream->Lock(offset, length);
    // Only a lock conflict is retried, with no limit on attempts; a Failed outcome returns false
    // at once.
    while (wait && outcome == platform::TLockOutcome::Violation) {
        platform::Pause(kLockRetryPause);
        outcome = FStream->Lock(offset, length);
    }
    return outcome == platform::TLockOutcome::Granted;
}

bool TPagedFile::UnlockSection(int64_t offset, int64_t length) {
    return FStream != nullptr && FStream->Unlock(offset, length);
}

void TPagedFile::CloseFile() {
    if (!FActive) return;
    FlushHeader();
    // A memory stream stays alive, so a later OpenFile finds it in FStream and sees the same data.
    if (!IsMemoryMode(FMode)) {
        FStream = nullptr;
        FOwnedStream.reset();  // closing the file drops its locks
    }
    FFileLocked = false;
    // Undoes any promotion made while opening (auto-create, or a memory stream set to
    // pfMemoryCreate).
    FMode = FUserMode;
    FActive = false;
    FCachedRecordCount = 0;
}

void TPagedFile::OpenFile() {
    if (FActive) return;
    // Saved so that CloseFile, or a failed open, can put back the mode the owner chose.
    FUserMode = FMode;
    try {
        if (IsMemoryMode(FMode)) {
            UseMemoryStream();
        } else {
            OpenFileStream();
        }
    } catch (...) {
        // A failed open must not leave the promoted mode behind.
        FMode = FUserMode;
        throw;
    }
    FCachedSize = FStream->Size();
    // Another handle may have changed the file while this one had it
    // closed (a reopen for exclusive access, or back): count afresh.
    FNeedRecalc = true;
    // Decided once per opening from the mode actually used.
    FNeedLocks = IsSharedAccess();
    FActive = true;
    ++FChangeCount;
}

void TPagedFile::TryExclusive() {
    if (FTempMode != pfNone || !IsSharedAccess()) return;
    // Records the shared mode to come back to; a non-pfNone FTempMode also blocks nested attempts.
    FTempMode = ReturnModeOf(FMode);
    CloseFile();
    FMode = pfExclusiveOpen;
    try {
        // A successful reopen leaves the file exclusive until EndExclusive.
        OpenFile();
    } catch (const platform::EFOpenError&) {
        // Another handle still shares the file: stay shared.
        EndExclusive();
    }
}

void TPagedFile::EndExclusive() {
    // Without a pending exclusive phase there is nothing to undo.
    if (FTempMode == pfNone) return;
    CloseFile();
    FMode = FTempMode;
    FTempMode = pfNone;
    OpenFile();
}

// Reads are never retried on a lock violation here: the byte-range locks are
// advisory on this platform, so a locked range never makes a read fail.
int32_t TPagedFile::ReadRecord(int32_t intRecNum, void* buffer) {
    // Returns 0 while closed or with no record size; otherwise the bytes read, which are fewer
    // than a record at the file's end.
    if (!FActive || FRecordSize <= 0) return 0;
    FStream->Seek(CalcPageOffset(intRecNum));
    return static_cast<int32_t>(FStream->Read(buffer, static_cast<size_t>(FRecordSize)));
}

void TPagedFile::WriteRecord(int32_t intRecNum, const void* buffer) {
    if (!FActive || FRecordSize <= 0) return;
    FStream->Seek(CalcPageOffset(intRecNum));
    NoteWritten(FStream->Write(buffer, static_cast<size_t>(FRecordSize)), static_cast<size_t>(FRecordSize));
    // An append counts itself, so no recount from the file size is needed.
    while (FCachedSize < FStream->Position()) {
        FCachedSize += FRecordSize;
        FRecordCount += FPagesPerRecord;
    }
    // A record written over pages the count left out counts them now.
    FRecordCount = std::max(FRecordCount, intRecNum + FPagesPerRecord - 1);
}

void TPagedFile::WriteHeader() {
    FHeaderModified = true;
    // Without sharing, the header waits until CloseFile, SetHeaderOffset or another flush.
    if (FNeedLocks) FlushHeader();  // other processes must see header changes at once
}

void TPagedFile::Flush() {}

// --- other operations ---------------------------------------------------------

bool TPagedFile::DeleteFile() { return !FActive && platform::DeleteFile(FFileName); }

// Reads the current mode, so a mode promoted by auto-create also reports true here.
bool TPagedFile::FileCreated() const { return CreatesOnOpen(FMode); }

bool TPagedFile::IsSharedAccess() const { return IsSharedMode(FMode); }

void TPagedFile::CheckExclusiveAccess() const {
    // Raised in every shared mode, pfReadOnly included.
    if (IsSharedAccess()) throw ETableError(msg::NeedExclusiveAccess);
}

int64_t TPagedFile::CalcPageOffset(int32_t pageNo) const {
    // Worked case: page size 32 puts page 3 at byte 96.
    if (!FPageOffsetByHeader) return int64_t{FPageSize} * pageNo;
    if (pageNo == 0) return 0;
    // Worked case: offset 0, header 32 and page size 10 put page 1 at 32 and page 3 at 52.
    return int64_t{FHeaderOffset} + FHeaderSize + int64_t{FPageSize} * (int64_t{pageNo} - 1);
}

bool TPagedFile::IsRecordPresent(int32_t intRecNum) {
    // Without sharing the count is always recomputed; in shared modes only when the record lies
    // past the last count seen. Record 0, the header page, counts as present.
    if (!IsSharedAccess() || FCachedRecordCount < intRecNum) FCachedRecordCount = GetRecordCount();
    return 0 <= intRecNum && intRecNum <= FCachedRecordCount;
}

void TPagedFile::SetFileName(const std::string& value) {
    // Ignored while open.
    if (!FActive) FFileName = value;
}

void TPagedFile::SetStream(TStream* value) {
    if (FActive) return;
    // A stream this object created is freed, and the caller keeps ownership of value.
    FOwnedStream.reset();
    FStream = value;
}

void TPagedFile::FlushHeader() {
    // Only a modified header of an open file is written.
    if (!FHeaderModified || !FActive) return;
    if (FHeaderSize > 0) {
        FStream->Seek(FHeaderOffset);
        NoteWritten(FStream->Write(FHeader.data(), static_cast<size_t>(FHeaderSize)),
                    static_cast<size_t>(FHeaderSize));
        // A header that reaches past the known end grows the cached size.
        NoteFileExtent(FStream->Position());
    }
    FHeaderModified = false;
}

void TPagedFile::ReadHeader() {
    // Unsaved changes are written first, or the read would discard them.
    FlushHeader();
    if (FHeaderSize == 0) return;
    size_t got = 0;
    if (FActive) {
        // Reads at most what lies behind the offset; a negative amount reads nothing.
        const int64_t available = FStream->Size() - FHeaderOffset;
        if (available >= 0) {
            FStream->Seek(FHeaderOffset);
            got = FStream->Read(FHeader.data(), static_cast<size_t>(std::min<int64_t>(available, FHeaderSize)));
        }
    }
    // A file shorter than its header yields a zero-padded header.
    std::fill(FHeader.begin() + static_cast<std::ptrdiff_t>(got), FHeader.begin() + FHeaderSize, uint8_t{0});
}

namespace {

// Maps each creating file mode to its opening counterpart; other modes stay as they are.
TPagedFileMode WithoutForceCreate(TPagedFileMode mode) {
    if (mode == pfExclusiveCreate) return pfExclusiveOpen;
    if (mode == pfReadWriteCreate) return pfReadWriteOpen;
    return mode;
}

}  // namespace

// The owner's mode changes too: closing restores it, and a creating mode
// restored there would empty the file on the next open.
void TPagedFile::DisableForceCreate() {
    // Both modes change, so neither this opening nor the next one truncates.
    FMode = WithoutForceCreate(FMode);
    FUserMode = WithoutForceCreate(FUserMode);
}

void TPagedFile::SetPageSize(int32_t value) {
    if (value == FPageSize) return;
    FPageSize = value;
    FNeedRecalc = true;
    RecalcPagesPerRecord();
}

// Integer division: record size 1024 with page size 512 gives 2, and page size 0 gives 0.
void TPagedFile::RecalcPagesPerRecord() { FPagesPerRecord = FPageSize == 0 ? 0 : FRecordSize / FPageSize; }

int32_t TPagedFile::GetRecordCount() {
    // While the size is settled the file is not asked, and the cached size stands.
    if (FNeedLocks && FActive && !FSizeSettled) {
        // Another process may have appended since the last look.
        const int64_t size = FStream->Size();
        if (size != FCachedSize) {
            FCachedSize = size;
            FNeedRecalc = true;
        }
    }
    if (!FNeedRecalc) return FRecordCount;
    int64_t count = 0;
    if (FPageSize != 0 && FActive) {
        // Worked case: size 1000, header 32 at offset 0 and page size 100 leave 968 bytes, which
        // is 9 pages.
        const int64_t behindHeader = FPageOffsetByHeader ? FCachedSize - FHeaderSize - FHeaderOffset : FCachedSize;
        count = behindHeader / FPageSize;  // a trailing partial page is not a record
    }
    // The count is held within the range of int32_t.
    const auto wholePages = static_cast<int32_t>(std::clamp<int64_t>(count, 0, INT32_MAX));
    FRecordCount = FActive ? PagesHoldingRecords(wholePages) : wholePages;
    // In shared modes a subclass count below the page count forces a recount on the next query.
    FNeedRecalc = FNeedLocks && FRecordCount < wholePages;
    return FRecordCount;
}

void TPagedFile::SetRecordCount(int32_t value) {
    value = std::max(value, 0);
    // Setting the current count, or setting any count while closed, does nothing.
    if (value == GetRecordCount() || !FActive) return;
    // Worked case: header 32 at offset 0, 5 records of 100 bytes gives a size of 532.
    FCachedSize = (FPageOffsetByHeader ? int64_t{FHeaderSize} + FHeaderOffset : 0) + int64_t{value} * FPageSize;
    FRecordCount = value;
    ++FChangeCount;
    // A failed resize does not raise; it only sets the sticky error flag.
    if (!FStream->SetSize(FCachedSize)) FWriteError = true;
}

void TPagedFile::WriteChar(uint8_t value) {
    if (!FActive) return;
    NoteWritten(FStream->Write(&value, 1), 1);
}

int TPagedFile::ReadChar() {
    uint8_t value = 0;
    // Returns -1 while closed as well as at the end.
    if (!FActive || FStream->Read(&value, 1) != 1) return -1;
    return value;
}

int32_t TPagedFile::ReadBlock(void* block, int32_t size, int64_t position) {
    if (!FActive || size <= 0) return 0;
    FStream->Seek(position);
    // A seek past the known end counts as an extent, so the next record count is recomputed.
    NoteFileExtent(position);
    return static_cast<int32_t>(FStream->Read(block, static_cast<size_t>(size)));
}

void TPagedFile::WriteBlock(const void* block, int32_t size, int64_t position) {
    if (!FActive || size <= 0) return;
    FStream->Seek(position);
    NoteWritten(FStream->Write(block, static_cast<size_t>(size)), static_cast<size_t>(size));
    NoteFileExtent(FStream->Position());
}

bool TPagedFile::LockPage(int32_t pageNo, bool wait) {
    // Unshared files, or files already locked whole, need no page lock.
    if (!FNeedLocks || FFileLocked) return true;
    // The unsigned subtraction gives page n the byte kVirtualPageBase minus n.
    if (FVirtualLocks) return LockSection(kVirtualPageBase - static_cast<uint32_t>(pageNo), 1, wait);
    return LockSection(CalcPageOffset(pageNo), FRecordSize, wait);
}

bool TPagedFile::UnlockPage(int32_t pageNo) {
    if (!FNeedLocks || FFileLocked) return true;
    if (FVirtualLocks) return UnlockSection(kVirtualPageBase - static_cast<uint32_t>(pageNo), 1);
    return UnlockSection(CalcPageOffset(pageNo), FRecordSize);
}

// Virtual page bytes run downwards, so the range starts at the last page's byte.
bool TPagedFile::LockPages(int32_t first, int32_t count, bool wait) {
    if (!FNeedLocks || FFileLocked) return true;
    const int32_t last = first + count - 1;
    // Worked case: first 2 and count 3 give last 4, so 3 bytes from base minus 4 cover pages 4, 3
    // and 2.
    if (FVirtualLocks) return LockSection(kVirtualPageBase - static_cast<uint32_t>(last), count, wait);
    // The real range runs from the first page's offset to the end of the last page's record.
    return LockSection(CalcPageOffset(first), CalcPageOffset(last) - CalcPageOffset(first) + FRecordSize, wait);
}

bool TPagedFile::UnlockPages(int32_t first, int32_t count) {
    if (!FNeedLocks || FFileLocked) return true;
    const int32_t last = first + count - 1;
    if (FVirtualLocks) return UnlockSection(kVirtualPageBase - static_cast<uint32_t>(last), count);
    return UnlockSection(CalcPageOffset(first), CalcPageOffset(last) - CalcPageOffset(first) + FRecordSize);
}

bool TPagedFile::LockAllPages(bool wait) {
    if (!FNeedLocks) return true;
    // FFileLocked holds the outcome, so page locks are skipped only while the whole file is held.
    FFileLocked = FVirtualLocks ? LockSection(kVirtualAllPagesStart, kVirtualAllPagesLength, wait)
                                : LockSection(0, kRealAllPagesLength, wait);
    return FFileLocked;
}

void TPagedFile::UnlockAllPages() {
    if (!FNeedLocks || !FFileLocked) return;
    // A failed unlock leaves FFileLocked true.
    FFileLocked = FVirtualLocks ? !UnlockSection(kVirtualAllPagesStart, kVirtualAllPagesLength)
                                : !UnlockSection(0, kRealAllPagesLength);
}

// --- helpers ----------------------------------------------------------------

void TPagedFile::OpenFileStream() {
    if (!platform::FileExists(FFileName)) {
        // Promotion happens only for a missing file; the mode is restored when the file closes.
        if (FAutoCreate) FMode = PromotedForCreate(FMode);
        if (!FileCreated()) throw ETableError(Format(msg::FileNotFound, FFileName.c_str()));
        // Creates a zero-length file, which the stream below then opens.
        platform::TFile::CreateEmpty(FFileName);
    }
    auto stream = std::make_unique<TFileStream>(FFileName, AccessOf(FMode), FReads);
    // Truncates a file in a creating mode even if it already existed.
    if (FileCreated() && !stream->SetSize(0)) throw ETableWriteError(msg::WriteError);
    FOwnedStream = std::move(stream);
    FStream = FOwnedStream.get();
}

void TPagedFile::UseMemoryStream() {
    // A stream is reused if present, so data from a previous open or given by the caller persists.
    if (FStream != nullptr) return;  // the caller's stream, or ours from an earlier open
    FOwnedStream = std::make_unique<TMemoryStream>();
    FStream = FOwnedStream.get();
    // Memory data is always writable; CloseFile restores the mode the owner set.
    FMode = pfMemoryCreate;
}

// A short write is as much a failure as one that moved nothing: the rest of
// the bytes never reached the file.
void TPagedFile::NoteWritten(size_t written, size_t expected) {
    // Counted even when the write fails, since the bytes of the file may have changed.
    ++FChangeCount;
    if (written < expected) FWriteError = true;
}

void TPagedFile::NoteFileExtent(int64_t position) {
    // The cached size only grows here; shrinking goes through SetRecordCount.
    if (position <= FCachedSize) return;
    FCachedSize = position;
    FNeedRecalc = true;
}

}  // namespace dbf
