// The table object's walk in key order and its key searches against Perl's
// XBase on the same files: over 20,000 records (trees of several levels) in
// single and production indexes of character, numeric and date (DTOS) keys,
// the walk equals XBase's prepare_select_with_index walk, and for present
// and missing keys the records of SearchKey(stEqual) and the first record of
// SearchKey(stGreaterEqual) equal what XBase's find_eq and the fetches after
// it read. Then the real index files of other programs: walk order and
// search results as their MANIFEST states.
#include "IndexTestSupport.h"
#include "PagedFileTestSupport.h"

#include "dbf/platform/text.h"
#include "dbf/table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

using namespace dbf;

namespace {

const std::string kPeers = std::string(QUARZEL_SOURCE_DIR) + "/tests/dbf/peers/";
const std::string kRealFiles = QUARZEL_REALFILES_DIR;
constexpr int kRecords = 20000;
constexpr int kTies = 4;  // records per key value

bool PerlXBaseThere() { return std::system("perl -MXBase -MXBase::Index -e 1 >/dev/null 2>&1") == 0; }

// Runs the peer with standard input from a file; answers its standard output.
std::string RunPeer(const std::string& arguments, const std::string& input, ScratchFolder& folder) {
    const std::string inputFile = folder.File("queries.txt");
    std::ofstream(inputFile, std::ios::binary) << input;
    const std::string command = "perl " + kPeers + "xbase_seek.pl " + arguments + " < " + inputFile + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe.get())) > 0) output.append(chunk, got);
    return output;
}

std::string PerlNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

enum class Column { Name, Num, Born };

// Record values from k (a permutation of 0..n-1): kTies records share each
// value. NUM runs through negatives, zero and quarters.
struct Values {
    std::string Name;
    double Num;
    std::string Born;  // YYYYMMDD
};

Values ValuesFor(int k) {
    const int v = k / kTies;
    Values values;
    values.Name = Numbered("K", 10000 + v);
    values.Num = (v - kRecords / kTies / 2) * 0.25;
    char born[16];
    std::snprintf(born, sizeof born, "%04d%02d%02d", 1940 + v / 336, 1 + (v / 28) % 12, 1 + v % 28);
    values.Born = born;
    return values;
}

// A key searched on both sides: the engine's typed value, XBase's find_eq
// argument and the field value XBase's fetches are matched against.
struct Query {
    ds::TVariant Key;
    std::string PeerKey;
    std::string PeerValue;
};

struct SeekCase {
    const char* Name;
    const char* IndexName;  // a file name with extension, or a tag
    const char* File;
    const char* Tag;        // empty for a single index
    const char* Expression;
    Column By;
    bool PeerFinds;         // false: XBase's find_eq cannot search this index
};

void PrintTo(const SeekCase& c, std::ostream* out) { *out << c.Name; }

// Present keys (every 97th value) and missing ones: between two values,
// below the first and above the last.
std::vector<Values> PresentAndMissing() {
    std::vector<Values> keys;
    for (int k = 0; k < kRecords; k += kTies * 97) keys.push_back(ValuesFor(k));
    for (int k = kTies * 13; k < kRecords; k += kTies * 211) {
        Values between = ValuesFor(k);
        between.Name += "A";
        between.Num += 0.125;
        between.Born.replace(6, 2, "30");  // days run from 1 to 28
        keys.push_back(between);
    }
    Values below = ValuesFor(0), above = ValuesFor(kRecords - 1);
    below.Name = "A", below.Num -= 1, below.Born = "19000101";
    above.Name = "Z", above.Num += 1, above.Born = "29991231";
    keys.push_back(below);
    keys.push_back(above);
    return keys;
}

class IndexSeekInteropTest : public ::testing::TestWithParam<SeekCase> {
protected:
    void SetUp() override {
        const SeekCase& c = GetParam();
        CreateKeyTable(folder.File("peer.dbf"));
        TTableFile file;
        OpenTable(file, folder.File("peer.dbf"), pfExclusiveOpen);
        file.OpenIndex(c.IndexName, c.Expression, 0, true);
        for (int i = 0; i < kRecords; ++i) {
            const Values v = ValuesFor(static_cast<int>((i * 7919LL) % kRecords));
            auto record = KeyRecord(file, v.Name, v.Num, v.Born.substr(0, 8));
            file.Insert(record.data());
        }
    }

    // The table object on the built table, in the order of the case's index.
    std::unique_ptr<TTable> OpenInKeyOrder() {
        const SeekCase& c = GetParam();
        auto table = std::make_unique<TTable>();
        table->SetFilePath(folder.File(""));
        table->SetTableName("peer.dbf");
        table->SetReadOnly(true);
        table->Open();
        if (!*c.Tag) table->OpenIndexFile(folder.File(c.File));
        table->SetIndexName(*c.Tag ? c.Tag : folder.File(c.File));
        EXPECT_FALSE(table->IndexName().empty());
        return table;
    }

    Query QueryOf(const Values& v) {
        switch (GetParam().By) {
            case Column::Name: return {ds::TVariant(v.Name), v.Name, v.Name};
            case Column::Born: return {ds::TVariant(v.Born), v.Born, v.Born};
            case Column::Num: break;
        }
        return {ds::TVariant(v.Num), PerlNumber(v.Num), PerlNumber(v.Num)};
    }

    std::string PeerArguments(const char* mode) {
        const SeekCase& c = GetParam();
        const char* field = c.By == Column::Name ? "NAME" : c.By == Column::Num ? "NUM" : "BORN";
        return folder.File("peer.dbf") + " " + folder.File(c.File) + " " + (*c.Tag ? c.Tag : "-") + " " + field + " " + mode;
    }

    ScratchFolder folder;
};

std::vector<int> WalkRecNos(TTable& table) {
    std::vector<int> recNos;
    for (table.First(); !table.Eof(); table.Next()) recNos.push_back(table.PhysicalRecNo());
    return recNos;
}

// One line as the peer prints it: the first record at or after the key, then
// the records of the key.
std::string EngineSearch(TTable& table, const ds::TVariant& key) {
    table.SetRange(key, key);
    const std::vector<int> equal = WalkRecNos(table);
    table.CancelRange();
    const bool found = table.SearchKey(key, stEqual);
    EXPECT_EQ(found, !equal.empty());
    if (found) {
        EXPECT_EQ(table.PhysicalRecNo(), equal.front());
    }
    const int first = table.SearchKey(key, stGreaterEqual) ? table.PhysicalRecNo() : 0;
    std::string line = std::to_string(first) + "\t";
    for (size_t i = 0; i < equal.size(); ++i) line += (i ? " " : "") + std::to_string(equal[i]);
    return line + "\n";
}

// One record of XBase's walk: its number and the field's value as printed.
struct PeerRecord {
    int RecNo;
    std::string Value;
};

std::vector<PeerRecord> PeerRecords(const std::string& walk) {
    std::vector<PeerRecord> records;
    size_t start = 0;
    for (size_t end; (end = walk.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = walk.substr(start, end - start);
        const size_t tab = line.find('\t');
        records.push_back({std::atoi(line.c_str()), tab == std::string::npos ? "" : line.substr(tab + 1)});
    }
    return records;
}

// The line the peer's find would print for a numeric key, read off its walk.
std::string SearchedInWalk(const std::vector<PeerRecord>& walk, double key) {
    int first = 0;
    std::string equal;
    for (const PeerRecord& record : walk) {
        const double value = std::strtod(record.Value.c_str(), nullptr);
        if (value < key) continue;
        if (first == 0) first = record.RecNo;
        if (value != key) break;
        equal += (equal.empty() ? "" : " ") + std::to_string(record.RecNo);
    }
    return std::to_string(first) + "\t" + equal + "\n";
}

}  // namespace

TEST_P(IndexSeekInteropTest, WalkAndSearchesEqualPerlXBase) {
    if (!PerlXBaseThere()) GTEST_SKIP() << "peer missing: XBase";
    const SeekCase& c = GetParam();
    std::unique_ptr<TTable> table = OpenInKeyOrder();
    const std::vector<int> recNos = WalkRecNos(*table);
    ASSERT_EQ(recNos.size(), static_cast<size_t>(kRecords));
    const std::vector<PeerRecord> peerWalk = PeerRecords(RunPeer(PeerArguments("walk"), "", folder));
    std::vector<int> peerRecNos;
    for (const PeerRecord& record : peerWalk) peerRecNos.push_back(record.RecNo);
    EXPECT_EQ(peerRecNos, recNos);

    std::string queries, engine, peer;
    int found = 0;
    for (const Values& v : PresentAndMissing()) {
        const Query query = QueryOf(v);
        queries += query.PeerKey + "\t" + query.PeerValue + "\n";
        const std::string line = EngineSearch(*table, query.Key);
        found += line[line.size() - 2] != '\t';
        engine += line;
        if (!c.PeerFinds) peer += SearchedInWalk(peerWalk, v.Num);
    }
    if (c.PeerFinds) {
        const std::string match = c.By == Column::Num ? "number" : "text";
        peer = RunPeer(PeerArguments(("find " + match).c_str()), queries, folder);
    }
    EXPECT_EQ(peer, engine);
    // Both kinds of key were searched: some found, some not.
    EXPECT_GT(found, 0);
    EXPECT_LT(found, static_cast<int>(PresentAndMissing().size()));
}

// XBase reads a production index's numeric keys as their raw bytes, and its
// find_eq compares them as text: it knows no decimal form, whose bytes do not
// sort as the numbers do (the count of digits stands before the digits). That
// is a fault of the reader, so for that index the searches are checked
// against XBase's walk instead: the first record of that walk whose NUM is at
// or above the key, and the records whose NUM equals it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, IndexSeekInteropTest,
    ::testing::Values(SeekCase{"character_single", "name.ndx", "name.ndx", "", "NAME", Column::Name, true},
                      SeekCase{"numeric_single", "num.ndx", "num.ndx", "", "NUM", Column::Num, true},
                      SeekCase{"dtos_single", "born.ndx", "born.ndx", "", "DTOS(BORN)", Column::Born, true},
                      SeekCase{"character_production", "byname", "peer.mdx", "BYNAME", "NAME", Column::Name, true},
                      SeekCase{"numeric_production", "bynum", "peer.mdx", "BYNUM", "NUM", Column::Num, false},
                      SeekCase{"dtos_production", "byborn", "peer.mdx", "BYBORN", "DTOS(BORN)", Column::Born, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- real files -----------------------------------------------------------------------

namespace {

struct RealSearch {
    const char* Key;
    std::vector<int> Equal;  // the records of the key, in key order
};

struct RealSeekCase {
    const char* Name;
    const char* Table;
    const char* Index;
    const char* Field;  // for XBase's cursor, which reads one field
    std::vector<int> Walk;
    std::vector<RealSearch> Searches;
};

void PrintTo(const RealSeekCase& c, std::ostream* out) { *out << c.Name; }

class RealIndexSeekTest : public ::testing::TestWithParam<RealSeekCase> {};

}  // namespace

// The table object reads the files in place (read-only): deleted record 3 of
// class.dbf is skipped, and equal keys come in the order the file holds them.
// XBase, where it is installed, walks them in the same order. The library
// that wrote class.dbf's indexes pads short keys with zero bytes instead of
// blanks ("JAVA501" and two zeros), so a search, which pads with blanks as
// the keys of the expression are padded, does not reach them; the searches
// here take keys that fill the key length.
TEST_P(RealIndexSeekTest, WalksAndSearchesAsTheManifestStates) {
    const RealSeekCase& c = GetParam();
    const std::string folder = kRealFiles + "/index/";
    if (!platform::FileExists(folder + c.Index)) GTEST_SKIP() << "no real files at " << kRealFiles;
    TTable table;
    table.SetFilePath(folder);
    table.SetTableName(c.Table);
    table.SetReadOnly(true);
    table.Open();
    table.OpenIndexFile(folder + c.Index);
    table.SetIndexName(folder + c.Index);
    ASSERT_FALSE(table.IndexName().empty());
    const std::vector<int> walk = WalkRecNos(table);
    EXPECT_EQ(walk, c.Walk);
    if (PerlXBaseThere()) {
        ScratchFolder scratch;
        std::vector<int> peerRecNos;
        for (const PeerRecord& record : PeerRecords(RunPeer(folder + c.Table + " " + folder + c.Index + " - " + c.Field + " walk", "", scratch)))
            peerRecNos.push_back(record.RecNo);
        EXPECT_EQ(peerRecNos, walk);
    }
    for (const RealSearch& search : c.Searches) {
        SCOPED_TRACE(search.Key);
        EXPECT_EQ(table.SearchKey(ds::TVariant(search.Key), stEqual), !search.Equal.empty());
        if (!search.Equal.empty()) {
            EXPECT_EQ(table.PhysicalRecNo(), search.Equal.front());
        }
        table.SetRange(ds::TVariant(search.Key), ds::TVariant(search.Key));
        EXPECT_EQ(WalkRecNos(table), search.Equal);
        table.CancelRange();
    }
    table.Close();
}

INSTANTIATE_TEST_SUITE_P(
    Manifest, RealIndexSeekTest,
    ::testing::Values(RealSeekCase{"classId",
                                   "class.dbf",
                                   "classId.ndx",
                                   "CLASSID",
                                   {1, 2, 4},
                                   {{"JAVA10100", {1}}, {"JAVA10200", {2}}, {"JAVA102D0", {}}, {"JAVA", {}}}},
                      RealSeekCase{"TchrClass",
                                   "class.dbf",
                                   "TchrClass.ndx",
                                   "CLASSID",
                                   {1, 4, 2},
                                   {{"120120120JAVA10100", {1}}, {"300020000JAVA10200", {2}}, {"120120120", {}}}},
                      RealSeekCase{"testupdidx", "testupdidx.dbf", "testupdidx.ndx", "FIRST", {3, 2, 1}, {{"11", {3, 2, 1}}, {"1", {}}}}),
    [](const auto& info) { return std::string(info.param.Name); });
