// Processes changing one table with a production index at the same time:
// appends and key changes from several processes leave every tag sound (the
// independent checker finds each record once, with its current key), and a
// process that opens the table read-only never writes the index.
#include "IndexTestSupport.h"
#include "TableTestSupport.h"
#include "MultiProcessTestSupport.h"

#include "dbf/index_check.h"
#include "dbf/index_file.h"
#include "dbf/table_file.h"

#include <filesystem>
#include <sys/stat.h>

class MultiProcessIndex : public TableTableTest {
protected:
    // NAME and NOTE (memo), with two tags: NAME, and UPPER(NAME) descending.
    void SetUp() override {
        CreateAndOpen({Def(kWorkerNameField, ds::ftString, kWorkerNameWidth), Def(kWorkerMemoField, ds::ftMemo, 0)});
        Table.AddIndex("byname", kWorkerNameField, 0);
        Table.AddIndex("byupper", std::string("UPPER(") + kWorkerNameField + ")", dbf::ixDescending);
        Table.Close();
    }

    std::string MdxPath() const { return Folder.File("test.mdx"); }

    // What the checker says of every tag, and how many records the table has.
    std::string CheckTags(int& records) {
        dbf::TTableFile file;
        file.SetFileName(TablePath());
        file.SetMode(dbf::pfExclusiveOpen);
        file.Open();
        records = file.GetRecordCount();
        dbf::TIndexFile* mdx = file.MdxFile();
        if (mdx == nullptr) return "the production index did not open";
        if (mdx->TagCount() != 2) return "tags: " + std::to_string(mdx->TagCount());
        return Joined(dbf::CheckIndexFile(file, *mdx));
    }

    static std::unique_ptr<TTableWorkerProcess> OpenedWorker(const std::string& path) {
        auto worker = std::make_unique<TTableWorkerProcess>();
        EXPECT_EQ(worker->Ask("open " + path), "ok");
        return worker;
    }
};

TEST_F(MultiProcessIndex, TwoProcessesAppendingKeepEveryTagSound) {
    constexpr int kEach = 2000;  // enough to split leaves and the root in both tags
    auto first = OpenedWorker(TablePath());
    auto second = OpenedWorker(TablePath());
    first->SendLine("append A " + std::to_string(kEach));
    second->SendLine("append B " + std::to_string(kEach));
    EXPECT_EQ(first->ReadLine(), "ok");
    EXPECT_EQ(second->ReadLine(), "ok");
    first.reset();
    second.reset();
    int records = 0;
    EXPECT_EQ(CheckTags(records), "");
    EXPECT_EQ(records, 2 * kEach);
}

// One process changes the keys of existing records (each change moves the
// record's entry in both tags) while another appends behind them.
TEST_F(MultiProcessIndex, KeyChangesBesideAppendsKeepEveryTagSound) {
    constexpr int kExisting = 300;
    constexpr int kAppended = 1200;
    {
        auto seeder = OpenedWorker(TablePath());
        EXPECT_EQ(seeder->Ask("append S " + std::to_string(kExisting)), "ok");
    }
    auto editor = OpenedWorker(TablePath());
    auto appender = OpenedWorker(TablePath());
    appender->SendLine("append A " + std::to_string(kAppended));
    for (int recNo = 1; recNo <= kExisting; recNo += 2) {
        ASSERT_EQ(editor->Ask("edit " + std::to_string(recNo)), "ok");
        ASSERT_EQ(editor->Ask(std::string("set ") + kWorkerNameField + " e" + std::to_string(100000 - recNo)), "ok");
        ASSERT_EQ(editor->Ask("post"), "ok");
    }
    EXPECT_EQ(appender->ReadLine(), "ok");
    editor.reset();
    appender.reset();
    int records = 0;
    EXPECT_EQ(CheckTags(records), "");
    EXPECT_EQ(records, kExisting + kAppended);
}

// A process that may not grow any file changes keys until a change needs a
// new index node. That post fails with the index write error, the record on
// disk stays as it was, and both tags stay sound and keep the old key.
TEST_F(MultiProcessIndex, AWriteFaultWhileSplittingChangesNothing) {
    constexpr int kRecords = 300;
    auto worker = OpenedWorker(TablePath());
    ASSERT_EQ(worker->Ask("append S " + std::to_string(kRecords)), "ok");
    ASSERT_GE(std::filesystem::file_size(MdxPath()), std::filesystem::file_size(TablePath()))
        << "the limit must leave every record of the table writable";
    ASSERT_EQ(worker->Ask("limit " + std::to_string(std::filesystem::file_size(MdxPath()))), "ok");
    int failedAt = 0;
    std::vector<uint8_t> tableBefore;
    for (int recNo = 1; recNo <= kRecords && failedAt == 0; ++recNo) {
        tableBefore = TableBytes();
        ASSERT_EQ(worker->Ask("edit " + std::to_string(recNo)), "ok");
        ASSERT_EQ(worker->Ask(std::string("set ") + kWorkerNameField + " " + WorkerRecordName("M", recNo)), "ok");
        const std::string reply = worker->Ask("post");
        if (reply == "ok") continue;
        EXPECT_EQ(reply, "error Error while writing occurred; indexes probably corrupted. (Disk full?)");
        EXPECT_EQ(worker->Ask("cancel"), "ok");
        failedAt = recNo;
    }
    ASSERT_NE(failedAt, 0) << "no key change needed a new node";
    worker.reset();
    EXPECT_EQ(TableBytes(), tableBefore);
    int records = 0;
    EXPECT_EQ(CheckTags(records), "");
    Table.Open();
    Table.SetPhysicalRecNo(failedAt);
    EXPECT_EQ(Table.FieldByName(kWorkerNameField).AsString(), WorkerRecordName("S", failedAt));
}

TEST_F(MultiProcessIndex, ReadOnlyOpenNeverWritesTheIndex) {
    {
        auto seeder = OpenedWorker(TablePath());
        EXPECT_EQ(seeder->Ask("append S 200"), "ok");
    }
    const std::vector<uint8_t> before = FileBytes(MdxPath());
    struct stat statBefore {};
    ASSERT_EQ(::stat(MdxPath().c_str(), &statBefore), 0);

    dbf::TTable reader;
    reader.SetTableName(TablePath());
    reader.SetReadOnly(true);
    reader.Open();
    EXPECT_EQ(reader.GetIndexNames(), (std::vector<std::string>{"BYNAME", "BYUPPER"}));
    int seen = 0;
    for (reader.First(); !reader.Eof(); reader.Next()) ++seen;
    EXPECT_EQ(seen, 200);
    EXPECT_NE(MessageOf([&] { reader.AppendRecord({"X", "x"}); }), "<no exception>");
    reader.Close();

    struct stat statAfter {};
    ASSERT_EQ(::stat(MdxPath().c_str(), &statAfter), 0);
    EXPECT_EQ(FileBytes(MdxPath()), before);
    EXPECT_EQ(statAfter.st_mtim.tv_sec, statBefore.st_mtim.tv_sec);
    EXPECT_EQ(statAfter.st_mtim.tv_nsec, statBefore.st_mtim.tv_nsec);
}
