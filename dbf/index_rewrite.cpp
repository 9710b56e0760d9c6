// TIndexFile: rewriting a whole index file into a fresh copy (RepageFile,
// CompactFile). The copy is built next to the file and takes its place only
// when every block of it was written, so a failure leaves the old file as it
// was.
#include "dbf/index_file.h"

#include "dbf/index_format.h"
#include "dbf/messages.h"
#include "dbf/table_file.h"
#include "dbf/platform/files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace dbf {

using namespace ixlayout;

namespace {

// The first "<name>_<n>.<ext>" beside path that does not exist yet.
std::string FindNextName(const std::string& path) {
    const std::filesystem::path file(path);
    const std::filesystem::path stem = file.parent_path() / file.stem();
    for (int n = 1;; ++n) {
        const std::string candidate = stem.string() + "_" + std::to_string(n) + file.extension().string();
        if (!platform::FileExists(candidate)) return candidate;
    }
}

}  // namespace

// Hands out the blocks of the copy in order, from behind its header.
class TIndexFile::TCopyTarget : public TNodeTarget {
public:
    TCopyTarget(const std::string& fileName, int32_t firstFree) : FNext(firstFree) {
        FFile.SetFileName(fileName);
        FFile.SetMode(pfExclusiveCreate);
        FFile.SetAutoCreate(true);
        FFile.OpenFile();
        FFile.SetPageSize(kBlockSize);
        FFile.SetRecordSize(kBlockSize);
    }
    int32_t Allocate(int blocks) override {
        const int32_t pageNo = FNext;
        FNext += blocks;
        return pageNo;
    }
    int32_t NextFree() const { return FNext; }
    void Write(const uint8_t* data, int size, int32_t pageNo) override { FFile.WriteBlock(data, size, int64_t{pageNo} * kBlockSize); }
    bool CloseWritten() {
        const bool ok = !FFile.WriteError();
        FFile.CloseFile();
        return ok;
    }

private:
    TPagedFile FFile;
    int32_t FNext;
};

void TIndexFile::RepageFile() { RewriteFile(false); }

void TIndexFile::CompactFile() { RewriteFile(true); }

void TIndexFile::RewriteFile(bool compact) {
    CheckExclusiveAccess();
    const std::string selected = FIndexName;
    const TIndexUpdateMode mode = FUpdateMode;
    const std::string copyName = FindNextName(FileName());
    const int headerBlocks = FHeaderSize / kBlockSize;
    bool written = false;
    {
        TCopyTarget target(copyName, FIsMdx ? headerBlocks : headerBlocks + 1);
        try {
            CopyTags(target, compact);
        } catch (...) {
            target.CloseWritten();
            platform::DeleteFile(copyName);
            throw;
        }
        written = target.CloseWritten();
    }
    if (!written) {
        platform::DeleteFile(copyName);
        throw ETableWriteError(msg::WriteError);
    }
    const std::string fileName = FileName();
    Close();
    DisableForceCreate();  // reopening must read the copy, not empty it
    // One rename replaces the old file, so a failure leaves it whole.
    const bool replaced = platform::ReplaceFile(copyName, fileName);
    Open();
    SetUpdateMode(mode);
    if (!selected.empty() && IndexOf(selected) >= 0) SetIndexName(selected);
    if (!replaced) throw ETableError(Format(msg::CannotReplaceIndex, fileName.c_str(), copyName.c_str()));
}

void TIndexFile::CopyTags(TCopyTarget& target, bool compact) {
    const int previous = FSelectedIndex;
    std::vector<uint8_t> fileHeader = FFileHeader;
    for (int i = 0; i < TagCount(); ++i) {
        SelectIndexVars(i);
        ForgetPaths();
        std::vector<uint8_t> header = FSlots[static_cast<size_t>(i)].Header;
        const int32_t headerPage = FIsMdx ? target.Allocate(kMdxBlocksPerNode) : 0;
        const int32_t firstTree = target.NextFree();
        const int32_t root = compact ? CompactTree(target) : CopyNode(target, RootPage());
        Put32(header.data() + kHdrRootPage, static_cast<uint32_t>(root));
        if (FIsMdx) {
            Put32(header.data() + kHdrNumPages, static_cast<uint32_t>(FHeaderSize / kBlockSize + (target.NextFree() - firstTree)));
            Put32(fileHeader.data() + FTagOffset + FTagSize * i + kTagHeaderPageOffset,
                  static_cast<uint32_t>(headerPage));
            target.Write(header.data(), kMdxNodeSize, headerPage);
        } else {
            Put32(header.data() + kHdrNumPages, static_cast<uint32_t>(target.NextFree()));
            target.Write(header.data(), kNdxHeaderSize, 0);
            target.Write(header.data(), kNdxHeaderSize, 1);
        }
    }
    if (FIsMdx) {
        PutToday(fileHeader.data() + kMdxUpdDateOffset);
        Put32(fileHeader.data() + kMdxNumPagesOffset, static_cast<uint32_t>(target.NextFree()));
        target.Write(fileHeader.data(), kMdxHeaderSize, 0);
    }
    SelectIndexVars(previous);
}

// Depth first: the node takes its block before its children and is written
// after them, once its entries point to their new blocks.
int32_t TIndexFile::CopyNode(TCopyTarget& target, int32_t pageNo) {
    const size_t level = FPath.size();
    LoadNode(level, pageNo);
    const int32_t newPageNo = target.Allocate(FNodeSize / kBlockSize);
    if (FPath[level]->IsInner()) {
        for (int i = 0; i < FPath[level]->CountedEntries(); ++i) {
            const int32_t child = CopyNode(target, FPath[level]->GetLowerPageNo(i));
            FPath.resize(level + 1);
            FPath[level]->SetPointer(i, child);
        }
    }
    target.Write(FPath[level]->Buffer(), FNodeSize, newPageNo);
    FPath.resize(level);
    return newPageNo;
}

int32_t TIndexFile::CompactTree(TCopyTarget& target) {
    TIndexKeyRun leaves(KeyLen());
    ForEachEntry([&](const uint8_t* key, int32_t recNo) { leaves.Add(key, recNo); });
    ForgetPaths();
    return BulkLoad(target, std::move(leaves));
}

// Bulk loading: leaves filled to NumKeys in key order, then each level of
// inner nodes filled with their children's last keys, up to a single root.
// An empty run gives one empty leaf.
int32_t TIndexFile::BulkLoad(TNodeTarget& target, TIndexKeyRun level) {
    const int keyLen = KeyLen();
    const std::vector<uint8_t> noKey(static_cast<size_t>(keyLen), 0);
    const size_t perNode = static_cast<size_t>(NumKeys());
    std::unique_ptr<TIndexPage> page = NewPage();
    bool inner = false;
    do {
        TIndexKeyRun parents(keyLen);
        parents.Reserve(level.Size() / perNode + 1);
        size_t at = 0;
        do {
            page->Clear();
            page->SetInner(inner);
            const size_t count = std::min(perNode, level.Size() - at);
            for (size_t j = 0; j < count; ++j) {
                std::memcpy(page->GetKeyDataFromEntry(static_cast<int>(j)), level.Key(at + j), static_cast<size_t>(keyLen));
                page->SetPointer(static_cast<int>(j), level.Pointer(at + j));
            }
            page->SetNumEntries(static_cast<int32_t>(inner ? count - 1 : count));
            const int32_t pageNo = target.Allocate(FNodeSize / kBlockSize);
            target.Write(page->Buffer(), FNodeSize, pageNo);
            parents.Add(count > 0 ? level.Key(at + count - 1) : noKey.data(), pageNo);
            at += count;
        } while (at < level.Size());
        level = std::move(parents);
        inner = true;
    } while (level.Size() > 1);
    return level.Pointer(0);
}

}  // namespace dbf
