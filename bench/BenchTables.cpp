/*
 * Builds the benchmark tables and the values they should read back. Walk, question, memo and
 * payment tables are created from native field descriptors and filled from the row number alone,
 * so WalkRow, PaymentRow and ExpectedPaymentMatches recompute any row or filter count without
 * reading the file. The Cached functions build each table once per record count in one shared
 * scratch folder.
 */
#include "bench/BenchTables.h"

#include "bench/ScratchFolder.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <map>
#include <stdexcept>
#include <utility>

namespace bench {

namespace {

constexpr uint8_t kLanguageAnsi1252 = 0x57;
constexpr double kFirstSinceDay = 45292.0;  // 1 January 2024 as a TDateTime
constexpr int kQuestionTextBytes = 160;
constexpr int kAnswerTextBytes = 60;
constexpr double kFirstPaymentDay = 43831.0;  // 1 January 2020 as a TDateTime
constexpr int64_t kPaymentDays = 2000;
constexpr int64_t kUnixDayOfDayZero = -25569;  // 30 December 1899, the TDateTime day 0

// One name in several cases and spellings, so the upper-case filter selects only some rows; bytes
// above 0x7F go through Utf8OfLatin1.
const char* const kPaymentNames[] = {"Meier", "Schmidt", "MEIER", "Weber", "meier",
                                     "M\xfcller", "Maier", "Meyer", "Meierhof", "Fischer"};
// Three places begin with "Ber" and one with "Bre", for the prefix test of the date filter.
const char* const kPaymentPlaces[] = {"Berlin", "Bremen", "Bern", "Hamburg", "M\xfcnchen", "K\xf6ln", "Bergen"};

void CreateFromDefs(const std::string& folder, const std::string& name, int level,
                    const std::function<void(dbf::TFieldDescriptors&)>& addDefs) {
    dbf::TTable table;
    // Opened exclusively, with level and language set before CreateTableEx; the descriptors follow
    // FoxPro rules only for kLevelFoxPro, otherwise dBASE IV.
    UseTable(table, folder, name, true);
    table.SetTableLevel(level);
    table.SetLanguageID(kLanguageAnsi1252);
    dbf::TFieldDescriptors defs(level == kLevelFoxPro ? dbf::xFoxPro : dbf::xBaseIV);
    addDefs(defs);
    table.CreateTableEx(&defs);
}

void AddNative(dbf::TFieldDescriptors& defs, const std::string& name, char letter, int size, int decimals = 0) {
    dbf::TFieldDescriptor& def = defs.AddFieldDef();
    def.SetFieldName(name);
    def.SetNativeFieldType(letter);
    def.SetSize(size);
    def.SetPrecision(decimals);
    def.SetNativeFieldType(letter);  // the data type follows the final width
}

void AddQuestionDefs(dbf::TFieldDescriptors& defs) {
    AddNative(defs, "KAPITEL", 'C', 10);
    AddNative(defs, "FRAGENR", 'C', 10);
    AddNative(defs, "FRAGE", 'M', 10);
    // Each memo ANTWORTn has its logical ANTnKORREK beside it, so answers and flags fill fields 3
    // to 16 in pairs.
    for (int n = 1; n <= 7; ++n) {
        AddNative(defs, "ANTWORT" + std::to_string(n), 'M', 10);
        AddNative(defs, "ANT" + std::to_string(n) + "KORREK", 'L', 1);
    }
}

std::string Padded(const char* format, int64_t value) {
    char text[32];
    // The 32-byte buffer holds the formatted number; snprintf cuts a longer result instead of
    // writing past it.
    std::snprintf(text, sizeof text, format, static_cast<long long>(value));
    return text;
}

void FillQuestion(dbf::TTable& table, int64_t i, int64_t records) {
    // Fields are used by position as AddQuestionDefs lays them out: 0 chapter, 1 number, 2
    // question, then answer and flag pairs.
    ds::TFields& fields = table.Fields();
    fields[0].SetAsString(std::to_string(i % kQuestionChapters + 1));
    fields[1].SetAsString(QuestionNumber(i, records));
    fields[2].SetAsString(MemoText(i, kQuestionTextBytes));
    fields[3].SetAsString(MemoText(i + 1, kAnswerTextBytes));
    // Answer 1 is marked right for every question.
    fields[4].SetAsBoolean(true);
    if (i % 3 != 0) {  // every third question has a written-out answer
        fields[5].SetAsString(MemoText(i + 2, kAnswerTextBytes));
        fields[6].SetAsBoolean(false);
    }
}

// The calendar date of a day count since 1970-01-01, as YYYY-MM-DD
// (the proleptic Gregorian calendar, after H. Hinnant's days_from_civil inverse).
std::string CivilDate(int64_t unixDay) {
    const int64_t z = unixDay + 719468;
    // For negative counts the era is floored, not truncated toward zero, so days before the epoch
    // land in the right era.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before them, hence the +1 for months up
    // to 2.
    const int64_t year = yoe + era * 400 + (month <= 2);
    char text[64];  // room for any three 64-bit numbers, so the compiler can see nothing is cut
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day));
    return text;
}

TScratchFolder& CacheFolder() {
    // A function-local static, so the folder is made on first use and shared by every cache.
    static TScratchFolder folder;
    return folder;
}

template <typename Build>
const TBenchTable& Cached(std::map<int64_t, TBenchTable>& cache, const std::string& stem, int64_t records,
                         Build build) {
    // A size already built is returned as is; the file is not checked again.
    auto found = cache.find(records);
    if (found != cache.end()) return found->second;
    TBenchTable file{CacheFolder().Path(), stem + std::to_string(records) + ".dbf"};
    build(file);
    // A std::map keeps its elements in place across later inserts, so the returned reference stays
    // valid while other sizes are built.
    return cache.emplace(records, std::move(file)).first->second;
}

}  // namespace

void UseTable(dbf::TTable& table, const std::string& folder, const std::string& name, bool exclusive) {
    table.SetFilePath(folder);
    table.SetTableName(name);
    // Only sets the path, the name and the sharing mode; the caller opens or creates the table.
    table.SetExclusive(exclusive);
}

void CreateWalkTable(const std::string& folder, const std::string& name) {
    CreateFromDefs(folder, name, kLevelDbase4, [](dbf::TFieldDescriptors& defs) {
        AddNative(defs, "NAME", 'C', 10);
        AddNative(defs, "CITY", 'C', 10);
        AddNative(defs, "AMOUNT", 'N', 8);
        AddNative(defs, "ACTIVE", 'L', 1);
        AddNative(defs, "SINCE", 'D', 8);
    });
}

void SetWalkRecord(dbf::TTable& table, int64_t i) {
    ds::TFields& fields = table.Fields();
    // Record i holds N and i in eight digits, so names are unique and sort in record order; cities
    // repeat every 997 records.
    fields[0].SetAsString(Padded("N%08lld", i));
    fields[1].SetAsString(Padded("CITY%03lld", i % 997));
    fields[2].SetAsInteger(static_cast<int32_t>(i % 10000000));
    fields[3].SetAsBoolean(i % 2 == 0);
    // SINCE moves on one day per record and wraps after 3650 days.
    fields[4].SetAsDateTime(kFirstSinceDay + static_cast<double>(i % 3650));
}

void AppendWalkRecords(dbf::TTable& table, int64_t first, int64_t count) {
    // Row numbers start at first, so a later call can go on where an earlier one stopped.
    for (int64_t i = first; i < first + count; ++i) {
        table.Append();
        SetWalkRecord(table, i);
        table.Post();
    }
}

TWalkRow WalkRow(int64_t i) {
    // The same values SetWalkRecord writes, as plain values that a read can be checked against.
    TWalkRow row;
    row.Name = Padded("N%08lld", i);
    row.City = Padded("CITY%03lld", i % 997);
    row.Amount = i % 10000000;
    row.Active = i % 2 == 0;
    // Day 0 of SINCE is 45292 - 25569 = 19723 days after 1970-01-01, so this string names the same
    // day SetWalkRecord stores as a TDateTime.
    row.Since = CivilDate(static_cast<int64_t>(kFirstSinceDay) + kUnixDayOfDayZero + i % 3650);
    return row;
}

std::string QuestionNumber(int64_t i, int64_t records) {
    // perChapter rounds up, so each i below records gets its own number within its chapter; for i
    // = 0 the number is "1.001".
    const int64_t perChapter = (records + kQuestionChapters - 1) / kQuestionChapters;
    return Padded("%lld.", i % kQuestionChapters + 1) + Padded("%03lld", i / kQuestionChapters % perChapter + 1);
}

void CreateQuestionTable(const std::string& folder, const std::string& name, int64_t records) {
    CreateFromDefs(folder, name, kLevelDbase4, AddQuestionDefs);
    dbf::TTable table;
    UseTable(table, folder, name, true);
    table.Open();
    for (int64_t i = 0; i < records; ++i) {
        table.Append();
        FillQuestion(table, i, records);
        table.Post();
    }
    table.Close();
}

void CreateMemoTable(const std::string& folder, const std::string& name, int level) {
    CreateFromDefs(folder, name, level, [](dbf::TFieldDescriptors& defs) {
        AddNative(defs, "ID", 'N', 8);
        AddNative(defs, "TEXT", 'M', 10);
    });
}

// Rotates the word string by i, so neighbouring records differ, and repeats it one character at a
// time to exactly memoBytes characters.
std::string MemoText(int64_t i, int memoBytes) {
    static const std::string kWords = "Waffe Sachkunde Munition Aufbewahrung Erwerb Besitz Schiessstand ";
    std::string text;
    text.reserve(static_cast<size_t>(memoBytes));
    for (size_t k = static_cast<size_t>(i) % kWords.size(); text.size() < static_cast<size_t>(memoBytes); ++k)
        text += kWords[k % kWords.size()];
    return text;
}

// The table holds ANSI text; the names are given in ISO 8859-1 bytes above and
// passed on as UTF-8, the program's text.
std::string Utf8OfLatin1(const char* latin1) {
    std::string text;
    for (const char* c = latin1; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        // ASCII bytes pass through; any other byte becomes two UTF-8 bytes, for example 0xFC gives
        // 0xC3 0xBC.
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

TPaymentRow PaymentRow(int64_t i) {
    constexpr int64_t kNames = sizeof kPaymentNames / sizeof kPaymentNames[0];
    constexpr int64_t kPlaces = sizeof kPaymentPlaces / sizeof kPaymentPlaces[0];
    TPaymentRow row;
    row.Name = Utf8OfLatin1(kPaymentNames[i % kNames]);
    // The place changes only every kNames rows, so the 10 names and 7 places give 70 combinations
    // before both repeat.
    row.Ort = Utf8OfLatin1(kPaymentPlaces[i / kNames % kPlaces]);
    // The amounts spread over 0.00 to 499.99: row 1 gives 79.19 and row 2 gives 158.38.
    row.Betrag = static_cast<double>(i * 7919 % 50000) / 100.0;
    // The same day CreatePaymentTable stores as a TDateTime, written as text.
    row.Datum = CivilDate(static_cast<int64_t>(kFirstPaymentDay) + kUnixDayOfDayZero + i % kPaymentDays);
    return row;
}

namespace {

// Recomputes what each filter expression should select, so the filter benchmark can check its
// count without the engine.
bool PaymentSelected(const std::string& expression, const TPaymentRow& row) {
    if (expression.empty()) return true;
    if (expression == kPaymentFilterUpper) {
        std::string upper = row.Name;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return upper == "MEIER" && row.Betrag > 100;
    }
    // ISO dates compare as text in date order; the prefix test keeps Berlin, Bern and Bergen but
    // not Bremen.
    if (expression == kPaymentFilterDtos) return row.Datum >= "2023-01-01" && row.Ort.compare(0, 3, "Ber") == 0;
    // An expression not named above has no known count, so the run stops here.
    throw std::invalid_argument("no expected count for the filter " + expression);
}

}  // namespace

int64_t ExpectedPaymentMatches(const std::string& expression, int64_t records) {
    int64_t matches = 0;
    for (int64_t i = 0; i < records; ++i) matches += PaymentSelected(expression, PaymentRow(i)) ? 1 : 0;
    return matches;
}

void CreatePaymentTable(const std::string& folder, const std::string& name, int64_t records) {
    CreateFromDefs(folder, name, kLevelDbase4, [](dbf::TFieldDescriptors& defs) {
        AddNative(defs, "NAME", 'C', 10);
        AddNative(defs, "ORT", 'C', 12);
        AddNative(defs, "BETRAG", 'N', 10, 2);
        AddNative(defs, "DATUM", 'D', 8);
    });
    dbf::TTable table;
    UseTable(table, folder, name, true);
    table.Open();
    ds::TFields& fields = table.Fields();
    for (int64_t i = 0; i < records; ++i) {
        const TPaymentRow row = PaymentRow(i);
        table.Append();
        fields[0].SetAsString(row.Name);
        fields[1].SetAsString(row.Ort);
        fields[2].SetAsFloat(row.Betrag);
        // Written from the TDateTime day directly; PaymentRow reaches the same day through
        // CivilDate.
        fields[3].SetAsDateTime(kFirstPaymentDay + static_cast<double>(i % kPaymentDays));
        table.Post();
    }
    table.Close();
}

const TBenchTable& CachedWalkTable(int64_t records) {
    static std::map<int64_t, TBenchTable> cache;
    return Cached(cache, "walk", records, [records](const TBenchTable& file) {
        CreateWalkTable(file.Folder, file.Name);
        dbf::TTable table;
        UseTable(table, file.Folder, file.Name, true);
        table.Open();
        AppendWalkRecords(table, 0, records);
        table.Close();
    });
}

const TBenchTable& CachedQuestionTable(int64_t records) {
    static std::map<int64_t, TBenchTable> cache;
    return Cached(cache, "fragen", records,
                  [records](const TBenchTable& file) { CreateQuestionTable(file.Folder, file.Name, records); });
}

const TBenchTable& CachedPaymentTable(int64_t records) {
    static std::map<int64_t, TBenchTable> cache;
    return Cached(cache, "zahlungen", records,
                  [records](const TBenchTable& file) { CreatePaymentTable(file.Folder, file.Name, records); });
}

const TBenchTable& CachedKeyedWalkTable(int64_t records) {
    static std::map<int64_t, TBenchTable> cache;
    return Cached(cache, "keyed", records, [records](const TBenchTable& file) {
        const TBenchTable& walk = CachedWalkTable(records);
        // Starts from the cached walk file, building it first if needed, and copies it so the tags
        // added here leave the plain walk table without tags.
        std::filesystem::copy_file(walk.Folder + walk.Name, file.Folder + file.Name,
                                   std::filesystem::copy_options::overwrite_existing);
        dbf::TTable table;
        UseTable(table, file.Folder, file.Name, true);
        table.Open();
        table.AddIndex(kNameTag, "NAME", 0);
        table.AddIndex(kCityTag, "CITY", 0);
        table.Close();
    });
}

std::vector<std::string> LookupKeys(int64_t records, int64_t count) {
    // A fixed seed gives the same keys on every run; records must be at least 1 for the range to
    // be valid.
    std::mt19937_64 random(20261213);
    std::uniform_int_distribution<int64_t> recordOf(0, records - 1);
    std::vector<std::string> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int64_t k = 0; k < count; ++k) {
        // One more digit behind a name sorts it after that name and before the next.
        const std::string name = Padded("N%08lld", recordOf(random));
        // Even positions are names the walk table holds; odd ones add a digit, so about half the
        // look-ups miss.
        keys.push_back(k % 2 == 0 ? name : name + "5");
    }
    return keys;
}

}  // namespace bench
