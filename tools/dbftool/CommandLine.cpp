/*
 * Turns dbftool's arguments into a TRequest using CLI11. DefineCommands registers one subcommand
 * per command and binds options either straight to request fields or to the locals languageText,
 * updateRecNo and createArguments. After app.parse, ChosenCommand finds which subcommand ran, and
 * ParseCommandLine moves those locals into the request, applying the checks CLI11 cannot express.
 * CLI11 parse errors become TUsageError, and a help request yields no request. The CLI::App and
 * CLI::Option pointers are owned by the app, so TSubcommands stays usable only while that app
 * lives.
 */
#include "CommandLine.h"

#include "IndexAccess.h"
#include "ToolError.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>

namespace dbftool {

namespace {

// Holds the handles that are still needed after parsing: the subcommands, to see which one ran,
// and three options, to see whether they appeared.
struct TSubcommands {
    CLI::App* Info;
    CLI::App* Dump;
    CLI::App* Eval;
    CLI::App* Create;
    CLI::App* Append;
    CLI::App* Update;
    CLI::App* Delete;
    CLI::App* Recall;
    CLI::App* Pack;
    CLI::App* Zap;
    CLI::App* IndexList;
    CLI::App* IndexCreate;
    CLI::App* IndexDrop;
    CLI::App* IndexCheck;
    CLI::App* Reindex;
    CLI::App* Seek;
    CLI::Option* Language;
    CLI::Option* AppendFile;
    CLI::Option* AppendCsv;
};

CLI::App* AddTableCommand(CLI::App& app, const char* name, TRequest& request) {
    CLI::App* command = app.add_subcommand(name);
    // TABLE is required on every command, so any command given without it fails to parse.
    command->add_option("TABLE", request.Table)->required();
    return command;
}

// --ignore-case and --no-partial, the filter options; with needed, only beside that option.
void AddFilterOptions(CLI::App& command, TExpressionRequest& expression, CLI::Option* needed = nullptr) {
    CLI::Option* ignoreCase = command.add_flag("--ignore-case", expression.IgnoreCase);
    CLI::Option* noPartial = command.add_flag("--no-partial", expression.NoPartial);
    if (needed) {
        // With needed set, giving either flag without that option is a parse error (dump without
        // --filter); eval passes no option, so the flags are always allowed there.
        ignoreCase->needs(needed);
        noPartial->needs(needed);
    }
}

// A single index file is named with its extension: without one the engine
// would take the name for a tag of the production index.
std::string NotASingleIndexName(const std::string& name) {
    // A CLI11 validator accepts on an empty string; any other string is the error message.
    return IsSingleIndexName(name) ? std::string() : "a single index file is named FILE.ndx: " + name;
}

// --ndx FILE, one file per occurrence, as often as it is given.
CLI::Option* AddNdxOption(CLI::App& command, TIndexRequest& index) {
    // allow_extra_args(false) makes each --ndx take exactly one value, so in "--ndx q.ndx NAME"
    // the word NAME stays positional; repeated --ndx options accumulate in NdxFiles.
    return command.add_option("--ndx", index.NdxFiles)
        ->allow_extra_args(false)
        ->check(CLI::Validator(NotASingleIndexName, "FILE.ndx"));
}

// index list|create|drop|check and reindex. index create takes TAG EXPR, or
// EXPR alone beside --ndx FILE; createArguments holds them until then.
void DefineIndexCommands(CLI::App& app, TSubcommands& commands, TRequest& request,
                         std::vector<std::string>& createArguments) {
    TIndexRequest& index = request.Index;
    CLI::App* group = app.add_subcommand("index");
    // "index" must be followed by exactly one of its subcommands.
    group->require_subcommand(1, 1);
    commands.IndexList = AddTableCommand(*group, "list", request);
    AddNdxOption(*commands.IndexList, index);
    commands.IndexCreate = AddTableCommand(*group, "create", request);
    // One or two values are accepted here; which count is right depends on --ndx and is checked
    // after parsing by TakeCreateArguments.
    commands.IndexCreate->add_option("TAG_EXPR", createArguments)->required()->expected(1, 2);
    AddNdxOption(*commands.IndexCreate, index);
    CLI::Option* unique = commands.IndexCreate->add_flag("--unique", index.Unique);
    // --unique and --distinct cannot be given together.
    commands.IndexCreate->add_flag("--distinct", index.Distinct)->excludes(unique);
    commands.IndexCreate->add_flag("--descending", index.Descending);
    commands.IndexDrop = AddTableCommand(*group, "drop", request);
    commands.IndexDrop->add_option("TAG", index.Tag)->required();
    commands.IndexCheck = AddTableCommand(*group, "check", request);
    // TAG is optional for check, unlike drop.
    commands.IndexCheck->add_option("TAG", index.Tag);
    AddNdxOption(*commands.IndexCheck, index);
    commands.Reindex = AddTableCommand(app, "reindex", request);
    AddNdxOption(*commands.Reindex, index);
}

// TAG EXPR for a tag, EXPR alone for the one single index file of --ndx.
void TakeCreateArguments(TIndexRequest& index, const std::vector<std::string>& arguments) {
    if (index.NdxFiles.size() > 1) throw TUsageError("index create: one --ndx FILE at most");
    if (index.NdxFiles.empty() && arguments.size() != 2) throw TUsageError("index create: TAG and EXPR are needed");
    if (!index.NdxFiles.empty() && arguments.size() != 1)
        throw TUsageError("index create: with --ndx FILE only EXPR is given, no TAG");
    // "BYNAME NAME" sets Tag "BYNAME" and Expression "NAME"; "--ndx q.ndx NAME" leaves Tag
    // unchanged and sets Expression "NAME".
    if (arguments.size() == 2) index.Tag = arguments.front();
    index.Expression = arguments.back();
}

// dump --index NAME [--from KEY] [--to KEY], and seek TABLE NAME KEY [--nearest].
void DefineKeyOptions(CLI::App& app, TSubcommands& commands, TRequest& request) {
    TKeyRequest& keys = request.Keys;
    CLI::Option* index = commands.Dump->add_option("--index", keys.Index);
    // --from and --to are accepted only beside --index.
    commands.Dump->add_option("--from", keys.From)->needs(index);
    commands.Dump->add_option("--to", keys.To)->needs(index);
    commands.Seek = AddTableCommand(app, "seek", request);
    // seek's NAME goes into the same Keys.Index field as dump --index.
    commands.Seek->add_option("NAME", keys.Index)->required();
    commands.Seek->add_option("KEY", keys.Key)->required();
    commands.Seek->add_flag("--nearest", keys.Nearest);
}

TSubcommands DefineCommands(CLI::App& app, TRequest& request, std::string& languageText, int& updateRecNo,
                            std::vector<std::string>& createArguments) {
    TSubcommands commands{};
    commands.Info = AddTableCommand(app, "info", request);
    AddNdxOption(*commands.Info, request.Index);
    commands.Dump = AddTableCommand(app, "dump", request);
    commands.Dump->add_flag("--deleted", request.WithDeleted);
    CLI::Option* filter = commands.Dump->add_option("--filter", request.Expression.Text);
    AddFilterOptions(*commands.Dump, request.Expression, filter);
    commands.Eval = AddTableCommand(app, "eval", request);
    commands.Eval->add_option("EXPR", request.Expression.Text)->required();
    AddFilterOptions(*commands.Eval, request.Expression);
    commands.Eval->add_flag("--raw", request.Expression.Raw);
    commands.Create = AddTableCommand(app, "create", request);
    // Only levels 3, 4, 7 and 25 pass; a missing level or a non-number fails the parse.
    commands.Create->add_option("--level", request.Level)->required()->check(CLI::IsMember({3, 4, 7, 25}));
    // Kept as text and checked after parsing by ParseLanguageId, which also accepts hex.
    commands.Language = commands.Create->add_option("--lang", languageText);
    commands.Create->add_option("FIELD", request.FieldSpecs)->required();
    commands.Append = AddTableCommand(app, "append", request);
    commands.AppendFile = commands.Append->add_option("FILE", request.InputFile);
    commands.AppendCsv = commands.Append->add_option("--csv", request.InputFile);
    // FILE and --csv both write request.InputFile, and excludes makes giving both an error;
    // whether --csv appeared decides the input format after parsing.
    commands.AppendCsv->excludes(commands.AppendFile);
    commands.Append->add_flag("--plain-forms", request.PlainForms);
    commands.Update = AddTableCommand(app, "update", request);
    // update's single RECNO goes into an int that is copied into RecNos after parsing;
    // PositiveNumber rejects 0 and negative numbers.
    commands.Update->add_option("RECNO", updateRecNo)->required()->check(CLI::PositiveNumber);
    commands.Update->add_option("JSON", request.Json)->required();
    commands.Update->add_flag("--plain-forms", request.PlainForms);
    commands.Delete = AddTableCommand(app, "delete", request);
    // delete and recall take one or more record numbers.
    commands.Delete->add_option("RECNO", request.RecNos)->required()->check(CLI::PositiveNumber);
    commands.Recall = AddTableCommand(app, "recall", request);
    commands.Recall->add_option("RECNO", request.RecNos)->required()->check(CLI::PositiveNumber);
    commands.Pack = AddTableCommand(app, "pack", request);
    commands.Zap = AddTableCommand(app, "zap", request);
    DefineIndexCommands(app, commands, request, createArguments);
    DefineKeyOptions(app, commands, request);
    return commands;
}

TCommand ChosenCommand(const TSubcommands& commands) {
    if (commands.Dump->parsed()) return TCommand::Dump;
    if (commands.Eval->parsed()) return TCommand::Eval;
    if (commands.Create->parsed()) return TCommand::Create;
    if (commands.Append->parsed()) return TCommand::Append;
    if (commands.Update->parsed()) return TCommand::Update;
    if (commands.Delete->parsed()) return TCommand::Delete;
    if (commands.Recall->parsed()) return TCommand::Recall;
    if (commands.Pack->parsed()) return TCommand::Pack;
    if (commands.Zap->parsed()) return TCommand::Zap;
    if (commands.IndexList->parsed()) return TCommand::IndexList;
    if (commands.IndexCreate->parsed()) return TCommand::IndexCreate;
    if (commands.IndexDrop->parsed()) return TCommand::IndexDrop;
    if (commands.IndexCheck->parsed()) return TCommand::IndexCheck;
    if (commands.Reindex->parsed()) return TCommand::Reindex;
    if (commands.Seek->parsed()) return TCommand::Seek;
    // Info is the fallback; since exactly one subcommand is required, reaching here means info
    // ran.
    return TCommand::Info;
}

}  // namespace

std::optional<int> ParseLanguageId(const std::string& text) {
    // Signs are refused up front because strtol would accept "+5" and "-0".
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    // "0x" alone is not taken as hex: parsed as decimal, strtol stops at 'x' and the trailing
    // check refuses it.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* start = text.c_str() + (hex ? 2 : 0);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, hex ? 16 : 10);
    // "0xff" gives 255; "0x100" gives 256 and is refused; "12ab" stops at 'a' and is refused.
    if (errno != 0 || end == start || *end != '\0' || value < 0 || value > 255) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<TRequest> ParseCommandLine(int argc, char** argv) {
    TRequest request;
    std::string languageText;
    int updateRecNo = 0;
    std::vector<std::string> createArguments;
    CLI::App app("dbftool", "dbftool");
    // Exactly one top-level command is required.
    app.require_subcommand(1, 1);
    // Every command takes it, after its name as well as before.
    app.fallthrough();
    // The code page must lie between 1 and 65535.
    app.add_option("--codepage", request.CodePage)->check(CLI::Range(1, 65535));
    const TSubcommands commands = DefineCommands(app, request, languageText, updateRecNo, createArguments);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // A help request returns no request instead of an error.
        return std::nullopt;
    } catch (const CLI::CallForAllHelp&) {
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        // The CLI11 message becomes the usage error's reason.
        throw TUsageError(error.what());
    }
    request.Command = ChosenCommand(commands);
    // update's one record number takes the same RecNos field that delete and recall fill.
    if (request.Command == TCommand::Update) request.RecNos = {updateRecNo};
    if (request.Command == TCommand::IndexCreate) TakeCreateArguments(request.Index, createArguments);
    // count() is nonzero only when --csv appeared; otherwise InputFormat keeps its default.
    if (request.Command == TCommand::Append && commands.AppendCsv->count() > 0)
        request.InputFormat = TInputFormat::Csv;
    // The language id is checked only when --lang was given; otherwise LanguageId keeps its
    // default.
    if (request.Command == TCommand::Create && commands.Language->count() > 0) {
        request.LanguageId = ParseLanguageId(languageText);
        if (!request.LanguageId) throw TUsageError("--lang: not a language id from 0 to 255: " + languageText);
    }
    return request;
}

}  // namespace dbftool
