// An index cursor walking a table in shared mode while other processes
// append records (with keys equal to those walked, so entries land all
// through the tree and split its nodes) and change keys: every record that
// was there before the walk and kept its key is visited exactly once.
#include "IndexTestSupport.h"
#include "MultiProcessTestSupport.h"
#include "TableTestSupport.h"

#include "dbf/index_cursor.h"
#include "dbf/table_file.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

class IndexCursorMultiProcess : public TableTableTest {
protected:
    static constexpr int kExisting = 400;

    void SetUp() override {
        CreateAndOpen({Def(kWorkerNameField, ds::ftString, kWorkerNameWidth), Def(kWorkerMemoField, ds::ftMemo, 0)});
        Table.AddIndex("byname", kWorkerNameField, 0);
        Table.Close();
        auto seeder = OpenedWorker();
        EXPECT_EQ(seeder->Ask("append S " + std::to_string(kExisting)), "ok");
    }

    std::unique_ptr<TTableWorkerProcess> OpenedWorker() const {
        auto worker = std::make_unique<TTableWorkerProcess>();
        EXPECT_EQ(worker->Ask("open " + TablePath()), "ok");
        return worker;
    }

    // Walks the whole tag while one worker appends and another changes the
    // keys of every 25th record; answers the changed records and checks the rest.
    void WalkBeside(bool forward) {
        dbf::TTableFile walker;
        walker.SetFileName(TablePath());
        walker.SetMode(dbf::pfReadWriteOpen);
        walker.Open();
        ASSERT_NE(walker.MdxFile(), nullptr);
        walker.MdxFile()->SetIndexName("BYNAME");
        dbf::TIndexCursor cursor(*walker.MdxFile());

        auto appender = OpenedWorker();
        auto editor = OpenedWorker();
        appender->SendLine("append S 1500");
        std::set<int32_t> changed;
        std::vector<int32_t> visited;
        if (forward) {
            cursor.First();
        } else {
            cursor.Last();
        }
        for (int step = 0; visited.size() < 5000 && (forward ? cursor.Next() : cursor.Prev()); ++step) {
            visited.push_back(cursor.GetPhysicalRecno());
            if (step % 25 != 0 || step / 25 >= 12) continue;
            // Alternately behind and ahead of the walk, both ways.
            const int32_t recNo = 1 + (step * 7) % kExisting;
            const std::string name = (step / 25) % 2 == 0 ? "B" + std::to_string(recNo) : "x" + std::to_string(recNo);
            ASSERT_EQ(editor->Ask("edit " + std::to_string(recNo)), "ok");
            ASSERT_EQ(editor->Ask(std::string("set ") + kWorkerNameField + " " + name), "ok");
            ASSERT_EQ(editor->Ask("post"), "ok");
            changed.insert(recNo);
        }
        EXPECT_EQ(appender->ReadLine(), "ok");
        ASSERT_EQ(changed.size(), 12u);

        std::map<int32_t, int> seen;
        for (int32_t recNo : visited) ++seen[recNo];
        for (int32_t recNo = 1; recNo <= kExisting; ++recNo)
            if (changed.count(recNo) == 0) {
                EXPECT_EQ(seen[recNo], 1) << "record " << recNo;
            }
        EXPECT_EQ(seen.count(-1), 0u);
        // Records appended during the walk may be met or not, but never twice.
        for (const auto& [recNo, times] : seen)
            if (changed.count(recNo) == 0) {
                EXPECT_EQ(times, 1) << "record " << recNo << " visited again";
            }
    }
};

TEST_F(IndexCursorMultiProcess, ForwardWalkBesideAppendsAndKeyChanges) { WalkBeside(true); }

TEST_F(IndexCursorMultiProcess, BackwardWalkBesideAppendsAndKeyChanges) { WalkBeside(false); }

}  // namespace
