// The command line of dbftool, parsed into one request. Parsing checks the
// shape of the arguments only (a known command, the arguments it takes, a
// level of 3, 4, 7 or 25, a language id of 0 to 255, record numbers of 1 or
// more, single index files named with the .ndx extension); what the
// arguments mean is the commands' business.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dbftool {

enum class TCommand {
    Info, Dump, Eval, Create, Append, Update, Delete, Recall, Pack, Zap,
    IndexList, IndexCreate, IndexDrop, IndexCheck, Reindex, Seek
};

// What append reads: JSON Lines, or with --csv a CSV catalogue.
enum class TInputFormat { JsonLines, Csv };

// How an expression is compiled: as a filter (the default, with the two
// filter options) or, with Raw, as an index key is.
struct TExpressionRequest {
    std::string Text;                       // dump --filter EXPR, eval EXPR
    bool IgnoreCase = false;                // --ignore-case
    bool NoPartial = false;                 // --no-partial
    bool Raw = false;                       // eval --raw
};

// The index commands' arguments. For index create, a tag of the production
// index is made unless NdxFiles holds the one single index file to make.
struct TIndexRequest {
    std::vector<std::string> NdxFiles;      // --ndx FILE, as given
    std::string Tag;                        // index create/drop TAG, index check [TAG]
    std::string Expression;                 // index create EXPR
    bool Unique = false;                    // --unique
    bool Distinct = false;                  // --distinct
    bool Descending = false;                // --descending
};

// dump --index and seek: the index that orders the walk and the keys that
// bound it, as typed (the index's kind of key decides how they are read).
struct TKeyRequest {
    std::string Index;                      // dump --index NAME, seek NAME: a tag or FILE.ndx
    std::optional<std::string> From;        // dump --from KEY
    std::optional<std::string> To;          // dump --to KEY
    std::optional<std::string> Key;         // seek KEY
    bool Nearest = false;                   // seek --nearest
};

struct TRequest {
    TCommand Command = TCommand::Info;
    std::string Table;
    bool WithDeleted = false;               // dump --deleted
    TExpressionRequest Expression;          // dump --filter, eval
    int Level = 4;                          // create --level
    std::optional<int> LanguageId;          // create --lang
    std::vector<std::string> FieldSpecs;    // create NAME:TYPE[:SIZE[:DECIMALS]]...
    std::string InputFile;                  // append [FILE] or --csv FILE; empty: standard input
    TInputFormat InputFormat = TInputFormat::JsonLines;
    std::vector<int> RecNos;                // update (one), delete, recall
    std::string Json;                       // update
    bool PlainForms = false;                // append, update --plain-forms
    int CodePage = 0;                       // --codepage, before or after the command; 0: none
    TIndexRequest Index;                    // info --ndx, the index commands, reindex
    TKeyRequest Keys;                       // dump --index, seek
};

// Raises TUsageError for a command line the tool cannot take; answers nullopt
// when help was asked for (the caller prints the usage and succeeds).
std::optional<TRequest> ParseCommandLine(int argc, char** argv);

// A language id written in decimal or, with 0x, in hexadecimal; nullopt when
// the text is neither or the number lies outside 0 to 255.
std::optional<int> ParseLanguageId(const std::string& text);

}  // namespace dbftool
