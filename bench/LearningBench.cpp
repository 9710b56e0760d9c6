// The learning centre's opening over a learner's full history: the window
// built and filled from a question table and a learning store holding
// `answers` recorded answers spread over `questions` questions. The centre
// reads the per-question summary along its tag and never the history, so
// its time follows the number of questions, not of answers; the walk of the
// whole history is measured beside it to show what that saves.
//
// A program of its own, because it needs the trainer's windows (Qt) while
// the engine's benchmarks link the engine alone:
//   quarzel_learning_bench [--quarzel_sizes=full|smoke] [benchmark flags]
#include "app/LernzentrumForm.h"
#include "app/learning/LearningOverview.h"
#include "app/learning/LearningStore.h"
#include "app/learning/QuestionBlocks.h"
#include "bench/BenchTables.h"
#include "bench/ScratchFolder.h"
#include "dbf/table.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TLearnerFolder {
    bench::TScratchFolder Folder;
};

// A question table and a store with `answers` answers over `questions`
// questions, one in four wrong, spread over the last 100 days; built once
// per size for the whole run.
const TLearnerFolder& Learner(int64_t questions, int64_t answers) {
    static std::map<std::pair<int64_t, int64_t>, std::unique_ptr<TLearnerFolder>> cache;
    auto& entry = cache[{questions, answers}];
    if (entry) return *entry;
    entry = std::make_unique<TLearnerFolder>();
    const std::string& folder = entry->Folder.Path();
    bench::CreateQuestionTable(folder, "fragen.dbf", questions);
    TLearningStore store(QString::fromStdString(folder));
    const QDateTime start(QDate(2026, 9, 1), QTime(18, 0));
    for (int64_t k = 0; k < answers; ++k) {
        const QString number = QString::fromStdString(bench::QuestionNumber(k % questions, questions));
        store.Record(number, k % 4 != 0, TQuizMode::Topic, start.addSecs(k * 100 * 86400 / answers));
    }
    return *entry;
}

std::unique_ptr<dbf::TTable> OpenQuestions(const std::string& folder) {
    auto table = std::make_unique<dbf::TTable>();
    bench::UseTable(*table, folder, "fragen.dbf", false);
    table->Open();
    return table;
}

void BM_LernzentrumOpen(benchmark::State& state) {
    const TLearnerFolder& learner = Learner(state.range(0), state.range(1));
    const auto questions = OpenQuestions(learner.Folder.Path());
    TLernzentrumContext context;
    context.Questions = questions.get();
    context.DataFolder = QString::fromStdString(learner.Folder.Path());
    context.Today = [] { return QDate(2026, 12, 10); };
    for (auto _ : state) {
        TLernzentrumForm form(context);
        form.Refresh();
        benchmark::DoNotOptimize(form.Overview().Learned);
    }
    state.counters["questions"] = static_cast<double>(state.range(0));
    state.counters["answers"] = static_cast<double>(state.range(1));
}

// The reading alone: question blocks, then the summary along its tag.
void BM_LearningOverviewRead(benchmark::State& state) {
    const TLearnerFolder& learner = Learner(state.range(0), state.range(1));
    const auto questions = OpenQuestions(learner.Folder.Path());
    const QString folder = QString::fromStdString(learner.Folder.Path());
    for (auto _ : state) {
        const TLearningOverview overview = ReadLearningOverview(folder, ReadQuestionBlocks(*questions), QDate(2026, 12, 10));
        benchmark::DoNotOptimize(overview.Learned);
    }
}

// What the summary saves: one walk over the whole answer history.
void BM_HistoryWalk(benchmark::State& state) {
    const TLearnerFolder& learner = Learner(state.range(0), state.range(1));
    for (auto _ : state) {
        dbf::TTable history;
        bench::UseTable(history, learner.Folder.Path(), "verlauf.dbf", false);
        history.Open();
        int64_t right = 0;
        ds::TField& field = history.FieldByName("RICHTIG");
        for (history.First(); !history.Eof(); history.Next()) right += field.AsBoolean() ? 1 : 0;
        benchmark::DoNotOptimize(right);
    }
}

void Register(const std::vector<std::pair<int64_t, int64_t>>& sizes) {
    for (const auto& [questions, answers] : sizes) {
        benchmark::RegisterBenchmark("BM_LernzentrumOpen", BM_LernzentrumOpen)
            ->Args({questions, answers})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_LearningOverviewRead", BM_LearningOverviewRead)
            ->Args({questions, answers})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_HistoryWalk", BM_HistoryWalk)->Args({questions, answers})->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The window is built, never shown: no display is needed.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<char*> args(argv, argv + argc);
    bool smoke = false;
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (std::strcmp(*it, "--quarzel_sizes=smoke") == 0 || std::strcmp(*it, "--quarzel_sizes=full") == 0) {
            smoke = std::strcmp(*it, "--quarzel_sizes=smoke") == 0;
            args.erase(it);
            break;
        }
    }
    int count = static_cast<int>(args.size());
    QApplication application(count, args.data());
    Register(smoke ? std::vector<std::pair<int64_t, int64_t>>{{50, 500}}
                   : std::vector<std::pair<int64_t, int64_t>>{{1000, 10000}, {1000, 100000}});
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
