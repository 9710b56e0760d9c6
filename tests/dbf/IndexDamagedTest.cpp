// Damaged index files and index files written by other programs: a damaged
// tree gives a clear ETableError on use, never a crash or an endless walk;
// the single indexes of the real-file collection open and walk in the order
// their manifest gives.
#include "IndexTestSupport.h"
#include "ExceptionMessage.h"

#include "dbf/index_check.h"

#include "dbf/platform/files.h"

#include <gtest/gtest.h>

using namespace dbf;

namespace {

struct DamageCase {
    const char* Name;
    // Changes the bytes of a two-level single index whose root is at block root.
    void (*Damage)(std::vector<uint8_t>& bytes, uint32_t root);
    const char* Expected;  // part of the message
};

void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Opens the table d.dbf of folder again, with its damaged single index d.ndx.
TIndexFile* ReopenDamagedIndex(TTableFile& file, ScratchFolder& folder) {
    OpenTable(file, folder.File("d.dbf"), pfExclusiveOpen);
    file.OpenIndex("d.ndx", "", 0, false);
    return file.GetIndexByName("d.ndx");
}

class IndexDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(IndexDamageTest, UseRaisesTableErrorNamingTheDamage) {
    const DamageCase& c = GetParam();
    ScratchFolder folder;
    BuildTwoLevelIndex(folder.File("d.dbf"));
    auto bytes = FileBytes(folder.File("d.ndx"));
    const uint32_t root = Le32(bytes, 0);
    ASSERT_NE(Le32(bytes, root * 512 + 4), 0u) << "the fixture needs an inner root";
    c.Damage(bytes, root);
    WriteFileBytes(folder.File("d.ndx"), bytes);

    TTableFile file;
    TIndexFile* index = ReopenDamagedIndex(file, folder);
    ASSERT_NE(index, nullptr);
    auto record = KeyRecord(file, "K999");
    try {
        file.Insert(record.data());
        index->ForEachEntry([](const uint8_t*, int32_t) {});
        FAIL() << "the damage went unnoticed";
    } catch (const ETableError& e) {
        EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, IndexDamageTest,
    ::testing::Values(
        DamageCase{"root_points_to_itself",
                   [](std::vector<uint8_t>& b, uint32_t root) { PutLe32(b, root * 512 + 4, root); },
                   "its own descendant"},
        DamageCase{"child_beyond_file_end",
                   [](std::vector<uint8_t>& b, uint32_t root) { PutLe32(b, root * 512 + 4, 999999); },
                   "outside the file"},
        DamageCase{"entry_count_too_big",
                   [](std::vector<uint8_t>& b, uint32_t root) { PutLe32(b, root * 512, 5000); }, "claims 5000 entries"},
        DamageCase{"root_beyond_file_end", [](std::vector<uint8_t>& b, uint32_t) { PutLe32(b, 0, 77777); },
                   "outside the file"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A key length that cannot fit the node is capped on open, never trusted.
TEST(IndexDamageHeaderTest, OversizedKeyLengthIsCappedOnOpen) {
    ScratchFolder folder;
    CreateKeyTable(folder.File("d.dbf"));
    {
        TTableFile file;
        OpenTable(file, folder.File("d.dbf"), pfExclusiveOpen);
        file.OpenIndex("d.ndx", "NAME", 0, true);
    }
    auto bytes = FileBytes(folder.File("d.ndx"));
    bytes[12] = 0xFF;
    bytes[13] = 0x7F;
    WriteFileBytes(folder.File("d.ndx"), bytes);
    TTableFile file;
    TIndexFile* index = ReopenDamagedIndex(file, folder);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->KeyLen(), 100);
    EXPECT_LE(index->NumKeys() * (index->KeyLen() + 8), 512 - 4);
}

// A production index whose header cannot be read: the table opens for
// reading without it, opening for writing is refused with the damage, and
// the index file is never written either way.
struct ProductionHeaderDamage {
    const char* Name;
    void (*Damage)(std::vector<uint8_t>& bytes);
};

class ProductionHeaderDamageTest : public ::testing::TestWithParam<ProductionHeaderDamage> {};

TEST_P(ProductionHeaderDamageTest, TableOpensForReadingAndTheIndexIsLeftAlone) {
    ScratchFolder folder;
    const std::string table = folder.File("p.dbf");
    CreateKeyTable(table);
    {
        TTableFile file;
        OpenTable(file, table, pfExclusiveOpen);
        file.OpenIndex("byname", "NAME", 0, true);
        for (const char* name : {"B", "A", "C"}) {
            auto record = KeyRecord(file, name);
            file.Insert(record.data());
        }
    }
    auto bytes = FileBytes(folder.File("p.mdx"));
    GetParam().Damage(bytes);
    WriteFileBytes(folder.File("p.mdx"), bytes);

    TTableFile reader;
    OpenTable(reader, table, pfReadOnly);
    EXPECT_EQ(reader.GetRecordCount(), 3);
    EXPECT_EQ(reader.MdxFile(), nullptr);
    reader.Close();

    TTableFile writer;
    const std::string message = testsupport::MessageOf([&] { OpenTable(writer, table, pfReadWriteOpen); });
    EXPECT_NE(message.find("is damaged"), std::string::npos) << message;
    EXPECT_EQ(FileBytes(folder.File("p.mdx")), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, ProductionHeaderDamageTest,
    ::testing::Values(ProductionHeaderDamage{"tag_header_outside_the_file",
                                             [](std::vector<uint8_t>& b) { b[544] = b[545] = 0xFF; }},
                      ProductionHeaderDamage{"header_cut_short", [](std::vector<uint8_t>& b) { b.resize(1000); }}),
    [](const auto& info) { return std::string(info.param.Name); });

const std::string kRealFiles = QUARZEL_REALFILES_DIR;

struct RealIndexCase {
    const char* Name;
    const char* Table;
    const char* Index;
    const char* Expression;
    int KeyLen;
    std::vector<int32_t> Order;
};

class RealIndexTest : public ::testing::TestWithParam<RealIndexCase> {};

TEST_P(RealIndexTest, OpensAndWalksInKeyOrder) {
    const RealIndexCase& c = GetParam();
    const std::string folder = kRealFiles + "/index/";
    if (!platform::FileExists(folder + c.Index)) GTEST_SKIP() << "no real files at " << kRealFiles;
    TTableFile file;
    OpenTable(file, folder + c.Table, pfReadOnly);
    file.OpenIndex(c.Index, "", 0, false);
    TIndexFile* index = file.GetIndexByName(c.Index);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->KeyLen(), c.KeyLen);
    EXPECT_EQ(index->KeyType(), 'C');
    TTableIndexDef def;
    ASSERT_TRUE(index->GetIndexInfo("", def));
    EXPECT_EQ(def.Expression(), c.Expression);
    // The files also hold the deleted record 3; a reader in key order skips it.
    std::vector<int32_t> order;
    std::vector<uint8_t> record(static_cast<size_t>(file.RecordSize()));
    index->ForEachEntry([&](const uint8_t*, int32_t recNo) {
        file.ReadRecord(recNo, record.data());
        if (record[0] != '*') order.push_back(recNo);
    });
    EXPECT_EQ(order, c.Order);
}

// A copy of a foreign index kept up by the engine: appends that split its
// single leaf and key changes leave a tree the independent checker accepts.
TEST(RealIndexMaintenanceTest, ForeignIndexStaysSoundThroughAppendsAndEdits) {
    const std::string folder = kRealFiles + "/index/";
    if (!platform::FileExists(folder + "testupdidx.ndx")) GTEST_SKIP() << "no real files at " << kRealFiles;
    ScratchFolder scratch;
    for (const char* name : {"testupdidx.dbf", "testupdidx.ndx"})
        WriteFileBytes(scratch.File(name), FileBytes(folder + name));
    TTableFile file;
    OpenTable(file, scratch.File("testupdidx.dbf"), pfExclusiveOpen);
    file.OpenIndex("testupdidx.ndx", "", 0, false);
    TIndexFile* index = file.GetIndexByName("testupdidx.ndx");
    ASSERT_NE(index, nullptr);
    std::vector<uint8_t> record(static_cast<size_t>(file.RecordSize()));
    file.ReadRecord(1, record.data());
    for (int i = 0; i < 150; ++i) {
        const std::string key = std::to_string(10 + (i * 37) % 90);  // FIRST is two characters
        std::copy(key.begin(), key.end(), record.begin() + 1);
        record[0] = ' ';
        file.Insert(record.data());
    }
    for (int32_t recNo = 2; recNo <= 150; recNo += 7) {
        file.LockRecord(recNo, record.data());
        record[1] = 'Z';
        file.UnlockRecord(recNo, record.data());
    }
    EXPECT_EQ(Joined(CheckIndexFile(file, *index)), "");
    EXPECT_GT(Le32(FileBytes(scratch.File("testupdidx.ndx")), 4), 2u) << "the tree should have grown beyond one leaf";
}

INSTANTIATE_TEST_SUITE_P(
    Manifest, RealIndexTest,
    ::testing::Values(RealIndexCase{"classId", "class.dbf", "classId.ndx", "CLASSID", 9, {1, 2, 4}},
                      RealIndexCase{"TchrClass", "class.dbf", "TchrClass.ndx", "TEACHERID+CLASSID", 18, {1, 4, 2}},
                      RealIndexCase{"testupdidx", "testupdidx.dbf", "testupdidx.ndx", "FIRST", 2, {3, 2, 1}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
