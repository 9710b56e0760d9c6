// TTable: its indexes. The definitions listed in IndexDefs are opened with
// the table; the production index's tags join the list as temporary
// definitions while the table is open; the operations below change the index
// files through the table file.
#include "dbf/table.h"

#include "dbf/index_file.h"

namespace dbf {

void TTable::OpenListedIndexes() {
    for (int i = 0; i < FIndexDefs.Count(); ++i) {
        const TTableIndexDef& def = FIndexDefs.Items(i);
        // Temporary definitions are skipped here.
        if (def.Temporary()) continue;
        FTableFile->OpenIndex(def.IndexFile(), def.Expression(), def.Options(), false);
    }
}

void TTable::AddProductionTagDefs(TTableFile& file) {
    TIndexFile* mdx = file.MdxFile();
    if (mdx == nullptr) return;
    for (const std::string& tag : mdx->GetIndexNames()) {
        // A tag already listed under its name is not added again; a tag whose information cannot
        // be read is left out.
        if (FIndexDefs.GetIndexByName(tag) != nullptr) continue;
        TTableIndexDef def;
        if (mdx->GetIndexInfo(tag, def)) FIndexDefs.Add() = def;
    }
}

void TTable::DropTemporaryIndexDefs() {
    // The loop runs backwards, so removing an item never shifts one not yet visited. Temporary
    // definitions with an extension stay.
    for (int i = FIndexDefs.Count() - 1; i >= 0; --i) {
        const TTableIndexDef& def = FIndexDefs.Items(i);
        if (def.Temporary() && !HasExtension(def.IndexFile())) FIndexDefs.Remove(&def);
    }
}

void TTable::AddIndex(const std::string& indexName, const std::string& fields, TIndexOptions options) {
    CheckActive();
    FTableFile->OpenIndex(indexName, fields, options, true);
    ReselectIndex();
    // A definition already listed under this name is updated, not added twice. It counts as
    // temporary only when the name has no extension, that is, for a tag.
    TTableIndexDef* def = FIndexDefs.GetIndexByName(indexName);
    if (def == nullptr) def = &FIndexDefs.Add();
    def->SetIndexFile(indexName);
    def->SetExpression(fields);
    def->SetOptions(options);
    def->SetTemporary(!HasExtension(indexName));
}

void TTable::DeleteIndex(const std::string& indexName) {
    CheckActive();
    FTableFile->DeleteIndex(indexName);
    ReselectIndex();
    if (const TTableIndexDef* def = FIndexDefs.GetIndexByName(indexName)) FIndexDefs.Remove(def);
}

void TTable::OpenIndexFile(const std::string& indexFile) {
    CheckActive();
    FTableFile->OpenIndex(indexFile, "", 0, false);
    TIndexFile* file = FTableFile->GetIndexByName(indexFile);
    // The definition is added only when the file opened, was not listed yet, and its information
    // can be read. It is marked not temporary, so DropTemporaryIndexDefs keeps it.
    if (file == nullptr || FIndexDefs.GetIndexByName(indexFile) != nullptr) return;
    TTableIndexDef def;
    if (!file->GetIndexInfo(indexFile, def)) return;
    def.SetIndexFile(indexFile);
    def.SetTemporary(false);
    FIndexDefs.Add() = def;
}

void TTable::CloseIndexFile(const std::string& indexFile) {
    CheckActive();
    FTableFile->CloseIndex(indexFile);
    ReselectIndex();
    if (const TTableIndexDef* def = FIndexDefs.GetIndexByName(indexFile)) FIndexDefs.Remove(def);
}

void TTable::RepageIndexFile(const std::string& indexFile) {
    CheckActive();
    FTableFile->RepageIndex(indexFile);
    ReselectIndex();
}

void TTable::CompactIndexFile(const std::string& indexFile) {
    CheckActive();
    FTableFile->CompactIndex(indexFile);
    ReselectIndex();
}

// Every index file is refilled from all records, under exclusive access.
void TTable::RegenerateIndexes() {
    CheckActive();
    // Errors in the try block end the exclusive access and select the index again before they are
    // passed on, just as the normal path does.
    FTableFile->TryExclusive();
    try {
        FTableFile->CheckExclusiveAccess();
        for (const std::string& name : FTableFile->IndexFileNames()) {
            // The inner loop stops at the first index name whose file is this one. A file holding
            // several tags is therefore packed only once.
            for (const std::string& index : FTableFile->IndexNames()) {
                TIndexFile* file = FTableFile->GetIndexByName(index);
                if (file != nullptr && file->FileName() == name) {
                    FTableFile->PackIndex(*file, std::string());
                    break;
                }
            }
        }
    } catch (...) {
        FTableFile->EndExclusive();
        ReselectIndex();
        throw;
    }
    FTableFile->EndExclusive();
    ReselectIndex();
}

std::vector<std::string> TTable::GetIndexNames() {
    CheckActive();
    return FTableFile->IndexNames();
}

std::vector<std::string> TTable::GetAllIndexFiles() {
    CheckActive();
    return FTableFile->IndexFileNames();
}

std::vector<std::string> TTable::GetFileNames(unsigned flags) {
    // Before the table file is open, only the table's name is given, whatever the flags. Bit 1
    // adds the table file, bit 2 the memo file when there is one, and bit 4 every index file.
    if (!FTableFile) return {TableFileName()};
    std::vector<std::string> names;
    if (flags & 1) names.push_back(FTableFile->FileName());
    if ((flags & 2) && FTableFile->MemoFile() != nullptr) names.push_back(FTableFile->MemoFile()->FileName());
    if (flags & 4) {
        for (const std::string& name : FTableFile->IndexFileNames()) names.push_back(name);
    }
    return names;
}

}  // namespace dbf
