// TTable: construction, the properties that locate and shape the table,
// opening and closing, the field definitions and the translation mode.
#include "dbf/table.h"

#include "dataset/Abort.h"
#include "dataset/DataSetStr.h"
#include "dataset/DatabaseError.h"
#include "dbf/blob_stream.h"
#include "dbf/table_buffer.h"
#include "dbf/table_parser.h"
#include "dbf/language.h"
#include "dbf/master_link.h"
#include "dbf/messages.h"
#include "dbf/stream.h"
#include "dbf/platform/files.h"
#include "dbf/platform/shell.h"
#include "dbf/platform/text.h"

#include <filesystem>

namespace dbf {

namespace {

// An empty path stays empty, so an empty FilePath resolves to the program's folder in SetFilePath.
std::string WithTrailingSlash(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

bool IsFullPath(const std::string& path) { return !path.empty() && path.front() == '/'; }

// The absolute, normalised form of a folder, with a trailing slash.
std::string ExpandFolder(const std::string& folder) {
    // Dot segments are folded away, so "/data/./x/../t" becomes "/data/t/", and a path that
    // already ends in "/" is not given a second one.
    std::string expanded = std::filesystem::path(folder).lexically_normal().string();
    return WithTrailingSlash(expanded);
}

bool IsAcceptedLevel(int level) { return level == 3 || level == 4 || level == 7 || level == 25; }

// The level a file's dialect stands for; 0 for dialects that keep the level as it is.
int LevelOfVersion(TXBaseVersion version) {
    switch (version) {
        case xBaseIII: return 3;
        case xBaseIV: return 4;
        case xBaseVII: return 7;
        case xFoxPro: return 25;
        default: return 0;
    }
}

// Only these types pass their descriptor's size into the field definition; every other type is
// added with size 0.
bool CarriesSize(ds::TFieldType type) { return type == ds::ftString || type == ds::ftBCD || type == ds::ftBytes; }

}  // namespace

TTable::TTable() {
    EngineGlobals();
    // SetFilePath("") makes the absolute path the program's folder, so a table named without a
    // folder is looked for there.
    SetBookmarkSize(4);
    SetFilePath("");
}

TTable::~TTable() {
    // A pending edit is dropped, never posted.
    Close();
}

// --- location ---------------------------------------------------------------------

void TTable::SetFilePath(const std::string& value) {
    // It runs before any assignment, so a failure on an open table leaves both paths untouched.
    CheckInactive();
    FRelativePath = WithTrailingSlash(value);
    if (IsFullPath(value)) FAbsolutePath = ExpandFolder(value);
    else FAbsolutePath = ExpandFolder(WithTrailingSlash(platform::ExecutableFolder()) + FRelativePath);
}

void TTable::SetTableName(const std::string& value) {
    // "data/t.dbf" sets the name "t.dbf" and the file path "data/". A bare name keeps the current
    // folder and, without a folder part, does not go through SetFilePath's closed-state check.
    const std::filesystem::path path(value);
    FTableName = path.filename().string();
    if (path.has_parent_path()) SetFilePath(path.parent_path().string());
    FieldDefs().SetUpdated(false);
}

// --- shape ------------------------------------------------------------------------

TXBaseVersion TTable::VersionOfLevel(int level) {
    // Level 4 and any other value give dBASE IV, the same default as FTableLevel.
    switch (level) {
        case 3: return xBaseIII;
        case 7: return xBaseVII;
        case 25: return xFoxPro;
        default: return xBaseIV;
    }
}

void TTable::SetTableLevel(int value) {
    // An unaccepted level is ignored without an error, and setting the current level returns
    // before CheckInactive, so it does not raise on an open table.
    if (!IsAcceptedLevel(value) || value == FTableLevel) return;
    CheckInactive();
    FTableLevel = value;
}

void TTable::SetLanguageID(uint8_t value) {
    CheckInactive();
    FLanguageID = value;
}

void TTable::SetShowDeleted(bool value) {
    if (value == FShowDeleted) return;
    FShowDeleted = value;
    if (FCursor) Refresh();
}

std::string TTable::Version() const { return Format("%d.%02d", kMajorVersion, kMinorVersion); }

std::string TTable::LanguageStr() const { return FTableFile ? FTableFile->GetLanguageStr() : std::string(); }

TFieldDescriptors* TTable::FieldDescriptors() const { return FTableFile ? &FTableFile->FieldDefs() : nullptr; }

int TTable::PhysicalRecordCount() { return FTableFile ? FTableFile->GetRecordCount() : 0; }

// --- opening ----------------------------------------------------------------------

void TTable::InternalOpen() {
    // The order matters: field definitions come before the fields are bound, the blob slots are
    // sized to the field count, the translation mode needs the table file, and the cursor goes to
    // the first record only after the index order is chosen.
    FTableFile.reset();
    if (!CreateBeforeOpen()) throw ETableError(Format(msg::FileNotFound, TableFileName().c_str()));
    OpenTableFile();
    if (const int level = LevelOfVersion(FTableFile->TableVersion())) FTableLevel = level;
    FLanguageID = FTableFile->FileLangId();
    InitFieldDefs();
    if (DefaultFields()) CreateFields();
    BindFields(true);
    FBlobStreams.assign(static_cast<size_t>(FieldDefs().Count()), nullptr);
    DetermineTranslationMode();
    FTempBuffer = AllocRecordBuffer();
    OpenListedIndexes();
    AddProductionTagDefs(*FTableFile);
    CompileFilterAtOpen();
    if (!FIndexFieldNames.empty()) SetIndexFieldNames(FIndexFieldNames);
    else ApplyIndexName();
    FCursor->First();
}

// Answers false when the table is missing and BeforeAutoCreate declined creating it.
bool TTable::CreateBeforeOpen() {
    bool create;
    // Memory storage is created only when the caller gave no stream. File storage is created only
    // in omAutoCreate and omTemporary, and only when the file is missing.
    if (FStorage == stoMemory) create = FUserStream == nullptr;
    else create = (FOpenMode == omAutoCreate || FOpenMode == omTemporary) && !platform::FileExists(TableFileName());
    if (!create) return true;
    bool doCreate = true;
    // The handler may set doCreate to false, and the false answer then makes InternalOpen raise
    // FileNotFound.
    if (BeforeAutoCreate) BeforeAutoCreate(*this, doCreate);
    if (doCreate) CreateTable();
    return doCreate;
}

TPagedFileMode TTable::OpenFileMode() const {
    // Memory storage takes precedence over ReadOnly, and ReadOnly over Exclusive.
    if (FStorage == stoMemory) return pfMemoryOpen;
    if (FReadOnly) return pfReadOnly;
    return FExclusive ? pfExclusiveOpen : pfReadWriteOpen;
}

std::unique_ptr<TTableFile> TTable::NewTableFile(TPagedFileMode mode) {
    auto file = std::make_unique<TTableFile>();
    if (FStorage == stoMemory) {
        // The memo stream is made once and kept, so a memory table's memos survive close and
        // reopen.
        if (!FMemoStream) FMemoStream = std::make_unique<TMemoryStream>();
        file->SetStream(FUserStream);
        file->SetMemoStream(FMemoStream.get());
    } else {
        file->SetFileName(TableFileName());
    }
    file->SetMode(mode);
    // Creation is decided in CreateBeforeOpen, so the table file itself never creates.
    file->SetAutoCreate(false);
    file->SetDateTimeHandling(FDateTimeHandling);
    file->SetDefaultCodePage(static_cast<uint32_t>(FDefaultCodePage));
    // Without an OnIndexMissing handler, deleteLink keeps the value the table file passed in.
    file->SetOnIndexMissing([this](bool& deleteLink) {
        if (OnIndexMissing) OnIndexMissing(*this, deleteLink);
    });
    return file;
}

void TTable::OpenTableFile() {
    FTableFile = NewTableFile(OpenFileMode());
    FTableFile->Open();
    // The file cannot be used as it stands; the open ends without a message.
    if (FTableFile->ForceClose()) ds::Abort();
}

// --- field definitions ------------------------------------------------------------

void TTable::InternalInitFieldDefs() {
    if (FTableFile) {
        BuildFieldDefs(*FTableFile);
        return;
    }
    // A closed table is looked at read-only, just for its definitions.
    std::unique_ptr<TTableFile> file = NewTableFile(FStorage == stoMemory ? pfMemoryOpen : pfReadOnly);
    // A closed table's definitions come from a temporary read-only open, which ends when the file
    // object goes out of scope here.
    file->Open();
    BuildFieldDefs(*file);
}

void TTable::BuildFieldDefs(TTableFile& file) {
    ds::TFieldDefs& defs = FieldDefs();
    defs.Clear();
    TFieldDescriptors& engineDefs = file.FieldDefs();
    for (int i = 0; i < engineDefs.Count(); ++i) {
        TFieldDescriptor& engineDef = engineDefs.Items(i);
        std::string name = engineDef.FieldName();
        // Duplicate names get a numeric suffix: a second NAME becomes NAME2, and a third, after
        // NAME2 is found taken, NAME3. The engine descriptor is renamed too, so both lists agree.
        for (int suffix = 2; defs.IndexOf(name) >= 0; ++suffix) name = engineDef.FieldName() + std::to_string(suffix);
        engineDef.SetFieldName(name);
        const ds::TFieldType type = engineDef.FieldType();
        ds::TFieldDef& def = defs.Add(name, type, CarriesSize(type) ? engineDef.Size() : 0);
        if (type == ds::ftFloat) def.Precision = engineDef.Precision();
        // Auto-increment fields cannot be written, and the lock field is hidden from the user.
        def.ReadOnly = type == ds::ftAutoInc;
        def.Hidden = engineDef.IsLockField();
    }
}

// --- translation mode -------------------------------------------------------------

TTranslationMode TTable::TranslationModeOf(int codePage) const {
    // ANSI is tested first, so a system whose ANSI and OEM pages match needs no translation.
    if (codePage == platform::AnsiCodePage()) return tmNoneNeeded;
    if (codePage == platform::OemCodePage()) return tmSimple;
    if (EngineGlobals().CodePageInstalled(codePage)) return tmAdvanced;
    return tmNoneAvailable;
}

// While open this is the page stored at open, while closed the system's.
int TTable::AnsiCodePage() const { return FAnsiCodePage != 0 ? FAnsiCodePage : platform::AnsiCodePage(); }

void TTable::DetermineTranslationMode() {
    FAnsiCodePage = platform::AnsiCodePage();
    FCodePage = static_cast<int>(FTableFile->UseCodePage());
    FTranslationMode = TranslationModeOf(FCodePage);
    if (FTranslationMode != tmNoneAvailable) return;
    // With no handler, laReadOnly stands and the mode stays tmNoneAvailable.
    TLanguageAction action = laReadOnly;
    if (OnLanguageWarning) OnLanguageWarning(*this, action);
    switch (action) {
        case laReadOnly: break;
        case laForceOEM:
            FCodePage = platform::OemCodePage();
            FTranslationMode = tmSimple;
            break;
        case laForceANSI:
            FCodePage = platform::AnsiCodePage();
            FTranslationMode = tmNoneNeeded;
            break;
        case laDefault:
            // The engine's default page may itself be uninstalled, and the mode can then still be
            // tmNoneAvailable.
            FCodePage = EngineGlobals().DefaultOpenCodePage();
            FTranslationMode = TranslationModeOf(FCodePage);
            break;
    }
}

// --- closing ----------------------------------------------------------------------

void TTable::InternalClose() {
    // Each open-time value returns to its closed-state value, so the next open starts clean. The
    // table file is released after the parts built on it during open.
    DropTemporaryIndexDefs();
    FreeBlobStreams();
    FTempBuffer.reset();
    FFilterBuffer = nullptr;
    BindFields(false);
    if (DefaultFields()) DestroyFields();
    FCursor.reset();
    FParser.reset();
    FEditingRecNo = -1;
    FCodePage = 0;
    FAnsiCodePage = 0;
    FTranslationMode = tmNoneAvailable;
    // Closing the table file flushes and closes it and its memo file.
    FTableFile.reset();
}

}  // namespace dbf
