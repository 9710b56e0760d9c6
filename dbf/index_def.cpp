/*
 * Stores index definitions with names and expressions in one normalised form, so lookups ignore
 * blanks and case. Add answers a reference into the vector, which a later Add may move.
 */
#include "dbf/index_def.h"

#include <cctype>

namespace dbf {

std::string NormalizedIndexText(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    // Only spaces are trimmed; for example "  byname " becomes "BYNAME".
    std::string result = text.substr(first, text.find_last_not_of(' ') - first + 1);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

void TTableIndexDef::SetIndexFile(const std::string& value) { FIndexFile = NormalizedIndexText(value); }

void TTableIndexDef::SetExpression(const std::string& value) { FExpression = NormalizedIndexText(value); }

// FTemporary is not copied, so the target keeps its own flag.
void TTableIndexDef::Assign(const TTableIndexDef& other) {
    FIndexFile = other.FIndexFile;
    FExpression = other.FExpression;
    FOptions = other.FOptions;
}

TTableIndexDef& TTableIndexDefs::Add() { return FItems.emplace_back(); }

TTableIndexDef* TTableIndexDefs::GetIndexByName(const std::string& indexName) {
    const std::string wanted = NormalizedIndexText(indexName);
    for (TTableIndexDef& def : FItems)
        if (def.IndexFile() == wanted) return &def;
    return nullptr;
}

TTableIndexDef* TTableIndexDefs::GetIndexByField(const std::string& fields) {
    const std::string wanted = NormalizedIndexText(fields);
    // An empty text never matches, not even a definition with an empty expression.
    if (wanted.empty()) return nullptr;
    for (TTableIndexDef& def : FItems)
        if (def.Expression() == wanted) return &def;
    return nullptr;
}

// Matched by address; a pointer that is not in the list removes nothing.
void TTableIndexDefs::Remove(const TTableIndexDef* def) {
    for (auto it = FItems.begin(); it != FItems.end(); ++it) {
        if (&*it != def) continue;
        FItems.erase(it);
        return;
    }
}

bool HasExtension(const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.find_last_of('.');
    // The dot must follow the last slash or backslash, so "a.b/name" has no extension and
    // "name.ndx" has one.
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

}  // namespace dbf
