/*
 * Describes each open index as a JSON object and prints one object per line for index list; info
 * reuses IndexObjects. Each object is read inside WithTagSelected. This is needed because key
 * type, unique mode and descending are asked of the file rather than the entry, so the entry's tag
 * has to be the selected one.
 */
#include "IndexListing.h"

#include "IndexAccess.h"
#include "JsonOutput.h"
#include "TableAccess.h"

#include "dbf/index_file.h"
#include "dbf/index_format.h"
#include "dbf/table.h"

#include <cstring>
#include <filesystem>

namespace dbftool {

namespace {

std::string KeyTypeName(char type) {
    switch (type) {
        case 'C': return "character";
        case 'N': case 'F': return "numeric";
        case 'D': return "date";
        // Any other type letter is shown as itself; for example, 'L' becomes "L".
        default: return std::string(1, type);
    }
}

// The expression as the tag header holds it: the tag's own parser may be
// missing when the expression no longer compiles.
std::string HeaderExpression(const dbf::TIndexFile& file) {
    using namespace dbf::ixlayout;
    const char* text = reinterpret_cast<const char*>(file.IndexHeader() + kHdrKeyDesc);
    // strnlen stops at the first NUL but looks at no more than kHdrKeyDescSize - 1 bytes. A header
    // field with no terminator therefore still yields a bounded string.
    return std::string(text, strnlen(text, kHdrKeyDescSize - 1));
}

}  // namespace

nlohmann::ordered_json IndexObject(const TIndexEntry& entry) {
    nlohmann::ordered_json object;
    WithTagSelected(entry, [&] {
        const dbf::TIndexFile& file = *entry.File;
        object["file"] = std::filesystem::path(file.FileName()).filename().string();
        // A single index's empty TagName becomes JSON null rather than an empty string.
        object["tag"] = entry.TagName.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(entry.TagName);
        object["expression"] = HeaderExpression(file);
        object["keyType"] = KeyTypeName(file.KeyType());
        object["unique"] = file.UniqueMode() == dbf::iuUnique;
        object["distinct"] = file.UniqueMode() == dbf::iuDistinct;
        object["descending"] = file.IsDescending();
    });
    return object;
}

nlohmann::ordered_json IndexObjects(dbf::TTable& table, const std::vector<std::string>& ndxFiles) {
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (const TIndexEntry& entry : AllIndexes(table, ndxFiles)) objects.push_back(IndexObject(entry));
    return objects;
}

void RunIndexList(const std::string& tablePath, const std::vector<std::string>& ndxFiles, std::ostream& out) {
    std::unique_ptr<dbf::TTable> table = OpenTable(tablePath, TAccess::ReadOnly, false);
    OpenSingleIndexes(*table, ndxFiles);
    for (const nlohmann::ordered_json& object : IndexObjects(*table, ndxFiles)) WriteJsonLine(object, out);
}

}  // namespace dbftool
