// Rewriting whole index files: repaging and compacting keep every tag's
// entries, never grow the file, leave trees the independent reader accepts
// and the table able to maintain them; a copy that cannot be written leaves
// the old file as it was; shared use is refused.
#include "IndexTestSupport.h"

#include "dbf/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/resource.h>

using namespace dbf;

namespace {

enum class Rewrite { Repage, Compact };

std::string RewriteName(const ::testing::TestParamInfo<Rewrite>& info) {
    return info.param == Rewrite::Repage ? "Repage" : "Compact";
}

constexpr int kRecords = 900;

// Limits the size any file of this process may grow to while it lives, so
// writes past it fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

class IndexRewriteTest : public ::testing::TestWithParam<Rewrite> {
protected:
    // Three tags in the production index (one primary) and a single index,
    // filled in random order; two thirds of the records then deleted, which
    // empties most of the primary tag's leaves.
    void SetUp() override {
        CreateKeyTable(Table());
        OpenTable(FFile, Table(), pfExclusiveOpen);
        FFile.OpenIndex("byname", "NAME", 0, true);
        FFile.OpenIndex("bynum", "NUM", 0, true);
        FFile.OpenIndex("pname", "NAME", ixPrimary, true);
        FFile.OpenIndex("name.ndx", "NAME", 0, true);
        std::vector<int> order(kRecords);
        for (int i = 0; i < kRecords; ++i) order[static_cast<size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(11));
        for (int i = 0; i < kRecords; ++i) {
            auto record = KeyRecord(FFile, Numbered("K", 1000 + order[static_cast<size_t>(i)]), order[static_cast<size_t>(i)] % 37);
            FFile.Insert(record.data());
        }
        for (int recNo = 1; recNo <= kRecords; ++recNo) {
            if (recNo % 3 == 0) continue;
            std::vector<uint8_t> record(static_cast<size_t>(FFile.RecordSize()));
            FFile.ReadRecord(recNo, record.data());
            record[0] = '*';
            FFile.WriteRecord(recNo, record.data());
            FFile.RecordDeleted(recNo, record.data());
        }
    }

    std::string Table() const { return FFolder.File("keys.dbf"); }
    std::string Mdx() const { return FFolder.File("keys.mdx"); }
    std::string Ndx() const { return FFolder.File("name.ndx"); }

    // Every tag's entries as the independent reader walks them: the three
    // production tags, then the single index.
    std::vector<std::vector<RawEntry>> AllEntries() {
        std::vector<std::vector<RawEntry>> all;
        const auto mdx = FileBytes(Mdx());
        for (int tag = 0; tag < 3; ++tag) all.push_back(RawTreeReader(mdx, true, MdxTagHeaderAt(mdx, tag)).Entries());
        all.push_back(RawTreeReader(FileBytes(Ndx()), false, 0).Entries());
        return all;
    }

    void Run(const std::string& fileName) {
        if (GetParam() == Rewrite::Repage) {
            FFile.RepageIndex(fileName);
        } else {
            FFile.CompactIndex(fileName);
        }
    }

    static void ExpectSame(const std::vector<std::vector<RawEntry>>& before,
                           const std::vector<std::vector<RawEntry>>& after) {
        ASSERT_EQ(after.size(), before.size());
        for (size_t tag = 0; tag < before.size(); ++tag) {
            ASSERT_EQ(after[tag].size(), before[tag].size()) << "tag " << tag;
            for (size_t k = 0; k < before[tag].size(); ++k) {
                EXPECT_EQ(after[tag][k].Key, before[tag][k].Key) << "tag " << tag << " entry " << k;
                EXPECT_EQ(after[tag][k].RecNo, before[tag][k].RecNo) << "tag " << tag << " entry " << k;
            }
        }
    }

    ScratchFolder FFolder;
    TTableFile FFile;
};

TEST_P(IndexRewriteTest, KeepsEveryEntryAndNeverGrowsTheFile) {
    const auto before = AllEntries();
    ASSERT_EQ(before[2].size(), size_t{kRecords / 3});
    const auto mdxSize = std::filesystem::file_size(Mdx());
    const auto ndxSize = std::filesystem::file_size(Ndx());
    Run("");
    Run("name.ndx");
    ExpectSame(before, AllEntries());
    EXPECT_LE(std::filesystem::file_size(Mdx()), mdxSize);
    // A single index also keeps a copy of its header in block 1.
    EXPECT_LE(std::filesystem::file_size(Ndx()), ndxSize + 512);
    if (GetParam() == Rewrite::Compact) {
        EXPECT_LT(std::filesystem::file_size(Mdx()), mdxSize);
        EXPECT_LT(std::filesystem::file_size(Ndx()), ndxSize);
    }
    EXPECT_FALSE(std::filesystem::exists(FFolder.File("keys_1.mdx")));
    EXPECT_FALSE(std::filesystem::exists(FFolder.File("name_1.ndx")));
}

TEST_P(IndexRewriteTest, TheRewrittenFilesAreStillMaintained) {
    Run("");
    Run("name.ndx");
    for (int i = 0; i < 300; ++i) {
        auto record = KeyRecord(FFile, Numbered("A", 5000 + i), -i);
        FFile.Insert(record.data());
    }
    const auto after = AllEntries();
    for (size_t tag = 0; tag < after.size(); ++tag) {
        const size_t expected = (tag == 2 ? kRecords / 3 : kRecords) + 300;
        EXPECT_EQ(after[tag].size(), expected) << "tag " << tag;
        if (tag != 1) {
            for (size_t k = 1; k < after[tag].size(); ++k) EXPECT_LE(after[tag][k - 1].Key, after[tag][k].Key);
        }
    }
    // Reopened, the table finds its tags in the rewritten production index.
    FFile.Close();
    OpenTable(FFile, Table(), pfExclusiveOpen);
    const auto names = FFile.IndexNames();
    for (const char* tag : {"BYNAME", "BYNUM", "PNAME"})
        EXPECT_NE(std::find(names.begin(), names.end(), tag), names.end()) << tag;
}

TEST_P(IndexRewriteTest, ACopyThatCannotBeWrittenLeavesTheOldFile) {
    const auto mdx = FileBytes(Mdx());
    try {
        FileSizeLimit limit(4096);
        Run("");
        ADD_FAILURE() << "the rewrite reported success";
    } catch (const ETableWriteError& e) {
        EXPECT_STREQ(e.what(), msg::WriteError);
    }
    EXPECT_EQ(FileBytes(Mdx()), mdx);
    EXPECT_FALSE(std::filesystem::exists(FFolder.File("keys_1.mdx")));
    auto record = KeyRecord(FFile, "NEW", 1);
    FFile.Insert(record.data());
    EXPECT_EQ(AllEntries()[0].size(), size_t{kRecords + 1});
}

TEST_P(IndexRewriteTest, SharedUseIsRefused) {
    FFile.Close();
    OpenTable(FFile, Table(), pfReadWriteOpen);
    const auto mdx = FileBytes(Mdx());
    try {
        Run("");
        ADD_FAILURE() << "a shared index was rewritten";
    } catch (const ETableError& e) {
        EXPECT_STREQ(e.what(), msg::NeedExclusiveAccess);
    }
    EXPECT_EQ(FileBytes(Mdx()), mdx);
}

INSTANTIATE_TEST_SUITE_P(Rewrites, IndexRewriteTest, ::testing::Values(Rewrite::Repage, Rewrite::Compact), RewriteName);

}  // namespace
