// A walk in key order while other processes change the index: records are
// appended (splitting leaves and the root under the walk) and keys are
// changed (moving entries before and behind the walk's position). Every
// record that was present before the walk and not changed during it is
// visited exactly once, and the walk never goes backwards in key order.
#include "MultiProcessTableScript.h"
#include "MultiProcessTestSupport.h"
#include "TableTestSupport.h"

#include <map>
#include <set>

namespace {

constexpr int kSeeded = 3000;

class MultiProcessIndexWalk : public TableTableTest {
protected:
    void SetUp() override {
        CreateAndOpen({Def(kWorkerNameField, ds::ftString, kWorkerNameWidth), Def(kWorkerMemoField, ds::ftMemo, 0)});
        Table.AddIndex("byname", kWorkerNameField, 0);
        Table.Close();
        auto seeder = OpenedWorker();
        ASSERT_EQ(seeder->Ask("append S " + std::to_string(kSeeded)), "ok");
    }

    std::unique_ptr<TTableWorkerProcess> OpenedWorker() const {
        auto worker = std::make_unique<TTableWorkerProcess>();
        EXPECT_EQ(worker->Ask("open " + TablePath()), "ok");
        return worker;
    }

    // Renames the record with this physical number in another process.
    static void Rename(TTableWorkerProcess& editor, int recNo, const std::string& name) {
        ASSERT_EQ(editor.Ask("edit " + std::to_string(recNo)), "ok");
        ASSERT_EQ(editor.Ask(std::string("set ") + kWorkerNameField + " " + name), "ok");
        ASSERT_EQ(editor.Ask("post"), "ok");
    }

    // Opens the table shared in key order for the walk.
    void OpenForWalk() {
        Table.SetIndexName("byname");
        Table.Open();
        ASSERT_EQ(Table.IndexName(), "byname");
    }

    // Checks what a walk saw against the seeded records that no one changed.
    void ExpectSeededOnce(const std::vector<std::string>& seen, const std::set<int>& changed) {
        std::map<std::string, int> visits;
        for (size_t i = 0; i < seen.size(); ++i) {
            ++visits[seen[i]];
            if (i > 0) {
                EXPECT_LE(seen[i - 1], seen[i]) << "the walk went back at step " << i;
            }
        }
        int missing = 0;
        int repeated = 0;
        for (int seq = 1; seq <= kSeeded; ++seq) {
            if (changed.count(seq) != 0) continue;
            const int count = visits[WorkerRecordName("S", seq)];
            missing += count == 0;
            repeated += count > 1;
        }
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(repeated, 0);
    }
};

// The changes come at fixed points of the walk, so every run checks the same
// interleaving: appends before and behind the position, and keys moved from
// behind the position to before it and the other way round.
TEST_F(MultiProcessIndexWalk, ChangesAtFixedPointsOfTheWalkLoseNoRecord) {
    auto writer = OpenedWorker();
    OpenForWalk();
    std::vector<std::string> seen;
    std::set<int> changed;
    int step = 0;
    int round = 0;
    for (Table.First(); !Table.Eof(); Table.Next(), ++step) {
        seen.push_back(Table.FieldByName(kWorkerNameField).AsString());
        if (step % 500 != 250) continue;
        ++round;
        // Keys before the walk's position (A...) and behind it (T...).
        ASSERT_EQ(writer->Ask("append A" + std::to_string(round) + " 150"), "ok");
        ASSERT_EQ(writer->Ask("append T" + std::to_string(round) + " 150"), "ok");
        // A record behind the position moves before it, one before moves behind.
        const int ahead = std::min(kSeeded, step + 400);
        const int behind = std::max(1, step - 200);
        Rename(*writer, ahead, "B" + std::to_string(ahead));
        Rename(*writer, behind, "U" + std::to_string(behind));
        changed.insert(ahead);
        changed.insert(behind);
    }
    ASSERT_GT(round, 3);
    ExpectSeededOnce(seen, changed);
}

// The same with the other process running freely beside the walk.
TEST_F(MultiProcessIndexWalk, ChangesRunningBesideTheWalkLoseNoRecord) {
    auto appender = OpenedWorker();
    auto editor = OpenedWorker();
    OpenForWalk();
    appender->SendLine("append A 2500");
    std::set<int> changed;
    for (int recNo = 7; recNo <= kSeeded; recNo += 97) changed.insert(recNo);
    std::vector<std::string> seen;
    auto next = changed.begin();
    for (Table.First(); !Table.Eof(); Table.Next()) {
        seen.push_back(Table.FieldByName(kWorkerNameField).AsString());
        if (seen.size() % 40 == 0 && next != changed.end()) {
            const int recNo = *next++;
            Rename(*editor, recNo, (recNo % 2 != 0 ? "C" : "X") + std::to_string(recNo));
        }
    }
    EXPECT_EQ(appender->ReadLine(), "ok");
    ExpectSeededOnce(seen, changed);
}

}  // namespace
