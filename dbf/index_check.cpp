/*
 * Checks one tag of an index file against its table by walking the tree itself, then comparing the
 * gathered leaves with the records. CheckIndexTag selects the tag, runs a new TTagChecker on it
 * and selects the earlier tag again; CheckIndexFile does this for each tag and puts the tag's name
 * before each problem. Run reads the tag header and makes one page object of the file's kind,
 * which Load fills again for every node. It then walks the tree depth-first, storing leaf entries
 * in tree order in FEntries, and checks their order and their records. Problems are gathered as
 * text up to kMaxProblems and returned, never thrown.
 */
#include "dbf/index_check.h"

#include "dbf/index_file.h"
#include "dbf/index_format.h"
#include "dbf/index_page.h"
#include "dbf/table_buffer.h"
#include "dbf/table_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

namespace dbf {

namespace {

using namespace ixlayout;
using recbuf::kDeletedFlag;

// Load refuses depth 32 and deeper, so a looping or damaged tree cannot recurse without bound.
constexpr int kMaxCheckDepth = 32;
// Problem drops any problem after the 50th without notice.
constexpr size_t kMaxProblems = 50;

// The key is copied out of the shared page buffer, because the next Load overwrites that buffer.
struct TLeafEntry {
    std::vector<uint8_t> Key;
    int32_t RecNo;
};

// One tag's walk: the selected tag of index, its leaves gathered in file order.
class TTagChecker {
public:
    TTagChecker(TTableFile& table, TIndexFile& index) : FTable(table), FIndex(index) {}

    std::vector<std::string> Run() {
        const int keyRecLen = Get16(FIndex.IndexHeader() + kHdrKeyRecLen);
        FKeyLen = FIndex.KeyLen();
        FNumKeys = FIndex.NumKeys();
        // Without positive key counts and lengths, and a key record at least as long as the key,
        // no node size or key offset can be worked out.
        if (FNumKeys <= 0 || FKeyLen <= 0 || keyRecLen < FKeyLen) {
            Problem("the tag header gives " + std::to_string(FNumKeys) + " keys of " + std::to_string(FKeyLen) + " bytes per node");
            return FProblems;
        }
        FPage = FIndex.IsProduction() ? std::unique_ptr<TIndexPage>(std::make_unique<TMdxPage>(keyRecLen, FNumKeys))
                                      : std::make_unique<TNdxPage>(keyRecLen, FNumKeys);
        // For example, a 512-byte node with 12-byte key records allows at most 42 keys, since 42 *
        // 12 + 8 = 512.
        if (FPage->KeyRecLen() * FNumKeys + 8 > FPage->NodeSize()) {
            Problem("the tag header gives more keys than fit a node");
            return FProblems;
        }
        // Nodes may not start inside the header; FFileBlocks counts only whole blocks, so a
        // partial last block holds no node.
        FFirstBlock = (FIndex.IsProduction() ? kMdxHeaderSize : kNdxHeaderSize) / kBlockSize;
        FFileBlocks = FIndex.Stream()->Size() / kBlockSize;
        // CheckOrder and CheckRecords read only FEntries, so Walk must run first.
        Walk(FIndex.RootPage(), 0);
        CheckOrder();
        CheckRecords();
        return FProblems;
    }

private:
    void Problem(const std::string& text) {
        if (FProblems.size() < kMaxProblems) FProblems.push_back(text);
    }

    std::string Block(int32_t pageNo) const { return "node block " + std::to_string(pageNo); }

    // Loads a node into FPage; false (with the problem noted) when it cannot be used.
    bool Load(int32_t pageNo, int depth) {
        const int blocks = FPage->NodeSize() / kBlockSize;
        if (depth >= kMaxCheckDepth) {
            Problem("the tree is deeper than " + std::to_string(kMaxCheckDepth) + " levels");
            return false;
        }
        // Widened to 64 bits so that pageNo + blocks cannot overflow near the top of the int32
        // range.
        if (pageNo < FFirstBlock || int64_t{pageNo} + blocks > FFileBlocks) {
            Problem(Block(pageNo) + " lies outside the file");
            return false;
        }
        // A block already in FSeen is reported and not walked again, which ends any cycle.
        if (!FSeen.insert(pageNo).second) {
            Problem(Block(pageNo) + " is reached twice (a cycle or a shared child)");
            return false;
        }
        if (FIndex.ReadBlock(FPage->Buffer(), FPage->NodeSize(), int64_t{pageNo} * kBlockSize) < FPage->NodeSize()) {
            Problem(Block(pageNo) + " is cut short");
            return false;
        }
        const int32_t entries = FPage->GetNumEntries();
        if (entries < 0 || entries > FNumKeys) {
            Problem(Block(pageNo) + " claims " + std::to_string(entries) + " entries, at most " + std::to_string(FNumKeys) + " fit");
            return false;
        }
        FPage->SetPageNo(pageNo);
        FPage->SetInner(FPage->GetIsInnerNode());
        // An inner node has one more child pointer than keys, so it holds at most FNumKeys - 1
        // keys.
        if (FPage->IsInner() && entries > FNumKeys - 1) {
            Problem(Block(pageNo) + " is an inner node with " + std::to_string(entries) + " keys, more than fit");
            return false;
        }
        return true;
    }

    // Answers the last key below pageNo, empty when there is none.
    std::vector<uint8_t> Walk(int32_t pageNo, int depth) {
        if (!Load(pageNo, depth)) return {};
        if (!FPage->IsInner()) return Leaf(pageNo, depth);
        // Every child and separator is copied before any recursion, because Walk on a child
        // reloads FPage.
        struct TChild {
            int32_t PageNo;
            std::vector<uint8_t> Separator;
        };
        std::vector<TChild> children;
        const int32_t keys = FPage->GetNumEntries();
        // The loop runs to keys inclusive: entry keys holds only the rightmost child pointer, so
        // its separator is empty.
        for (int i = 0; i <= keys; ++i) {
            const uint8_t* key = FPage->GetKeyDataFromEntry(i);
            children.push_back({FPage->GetLowerPageNo(i), i < keys ? std::vector<uint8_t>(key, key + FKeyLen) : std::vector<uint8_t>()});
        }
        std::vector<uint8_t> last;
        for (size_t i = 0; i < children.size(); ++i) {
            std::vector<uint8_t> childLast = Walk(children[i].PageNo, depth + 1);
            // The check is skipped for the rightmost child and for any child that gave no key
            // (unloadable or empty).
            if (!children[i].Separator.empty() && !childLast.empty() &&
                FIndex.CompareKeys(children[i].Separator.data(), childLast.data()) != 0)
                Problem("key " + std::to_string(i) + " of " + Block(pageNo) + " differs from the last key of its child " +
                        Block(children[i].PageNo));
            // An empty last child leaves last at the previous child's key, so the parent still
            // compares correctly.
            if (!childLast.empty()) last = std::move(childLast);
        }
        return last;
    }

    std::vector<uint8_t> Leaf(int32_t pageNo, int depth) {
        // The first leaf reached fixes the depth that every later leaf must match.
        if (FLeafDepth < 0) FLeafDepth = depth;
        if (depth != FLeafDepth)
            Problem("leaf " + Block(pageNo) + " lies at depth " + std::to_string(depth) + ", other leaves at " + std::to_string(FLeafDepth));
        const int32_t entries = FPage->GetNumEntries();
        for (int i = 0; i < entries; ++i) {
            const uint8_t* key = FPage->GetKeyDataFromEntry(i);
            FEntries.push_back({std::vector<uint8_t>(key, key + FKeyLen), FPage->GetRecNo(i)});
        }
        if (entries == 0) return {};
        // This is this leaf's last key, because its entries were just appended.
        return FEntries.back().Key;
    }

    void CheckOrder() {
        // Every mode other than iuNormal forbids equal neighbours as well.
        const bool strict = FIndex.UniqueMode() != iuNormal;
        for (size_t i = 1; i < FEntries.size(); ++i) {
            const int result = FIndex.CompareKeys(FEntries[i - 1].Key.data(), FEntries[i].Key.data());
            if (result > 0 || (strict && result == 0))
                Problem("the keys of records " + std::to_string(FEntries[i - 1].RecNo) + " and " + std::to_string(FEntries[i].RecNo) +
                        (result > 0 ? " are out of order" : " are equal in a unique tag"));
        }
    }

    void CheckRecords() {
        const int32_t count = FTable.GetRecordCount();
        // Sized count + 1 so 1-based record numbers index it directly; a negative count gives size
        // 1.
        std::vector<int> filed(static_cast<size_t>(std::max(count, 0)) + 1, 0);
        FEntryOf.assign(filed.size(), 0);
        std::vector<uint8_t> record(static_cast<size_t>(FTable.RecordSize()));
        for (size_t i = 0; i < FEntries.size(); ++i) {
            const TLeafEntry& entry = FEntries[i];
            // Out-of-range entries are counted nowhere, so they never index filed or FEntryOf.
            if (entry.RecNo < 1 || entry.RecNo > count) {
                Problem("an entry names record " + std::to_string(entry.RecNo) + ", the table has " + std::to_string(count));
                continue;
            }
            FEntryOf[static_cast<size_t>(entry.RecNo)] = i;
            // Reported only on the second filing, so a record filed three times gives one problem.
            if (++filed[static_cast<size_t>(entry.RecNo)] == 2) Problem("record " + std::to_string(entry.RecNo) + " is filed more than once");
        }
        for (int32_t recNo = 1; recNo <= count; ++recNo) CheckRecord(recNo, filed[static_cast<size_t>(recNo)], record);
    }

    void CheckRecord(int32_t recNo, int filed, std::vector<uint8_t>& record) {
        if (FTable.ReadRecord(recNo, record.data()) < FTable.RecordSize()) {
            Problem("record " + std::to_string(recNo) + " cannot be read");
            return;
        }
        // The key the tag's expression gives for the record as it is now.
        const uint8_t* key = FIndex.ExtractKeyFromBuffer(record.data());
        const bool deleted = record[0] == kDeletedFlag;
        const std::string name = "record " + std::to_string(recNo);
        if (filed > 0) {
            // For a record filed twice, only its last entry is compared.
            const TLeafEntry& entry = FEntries[FEntryOf[static_cast<size_t>(recNo)]];
            if (FIndex.CompareKeys(entry.Key.data(), key) != 0) Problem(name + " is filed under a key its expression no longer gives");
            if (deleted && FIndex.UniqueMode() == iuDistinct) Problem(name + " is deleted but filed in a distinct tag");
            return;
        }
        // Unfiled records: a normal tag misses any of them, a distinct tag misses only live ones,
        // and a unique tag needs only some entry with the same key.
        if (FIndex.UniqueMode() == iuNormal) {
            Problem(name + " is missing");
        } else if (FIndex.UniqueMode() == iuDistinct) {
            if (!deleted) Problem(name + " is missing");
        } else if (!HasKey(key)) {
            Problem("the key of " + name + " is missing from the unique tag");
        }
    }

    // Linear scan over all entries, run once for each unfiled record of a unique tag.
    bool HasKey(const uint8_t* key) const {
        return std::any_of(FEntries.begin(), FEntries.end(), [&](const TLeafEntry& e) { return FIndex.CompareKeys(e.Key.data(), key) == 0; });
    }

    TTableFile& FTable;
    TIndexFile& FIndex;
    std::unique_ptr<TIndexPage> FPage;
    int FKeyLen = 0;
    int FNumKeys = 0;
    // Set again by Run from the header size before any Load.
    int32_t FFirstBlock = 1;
    int64_t FFileBlocks = 0;
    // -1 until the first leaf is reached.
    int FLeafDepth = -1;
    std::set<int32_t> FSeen;
    std::vector<TLeafEntry> FEntries;
    std::vector<size_t> FEntryOf;  // per record number: its (last) entry
    std::vector<std::string> FProblems;
};

}  // namespace

std::vector<std::string> CheckIndexTag(TTableFile& table, TIndexFile& index, int tag) {
    const int selected = index.SelectedIndex();
    // SelectIndexVars makes the index's per-tag accessors (KeyLen, NumKeys, RootPage, UniqueMode)
    // refer to tag, which the checker reads.
    index.SelectIndexVars(tag);
    std::vector<std::string> problems = TTagChecker(table, index).Run();
    index.SelectIndexVars(selected);
    return problems;
}

std::vector<std::string> CheckIndexFile(TTableFile& table, TIndexFile& index) {
    std::vector<std::string> problems;
    const std::vector<std::string> names = index.GetIndexNames();
    for (int tag = 0; tag < index.TagCount(); ++tag) {
        // GetIndexNames may answer fewer names than TagCount; the tag number is used then.
        const std::string name = tag < static_cast<int>(names.size()) ? names[static_cast<size_t>(tag)] : std::to_string(tag);
        for (const std::string& problem : CheckIndexTag(table, index, tag)) problems.push_back("Tag " + name + ": " + problem);
    }
    return problems;
}

}  // namespace dbf
