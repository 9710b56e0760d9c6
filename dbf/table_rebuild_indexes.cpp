// TTableRebuilder: the index files of the new table. They are created after
// the records are copied, so each tag is filled in one pass over the new
// records (with their new numbers) instead of being kept up record by record.
#include "dbf/table_rebuild.h"

#include "dbf/index_file.h"
#include "dbf/messages.h"
#include "dbf/platform/files.h"

namespace dbf {

void TTableRebuilder::RebuildIndexes(TTableFile& target) {
    for (const std::string& fileName : FSource.IndexFileNames()) {
        TIndexFile* source = FSource.IndexFileByName(fileName);
        if (source == nullptr) continue;
        if (source->IsProduction())
            RebuildProductionIndex(target, *source);
        else
            RebuildSingleIndex(target, *source);
    }
}

void TTableRebuilder::RebuildProductionIndex(TTableFile& target, TIndexFile& source) {
    const std::vector<std::string> tags = source.GetIndexNames();
    if (tags.empty()) return;
    // Registered before the file exists, so that a failure deletes it.
    FIndexTargets.push_back({target.MdxFileName(), source.FileName()});
    for (const std::string& tag : tags) {
        TTableIndexDef def;
        if (source.GetIndexInfo(tag, def)) target.OpenIndex(tag, def.Expression(), def.Options(), true);
    }
}

void TTableRebuilder::RebuildSingleIndex(TTableFile& target, TIndexFile& source) {
    TTableIndexDef def;
    if (source.KeyLen() == 0 || !source.GetIndexInfo(std::string(), def)) return;
    const std::string workPath = TaggedPath(source.FileName(), "~new", ".ndx");
    platform::DeleteFile(workPath);
    FIndexTargets.push_back({workPath, source.FileName()});
    target.OpenIndex(workPath, def.Expression(), def.Options(), true);
}

void TTableRebuilder::CheckIndexesWritten(TTableFile& target) const {
    for (const std::string& fileName : target.IndexFileNames()) {
        TIndexFile* file = target.IndexFileByName(fileName);
        if (file == nullptr || !file->WriteError()) continue;
        file->ResetError();
        throw ETableWriteError(msg::WriteError);
    }
}

}  // namespace dbf
