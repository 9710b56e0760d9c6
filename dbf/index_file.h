// TIndexFile: an index file of a table, a paged file of 512-byte blocks that
// knows both layouts of index_format.h: the single index (.ndx, one key,
// binary collation, numeric keys as doubles) and the production index (.mdx,
// up to 47 tags, keys collated by the table's language driver, numeric keys
// in decimal form). It reads and selects tags, initialises fresh files,
// creates and fills tags (bulk loaded from sorted keys), keeps every tag's
// B-tree current on each record change (top-down splitting on insertion, unlinking of emptied nodes on
// removal), enforces unique and distinct tags, and rewrites whole files.
//
// Contract:
// - The owner sets FileName, Mode, AutoCreate and the key source factory,
//   then Open. ForceClose after Open: the file must not be used (locale
//   mismatch refused). Close flushes.
// - Insert/Update/RecordRecalled answer false on a key violation of a
//   distinct tag; the tags already changed are undone before the answer, and
//   the message stays pending until InsertError (RaiseKeyViolation) raises it.
// - The tree is kept on disk: every node changed is written at once, so the
//   file is complete after each call. (The key bytes of the entry that holds
//   only an inner node's last pointer mean nothing in the file: a change of
//   them alone writes nothing, and they go out with the node's next write.) Without sharing, each tag keeps the
//   nodes of its last path in memory for its next change. In shared modes
//   headers and nodes are re-read before each use, and a record change
//   (Insert, Update, Delete, RecordDeleted, RecordRecalled: every tag of the
//   file, undo included) holds the lock on block 0 from its first read to
//   its last write, so the changes of several processes never interleave
//   inside one tree.
// - A node that cannot be written while a split makes room (the new block,
//   the write a full disk refuses) raises ETableWriteError before the tree
//   on disk changes; the tags this call had changed already are put back.
// - Damaged trees (a block outside the file, a node with more entries than
//   fit, a path deeper than any real tree, leaves at different depths) raise
//   ETableError "Index file "%s" is damaged: ..."; nothing loops or reads
//   outside a node.
// - Readers walk the selected tag in key order (index_walk.cpp), search keys
//   and restrict the walk to a key range (index_range.cpp). The position is
//   the path of page objects; it is also remembered as the key and record
//   number of the entry, so that after a record change, another tag's
//   selection or (in shared modes) any operation the path is found again from
//   the root. A range is bracketed on every level of the tree: a walk inside
//   it compares no keys. Each tag keeps its own range while another tag is
//   selected.
#pragma once

#include "dbf/collation.h"
#include "dbf/common.h"
#include "dbf/index_def.h"
#include "dbf/index_key.h"
#include "dbf/index_key_run.h"
#include "dbf/index_node_cache.h"
#include "dbf/index_page.h"
#include "dbf/index_tag.h"
#include "dbf/paged_file.h"
#include "dbf/table_file_index.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dbf {

class TTableFile;

enum TIndexUpdateMode { umAll, umCurrent };
enum TIndexModifyMode { mmNormal, mmDeleteRecall };
enum TIndexUniqueMode { iuNormal, iuUnique, iuDistinct };
enum TLocaleError { leNone, leUnknown, leTableIndexMismatch, leNotAvailable };
enum TLocaleSolution { lsNotOpen, lsNoEdit, lsBinary };
enum TSearchKeyType { stEqual, stGreaterEqual, stGreater };

class TIndexFile : public TPagedFile, public TTableIndexHook {
public:
    using TLocaleErrorEvent = std::function<void(TLocaleError error, TLocaleSolution& solution)>;

    explicit TIndexFile(TTableFile& table);
    ~TIndexFile() override;

    void SetKeySourceFactory(TIndexKeySourceFactory factory) { FKeySourceFactory = std::move(factory); }
    void SetOnLocaleError(TLocaleErrorEvent handler) { FOnLocaleError = std::move(handler); }
    void SetCodePage(int value) { FCodePage = value; }

    // TTableIndexHook.
    void Open() override;
    void Close() override;
    void TryExclusive() override;
    void EndExclusive() override;
    bool Insert(int32_t recNo, const uint8_t* record) override;
    bool Update(int32_t recNo, const uint8_t* oldRecord, const uint8_t* newRecord) override;
    void Delete(int32_t recNo, const uint8_t* record) override;
    [[noreturn]] void RaiseKeyViolation() override { InsertError(); }
    bool WriteError() const override { return TPagedFile::WriteError(); }
    void ResetError() override { TPagedFile::ResetError(); }

    void Flush() override;
    bool RecordDeleted(int32_t recNo, const uint8_t* record);
    bool RecordRecalled(int32_t recNo, const uint8_t* record);
    [[noreturn]] void InsertError();
    bool HasPendingError() const { return !FLastError.empty(); }

    // Tags.
    bool IsProduction() const { return FIsMdx; }
    int TagCount() const;
    int IndexOf(const std::string& name) const;
    void SetIndexName(const std::string& name);
    const std::string& IndexName() const { return FIndexName; }
    void SelectIndexVars(int index);
    int SelectedIndex() const { return FSelectedIndex; }
    std::vector<std::string> GetIndexNames() const;
    bool GetIndexInfo(const std::string& name, TTableIndexDef& def);

    // The selected tag.
    std::string Expression() const;
    int KeyLen() const;
    char KeyType() const;
    int NumKeys() const;
    int32_t RootPage() const;
    int32_t HeaderPageNo() const { return FHeaderPageNo; }
    const uint8_t* IndexHeader() const;
    TIndexUniqueMode UniqueMode() const { return FUniqueMode; }
    bool IsDescending() const { return FIsDescending; }
    TKeyCompare KeyCompareKind() const { return FCompareKind; }
    const TCollationTable* Collation() const { return FCollation; }
    TXBaseVersion IndexVersion() const { return FIndexVersion; }
    int EntryHeaderSize() const { return FEntryHeader; }
    TIndexUpdateMode UpdateMode() const { return FUpdateMode; }
    void SetUpdateMode(TIndexUpdateMode value);
    bool ForceClose() const { return FForceClose; }
    bool ForceReadOnly() const { return FForceReadOnly; }

    // Keys of the selected tag.
    const uint8_t* ExtractKeyFromBuffer(const uint8_t* record);
    const uint8_t* PrepareKey(const uint8_t* result, TKeyResultType type);
    int CompareKeys(const uint8_t* key1, const uint8_t* key2) const;

    // Maintenance.
    void CreateIndex(const std::string& fieldDesc, const std::string& tagName, TIndexOptions options);
    void DeleteIndex(const std::string& name);
    void Clear();
    void ClearIndex();
    void PrepareRename(const std::string& newFileName);
    // Rewrite the file into a fresh copy that replaces it (exclusive access
    // only): RepageFile keeps every node as it is and drops unreachable
    // blocks, CompactFile rebuilds each tree with full nodes. A write error
    // on the copy leaves the file untouched and raises ETableWriteError.
    void RepageFile();
    void CompactFile();

    // Reading the selected tag in key order (index_walk.cpp). First and Last
    // put the position before the first and behind the last entry (of the
    // range); Next and Prev answer whether they reached a record. Entries of
    // the record at the position are stepped over.
    void First();
    void Last();
    bool Next();
    bool Prev();
    // The record at the position, -1 at either marker.
    int32_t GetPhysicalRecNo();
    // Finds the record under its present key; nothing for a record the table
    // does not hold.
    void SetPhysicalRecNo(int32_t recNo);
    // Sequential numbers assume full nodes: increasing in key order, not dense.
    int32_t GetSequentialRecordCount();
    int32_t GetSequentialRecNo();  // 0 before the first entry, 2147483647 behind the last
    void SetSequentialRecNo(int32_t recNo);

    // Searching and ranges (index_range.cpp). Keys are KeyLen bytes in the
    // form PrepareKey gives. A search that finds nothing keeps the position.
    bool SearchKey(const uint8_t* key, TSearchKeyType searchType);
    // Key against the key at the position: 1 before the first, -1 behind the last.
    int MatchKey(const uint8_t* key);
    // The noted position of the selected tag, and the return to it after a
    // search that moved away. The path is found again only on the next move
    // that needs it, so a search that follows a failed one costs no extra
    // descent (as a sequential number would to restore).
    struct TNotedPosition {
        int Where = 0;
        bool Gap = false;
        std::vector<uint8_t> Key;
        int32_t RecNo = -1;
    };
    TNotedPosition NotedPosition() const;
    void ReturnTo(const TNotedPosition& position);
    void SetRange(const uint8_t* lowRange, const uint8_t* highRange);
    void CancelRange();
    bool RangeActive() const;
    // Drops the brackets; they are found again before the next walk.
    void ResetRange();
    // DisableRange sets the range aside (the walk covers the whole tag),
    // EnableRange takes it up again.
    void DisableRange();
    void EnableRange();
    void ResyncRange(bool keepPosition);

    // Fills the selected tag, or every tag when all are maintained, from
    // records 1 to recordCount at once (index_fill.cpp); the tags must be
    // empty. The trees hold what inserting the records one by one in record
    // order would leave: false when a distinct tag meets a key it holds
    // already, the key violation then pending and every tag holding the
    // records before that one, as the insertions would have left them.
    bool Fill(int32_t recordCount, const std::function<const uint8_t*(int32_t recNo)>& record);

    // Walks the selected tag in key order: (key, record number) per leaf entry.
    void ForEachEntry(const std::function<void(const uint8_t* key, int32_t recNo)>& visit);

private:
    // Holds block 0 for one record change in shared modes (see the contract);
    // nested changes (an undo inside a change) take nothing more.
    class TChangeLock {
    public:
        explicit TChangeLock(TIndexFile& file);
        ~TChangeLock();
        TChangeLock(const TChangeLock&) = delete;
        TChangeLock& operator=(const TChangeLock&) = delete;

    private:
        TIndexFile& FFile;
        bool FTaken = false;
    };

    // A bracket: the node and entry of a level at which a range starts or ends.
    struct TBracket {
        int32_t PageNo = -1;
        int EntryNo = 0;
    };

    // A reader's position and range on one tag. Seen is the tree version at
    // which the path in memory and the brackets were last right for it.
    struct TTagCursor {
        enum TWhere { BeforeFirst, AfterLast, OnEntry };
        TWhere Where = BeforeFirst;
        // The entry of Key and RecNo is gone: the position lies just before
        // the leaf's entry, the first one not below Key.
        bool Gap = false;
        std::vector<uint8_t> Key;
        int32_t RecNo = -1;
        uint64_t Seen = 0;
        bool RangeActive = false;
        bool RangeEmpty = false;
        bool RangeParked = false;  // set aside by DisableRange
        std::vector<uint8_t> LowBuffer;
        std::vector<uint8_t> HighBuffer;
        std::vector<TBracket> Low;  // per level, root first; empty: no brackets
        std::vector<TBracket> High;
    };

    struct TTagSlot {
        std::vector<uint8_t> Header;
        std::unique_ptr<TIndexKeySource> Parser;
        // The tag's path while another tag is selected, kept only without
        // sharing: nobody else writes the nodes, so the next change of the
        // tag finds them in memory instead of reading them again.
        std::vector<std::unique_ptr<TIndexPage>> ParkedPath;
        TTagCursor Cursor;
    };

    // Opening (index_file.cpp).
    void OpenSingle();
    void OpenProduction();
    void DetermineCollation();
    void ReadIndexes();
    void ReadTag(int slot);
    void CheckHeaderIntegrity(uint8_t* header);
    void UpdateIndexProperties();
    void InitMdxHeader();
    std::unique_ptr<TIndexKeySource> NewKeySource();
    TMdxTag& TagAt(int slot) const;
    uint8_t* TagHeader() const;
    void WriteTagHeader();
    void WriteFileHeader();
    void ReadFileHeader();
    void ResyncHeaders();
    int32_t GetNewPageNo();
    // Whether the blocks first .. first + count - 1 lie inside the file.
    bool BlocksInFile(int32_t first, int count) const;
    [[noreturn]] void Damaged(const std::string& what) const;

    // Tree (index_tree.cpp).
    std::unique_ptr<TIndexPage> NewPage() const;
    TIndexPage& PathPage(size_t level);
    void LoadNode(size_t level, int32_t pageNo);
    void ReadNode(TIndexPage& page, int32_t pageNo);
    void LoadRoot();
    void WriteNode(const TIndexPage& page);
    int FindPos(const TIndexPage& page, const uint8_t* key, bool afterEqual) const;
    size_t DescendToLeaf(const uint8_t* key, bool afterEqual);
    void DescendLeftmost(size_t level);
    bool StepNextLeaf(size_t leafLevel);
    void AddNewLevel();
    void Split(size_t parentLevel, const uint8_t* key, bool afterEqual);
    void LocalInsert(size_t level, int pos, int32_t recNo, const uint8_t* key);
    void LocalDelete(size_t leafLevel);
    void RemoveInnerEntry(size_t level);
    void PropagateLastKey(size_t level);
    void SetEntryKey(TIndexPage& page, int i, const uint8_t* key);
    void InitEmptyRoot();

    // Walking (index_walk.cpp).
    TTagCursor& Cursor() { return FSlots[static_cast<size_t>(FSelectedIndex)].Cursor; }
    const TTagCursor& Cursor() const { return FSlots[static_cast<size_t>(FSelectedIndex)].Cursor; }
    bool PathValid() const;
    bool PrepareWalk(bool restore);
    void RestorePosition();
    void PositionOnKey(std::vector<uint8_t> key, int32_t recNo, bool exact);
    void NotePosition();
    int LowIndex(size_t level) const;
    int HighIndex(size_t level) const;
    int64_t Weight(size_t level, size_t leafLevel) const;
    void LoadChild(size_t level);
    void RecurFirst(size_t level);
    void RecurLast(size_t level);
    void RecurEdge(size_t level, bool last);
    bool RecurNext(size_t level);
    bool RecurPrev(size_t level);
    bool RecurStep(size_t level, bool forward);
    void WalkFirst();
    void WalkLast();
    bool WalkNext();
    bool WalkPrev();
    bool StepLeaf(bool forward);
    void GoToMarker(bool afterLast);
    bool Step(bool forward);
    int32_t RecNoAtPosition() const;

    // Searching and ranges (index_range.cpp).
    bool SeekKey(const uint8_t* key, bool afterEqual);
    int SeekInRange(const uint8_t* key);
    void ComputeBrackets();
    std::vector<TBracket> PathBrackets() const;
    int RangeSide(const uint8_t* key) const;

    // Where bulk loading puts the nodes it builds: blocks handed out in the
    // order asked for, each node written once.
    class TNodeTarget {
    public:
        virtual ~TNodeTarget() = default;
        virtual int32_t Allocate(int blocks) = 0;
        virtual void Write(const uint8_t* data, int size, int32_t pageNo) = 0;
    };

    // Rewriting (index_rewrite.cpp).
    class TCopyTarget;
    void RewriteFile(bool compact);
    void CopyTags(TCopyTarget& target, bool compact);
    int32_t CopyNode(TCopyTarget& target, int32_t pageNo);
    int32_t CompactTree(TCopyTarget& target);
    int32_t BulkLoad(TNodeTarget& target, TIndexKeyRun level);

    // Filling (index_fill.cpp).
    class TFillTarget;
    TIndexKeyRun CollectKeys(int32_t recordCount, const std::function<const uint8_t*(int32_t recNo)>& record);
    int32_t FirstViolation(const TIndexKeyRun& run, size_t& holder) const;
    uint64_t SortPrefix(const uint8_t* key) const;
    void LoadEmptyTag(TIndexKeyRun run);

    // Maintenance (index_maintenance.cpp).
    bool InsertKey(const uint8_t* record);
    bool InsertCurrent();
    void ForgetPaths();
    void RemoveFromTags(int count, const uint8_t* record);
    void RestoreTags(int count, const uint8_t* oldRecord, const uint8_t* newRecord);
    void DeleteKey(const uint8_t* record);
    void DeleteCurrent();
    bool UpdateCurrent(const uint8_t* oldRecord, const uint8_t* newRecord);
    bool UpdateIndex(int slot, const uint8_t* oldRecord, const uint8_t* newRecord);
    bool FindRecordEntry(size_t& leafLevel);
    void ConstructInsertErrorMsg(int32_t foundRecNo);
    bool MaintainsAll() const;
    void FillIndexHeader(const std::string& fieldDesc, char keyType, TIndexOptions options, int keyLen);
    void RemoveTagSlot(int slot);

    TTableFile& FTable;
    TIndexKeySourceFactory FKeySourceFactory;
    TLocaleErrorEvent FOnLocaleError;
    std::vector<uint8_t> FFileHeader;  // production index: blocks 0-3
    std::vector<TTagSlot> FSlots;
    std::unique_ptr<TMdxTag> FTag;
    std::vector<std::unique_ptr<TIndexPage>> FPath;  // root first, leaf last
    TIndexNodeCache FInnerNodes;  // without sharing only
    bool FIsMdx = false;
    TXBaseVersion FIndexVersion = xUnknown;
    int FNodeSize = 0;
    int FNodeHeader = 0;
    int FEntryHeader = 0;
    int FHeaderSize = 0;
    int FTagSize = 0;
    int FTagOffset = 0;
    int FSelectedIndex = -1;
    std::string FIndexName;
    int32_t FHeaderPageNo = 0;
    TIndexUniqueMode FUniqueMode = iuNormal;
    bool FIsDescending = false;
    TKeyCompare FCompareKind = TKeyCompare::Character;
    const TCollationTable* FCollation = BINARY_COLLATION;
    TIndexUpdateMode FUpdateMode = umCurrent;
    TIndexModifyMode FModifyMode = mmNormal;
    bool FCanEdit = false;
    bool FForceClose = false;
    bool FForceReadOnly = false;
    int FCodePage = 0;
    // Block 0 is locked: by a record change for its whole length, or by a
    // block allocation or a new level for theirs.
    bool FHeaderLocked = false;
    std::vector<uint8_t> FKeyBuffer;
    std::vector<uint8_t> FUserBCD;
    double FUserNumeric = 0;
    const uint8_t* FUserKey = nullptr;
    int32_t FUserRecNo = -1;
    std::string FLastError;
    // Counts the changes of trees and paths that readers did not make; a
    // reader whose Seen differs finds its path again.
    uint64_t FTreeVersion = 1;
};

}  // namespace dbf
