#include "IndexCommands.h"

#include "ExpressionError.h"
#include "IndexAccess.h"
#include "TableAccess.h"
#include "ToolError.h"

#include "dbf/index_file.h"
#include "dbf/table.h"
#include "dbf/table_expression.h"

#include <cctype>
#include <filesystem>

namespace dbftool {

namespace {

constexpr size_t kMaxTagNameLength = 10;

bool IsTagName(const std::string& name) {
    if (name.empty() || name.size() > kMaxTagNameLength) return false;
    if (!std::isalpha(static_cast<unsigned char>(name.front()))) return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// The engine's messages may span lines (a key violation names the index, the
// record and the key on lines of their own); the tool tells one line.
std::string OneLine(std::string message) {
    std::string line;
    for (const char c : message) {
        if (c == '\r') continue;
        if (c == '\n') {
            line += ' ';
            continue;
        }
        line += c;
    }
    return line;
}

constexpr int kFoxProLevel = 25;

std::string CheckedTagName(dbf::TTable& table, const std::string& tag) {
    // The engine opens no production index with a FoxPro table, and the
    // header flag it would set means a structural .cdx file to FoxPro.
    if (table.TableLevel() == kFoxProLevel)
        throw TToolError("A FoxPro table has no production index; --ndx FILE makes a single index file.");
    if (!IsTagName(tag))
        throw TToolError("Not a tag name: \"" + tag + "\" (1 to 10 letters, digits or _, a letter first).");
    for (const TIndexEntry& entry : ProductionTags(table))
        if (entry.TagName == dbf::NormalizedIndexText(tag))
            throw TToolError("Tag " + entry.TagName + " exists already; index drop removes it.");
    return tag;
}

std::string NewSingleIndexPath(const std::string& file) {
    const std::string path = AbsoluteTablePath(file);
    if (std::filesystem::exists(path)) throw TToolError("The index file " + file + " exists already.");
    return path;
}

dbf::TIndexOptions OptionsOf(const TIndexRequest& request) {
    dbf::TIndexOptions options = dbf::ixExpression;
    if (request.Unique) options |= dbf::ixUnique;
    if (request.Distinct) options |= dbf::ixPrimary;
    if (request.Descending) options |= dbf::ixDescending;
    return options;
}

// The engine closes a single index file it could not fill but leaves it on
// disk; the tool made it, so the tool removes it.
[[noreturn]] void FailedCreation(const std::string& name, const TIndexRequest& request, const std::string& message) {
    if (!request.NdxFiles.empty()) std::filesystem::remove(name);
    throw TToolError(OneLine(message));
}

}  // namespace

void RunIndexCreate(const std::string& tablePath, const TIndexRequest& request) {
    std::unique_ptr<dbf::TTable> table = OpenTable(tablePath, TAccess::Exclusive, false);
    const std::string name = request.NdxFiles.empty() ? CheckedTagName(*table, request.Tag)
                                                      : NewSingleIndexPath(request.NdxFiles.front());
    // Compiled as eval --raw compiles, so that its errors read the same.
    CompileOrExplain(request.Expression, [&] {
        dbf::TTableExpression(*table, request.Expression, dbf::TExpressionOptions::OfIndexKey());
    });
    try {
        table->AddIndex(name, request.Expression, OptionsOf(request));
    } catch (const dbf::ETableError& error) {
        FailedCreation(name, request, error.what());
    } catch (const dbf::EParserException& error) {
        FailedCreation(name, request, error.what());
    }
}

void RunIndexDrop(const std::string& tablePath, const TIndexRequest& request) {
    std::unique_ptr<dbf::TTable> table = OpenTable(tablePath, TAccess::Exclusive, false);
    table->DeleteIndex(ProductionTag(*table, request.Tag).TagName);
}

void RunReindex(const std::string& tablePath, const TIndexRequest& request) {
    std::unique_ptr<dbf::TTable> table = OpenTable(tablePath, TAccess::Exclusive, false);
    OpenSingleIndexes(*table, request.NdxFiles);
    table->RegenerateIndexes();
}

}  // namespace dbftool
