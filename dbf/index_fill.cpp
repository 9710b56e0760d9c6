// TIndexFile: filling empty tags from the table's records at once (a new
// tag, a reindex). Each tag's keys are extracted in one pass over the
// records, sorted, and loaded bottom-up into full nodes as CompactFile builds
// a tree; every node is written once, and the headers once per tag.
#include "dbf/index_file.h"

#include "dbf/index_format.h"
#include "dbf/index_selection.h"
#include "dbf/messages.h"
#include "dbf/table_buffer.h"

#include <climits>

namespace dbf {

using namespace ixlayout;

namespace {

constexpr int32_t kNoViolation = INT32_MAX;

// The nodes a bulk load of count keys builds with perNode entries a node.
int32_t BulkNodeCount(size_t count, size_t perNode) {
    size_t level = std::max<size_t>((count + perNode - 1) / perNode, 1);
    size_t total = level;
    while (level > 1) {
        level = (level + perNode - 1) / perNode;
        total += level;
    }
    return static_cast<int32_t>(total);
}

}  // namespace

// Hands out the blocks behind the last one the file counts, counting them in
// memory; the caller stores the count once. The root, built last, takes the
// block of the empty root the tag has, so the tag keeps its root block, and a
// write that failed before the root leaves that root empty as it was.
class TIndexFile::TFillTarget : public TNodeTarget {
public:
    TFillTarget(TIndexFile& file, int32_t nodes, int32_t nextFree)
        : FFile(file), FRoot(file.RootPage()), FNodesLeft(nodes), FNext(nextFree) {}
    int32_t Allocate(int blocks) override {
        if (--FNodesLeft == 0) return FRoot;
        const int32_t pageNo = FNext;
        FNext += blocks;
        return pageNo;
    }
    void Write(const uint8_t* data, int size, int32_t pageNo) override {
        if (pageNo == FRoot && FFile.WriteError()) return;
        FFile.WriteBlock(data, size, int64_t{pageNo} * kBlockSize);
    }
    int32_t NextFree() const { return FNext; }

private:
    TIndexFile& FFile;
    int32_t FRoot;
    int32_t FNodesLeft;
    int32_t FNext;
};

bool TIndexFile::Fill(int32_t recordCount, const std::function<const uint8_t*(int32_t recNo)>& record) {
    TChangeLock change(*this);
    TSelectionKeeper keeper(*this);
    std::vector<int> tags;
    if (!MaintainsAll()) {
        tags.push_back(FSelectedIndex);
    } else {
        for (int i = 0; i < TagCount(); ++i) tags.push_back(i);
    }
    // Insertions in record order stop at the first record a distinct tag
    // refuses, in the first tag that refuses it.
    std::vector<TIndexKeyRun> runs;
    int32_t stop = kNoViolation;
    size_t failing = 0;
    std::vector<uint8_t> failingKey;
    int32_t holder = 0;
    for (size_t t = 0; t < tags.size(); ++t) {
        SelectIndexVars(tags[t]);
        runs.push_back(CollectKeys(recordCount, record));
        size_t at = 0;
        const int32_t violation = FirstViolation(runs.back(), at);
        if (violation >= stop) continue;
        stop = violation;
        failing = t;
        failingKey.assign(runs.back().Key(at), runs.back().Key(at) + KeyLen());
        holder = runs.back().Pointer(at);
    }
    for (size_t t = 0; t < tags.size(); ++t) {
        SelectIndexVars(tags[t]);
        if (stop != kNoViolation) runs[t].KeepPointersBelow(stop);
        if (FUniqueMode == iuUnique) runs[t].KeepFirstOfEqual([this](const uint8_t* a, const uint8_t* b) { return CompareKeys(a, b); });
        LoadEmptyTag(std::move(runs[t]));
    }
    if (stop == kNoViolation) return true;
    SelectIndexVars(tags[failing]);
    FUserKey = failingKey.data();
    ConstructInsertErrorMsg(holder);
    FUserKey = nullptr;
    return false;
}

// The selected tag's (key, record number) pairs in key order; none for a tag
// that takes no keys (read only, no key). A distinct tag leaves deleted
// records out.
TIndexKeyRun TIndexFile::CollectKeys(int32_t recordCount, const std::function<const uint8_t*(int32_t recNo)>& record) {
    if (!FCanEdit || KeyLen() == 0) return TIndexKeyRun(0);
    TIndexKeyRun run(KeyLen());
    run.Reserve(static_cast<size_t>(std::max(recordCount, 0)));
    const bool distinct = FUniqueMode == iuDistinct;
    for (int32_t recNo = 1; recNo <= recordCount; ++recNo) {
        const uint8_t* image = record(recNo);
        if (distinct && image[0] == static_cast<uint8_t>(recbuf::kDeletedFlag)) continue;
        run.Add(ExtractKeyFromBuffer(image), recNo);
    }
    run.Sort([this](const uint8_t* a, const uint8_t* b) { return CompareKeys(a, b); },
             [this](const uint8_t* key) { return SortPrefix(key); });
    return run;
}

// The first eight bytes of a character key as collation weights, big-endian
// (inverted for a descending tag): two keys whose prefixes differ compare as
// their first differing weight does, which is how CompareKeys orders them.
// Numeric keys answer 0, leaving every comparison to CompareKeys.
uint64_t TIndexFile::SortPrefix(const uint8_t* key) const {
    if (FCompareKind != TKeyCompare::Character) return 0;
    const int length = std::min(KeyLen(), 8);
    uint64_t prefix = 0;
    for (int i = 0; i < 8; ++i) {
        const uint8_t byte = i < length ? key[i] : 0;
        prefix = (prefix << 8) | (FCollation == BINARY_COLLATION ? byte : (*FCollation)[byte]);
    }
    return FIsDescending ? ~prefix : prefix;
}

// For a distinct tag: the first record (in record order) whose key an
// earlier record has, holder set to the entry of that earlier record;
// kNoViolation when there is none or the tag is not distinct. In a sorted run
// the first two entries of each group of equal keys are such a pair.
int32_t TIndexFile::FirstViolation(const TIndexKeyRun& run, size_t& holder) const {
    int32_t first = kNoViolation;
    if (FUniqueMode != iuDistinct) return first;
    for (size_t i = 1; i < run.Size(); ++i) {
        if (run.Pointer(i) >= first || CompareKeys(run.Key(i - 1), run.Key(i)) != 0) continue;
        first = run.Pointer(i);
        holder = i - 1;
    }
    return first;
}

// The selected tag is empty (its root an empty leaf) and takes the sorted
// run; the tag header and the block count are written once, after the nodes.
void TIndexFile::LoadEmptyTag(TIndexKeyRun run) {
    if (run.Empty()) return;
    ForgetPaths();
    ResyncHeaders();
    uint8_t* counter = FIsMdx ? FFileHeader.data() + kMdxNumPagesOffset : TagHeader() + kHdrNumPages;
    const int32_t firstFree = static_cast<int32_t>(Get32(counter));
    TFillTarget target(*this, BulkNodeCount(run.Size(), static_cast<size_t>(NumKeys())), firstFree);
    BulkLoad(target, std::move(run));
    if (WriteError()) {
        ResetError();
        throw ETableWriteError(msg::WriteIndexError);
    }
    const int32_t added = target.NextFree() - firstFree;
    Put32(counter, static_cast<uint32_t>(target.NextFree()));
    if (FIsMdx) Put32(TagHeader() + kHdrNumPages, Get32(TagHeader() + kHdrNumPages) + static_cast<uint32_t>(added));
    WriteFileHeader();
    WriteTagHeader();
}

}  // namespace dbf
