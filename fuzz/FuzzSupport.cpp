/*
 * Builds the inputs the fuzz targets start from, and builds each one through the engine itself: a
 * sample table with its memo file for each dialect, and one small indexed table in single-index
 * and production-index form. Each sample is made in a scratch folder and closed, then read back
 * into byte vectors before the folder is removed. SampleTable and SampleIndexes build their
 * samples on the first call and keep them in function-local statics for the rest of the process.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace fuzz {

namespace {

// Memory-backed when the machine has it: the targets write files on every run.
std::filesystem::path ScratchRoot() {
    const std::filesystem::path shm = "/dev/shm";
    std::error_code error;
    // With an error_code, is_directory answers false instead of throwing when /dev/shm is absent,
    // and the system temp folder is used then.
    return std::filesystem::is_directory(shm, error) ? shm : std::filesystem::temp_directory_path();
}

void AddSampleDefs(ds::TFieldDefs& defs, int level) {
    // Clear comes first so that defs holds only these fields. Levels 3 and 4 get the six common
    // fields. Levels 7 and 25 each add three more, and FillSampleRecords sets those fields under
    // the same level tests, so the two functions must change together.
    defs.Clear();
    defs.Add("NAME", ds::ftString, 10);
    defs.Add("COUNT", ds::ftInteger, 0);
    defs.Add("PRICE", ds::ftFloat, 0);
    defs.Add("OK", ds::ftBoolean, 0);
    defs.Add("DAY", ds::ftDate, 0);
    defs.Add("TEXT", ds::ftMemo, 0);
    if (level == 7) {
        defs.Add("ID", ds::ftAutoInc, 0);
        defs.Add("STAMP", ds::ftDateTime, 0);
        defs.Add("DATA", ds::ftBlob, 0);
    }
    if (level == 25) {
        defs.Add("STAMP", ds::ftDateTime, 0);
        defs.Add("MONEY", ds::ftCurrency, 0);
        defs.Add("NOTE", ds::ftMemo, 0);
    }
}

struct TSampleRecord {
    const char* Name;
    int Count;
    double Price;
    bool Ok;
    std::string Memo;
    bool Deleted;
};

std::vector<TSampleRecord> SampleRecords() {
    std::string longText;
    // Appends numbered lines of at least CR LF and non-ASCII bytes until the text reaches 1500
    // bytes, giving the one memo that spans several blocks.
    for (int line = 0; longText.size() < 1500; ++line) longText += "Zeile " + std::to_string(line) + " \xC3\xA4\xC3\xB6\r\n";
    return {
        {"Tb 1", 7, 3.14, true, "Wer darf eine Waffe f\xC3\xBChren?", false},
        {"Tb 2", -5, 0.5, false, std::string(600, 'x'), false},
        {"", 0, 0, false, "", true},
        {"Tb 18", 12345, 99.99, true, longText, false},
    };
}

void FillSampleRecords(dbf::TTable& table, int level) {
    for (const TSampleRecord& record : SampleRecords()) {
        table.Append();
        table.FieldByName("NAME").SetAsString(record.Name);
        table.FieldByName("COUNT").SetAsInteger(record.Count);
        table.FieldByName("PRICE").SetAsFloat(record.Price);
        table.FieldByName("OK").SetAsBoolean(record.Ok);
        table.FieldByName("DAY").SetAsDateTime(45356.0);  // 5 March 2024
        table.FieldByName("TEXT").SetAsString(record.Memo);
        if (level == 7) {
            table.FieldByName("STAMP").SetAsDateTime(45356.75);
            table.FieldByName("DATA").SetAsString(record.Memo.substr(0, 40));
        }
        if (level == 25) {
            table.FieldByName("STAMP").SetAsDateTime(45356.25);
            table.FieldByName("MONEY").SetAsCurrency(record.Price * 3);
            table.FieldByName("NOTE").SetAsString(record.Memo.substr(0, 100));
        }
        // Posted before Delete, so the record is written first and then marked, which puts one
        // deleted record into every sample.
        table.Post();
        if (record.Deleted) table.Delete();
    }
}

}  // namespace

TScratchFolder::TScratchFolder() {
    static int counter = 0;
    // The process id keeps concurrent fuzzing processes apart and the static counter keeps folders
    // of one process apart; the second folder of process 4711 ends in -4711-1.
    FPath = ScratchRoot() / ("quarzel-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears a folder left under the same name by an earlier process that had the same id.
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
}

TScratchFolder::~TScratchFolder() {
    // The error_code overload keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, bytes.data(), bytes.size());
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int ReadEveryField(dbf::TTable& table) {
    int seen = 0;
    // IsDeleted, RecNo and AsString are called only for the reading they do; their results are
    // dropped.
    for (table.First(); !table.Eof(); table.Next()) {
        ++seen;
        table.IsDeleted();
        table.RecNo();
        for (int i = 0; i < table.FieldCount(); ++i) table.Fields()[i].AsString();
    }
    return seen;
}

TSampleTable MakeSampleTable(const TScratchFolder& folder, int level) {
    const std::string base = "sample" + std::to_string(level);
    dbf::TTable table;
    table.SetFilePath(folder.Path());
    table.SetTableName(base + ".dbf");
    table.SetTableLevel(level);
    table.SetExclusive(true);
    AddSampleDefs(table.FieldDefs(), level);
    table.CreateTable();
    table.Open();
    FillSampleRecords(table, level);
    table.Close();

    TSampleTable sample;
    sample.Level = level;
    // Only level 25 uses .fpt; levels 3, 4 and 7 keep their memos in .dbt.
    sample.MemoExtension = level == 25 ? ".fpt" : ".dbt";
    sample.Table = ReadFile(folder.File(base + ".dbf"));
    sample.Memo = ReadFile(folder.File(base + sample.MemoExtension));
    return sample;
}

const TSampleTable& SampleTable(uint8_t selector) {
    // The folder lives only inside the lambda, so its files are removed once their bytes sit in
    // the map; the static runs the lambda once, even under concurrent first calls.
    static const std::map<int, TSampleTable> samples = [] {
        TScratchFolder folder;
        std::map<int, TSampleTable> made;
        for (int level : kSampleLevels) made[level] = MakeSampleTable(folder, level);
        return made;
    }();
    // The selector wraps around the four levels: 6 % 4 = 2 picks level 7, and 255 % 4 = 3 picks
    // level 25.
    return samples.at(kSampleLevels[selector % std::size(kSampleLevels)]);
}

std::vector<uint8_t> SampleIndexRecord(dbf::TTableFile& file, int number) {
    std::vector<uint8_t> record(static_cast<size_t>(file.RecordSize()), ' ');
    // The record starts as blanks and InitRecord fills in its defaults. The copies below then put
    // NAME at offset 1 (10 bytes), NUM at 11 (8 bytes) and BORN at 19 (8 bytes), in the order and
    // widths of MakeSampleIndexes.
    file.InitRecord(record.data());
    char text[32];
    // 37 and 1000 share no factor, so the numbers 0 to 999 give distinct keys in scrambled order:
    // 3 gives K00111 and 4 gives K00148.
    std::snprintf(text, sizeof text, "K%05d    ", (number * 37) % 1000);
    std::memcpy(record.data() + 1, text, 10);
    // The value runs from -400.25 to 595.75 and always fits eight characters; 3 gives 159 -
    // 400.25, printed as " -241.25".
    std::snprintf(text, sizeof text, "%8.2f", (number * 53) % 997 - 400.25);
    std::memcpy(record.data() + 11, text, 8);
    // Month and day stay in 1..12 and 1..28, so every generated date exists.
    std::snprintf(text, sizeof text, "2024%02d%02d", number % 12 + 1, number % 28 + 1);
    std::memcpy(record.data() + 19, text, 8);
    return record;
}

namespace {

void OpenSampleIndexTable(dbf::TTableFile& file, const std::string& path, dbf::TPagedFileMode mode) {
    file.SetFileName(path);
    file.SetMode(mode);
    file.Open();
}

TSampleIndexes MakeSampleIndexes() {
    TScratchFolder folder;
    const std::string path = folder.File("t.dbf");
    {
        dbf::TFieldDescriptors defs;
        defs.Add("NAME", dbf::TFieldType::ftString, 10, false);
        defs.Add("NUM", dbf::TFieldType::ftFloat, 8, false).SetPrecision(2);
        defs.Add("BORN", dbf::TFieldType::ftDate, 8, false);
        dbf::TTableFile file;
        file.SetFileName(path);
        file.SetMode(dbf::pfExclusiveCreate);
        file.SetTableVersion(dbf::xBaseIV);
        file.SetFileLangId(0x57);
        file.Open();
        file.FinishCreate(defs, 512);
    }
    TSampleIndexes made;
    {
        dbf::TTableFile file;
        OpenSampleIndexTable(file, path, dbf::pfExclusiveOpen);
        file.OpenIndex("t.ndx", "NAME", 0, true);
        for (int i = 0; i < kSampleIndexRecords; ++i) {
            std::vector<uint8_t> record = SampleIndexRecord(file, i);
            file.Insert(record.data());
        }
    }
    // Read before the tags are added below, so PlainTable is the table without a production index.
    made.PlainTable = ReadFile(path);
    made.Ndx = ReadFile(folder.File("t.ndx"));
    {
        dbf::TTableFile file;
        OpenSampleIndexTable(file, path, dbf::pfExclusiveOpen);
        // These two tags write t.mdx and change the table header, so IndexedTable is read only
        // after this scope.
        file.OpenIndex("BYNAME", "NAME", 0, true);
        file.OpenIndex("BYNUM", "NUM", 0, true);
    }
    made.IndexedTable = ReadFile(path);
    made.Mdx = ReadFile(folder.File("t.mdx"));
    return made;
}

}  // namespace

const TSampleIndexes& SampleIndexes() {
    static const TSampleIndexes made = MakeSampleIndexes();
    return made;
}

}  // namespace fuzz
