// Perl's XBase::Index reads the single and production indexes the engine
// writes, in the engine's key order, over enough records for several levels:
// character keys, numeric keys (doubles in a .ndx, the decimal form in a
// .mdx), date order through DTOS, keys in code pages 850 and 1252, and the
// production index of a level-7 table.
#include "IndexTestSupport.h"

#include "dbf/platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <sstream>

using namespace dbf;

namespace {

const std::string kPeers = std::string(QUARZEL_SOURCE_DIR) + "/tests/dbf/peers/";

std::string RunPeer(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    std::string output;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe.get())) > 0) output.append(chunk, got);
    return output;
}

struct InteropCase {
    const char* Name;
    const char* IndexName;
    const char* File;
    const char* Tag;  // empty for a single index
};

class IndexInteropTest : public ::testing::TestWithParam<InteropCase> {};

TEST_P(IndexInteropTest, PerlXBaseWalksTheEnginesOrder) {
    if (std::system("perl -MXBase::Index -e 1 >/dev/null 2>&1") != 0) GTEST_SKIP() << "peer missing: XBase::Index";
    const InteropCase& c = GetParam();
    ScratchFolder folder;
    CreateKeyTable(folder.File("peer.dbf"));
    std::string expected;
    {
        TTableFile file;
        OpenTable(file, folder.File("peer.dbf"), pfExclusiveOpen);
        file.OpenIndex(c.IndexName, "NAME", 0, true);
        for (int i = 0; i < 3000; ++i) {
            auto record = KeyRecord(file, Numbered("K", 100000 + (i * 7919) % 3000));
            file.Insert(record.data());
        }
        TIndexFile* index = file.GetIndexByName(c.IndexName);
        ASSERT_NE(index, nullptr);
        index->SetIndexName(c.IndexName);
        index->ForEachEntry([&](const uint8_t* key, int32_t recNo) {
            std::string text(reinterpret_cast<const char*>(key), 10);
            text.erase(text.find_last_not_of(' ') + 1);
            expected += text + "\t" + std::to_string(recNo) + "\n";
        });
    }
    std::string command = "perl " + kPeers + "read_xbase_index.pl " + folder.File(c.File);
    if (*c.Tag) command += std::string(" ") + c.Tag;
    EXPECT_EQ(RunPeer(command), expected);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 3000);
}

INSTANTIATE_TEST_SUITE_P(Kinds, IndexInteropTest,
                         ::testing::Values(InteropCase{"single", "peer.ndx", "peer.ndx", ""},
                                           InteropCase{"production", "byname", "peer.mdx", "BYNAME"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- keys beyond plain characters --------------------------------------------

// How a key of a case is printed on both sides: the bytes in hex, or (for a
// single index's numeric key, which XBase decodes) the number itself.
enum class KeyForm { Hex, Number };

// The order the records must take, worked out from the values put in, so a
// fault shared by the engine's own walk and the file still shows: by NUM, by
// BORN, by the bytes of NAME (a single index collates binary), or by the
// language driver, where only the engine knows the order and the test checks
// that it differs from the bytes' order (else the case would prove nothing).
enum class Order { ByNum, ByBorn, ByNameBytes, ByCollation };

struct KeyCase {
    const char* Name;
    uint8_t LangId;
    int CodePage;  // the driver's, for the umlauts in NAME
    const char* IndexName;
    const char* File;
    const char* Tag;  // empty for a single index
    const char* Expression;
    int Count;
    KeyForm Form;
    Order Expected;
    int MinLeafDepth;  // 2: root, inner level, leaves
    TXBaseVersion Version = xBaseIV;
    // A level-7 table names its driver after the user's locale, not LangId:
    // en_GB makes DBWINWE0 (0x58).
    const char* Locale = "en_US";
};

// One record's values; NAME in the table's code page.
struct KeyValues {
    std::string Name;
    double Num;
    std::string Born;
};

// Upper and lower case ä ö ü, and ß, in the table's code page, among plain
// letters on both sides of them in ASCII.
std::vector<std::string> NameAlphabet(int codePage) {
    const char* umlauts = codePage == 850 ? "\x84\x94\x81\xE1\x8E\x99\x9A" : "\xE4\xF6\xFC\xDF\xC4\xD6\xDC";
    std::vector<std::string> alphabet = {"A", "a", "O", "o", "U", "u", "s", "Z"};
    for (const char* c = umlauts; *c; ++c) alphabet.emplace_back(1, *c);
    return alphabet;
}

// Distinct values for record k of n (k runs over a permutation of 0..n-1):
// NUM from -n/8 to n/8 in quarters (negatives, zero, fractions), dates over
// some sixty years, names of four letters of the alphabet above.
KeyValues ValuesFor(int k, int n, const std::vector<std::string>& alphabet) {
    KeyValues v;
    const int base = static_cast<int>(alphabet.size());
    for (int rest = k, i = 0; i < 4; ++i, rest /= base) v.Name.insert(0, alphabet[static_cast<size_t>(rest % base)]);
    v.Num = (k - n / 2) * 0.25;
    char born[16];
    std::snprintf(born, sizeof born, "%04d%02d%02d", 1940 + k / 336, 1 + (k / 28) % 12, 1 + k % 28);
    v.Born = born;
    return v;
}

std::string Hex(const uint8_t* bytes, int len) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < len; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// A double printed as Perl prints a number (15 significant digits).
std::string PerlNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string KeyAsPrinted(const uint8_t* key, int len, KeyForm form) {
    if (form == KeyForm::Hex) return Hex(key, len);
    double value;
    std::memcpy(&value, key, sizeof value);
    return PerlNumber(value);
}

// Record numbers (1-based) sorted as the case's order asks; under a collating
// driver, in the bytes' order, which the engine's must differ from.
std::vector<int32_t> ExpectedRecNos(const std::vector<KeyValues>& values, Order order) {
    std::vector<int32_t> recNos(values.size());
    std::iota(recNos.begin(), recNos.end(), 1);
    auto at = [&](int32_t recNo) -> const KeyValues& { return values[static_cast<size_t>(recNo - 1)]; };
    // std::string compares its chars as unsigned, i.e. as the bytes do.
    std::sort(recNos.begin(), recNos.end(), [&](int32_t a, int32_t b) {
        switch (order) {
            case Order::ByNum: return at(a).Num < at(b).Num;
            case Order::ByBorn: return at(a).Born < at(b).Born;
            default: return at(a).Name < at(b).Name;
        }
    });
    return recNos;
}

// The walk a reader that decodes numeric keys must print: NUM of each record
// in the given order.
std::string NumbersInOrder(const std::vector<KeyValues>& values, const std::vector<int32_t>& recNos) {
    std::string walk;
    for (int32_t recNo : recNos) walk += PerlNumber(values[static_cast<size_t>(recNo - 1)].Num) + "\t" + std::to_string(recNo) + "\n";
    return walk;
}

// The record numbers of a walk printed as "key\trecno" lines.
std::vector<int32_t> RecNosOf(const std::string& walk) {
    std::vector<int32_t> recNos;
    std::istringstream lines(walk);
    std::string line;
    while (std::getline(lines, line)) recNos.push_back(std::stoi(line.substr(line.find('\t') + 1)));
    return recNos;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// XBase reads a production index's tag table in the dBASE IV layout only:
// entries 32 bytes apart from byte 544, names 11 bytes wide. A level-7 file
// spaces its entries 48 bytes apart from 560 with 33-byte names, so XBase
// finds no tag in it ("No tag ... found"), a fault of the reader. The tags'
// headers and nodes are laid out as in dBASE IV, so XBase walks a copy whose
// tag table alone is rewritten in the older layout, which still checks every
// node and key of the level-7 file.
std::vector<uint8_t> WithDBaseIvTagTable(const std::vector<uint8_t>& level7) {
    constexpr size_t kLevel7Entry = 48, kDBaseIvEntry = 32, kTableBase = 512;
    std::vector<uint8_t> copy = level7;
    const int tags = Le16(level7, 28);
    std::fill(copy.begin() + kTableBase + kDBaseIvEntry, copy.begin() + 2048, uint8_t{0});
    copy[26] = kDBaseIvEntry;
    for (int i = 0; i < tags; ++i) {
        const auto from = level7.begin() + static_cast<std::ptrdiff_t>(kTableBase + kLevel7Entry * (i + 1));
        const auto to = copy.begin() + static_cast<std::ptrdiff_t>(kTableBase + kDBaseIvEntry * (i + 1));
        std::copy(from, from + 4, to);             // header block
        std::copy(from + 4, from + 14, to + 4);    // name, 10 characters at most
        std::copy(from + 37, from + 43, to + 15);  // key format .. key type
    }
    return copy;
}

// The records of a case and the engine's walk of its index.
struct BuiltIndex {
    std::vector<KeyValues> Values;
    std::string EngineWalk;
};

BuiltIndex BuildIndex(const KeyCase& c, ScratchFolder& folder) {
    CreateKeyTable(folder.File("peer.dbf"), c.LangId, c.Version);
    const std::vector<std::string> alphabet = NameAlphabet(c.CodePage);
    BuiltIndex built;
    TTableFile file;
    OpenTable(file, folder.File("peer.dbf"), pfExclusiveOpen);
    file.OpenIndex(c.IndexName, c.Expression, 0, true);
    for (int i = 0; i < c.Count; ++i) {
        const KeyValues& v = built.Values.emplace_back(ValuesFor(static_cast<int>((i * 7919LL) % c.Count), c.Count, alphabet));
        auto record = KeyRecord(file, v.Name, v.Num, v.Born);
        file.Insert(record.data());
    }
    TIndexFile* index = file.GetIndexByName(c.IndexName);
    if (index == nullptr) {
        ADD_FAILURE() << "no index " << c.IndexName;
        return built;
    }
    index->SetIndexName(c.IndexName);
    const int keyLen = index->KeyLen();
    index->ForEachEntry([&](const uint8_t* key, int32_t recNo) {
        built.EngineWalk += KeyAsPrinted(key, keyLen, c.Form) + "\t" + std::to_string(recNo) + "\n";
    });
    return built;
}

std::string PeerWalk(const KeyCase& c, ScratchFolder& folder) {
    std::string peerFile = folder.File(c.File);
    if (*c.Tag && c.Version == xBaseVII) {
        peerFile = folder.File("dbase4.mdx");
        WriteFile(peerFile, WithDBaseIvTagTable(ReadBytes(folder.File(c.File))));
    }
    std::string command = "perl " + kPeers + "read_xbase_index.pl ";
    if (c.Form == KeyForm::Hex) command += "--hex ";
    command += peerFile;
    if (*c.Tag) command += std::string(" ") + c.Tag;
    return RunPeer(command);
}

class IndexInteropKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(IndexInteropKeysTest, PerlXBaseWalksTheEnginesOrder) {
    if (std::system("perl -MXBase::Index -e 1 >/dev/null 2>&1") != 0) GTEST_SKIP() << "peer missing: XBase::Index";
    const KeyCase& c = GetParam();
    const platform::TLocaleOverride user(c.Locale);
    ScratchFolder folder;
    const BuiltIndex built = BuildIndex(c, folder);
    const std::string peerWalk = PeerWalk(c, folder);
    EXPECT_EQ(peerWalk, built.EngineWalk);

    const std::vector<int32_t> sorted = ExpectedRecNos(built.Values, c.Expected);
    if (c.Form == KeyForm::Number) {
        EXPECT_EQ(peerWalk, NumbersInOrder(built.Values, sorted)) << "XBase decodes other numbers than NUM holds";
    }
    if (c.Expected == Order::ByCollation) {
        EXPECT_NE(RecNosOf(built.EngineWalk), sorted) << "the language driver orders these names as their bytes do";
    } else {
        EXPECT_EQ(RecNosOf(built.EngineWalk), sorted);
    }

    const bool mdx = *c.Tag != '\0';
    const std::vector<uint8_t> bytes = ReadBytes(folder.File(c.File));
    RawTreeReader tree(bytes, mdx, mdx ? MdxTagHeaderAt(bytes, 0) : 0);
    EXPECT_EQ(tree.Entries().size(), static_cast<size_t>(c.Count));
    EXPECT_GE(tree.Depth(), c.MinLeafDepth);
}

// XBase decodes a single index's numeric key (a double) but hands back the
// production index's decimal-form key as its raw 12 bytes: it has no decoder
// for that form. Those keys are compared byte for byte, and their order
// against NUM, which is what a reader walking them relies on.
// The drivers: 0x02 (850, UK) and 0x57 (1252, DBWINUS0) collate as the bytes
// do, 0x10 (850, DB850DE0) and 0x58 (1252, DBWINWE0) by the language, so a
// production tag over umlauts differs in order from a single index.
INSTANTIATE_TEST_SUITE_P(
    Keys, IndexInteropKeysTest,
    ::testing::Values(
        KeyCase{"numeric_single", 0x57, 1252, "num.ndx", "num.ndx", "", "NUM", 20000, KeyForm::Number, Order::ByNum, 2},
        KeyCase{"numeric_production", 0x57, 1252, "bynum", "peer.mdx", "BYNUM", "NUM", 3000, KeyForm::Hex, Order::ByNum, 1},
        KeyCase{"dtos_single", 0x57, 1252, "born.ndx", "born.ndx", "", "DTOS(BORN)", 3000, KeyForm::Hex, Order::ByBorn, 1},
        KeyCase{"dtos_production", 0x57, 1252, "byborn", "peer.mdx", "BYBORN", "DTOS(BORN)", 3000, KeyForm::Hex, Order::ByBorn, 1},
        KeyCase{"cp850_single", 0x10, 850, "name.ndx", "name.ndx", "", "NAME", 20000, KeyForm::Hex, Order::ByNameBytes, 2},
        KeyCase{"cp850_uk_production", 0x02, 850, "byname", "peer.mdx", "BYNAME", "NAME", 3000, KeyForm::Hex, Order::ByNameBytes, 1},
        KeyCase{"cp850_de_production", 0x10, 850, "byname", "peer.mdx", "BYNAME", "NAME", 3000, KeyForm::Hex, Order::ByCollation, 1},
        KeyCase{"cp1252_single", 0x57, 1252, "name.ndx", "name.ndx", "", "NAME", 3000, KeyForm::Hex, Order::ByNameBytes, 1},
        KeyCase{"cp1252_us_production", 0x57, 1252, "byname", "peer.mdx", "BYNAME", "NAME", 3000, KeyForm::Hex, Order::ByNameBytes, 1},
        KeyCase{"cp1252_we_production", 0x58, 1252, "byname", "peer.mdx", "BYNAME", "NAME", 20000, KeyForm::Hex, Order::ByCollation, 2},
        KeyCase{"level7_production", 0x58, 1252, "byname", "peer.mdx", "BYNAME", "NAME", 3000, KeyForm::Hex, Order::ByCollation, 1, xBaseVII, "en_GB"},
        KeyCase{"level7_numeric_production", 0x58, 1252, "bynum", "peer.mdx", "BYNUM", "NUM", 3000, KeyForm::Hex, Order::ByNum, 1, xBaseVII, "en_GB"},
        KeyCase{"level7_single", 0x58, 1252, "name.ndx", "name.ndx", "", "NAME", 3000, KeyForm::Hex, Order::ByNameBytes, 1, xBaseVII, "en_GB"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A date-typed key is refused, which is why the cases above order dates
// through DTOS: there is no raw date key for a peer to read.
TEST(IndexInteropDateKey, ADateTypedKeyIsRefused) {
    ScratchFolder folder;
    CreateKeyTable(folder.File("peer.dbf"));
    TTableFile file;
    OpenTable(file, folder.File("peer.dbf"), pfExclusiveOpen);
    for (const char* indexName : {"born.ndx", "byborn"}) {
        try {
            file.OpenIndex(indexName, "BORN", 0, true);
            ADD_FAILURE() << indexName << ": a date key was made";
        } catch (const ETableError& e) {
            EXPECT_STREQ(e.what(), "Invalid index type: can only be string or float.") << indexName;
        }
    }
}

}  // namespace
