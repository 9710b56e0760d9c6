// Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/:
// the engine's own sample tables and memo files of every dialect, damaged
// variants of them (each seed one kind of damage), list files in every
// encoding, JSON Lines input for the append command and expression texts.
// Run it after a change to the sample tables: fuzz_make_corpus <fuzz-folder>.
#include "FuzzSupport.h"

#include "app/ListFile.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

using namespace std::string_literals;
using TBytes = std::vector<uint8_t>;

// create_directories does nothing when the folder exists, so it is called for every seed.
void Seed(const std::filesystem::path& folder, const std::string& name, const TBytes& bytes) {
    std::filesystem::create_directories(folder);
    fuzz::WriteFile((folder / name).string(), bytes);
}

// Little-endian, low byte first: 60000 = 0xEA60 is written as 0x60, 0xEA.
void PutLE16(TBytes& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutLE32(TBytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutBE32(TBytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * (3 - i)));
}

// Uses at(), so an offset past the end throws std::out_of_range instead of reading outside the
// vector.
uint32_t GetLE32(const TBytes& bytes, size_t at) {
    return static_cast<uint32_t>(bytes.at(at)) | (static_cast<uint32_t>(bytes.at(at + 1)) << 8) |
           (static_cast<uint32_t>(bytes.at(at + 2)) << 16) | (static_cast<uint32_t>(bytes.at(at + 3)) << 24);
}

// Takes bytes by value, so each seed damages its own copy and the sample stays intact for the next
// seed.
TBytes Changed(TBytes bytes, const std::function<void(TBytes&)>& change) {
    change(bytes);
    return bytes;
}

// The header length in bytes 8 and 9, little-endian; the last header byte and the first record are
// found from it.
uint16_t FullHeaderSize(const TBytes& table) { return static_cast<uint16_t>(table[8] | table[9] << 8); }

// The table damages that the open must survive, applied to a sample table.
void WriteTableSeeds(const std::filesystem::path& folder) {
    for (int level : fuzz::kSampleLevels) {
        // The temporary folder lives until the end of this statement, after Table has been copied
        // out.
        const TBytes table = fuzz::MakeSampleTable(fuzz::TScratchFolder(), level).Table;
        const std::string base = "level" + std::to_string(level);
        Seed(folder, base + ".dbf", table);
        // Every level gets its valid table as a seed; only level 4 also gets the damaged variants.
        if (level != 4) continue;
        Seed(folder, base + "-header-size-0.dbf", Changed(table, [](TBytes& b) { PutLE16(b, 8, 0); }));
        Seed(folder, base + "-record-size-0.dbf", Changed(table, [](TBytes& b) { PutLE16(b, 10, 0); }));
        Seed(folder, base + "-record-size-huge.dbf", Changed(table, [](TBytes& b) { PutLE16(b, 10, 60000); }));
        Seed(folder, base + "-header-size-huge.dbf", Changed(table, [](TBytes& b) { PutLE16(b, 8, 65535); }));
        Seed(folder, base + "-count-larger.dbf", Changed(table, [](TBytes& b) { PutLE32(b, 4, 0x7FFFFFFF); }));
        Seed(folder, base + "-count-smaller.dbf", Changed(table, [](TBytes& b) { PutLE32(b, 4, 1); }));
        Seed(folder, base + "-truncated-record.dbf", Changed(table, [](TBytes& b) { b.resize(b.size() - 7); }));
        Seed(folder, base + "-no-terminator.dbf",
             Changed(table, [](TBytes& b) { b[FullHeaderSize(b) - 1] = 'X'; }));
        // The descriptors start at 32, and byte 16 of the first one is the width that this seed
        // sets to 0.
        Seed(folder, base + "-zero-width-field.dbf", Changed(table, [](TBytes& b) { b[32 + 16] = 0; }));
        Seed(folder, base + "-memo-block-huge.dbf", Changed(table, [](TBytes& b) {
                 // The TEXT field of the first record: ten digits of a block far beyond any memo file.
                 const size_t at = FullHeaderSize(b) + 1 + 10 + 9 + 18 + 1 + 8;
                 for (size_t i = 0; i < 10; ++i) b[at + i] = '9';
             }));
    }
}

// The memo damages: seeds are the selector byte of the sample table, then the memo file.
void WriteMemoSeeds(const std::filesystem::path& folder) {
    for (size_t selector = 0; selector < std::size(fuzz::kSampleLevels); ++selector) {
        const int level = fuzz::kSampleLevels[selector];
        TBytes memo = fuzz::MakeSampleTable(fuzz::TScratchFolder(), level).Memo;
        // The selector is the level's index in kSampleLevels, so SampleTable(selector) maps it
        // back to this level: 2 gives level 7.
        memo.insert(memo.begin(), static_cast<uint8_t>(selector));
        const size_t header = 1;  // the memo file starts behind the selector
        const bool foxPro = level == 25;
        const std::string base = "level" + std::to_string(level);
        Seed(folder, base + ".memo", memo);
        Seed(folder, base + "-block-size-0.memo",
             Changed(memo, [&](TBytes& b) { PutLE16(b, header + (foxPro ? 6 : 20), 0); }));
        Seed(folder, base + "-next-block-huge.memo", Changed(memo, [&](TBytes& b) {
                 // The first header word is overwritten in the dialect's own byte order.
                 foxPro ? PutBE32(b, header, 0xFFFFFFF0) : PutLE32(b, header, 0xFFFFFFF0);
             }));
        Seed(folder, base + "-truncated.memo", Changed(memo, [](TBytes& b) { b.resize(b.size() / 2); }));
        if (level == 3) {
            Seed(folder, base + "-no-terminator.memo", Changed(memo, [&](TBytes& b) {
                     // Level 3 only: from block 1 on, every 0x1A byte becomes 'x' while block 0
                     // stays intact.
                     for (size_t i = header + 512; i < b.size(); ++i)
                         if (b[i] == 0x1A) b[i] = 'x';
                 }));
        } else {
            const size_t blockSize = 512;  // every sample memo file has 512-byte blocks
            Seed(folder, base + "-length-gigabytes.memo", Changed(memo, [&](TBytes& b) {
                     // The word 4 bytes into block 1 is set near 4 GiB.
                     const size_t field = header + blockSize + 4;
                     foxPro ? PutBE32(b, field, 0xFFFFFF00) : PutLE32(b, field, 0xFFFFFF00);
                 }));
        }
    }
}

TBytes FromQt(const QByteArray& bytes) { return TBytes(bytes.begin(), bytes.end()); }

TBytes Raw(const std::string& bytes) { return TBytes(bytes.begin(), bytes.end()); }

void WriteListFileSeeds(const std::filesystem::path& folder) {
    // One text holding a number, a decimal, a word and a line of non-ASCII characters given as
    // UTF-8 bytes, encoded four ways.
    const QString text = QString::fromUtf8("101\r\n2.04\r\nTb 3\r\n\xC3\xA4\xC3\xB6\xC3\xBC\r\n");
    Seed(folder, "ansi.lis", FromQt(EncodeListText(text, TListEncoding::Ansi)));
    Seed(folder, "utf8.lis", FromQt(EncodeListText(text, TListEncoding::Utf8)));
    Seed(folder, "utf16le.lis", FromQt(EncodeListText(text, TListEncoding::Utf16LE)));
    Seed(folder, "utf16be.lis", FromQt(EncodeListText(text, TListEncoding::Utf16BE)));
    Seed(folder, "mixed-breaks.lis", Raw("1\n2\r3\n\r4\r\n\r\n5"s));
    // The s suffix keeps the embedded NUL, which a plain char pointer would stop at.
    Seed(folder, "nul-inside.lis", Raw("7\r\n8\0" "9\r\n"s));
    // The split keeps the 1 out of the \xFE escape; three bytes follow the byte order mark, an odd
    // count for UTF-16.
    Seed(folder, "odd-utf16.lis", Raw("\xFF\xFE" "1\0\r"s));
}

TBytes Text(uint8_t selector, const std::string& text) {
    TBytes bytes{selector};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

void WriteAppendSeeds(const std::filesystem::path& folder) {
    // Each line after the first carries one fault: a blank line, lower-case names with null and
    // _recno, text for a number, an impossible date and 1e308, an array, an overlong name with
    // 2^64 - 1, an unknown field, and text that is not JSON.
    const std::string common =
        "{\"NAME\":\"Tb 4\",\"COUNT\":42,\"PRICE\":1.5,\"OK\":true,\"DAY\":\"2024-03-05\",\"TEXT\":\"Frage\"}\n"
        "\n"
        "{\"name\":null,\"count\":-7,\"ok\":false,\"_recno\":3}\n"
        "{\"COUNT\":\"zwölf\"}\n"
        "{\"DAY\":\"2024-13-40\",\"PRICE\":1e308}\n"
        "[1,2]\n"
        "{\"NAME\":\"a very long name that does not fit\",\"COUNT\":18446744073709551615}\n"
        "{\"NOSUCH\":1}\n"
        "not json\n";
    // Selectors 0 to 3 follow the kSampleLevels order, as the file names pair them.
    Seed(folder, "level3.jsonl", Text(0, common));
    Seed(folder, "level4.jsonl", Text(1, common));
    Seed(folder, "level7.jsonl",
         Text(2, common + "{\"STAMP\":\"2024-03-05T12:30:00.250\",\"DATA\":\"00ff10\",\"ID\":5}\n"
                          "{\"DATA\":\"xyz\"}\n"));
    Seed(folder, "level25.jsonl",
         Text(3, common + "{\"STAMP\":\"2024-03-05T06:00:00.000\",\"MONEY\":12.3456,\"NOTE\":\"Notiz\"}\n"));
    // CSV input: bit 2 of the selector.
    const uint8_t csv = 4;
    // The low two bits still pick the level: 4 | 1 = 5 for level 4. The input holds a quoted field
    // with CR LF and doubled quotes, a row of empty fields, and a quote left open at the end.
    Seed(folder, "level4-semicolon.csv",
         Text(csv | 1, "\xEF\xBB\xBFname;Count;OK;DAY;TEXT\r\n"
                       "Tb 4;42;wahr;2024-03-05;\"Frage\r\nmit \"\"Zitat\"\" und ä\"\r\n"
                       "\r\n;;;;\r\n"
                       "x;-7;nein;;\r\n"
                       "y;zwölf;x;2024-13-40;\"offen\r\n"));
    Seed(folder, "level3-comma.csv",
         Text(csv | 0, "NAME,COUNT,OK,_recno\n\"a, b\",1,ja,3\nc,2,vielleicht,4\nd\n\"e\"x,3,0,5\n"));
    // Two header names differing only in case, and an unknown field.
    Seed(folder, "level7-header-faults.csv", Text(csv | 2, "NAME,name,NOSUCH\n1,2,3\n"));
}

// Expressions from the expression tests, each seed the selector byte (dialect
// and parser settings, see fuzz_expr.cpp) followed by the text.
void WriteExpressionSeeds(const std::filesystem::path& folder) {
    const char* const texts[] = {
        "NAME", "UPPER(NAME)", "ZAHL * 2 + 1", "7 - 2 - 1", "100 / 10 / 5", "NOT AKTIV = AKTIV",
        "(((ZAHL)))", "(ZAHL)+(ZAHL)", "-7 / 2", "ZAHL > -5", "GROSS + 1", "BETRAG * 2", "$1F + 1",
        "2147483647 + 1", "ZAHL / 0", "STR(BETRAG, 8, 2)", "STR(ZAHL, 5) + STR(-7)", "DTOS(DATUM)",
        "SUBSTR(NAME, 2, 3)", "SUBS(NAME, 0, -1)", "LOWER(NAME) + UPPER('ab')", "NAME = 'M*'", "NAME = '*yr'",
        "NAME = '*ll*'", "'ay' $ NAME", "NAME < 'N' .AND. .NOT. DELETED()", "TRIM(NAME) + '|' + LTRIM(NAME)",
        "LEFT(NAME, 3) + RIGHT(NAME, 2)", "IIF(AKTIV, 'ja', 'nein')", "IIF(ZAHL < 0, GROSS, GROSS + 1)",
        "VAL(' 12.5x') + BETRAG", "DTOS(CTOD('02/29/2024'))", "DTOC(DATUM) + DTOC(CTOD(''))",
        "YEAR(DATUM) * 10000 + MONTH(DATUM) * 100 + DAY(DATUM)", "DATUM + 1 > DATUM", "DATUM - DATUM",
        "STR(RECNO()) + IIF(DELETED(), '*', ' ')", "YEAR(DATE()) > 2000", "GANZ + 1", "ZEIT > DATUM",
        "DOPPELT / 3", "GELD * 2", "FLIESS - BETRAG", "NOTIZ", "UPPER(NAME", "NAME NAME", "SUBSTR(NAME, 1)",
        "UPPER(5)", "NAME + 5", "'offen", "1e5", ".T. .OR. .F.", "((ZAHL)", "UPPER(NAME) UPPER(NAME)",
    };
    const uint8_t selectors[] = {0x00, 0x05, 0x0A, 0x13, 0x21, 0x2C};
    int number = 0;
    for (const char* text : texts) {
        // Selectors go round in turn: expr-00 gets 0x00, expr-01 gets 0x05, and expr-06 gets 0x00
        // again.
        const uint8_t selector = selectors[number % std::size(selectors)];
        char name[32];
        std::snprintf(name, sizeof name, "expr-%02d.txt", number++);
        Seed(folder, name, Text(selector, text));
    }
}

// Index seeds: the selector byte (even: the production index, odd: a single
// index, see fuzz_index.cpp) followed by the engine's valid file or one damaged
// the way files of crashed or foreign programs are: a cycle, a child beyond
// the file, more entries than a node holds, key length 0 or beyond the node,
// a tag naming a header block, a truncated file.
void WriteIndexSeeds(const std::filesystem::path& folder) {
    const fuzz::TSampleIndexes& sample = fuzz::SampleIndexes();
    const auto withSelector = [](uint8_t selector, const TBytes& bytes) {
        TBytes seed{selector};
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        return seed;
    };
    const auto seedBoth = [&](const std::string& name, const std::function<void(TBytes&, size_t header)>& change) {
        Seed(folder, "ndx-" + name, withSelector(1, Changed(sample.Ndx, [&](TBytes& b) { change(b, 0); })));
        // The single index has its header at offset 0 and the production index at the block named
        // by the word at 544, times 512. That block is read from the undamaged sample, so every
        // mdx seed aims at the same place.
        const size_t tagHeader = static_cast<size_t>(GetLE32(sample.Mdx, 544)) * 512;
        Seed(folder, "mdx-" + name, withSelector(0, Changed(sample.Mdx, [&](TBytes& b) { change(b, tagHeader); })));
    };
    seedBoth("valid", [](TBytes&, size_t) {});
    seedBoth("root-cycle", [](TBytes& b, size_t h) {
        const uint32_t root = GetLE32(b, h);
        // Points the word at 4 or 8 of the root block back to the root itself, so a walk down
        // never reaches a leaf.
        PutLE32(b, root * 512 + (h == 0 ? 4 : 8), root);
    });
    seedBoth("child-beyond-file", [](TBytes& b, size_t h) { PutLE32(b, GetLE32(b, h) * 512 + (h == 0 ? 4 : 8), 999999); });
    // The root's first word becomes 5000, more entries than a 512-byte node holds.
    seedBoth("count-beyond-node", [](TBytes& b, size_t h) { PutLE32(b, GetLE32(b, h) * 512, 5000); });
    seedBoth("root-beyond-file", [](TBytes& b, size_t h) { PutLE32(b, h, 77777); });
    // The key length sits at 12 in both headers.
    seedBoth("key-length-0", [](TBytes& b, size_t h) { PutLE16(b, h + 12, 0); });
    seedBoth("key-length-huge", [](TBytes& b, size_t h) { PutLE16(b, h + 12, 0x7FFF); });
    seedBoth("truncated", [](TBytes& b, size_t) { b.resize(b.size() / 2); });
    // Points the tag header block word at block 0 or 1, so a tag header overlaps the file's own
    // header.
    Seed(folder, "mdx-tag-names-block-0", withSelector(0, Changed(sample.Mdx, [](TBytes& b) { PutLE32(b, 544, 0); })));
    Seed(folder, "mdx-tag-names-block-1", withSelector(0, Changed(sample.Mdx, [](TBytes& b) { PutLE32(b, 544, 1); })));
    Seed(folder, "mdx-tag-count-huge", withSelector(0, Changed(sample.Mdx, [](TBytes& b) { b[25] = 0xFF; b[28] = 0xFF; })));
}

}  // namespace

int main(int argc, char** argv) {
    // Expects exactly one argument; otherwise it prints the usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <fuzz-folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path corpus = std::filesystem::path(argv[1]) / "corpus";
    WriteTableSeeds(corpus / "fuzz_table");
    WriteMemoSeeds(corpus / "fuzz_memo");
    WriteListFileSeeds(corpus / "fuzz_listfile");
    WriteAppendSeeds(corpus / "fuzz_append");
    WriteExpressionSeeds(corpus / "fuzz_expr");
    WriteIndexSeeds(corpus / "fuzz_index");
    return 0;
}
