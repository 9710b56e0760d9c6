// Fuzz target: an index file made of arbitrary bytes beside a valid table.
// An even first input byte makes the rest the production index (.mdx) of a
// table whose header names one, an odd one a single index (.ndx) opened by
// name. The table is opened, every tag is walked (entry by entry, and as a
// cursor walks, searches and ranges it), one record is appended
// (so every tree is searched and changed) and the table is closed. A
// damaged index may end in an engine error or be treated as missing; a
// crash, a hang or a sanitizer report is a finding.
#include "FuzzSupport.h"

#include "dbf/index_file.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Walks the selected tag as a table's cursor does: both ways, to a
// sequential number, by a key search and inside a range. The key is the
// input's own bytes, so searches land anywhere in the tree.
void WalkLikeACursor(dbf::TIndexFile& index, const uint8_t* data, size_t size) {
    index.First();
    while (index.Next()) index.GetSequentialRecNo();
    index.Last();
    while (index.Prev()) index.GetPhysicalRecNo();
    index.SetSequentialRecNo(index.GetSequentialRecordCount() / 2);
    std::vector<uint8_t> key(static_cast<size_t>(std::max(index.KeyLen(), 12)), ' ');
    std::copy_n(data, std::min(size, key.size()), key.begin());
    index.SearchKey(key.data(), dbf::stGreaterEqual);
    index.MatchKey(key.data());
    index.SetRange(key.data(), key.data());
    index.First();
    while (index.Next()) index.GetPhysicalRecNo();
    index.CancelRange();
}

void WalkEveryTag(dbf::TIndexFile& index, const uint8_t* data, size_t size) {
    for (int tag = 0; tag < index.TagCount(); ++tag) {
        fuzz::ExpectingEngineFailures([&] {
            index.SelectIndexVars(tag);
            index.ForEachEntry([](const uint8_t*, int32_t) {});
            WalkLikeACursor(index, data, size);
        });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const fuzz::TScratchFolder folder;
    const fuzz::TSampleIndexes& sample = fuzz::SampleIndexes();
    const bool single = (data[0] & 1) != 0;
    std::filesystem::remove(folder.File("t.mdx"));
    std::filesystem::remove(folder.File("t.ndx"));
    fuzz::WriteFile(folder.File("t.dbf"), single ? sample.PlainTable : sample.IndexedTable);
    fuzz::WriteFile(folder.File(single ? "t.ndx" : "t.mdx"), data + 1, size - 1);

    dbf::TTableFile file;
    file.SetFileName(folder.File("t.dbf"));
    file.SetMode(dbf::pfExclusiveOpen);
    file.SetOnIndexMissing([](bool& deleteLink) { deleteLink = true; });
    if (!fuzz::ExpectingEngineFailures([&] {
            file.Open();
            if (single) file.OpenIndex("t.ndx", "", 0, false);
        }))
        return 0;
    for (const std::string& name : file.IndexFileNames()) {
        if (dbf::TIndexFile* index = file.GetIndexByName(name)) WalkEveryTag(*index, data, size);
    }
    if (file.MdxFile() != nullptr) WalkEveryTag(*file.MdxFile(), data, size);
    fuzz::ExpectingEngineFailures([&] {
        std::vector<uint8_t> record = fuzz::SampleIndexRecord(file, fuzz::kSampleIndexRecords);
        file.Insert(record.data());
    });
    fuzz::ExpectingEngineFailures([&] { file.Close(); });
    return 0;
}
