// TIndexFile: opening, tag reading and selection, headers, block
// allocation, fresh-file initialisation and key preparation.
#include "dbf/index_file.h"

#include "dbf/index_format.h"
#include "dbf/expr_words.h"
#include "dbf/index_key_parser.h"
#include "dbf/messages.h"
#include "dbf/platform/machine.h"
#include "dbf/table_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace dbf {

using namespace ixlayout;

namespace {

// Uppercases byte by byte; the cast to unsigned char keeps bytes above 127 from reaching toupper
// as negative values. Tag names and the file extension are compared in this form, so both
// comparisons ignore ASCII case.
std::string UpperAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Drops the directory part (either slash kind) and then the last extension: "dir\\orders.mdx"
// gives "orders", and "a.b.c" gives "a.b".
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Returns the text from the last dot on, dot included, or an empty string when there is no dot or
// the last dot belongs to a directory name. For example, "dir.x/file" gives "" because the dot
// lies before the slash, and "file.mdx" gives ".mdx".
std::string Extension(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return path.substr(dot);
}


}  // namespace

// Writes three bytes: the year minus 1900, the month and the day of the local clock.
void ixlayout::PutToday(uint8_t* date) {
    const platform::TLocalDateTime now = platform::LocalDateTime();
    date[0] = static_cast<uint8_t>(now.Year - 1900);
    date[1] = static_cast<uint8_t>(now.Month);
    date[2] = static_cast<uint8_t>(now.Day);
}

// Nodes are read in jumps between the levels and tags of the tree: one pread
// each, not a map of a window around every one.
TIndexFile::TIndexFile(TTableFile& table)
    : FTable(table), FKeySourceFactory(NewParserKeySource), FKeyBuffer(kMaxKeyLen + 1, 0), FUserBCD(kDecimalKeyLen, 0) {
    SetReads(platform::TFileReads::Positioned);
}

// Close returns at once when the file is not active, so destroying an object that was never opened
// does nothing more.
TIndexFile::~TIndexFile() { Close(); }

// --- open and close ------------------------------------------------------------

void TIndexFile::Open() {
    // A second Open on an active file keeps its present state and tag selection.
    if (Active()) return;
    SetPageOffsetByHeader(false);
    // OpenFile sits outside the try, so its failure propagates without the Close below.
    OpenFile();
    // Every per-file field is reset before the header is read, so nothing from a previously opened
    // file survives into this one.
    FCanEdit = false;
    FUserKey = nullptr;
    FUserRecNo = -1;
    FHeaderPageNo = 0;
    FForceClose = false;
    FForceReadOnly = false;
    FSelectedIndex = -1;
    FIndexName.clear();
    try {
        // The page size and the record size are both one block, so record numbers of the paged
        // file count blocks.
        SetPageSize(kBlockSize);
        SetRecordSize(kBlockSize);
        // Only an extension of ".mdx", in any case, opens the production layout; any other name,
        // including one without an extension, opens as a single index.
        FIsMdx = UpperAscii(Extension(FileName())) == ".MDX";
        if (FIsMdx) {
            OpenProduction();
        } else {
            OpenSingle();
        }
        // This comes after the tags are read because the mode depends on TagCount.
        SetUpdateMode(umAll);
    } catch (...) {
        // Releases the file before rethrowing, so a failed Open leaves the object inactive.
        Close();
        throw;
    }
}

void TIndexFile::OpenSingle() {
    FIndexVersion = xBaseIII;
    FEntryHeader = kNdxEntryHeader;
    FNodeHeader = kNdxNodeHeader;
    FHeaderSize = kNdxHeaderSize;
    FNodeSize = kNdxNodeSize;
    FCollation = BINARY_COLLATION;
    // A single index has exactly one slot, and its header is the file's own header at block 0.
    FSlots.resize(1);
    FSlots[0].Header.assign(kNdxHeaderSize, 0);
    // A file just created has an all-zero header in memory; its tag is not read, so it has no key
    // source until one is created.
    if (!FileCreated()) {
        if (ReadBlock(FSlots[0].Header.data(), kNdxHeaderSize, 0) < kNdxHeaderSize) Damaged("header cut short");
        ReadIndexes();
    }
    SelectIndexVars(0);
}

void TIndexFile::OpenProduction() {
    FEntryHeader = kMdxEntryHeader;
    FNodeHeader = kMdxNodeHeader;
    FHeaderSize = kMdxHeaderSize;
    FNodeSize = kMdxNodeSize;
    FFileHeader.assign(kMdxHeaderSize, 0);
    FSlots.clear();
    // All kMaxTags slots are allocated up front, each with a node-sized header buffer, so tags can
    // be added later without resizing.
    FSlots.resize(kMaxTags);
    for (TTagSlot& slot : FSlots) slot.Header.assign(kMdxNodeSize, 0);
    if (FileCreated()) {
        // A new file takes its level from the table: level VII for a level-VII table, and level IV
        // otherwise.
        FIndexVersion = FTable.TableVersion() == xBaseVII ? xBaseVII : xBaseIV;
        FTag = NewMdxTag(FIndexVersion == xBaseVII);
        // Clear writes the fresh file header and a header block for each tag.
        Clear();
        return;
    }
    if (ReadBlock(FFileHeader.data(), kMdxHeaderSize, 0) < kMdxHeaderSize) Damaged("header cut short");
    // A version byte of 3 means level VII; any other value is read as level IV.
    FIndexVersion = FFileHeader[kMdxVersionOffset] == 3 ? xBaseVII : xBaseIV;
    FTag = NewMdxTag(FIndexVersion == xBaseVII);
    DetermineCollation();
    // When DetermineCollation has refused the locale, the tags are not read; the caller must check
    // ForceClose.
    if (!FForceClose) ReadIndexes();
}

// The table's language id wins over the one stored in the index. Only when both are nonzero and
// differ is the handler asked. Without a handler the answer stays lsNotOpen, which sets
// ForceClose. lsNoEdit keeps the table's collation but makes the file read-only, and lsBinary
// switches to binary collation.
void TIndexFile::DetermineCollation() {
    const uint8_t lang = FTable.FileLangId();
    const uint8_t stored = FFileHeader[kMdxLanguageOffset];
    if (lang == 0) {
        FCollation = GetCollationTable(stored);
        return;
    }
    FCollation = GetCollationTable(lang);
    if (stored == 0 || stored == lang) return;
    TLocaleSolution solution = lsNotOpen;
    if (FOnLocaleError) FOnLocaleError(leTableIndexMismatch, solution);
    if (solution == lsNotOpen) FForceClose = true;
    if (solution == lsNoEdit) FForceReadOnly = true;
    if (solution == lsBinary) FCollation = BINARY_COLLATION;
}

void TIndexFile::Close() {
    if (!Active()) return;
    // Flush runs while the slots still exist. Clearing the slots then drops their key sources and
    // parked paths.
    Flush();
    ForgetPaths();
    FSlots.clear();
    FTag.reset();
    FSelectedIndex = -1;
    CloseFile();
}

// Nodes and headers are written as they change, so nothing waits here.
void TIndexFile::Flush() {}

// Gaining or giving up exclusive access changes whether locks are needed, so the paths held in
// memory can no longer be trusted.
void TIndexFile::TryExclusive() {
    TPagedFile::TryExclusive();
    ForgetPaths();
}

void TIndexFile::EndExclusive() {
    TPagedFile::EndExclusive();
    ForgetPaths();
}

// Bumping the version makes every cursor whose Seen differs find its path again from the root.
// Parked paths are dropped as well, because they were kept on the assumption that no other process
// writes.
void TIndexFile::ForgetPaths() {
    ++FTreeVersion;
    FPath.clear();
    for (TTagSlot& slot : FSlots) slot.ParkedPath.clear();
}

// --- tags ------------------------------------------------------------------------

void TIndexFile::ReadIndexes() {
    // The headers are about to be read again, so paths built from the old headers are dropped
    // first.
    ForgetPaths();
    if (!FIsMdx) {
        ReadTag(0);
        return;
    }
    FTagSize = FFileHeader[kMdxTagSizeOffset];
    // An entry must reach at least 6 bytes past the flags offset for the fields read through
    // TMdxTag.
    if (FTagSize < kTagFlagsOffset4 + 6) Damaged("tag entries too small");
    // The tag table starts one entry past kMdxTagTableBase; that first entry-sized gap holds no
    // tag.
    FTagOffset = kMdxTagTableBase + FTagSize;
    // The count is checked against the room between FTagOffset and the end of the header, so TagAt
    // never points past FFileHeader.
    if (TagCount() > (kMdxHeaderSize - FTagOffset) / FTagSize) Damaged("more tags than the header holds");
    for (int i = 0; i < TagCount(); ++i) {
        TagAt(i);
        const int32_t headerPage = FTag->GetHeaderPageNo();
        // A tag header must lie after the file header's blocks, and its whole node must lie inside
        // the file.
        if (headerPage < kMdxHeaderSize / kBlockSize || !BlocksInFile(headerPage, kMdxBlocksPerNode))
            Damaged("tag header outside the file");
        // TagAt has just set FTag over entry i.
        ReadBlock(FSlots[static_cast<size_t>(i)].Header.data(), kMdxNodeSize, int64_t{headerPage} * kBlockSize);
        ReadTag(i);
    }
}

// A key expression the key source cannot compile leaves the tag readable;
// changing it raises the compile error then.
void TIndexFile::ReadTag(int slot) {
    TTagSlot& tag = FSlots[static_cast<size_t>(slot)];
    // The header is repaired in memory before the key length or other sizes are used.
    CheckHeaderIntegrity(tag.Header.data());
    const char* desc = reinterpret_cast<const char*>(tag.Header.data() + kHdrKeyDesc);
    tag.Parser = NewKeySource();
    try {
        // The description field is NUL-terminated within kHdrKeyDescSize - 1 bytes; strnlen stops
        // there even when no terminator was written.
        tag.Parser->ParseExpression(std::string(desc, strnlen(desc, kHdrKeyDescSize - 1)));
    } catch (const std::exception&) {
        // A null parser marks the tag for recompilation in ExtractKeyFromBuffer, which then raises
        // the error.
        tag.Parser.reset();
    }
}

// NumKeys and KeyRecLen that do not fit the node are recomputed from a key
// length capped at 100, so a damaged header can never make an entry reach
// outside a node.
void TIndexFile::CheckHeaderIntegrity(uint8_t* header) {
    // Some writers leave a single index's KeyType zero and say it in sKeyType only.
    if (!FIsMdx && header[kHdrKeyType] == 0) header[kHdrKeyType] = Get16(header + kHdrSKeyType) == 0 ? 'C' : 'N';
    const int keyRecLen = Get16(header + kHdrKeyRecLen);
    const int numKeys = Get16(header + kHdrNumKeys);
    const int keyLen = Get16(header + kHdrKeyLen);
    const bool fits = keyRecLen >= keyLen + FEntryHeader && keyLen > 0 && numKeys >= 2 &&
                      int64_t{numKeys} * keyRecLen <= FNodeSize - FNodeHeader;
    if (fits) return;
    // A key length of 0 or less becomes 1. The entry length is the key plus the entry header
    // rounded up to 4 bytes: with a key length of 10 and an 8-byte entry header, (10 + 8 + 3) / 4
    // * 4 = 20. NumKeys is then the node's free space divided by that length, rounded down. Only
    // the copy in memory changes here.
    const int capped = std::clamp(keyLen, 1, kMaxKeyLen);
    const int recLen = (capped + FEntryHeader + 3) / 4 * 4;
    Put16(header + kHdrKeyLen, static_cast<uint16_t>(capped));
    Put16(header + kHdrKeyRecLen, static_cast<uint16_t>(recLen));
    Put16(header + kHdrNumKeys, static_cast<uint16_t>((FNodeSize - FNodeHeader) / recLen));
}

int TIndexFile::TagCount() const {
    // A single index holds one tag once its slot exists. A production index reads the tags-used
    // field, or gives 0 before its header is loaded.
    if (!FIsMdx) return FSlots.empty() ? 0 : 1;
    return FFileHeader.empty() ? 0 : Get16(FFileHeader.data() + kMdxTagsUsedOffset);
}

TMdxTag& TIndexFile::TagAt(int slot) const {
    // The single FTag object is moved over the chosen entry of FFileHeader, so the returned
    // reference describes only the slot of the latest TagAt. Callers keep slot below TagCount.
    FTag->SetTag(const_cast<uint8_t*>(FFileHeader.data()) + FTagOffset + FTagSize * slot);
    return *FTag;
}

int TIndexFile::IndexOf(const std::string& name) const {
    // A single index has no tag names and always answers -1.
    if (!FIsMdx) return -1;
    const std::string wanted = UpperAscii(name);
    for (int i = 0; i < TagCount(); ++i)
        if (UpperAscii(TagAt(i).GetTagName()) == wanted) return i;
    return -1;
}

void TIndexFile::SetIndexName(const std::string& name) {
    // On a production index an unknown name leaves the selection unchanged. A single index selects
    // slot 0 whatever the name.
    const int index = FIsMdx ? IndexOf(name) : 0;
    if (index >= 0) SelectIndexVars(index);
}

void TIndexFile::SelectIndexVars(int index) {
    // Without locks, the current path is parked in the old tag's slot and the new tag's parked
    // path is taken up. With locks, paths are simply dropped, because other processes may rewrite
    // the nodes.
    const bool keepPaths = !NeedLocks();
    ++FTreeVersion;
    if (keepPaths && FSelectedIndex >= 0 && FSelectedIndex < static_cast<int>(FSlots.size()))
        FSlots[static_cast<size_t>(FSelectedIndex)].ParkedPath = std::move(FPath);
    FPath.clear();
    // An index out of range, such as -1, deselects.
    if (index < 0 || index >= static_cast<int>(FSlots.size())) {
        FIndexName.clear();
        FSelectedIndex = -1;
        return;
    }
    if (keepPaths) FPath = std::move(FSlots[static_cast<size_t>(index)].ParkedPath);
    FSlots[static_cast<size_t>(index)].ParkedPath.clear();
    FSelectedIndex = index;
    if (FIsMdx) {
        TagAt(index);
        FIndexName = FTag->GetTagName();
        // The tag's header block number comes from its entry in the file header's tag table.
        FHeaderPageNo = FTag->GetHeaderPageNo();
    } else {
        FIndexName = FileName();
        FHeaderPageNo = 0;
    }
    UpdateIndexProperties();
    // Editing is allowed unless the locale answer forced read-only.
    FCanEdit = !FForceReadOnly;
}

void TIndexFile::UpdateIndexProperties() {
    const uint8_t* header = TagHeader();
    const uint8_t format = header[kHdrKeyFormat];
    FIsDescending = (format & kFormatDescending) != 0;
    // When both flags are set, distinct takes precedence over unique.
    FUniqueMode = (format & kFormatDistinct) ? iuDistinct : ((format & kFormatUnique) ? iuUnique : iuNormal);
    if (header[kHdrKeyType] == 'C') {
        FCompareKind = TKeyCompare::Character;
    } else {
        // Any key type other than 'C' compares as a number: in decimal form in a production index,
        // and as a double in a single index.
        FCompareKind = FIsMdx ? TKeyCompare::Decimal : TKeyCompare::Double;
    }
}

std::vector<std::string> TIndexFile::GetIndexNames() const {
    std::vector<std::string> names;
    // Always empty for a single index.
    for (int i = 0; FIsMdx && i < TagCount(); ++i) names.push_back(TagAt(i).GetTagName());
    return names;
}

bool TIndexFile::GetIndexInfo(const std::string& name, TTableIndexDef& def) {
    const int index = FIsMdx ? IndexOf(name) : 0;
    // A single index uses index 0 and fails only when no tag slot exists.
    if (index < 0 || index >= TagCount()) return false;
    const int previous = FSelectedIndex;
    // The tag is selected only long enough to read its properties. The previous selection,
    // possibly -1, is restored afterwards, which also bumps the tree version twice.
    SelectIndexVars(index);
    def.SetIndexFile(FIndexName);
    const char* desc = reinterpret_cast<const char*>(TagHeader() + kHdrKeyDesc);
    def.SetExpression(std::string(desc, strnlen(desc, kHdrKeyDescSize - 1)));
    TIndexOptions options = ixExpression;
    if (FIsDescending) options |= ixDescending;
    if (FUniqueMode == iuUnique) options |= ixUnique;
    // A distinct tag is reported as ixPrimary.
    if (FUniqueMode == iuDistinct) options |= ixPrimary;
    def.SetOptions(options);
    def.SetTemporary(true);
    SelectIndexVars(previous);
    return true;
}

// --- the selected tag ---------------------------------------------------------------

uint8_t* TIndexFile::TagHeader() const {
    // With no selection this falls back to slot 0, so FSlots must not be empty.
    const int slot = std::max(FSelectedIndex, 0);
    return const_cast<uint8_t*>(FSlots[static_cast<size_t>(slot)].Header.data());
}

const uint8_t* TIndexFile::IndexHeader() const { return FSlots.empty() ? nullptr : TagHeader(); }

std::string TIndexFile::Expression() const {
    if (FSelectedIndex < 0) return std::string();
    const TTagSlot& slot = FSlots[static_cast<size_t>(FSelectedIndex)];
    return slot.Parser ? slot.Parser->Expression() : std::string();
}

// With no selection, KeyLen is 0 and KeyType is NUL, while NumKeys and RootPage read slot 0.
int TIndexFile::KeyLen() const { return FSelectedIndex < 0 ? 0 : Get16(TagHeader() + kHdrKeyLen); }
char TIndexFile::KeyType() const { return FSelectedIndex < 0 ? '\0' : static_cast<char>(TagHeader()[kHdrKeyType]); }
int TIndexFile::NumKeys() const { return Get16(TagHeader() + kHdrNumKeys); }
int32_t TIndexFile::RootPage() const { return static_cast<int32_t>(Get32(TagHeader() + kHdrRootPage)); }

void TIndexFile::SetUpdateMode(TIndexUpdateMode value) {
    // With a single tree to keep, umCurrent is forced whatever the value asked for.
    FUpdateMode = (!FIsMdx || TagCount() < 2) ? umCurrent : value;
}

// --- headers and blocks ------------------------------------------------------------

void TIndexFile::WriteTagHeader() {
    // The tag header of a single index is block 0 itself.
    WriteBlock(TagHeader(), FIsMdx ? kMdxNodeSize : kNdxHeaderSize, int64_t{FHeaderPageNo} * kBlockSize);
}

void TIndexFile::WriteFileHeader() {
    if (FIsMdx) WriteBlock(FFileHeader.data(), kMdxHeaderSize, 0);
}

void TIndexFile::ReadFileHeader() {
    if (FIsMdx) {
        ReadBlock(FFileHeader.data(), kMdxHeaderSize, 0);
    } else if (!FSlots.empty()) {
        ReadBlock(FSlots[0].Header.data(), kNdxHeaderSize, 0);
    }
}

// Other processes may have split the root or allocated blocks meanwhile.
void TIndexFile::ResyncHeaders() {
    // Without locks nobody else writes, so the headers in memory stay current.
    if (!NeedLocks() || FSelectedIndex < 0) return;
    ReadFileHeader();
    if (FIsMdx) ReadBlock(TagHeader(), kMdxNodeSize, int64_t{FHeaderPageNo} * kBlockSize);
    // The header just read is raw, so its sizes are checked and repaired again before use.
    CheckHeaderIntegrity(TagHeader());
}

// The known size answers without a system call; only a block beyond it asks
// the file, so a size this object missed can never refuse a sound block.
bool TIndexFile::BlocksInFile(int32_t first, int count) const {
    if (first < 0) return false;
    // The end is computed in 64 bits, so a large first block does not overflow. For example, first
    // 4 with count 4 gives an end of 8 blocks.
    const int64_t end = (int64_t{first} + count) * kBlockSize;
    return end <= KnownSize() || end <= Stream()->Size();
}

// Blocks are only ever appended; the file header (single index: the tag
// header) holds the next free block.
int32_t TIndexFile::GetNewPageNo() {
    // A record change may already hold block 0; the lock is then neither taken again nor released
    // here.
    const bool lock = !FHeaderLocked;
    if (lock) LockPage(0, true);
    // The counter is read from disk only under a lock taken here, since another process may have
    // allocated meanwhile.
    if (lock && NeedLocks()) ReadFileHeader();
    uint8_t* counter = FIsMdx ? FFileHeader.data() + kMdxNumPagesOffset : TagHeader() + kHdrNumPages;
    const int32_t pageNo = static_cast<int32_t>(Get32(counter));
    const int blocks = FIsMdx ? kMdxBlocksPerNode : 1;
    // With n blocks per node, a counter of 12 hands out block 12 and stores 12 + n.
    Put32(counter, static_cast<uint32_t>(pageNo + blocks));
    WriteFileHeader();
    // A production tag's own header also counts the blocks it was given.
    if (FIsMdx) Put32(TagHeader() + kHdrNumPages, Get32(TagHeader() + kHdrNumPages) + blocks);
    // Clear sets FHeaderPageNo to -1 while allocating a tag's header block, so no tag header is
    // written before its block exists.
    if (!FIsMdx || FHeaderPageNo > 0) WriteTagHeader();
    if (lock) UnlockPage(0);
    return pageNo;
}

void TIndexFile::Damaged(const std::string& what) const {
    // Always throws; callers rely on it not returning.
    throw ETableError(Format(msg::IndexDamaged, FileName().c_str(), what.c_str()));
}

// --- fresh files ---------------------------------------------------------------------

void TIndexFile::Clear() {
    if (!FIsMdx) {
        ClearIndex();
        return;
    }
    // The tag table survives, and the rest of the header is rebuilt.
    InitMdxHeader();
    // The file is cut back to its header blocks, so every tag's blocks are allocated again.
    SetRecordCount(kMdxHeaderSize / kBlockSize);
    // InitMdxHeader may change the tag size (48 at level VII), so the table layout is recomputed.
    FTagSize = FFileHeader[kMdxTagSizeOffset];
    FTagOffset = kMdxTagTableBase + FTagSize;
    const int previous = FSelectedIndex;
    for (int i = 0; i < TagCount(); ++i) {
        SelectIndexVars(i);
        FHeaderPageNo = -1;
        // Each tag gets a fresh header block, in tag order, before its tree is cleared.
        FHeaderPageNo = GetNewPageNo();
        FTag->SetHeaderPageNo(FHeaderPageNo);
        ClearIndex();
    }
    // SetHeaderPageNo changed the tag table in memory after GetNewPageNo last wrote the header, so
    // the header is written again.
    WriteFileHeader();
    SelectIndexVars(previous);
}

// Level-7 tag entries span 43 bytes, so their table is spaced at 48 bytes.
void TIndexFile::InitMdxHeader() {
    const int tags = TagCount();
    // The table is saved before the fill and copied back after it, so only the bytes before
    // kMdxTagTableBase are reset.
    std::vector<uint8_t> table(FFileHeader.begin() + kMdxTagTableBase, FFileHeader.end());
    std::fill(FFileHeader.begin(), FFileHeader.end(), uint8_t{0});
    std::copy(table.begin(), table.end(), FFileHeader.begin() + kMdxTagTableBase);
    const bool level7 = FIndexVersion == xBaseVII;
    FFileHeader[kMdxVersionOffset] = level7 ? 3 : 2;
    PutToday(FFileHeader.data() + kMdxDateOffset);
    // At most kMdxFileNameSize - 1 characters are copied, which leaves the zeroed last byte as the
    // terminator.
    const std::string name = BaseName(FileName()).substr(0, kMdxFileNameSize - 1);
    std::memcpy(FFileHeader.data() + kMdxFileNameOffset, name.data(), name.size());
    Put16(FFileHeader.data() + kMdxBlockSizeOffset, kMdxBlocksPerNode);
    Put16(FFileHeader.data() + kMdxBlockAdderOffset, kMdxNodeSize);
    FFileHeader[kMdxProdFlagOffset] = 1;
    FFileHeader[kMdxNumTagsOffset] = 48;
    FFileHeader[kMdxTagSizeOffset] = level7 ? 48 : kMdxDefaultTagSize;
    Put16(FFileHeader.data() + kMdxTagsUsedOffset, static_cast<uint16_t>(tags));
    FFileHeader[kMdxLanguageOffset] = FTable.FileLangId();
    // The next free block is the first one after the file header.
    Put32(FFileHeader.data() + kMdxNumPagesOffset, kMdxHeaderSize / kBlockSize);
    PutToday(FFileHeader.data() + kMdxUpdDateOffset);
    FFileHeader[kMdxTagFlagOffset] = 1;
    FCollation = GetCollationTable(FTable.FileLangId());
}

void TIndexFile::PrepareRename(const std::string& newFileName) {
    if (!FIsMdx) return;
    // The field is zeroed first, so a shorter new name leaves no tail of the old one.
    std::memset(FFileHeader.data() + kMdxFileNameOffset, 0, kMdxFileNameSize);
    const std::string name = BaseName(newFileName).substr(0, kMdxFileNameSize - 1);
    std::memcpy(FFileHeader.data() + kMdxFileNameOffset, name.data(), name.size());
    WriteFileHeader();
}

// --- keys ---------------------------------------------------------------------------

std::unique_ptr<TIndexKeySource> TIndexFile::NewKeySource() { return FKeySourceFactory(FTable); }

const uint8_t* TIndexFile::ExtractKeyFromBuffer(const uint8_t* record) {
    // A tag must be selected.
    TTagSlot& slot = FSlots[static_cast<size_t>(FSelectedIndex)];
    if (!slot.Parser) {
        // The expression could not be compiled at open: say why now.
        auto parser = NewKeySource();
        const char* desc = reinterpret_cast<const char*>(TagHeader() + kHdrKeyDesc);
        const std::string expression(desc, strnlen(desc, kHdrKeyDescSize - 1));
        try {
            // Errors other than EParserException leave this call as they are.
            parser->ParseExpression(expression);
        } catch (const EParserException& e) {
            // Raised as the index's own failure, like any other damage, so
            // that callers undoing a record change see a table error.
            Damaged("its key expression \"" + expression + "\" cannot be compiled: " + e.what());
        }
        // The compiled source is kept, so the expression is compiled only once.
        slot.Parser = std::move(parser);
    }
    // A damaged header may claim a key longer than the expression yields;
    // copying KeyLen bytes of the result would then read past it.
    // A numeric key is prepared in its stored form: a double, or the decimal form.
    const TKeyResultType type = slot.Parser->ResultType();
    const bool numericKey = KeyType() == 'N' || KeyType() == 'F' || KeyType() == 'D';
    // A numeric key yields its stored form: a decimal key in a production index, or an 8-byte
    // double in a single index. Otherwise Integer yields 4 bytes, LargeInt and Float 8, and
    // anything else the expression's own length.
    const int yielded = numericKey                                                           ? (FIsMdx ? kDecimalKeyLen : 8)
                        : type == TKeyResultType::Integer                                    ? 4
                        : type == TKeyResultType::LargeInt || type == TKeyResultType::Float ? 8
                                                                                           : slot.Parser->ResultLen();
    // For example, a character expression yielding 10 bytes under a header that claims a key
    // length of 12 raises here.
    if (yielded < KeyLen())
        Damaged("key length " + std::to_string(KeyLen()) + " exceeds its expression's " + std::to_string(yielded) +
                " bytes");
    return PrepareKey(slot.Parser->ExtractFromBuffer(record), type);
}

const uint8_t* TIndexFile::PrepareKey(const uint8_t* result, TKeyResultType type) {
    // The returned pointer is one of the object's own buffers, so it stays valid only until the
    // next call.
    const char keyType = KeyType();
    if (keyType != 'N' && keyType != 'F' && keyType != 'D') {
        // A copy: the result's storage is reused by the next evaluation.
        const int keyLen = KeyLen();
        std::memcpy(FKeyBuffer.data(), result, static_cast<size_t>(keyLen));
        return FKeyBuffer.data();
    }
    double value = 0;
    int64_t whole = 0;
    // A date key (tags of other programs) stores the Julian day number as a number.
    const bool isFloat = type == TKeyResultType::Float || type == TKeyResultType::Date;
    if (type == TKeyResultType::Integer) {
        int32_t v;
        // The result bytes need not be aligned, hence the memcpy.
        std::memcpy(&v, result, sizeof v);
        whole = v;
    } else if (type == TKeyResultType::LargeInt) {
        std::memcpy(&whole, result, sizeof whole);
    } else {
        std::memcpy(&value, result, sizeof value);
        if (type == TKeyResultType::Date) value = DateKeyValue(value);
    }
    if (!FIsMdx) {
        // A single index stores every numeric key as a double, with integers widened.
        FUserNumeric = isFloat ? value : static_cast<double>(whole);
        return reinterpret_cast<const uint8_t*>(&FUserNumeric);
    }
    if (isFloat) {
        // Float and Date results are encoded from the double, and integer results from the 64-bit
        // whole value.
        EncodeDecimalKey(value, FUserBCD.data());
    } else {
        EncodeDecimalKey(whole, FUserBCD.data());
    }
    return FUserBCD.data();
}

int TIndexFile::CompareKeys(const uint8_t* key1, const uint8_t* key2) const {
    const int result = CompareIndexKeys(FCompareKind, FCollation, key1, key2, KeyLen());
    // A descending tag negates the result, so the tree code can treat every tag as ascending.
    return FIsDescending ? -result : result;
}

}  // namespace dbf
