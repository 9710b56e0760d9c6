/*
 * Writes the new table that TTable's empty, pack and restructure operations swap in. Build sets
 * FFieldSource first, then runs the stages in order: CreateTarget makes the target with the
 * source's version, language and date handling; CopyRecords reads each source record by number and
 * fills new records through CopyField and CopyMemo; then the index files are rebuilt and checked.
 * A write error raised in any stage stops the build with an exception. MemoPathOf and TaggedPath
 * derive the file names of the target and of the old files during the swap.
 */
#include "dbf/table_rebuild.h"

#include "dbf/messages.h"
#include "dbf/stream.h"
#include "dbf/platform/companion_files.h"
#include "dbf/platform/files.h"

#include <algorithm>
#include <cstring>

namespace dbf {

namespace {

// Used when the source has no memo file or reports a block length of zero or less.
constexpr int32_t kDefaultMemoBlockSize = 512;
constexpr char kDeletedFlag = '*';

// Room for the value buffer of any data type of a field of that width.
size_t ValueBufferSize(const TFieldDescriptor& a, const TFieldDescriptor& b) {
    // Fields of width 10 and 4 give max(10, 4, 16) + 1 = 17 bytes; the floor of 16 leaves room for
    // narrow fields whose value type is wider.
    return static_cast<size_t>(std::max({a.Size(), b.Size(), 16})) + 1;
}

void CheckWritten(TPagedFile& file) {
    if (!file.WriteError()) return;
    // The flag is cleared before throwing, so a later check of the same file does not raise the
    // same error again.
    file.ResetError();
    throw ETableWriteError(msg::WriteError);
}

}  // namespace

std::string MemoPathOf(const std::string& tablePath, const std::string& memoExt) {
    return platform::CompanionPath(tablePath, memoExt);
}

std::string TaggedPath(const std::string& path, const std::string& tag, const std::string& defaultExtension) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // Only a dot after the last slash starts an extension: "data/t.dbf" with "~old" gives
    // "data/t~old.dbf", while "dir.v1/t" gives "dir.v1/t~old" followed by defaultExtension.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (!hasExtension) return path + tag + defaultExtension;
    return path.substr(0, dot) + tag + path.substr(dot);
}

TTableRebuilder::TTableRebuilder(TTableFile& source, std::string targetPath)
    : FSource(source), FTargetPath(std::move(targetPath)), FMemoExt(source.GetMemoExt()) {}

std::string TTableRebuilder::TargetMemoPath() const { return MemoPathOf(FTargetPath, FMemoExt); }

void TTableRebuilder::DeleteTargetFiles() const {
    platform::DeleteFile(FTargetPath);
    platform::DeleteFile(TargetMemoPath());
    for (const TIndexTarget& index : FIndexTargets) platform::DeleteFile(index.WorkPath);
}

void TTableRebuilder::Build(TFieldDescriptors& newDefs, const std::vector<int>& fieldSource, bool copyRecords,
                            bool keepDeleted) {
    // CreateTarget and CopyRecords read FFieldSource, so it is set before them.
    FFieldSource = fieldSource;
    TTableFile target;
    CreateTarget(target, newDefs);
    if (copyRecords) CopyRecords(target, keepDeleted);
    RebuildIndexes(target);
    CheckIndexesWritten(target);
    target.Close();
    // Checked after Close, so errors from the last writes also throw.
    CheckWritten(target);
}

void TTableRebuilder::CreateTarget(TTableFile& target, TFieldDescriptors& newDefs) {
    target.SetFileName(FTargetPath);
    // Auto-create is switched off, and the fields come from FinishCreate with newDefs.
    target.SetMode(pfExclusiveCreate);
    target.SetAutoCreate(false);
    target.SetTableVersion(FSource.TableVersion());
    target.SetFileLangId(FSource.FileLangId());
    target.SetDateTimeHandling(FSource.DateTimeHandling());
    target.Open();
    const TMemoFile* memo = FSource.MemoFile();
    // The source's memo block length is carried over when it has one.
    const int32_t blockSize = memo && memo->GetBlockLen() > 0 ? memo->GetBlockLen() : kDefaultMemoBlockSize;
    target.FinishCreate(newDefs, blockSize);
    CheckWritten(target);
    // New numbers continue behind the old ones, never among them.
    for (size_t i = 0; i < FFieldSource.size(); ++i) {
        // For each automatic-increment field ('+') that has a source field, the counter becomes
        // the larger of its own value and the old field's value.
        TFieldDescriptor& def = target.FieldDefs().Items(static_cast<int>(i));
        if (def.NativeFieldType() == '+' && FFieldSource[i] >= 0)
            def.SetAutoInc(std::max(def.AutoInc(), FSource.FieldDefs().Items(FFieldSource[i]).AutoInc()));
    }
}

void TTableRebuilder::CopyRecords(TTableFile& target, bool keepDeleted) {
    std::vector<uint8_t> oldImage(static_cast<size_t>(FSource.RecordSize()));
    std::vector<uint8_t> newImage(static_cast<size_t>(target.RecordSize()));
    const int32_t count = FSource.GetRecordCount();
    for (int32_t recNo = 1; recNo <= count; ++recNo) {
        // Every record number up to the count is read, deleted or not; a short read aborts the
        // whole build.
        if (FSource.ReadRecord(recNo, oldImage.data()) < FSource.RecordSize()) throw ETableError(msg::InvalidDbfFile);
        const bool deleted = oldImage[0] == kDeletedFlag;
        if (deleted && !keepDeleted) continue;
        target.InitRecord(newImage.data());
        // InitRecord gives a blank record, so a kept deleted record needs its flag set again.
        if (deleted) newImage[0] = kDeletedFlag;
        for (size_t i = 0; i < FFieldSource.size(); ++i)
            if (FFieldSource[i] >= 0) CopyField(target, static_cast<int>(i), FFieldSource[i], oldImage.data(), newImage.data());
        // Insert may give automatic-increment fields new numbers, so the old values are copied
        // back and the record is written again.
        const int32_t newRecNo = target.Insert(newImage.data());
        if (target.AutoIncPresent()) {
            RestoreAutoIncValues(target, oldImage.data(), newImage.data());
            target.WriteRecord(newRecNo, newImage.data());
            CheckWritten(target);
        }
    }
}

void TTableRebuilder::CopyField(TTableFile& target, int newColumn, int oldColumn, const uint8_t* oldImage,
                                uint8_t* newImage) {
    const TFieldDescriptor& oldDef = FSource.FieldDefs().Items(oldColumn);
    const TFieldDescriptor& newDef = target.FieldDefs().Items(newColumn);
    // Blob fields copy through the new memo file; an identical letter, width and precision copies
    // raw bytes; the same data type is decoded and encoded again. Any other pair stays blank.
    if (oldDef.IsBlob() && newDef.IsBlob()) {
        CopyMemo(target, newColumn, oldColumn, oldImage, newImage);
    } else if (oldDef.NativeFieldType() == newDef.NativeFieldType() && oldDef.Size() == newDef.Size() &&
               oldDef.Precision() == newDef.Precision()) {
        std::memcpy(newImage + newDef.Offset(), oldImage + oldDef.Offset(), static_cast<size_t>(newDef.Size()));
    } else if (oldDef.FieldType() == newDef.FieldType()) {
        std::vector<uint8_t> value(ValueBufferSize(oldDef, newDef), 0);
        const bool present = FSource.GetFieldData(oldColumn, oldDef.FieldType(), oldImage, value.data(), true);
        // A value that is not present is passed on as null.
        target.SetFieldData(newColumn, newDef.FieldType(), present ? value.data() : nullptr, newImage, true);
    }
}

// The memo is appended to the new memo file, so the new file holds only the
// memos that records still refer to, one after the other.
void TTableRebuilder::CopyMemo(TTableFile& target, int newColumn, int oldColumn, const uint8_t* oldImage,
                               uint8_t* newImage) {
    int32_t oldBlock = 0;
    // The block number is read as an integer; when it is absent the new field stays blank.
    if (!FSource.GetFieldData(oldColumn, TFieldType::ftInteger, oldImage, &oldBlock, true)) return;
    TMemoryStream text;
    // Without a source memo file or with block 0, an empty stream is written.
    if (FSource.MemoFile() && oldBlock > 0) FSource.MemoFile()->ReadMemo(oldBlock, text);
    int32_t newBlock = 0;
    TMemoFile* memo = target.MemoFile();
    if (!memo) throw ETableError(msg::MemoNotWritable);
    // newBlock starts at 0, and its value after this call is what the field stores.
    memo->WriteMemo(newBlock, 0, text);
    CheckWritten(*memo);
    target.SetFieldData(newColumn, TFieldType::ftInteger, &newBlock, newImage, true);
}

void TTableRebuilder::RestoreAutoIncValues(TTableFile& target, const uint8_t* oldImage, uint8_t* newImage) const {
    for (size_t i = 0; i < FFieldSource.size(); ++i) {
        const TFieldDescriptor& newDef = target.FieldDefs().Items(static_cast<int>(i));
        if (newDef.NativeFieldType() != '+' || FFieldSource[i] < 0) continue;
        const TFieldDescriptor& oldDef = FSource.FieldDefs().Items(FFieldSource[i]);
        // A number is kept only when both fields are automatic-increment fields of the same width;
        // otherwise the number Insert gave stays.
        if (oldDef.NativeFieldType() == '+' && oldDef.Size() == newDef.Size())
            std::memcpy(newImage + newDef.Offset(), oldImage + oldDef.Offset(), static_cast<size_t>(newDef.Size()));
    }
}

}  // namespace dbf
