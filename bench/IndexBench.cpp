// Indexes: building one tag of the production index (.mdx) over a table that
// already holds its records, on a character key (NAME) and on a numeric key
// (AMOUNT); and appending records to a table whose two tags are maintained on
// every Post, beside the same append without an index. Both are exclusive, so
// the difference is the index work alone. The build's counter peak_rss_kib is
// what the build adds to the resident size at its peak: a build that held the
// table in memory would grow it with the records. The cursor walk steps
// through the NAME tag in key order with an index cursor, exclusive (nodes read
// only when the walk crosses into them) and shared (every step finds its
// place again from the root, as other processes may change the tree).
#include "bench/BenchSuites.h"
#include "bench/BenchTables.h"
#include "bench/ProcessStats.h"
#include "bench/ScratchFolder.h"

#include "dbf/index_cursor.h"
#include "dbf/table_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace bench {

namespace {

const char* const kIndexKeys[] = {"NAME", "AMOUNT"};

// Copies the cached walk table into folder as a table without any index.
void CopyWalkTable(int64_t records, const std::string& folder, const std::string& name) {
    const TBenchTable& file = CachedWalkTable(records);
    std::filesystem::copy_file(file.Folder + file.Name, folder + name,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(std::filesystem::path(folder + name).replace_extension(".mdx"));
}

void BM_IndexBuild(benchmark::State& state) {
    const int64_t records = state.range(0);
    const char* key = kIndexKeys[state.range(1)];
    TScratchFolder folder;
    int64_t peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CopyWalkTable(records, folder.Path(), "indexed.dbf");
        dbf::TTable table;
        UseTable(table, folder.Path(), "indexed.dbf", true);
        table.Open();
        ResetPeakResident();
        const int64_t before = ResidentKiB();
        state.ResumeTiming();
        table.AddIndex("BYKEY", key, 0);
        state.PauseTiming();
        peakGrowth = PeakResidentKiB() - before;
        table.Close();
        state.ResumeTiming();
    }
    state.counters["peak_rss_kib"] = static_cast<double>(peakGrowth);
    state.SetItemsProcessed(state.iterations() * records);
}

void BM_AppendIndexed(benchmark::State& state) {
    const int64_t records = state.range(0);
    const bool withTags = state.range(1) != 0;
    TScratchFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(folder.Path() + "append.mdx");
        CreateWalkTable(folder.Path(), "append.dbf");
        dbf::TTable table;
        UseTable(table, folder.Path(), "append.dbf", true);
        table.Open();
        if (withTags) {
            table.AddIndex("BYNAME", "NAME", 0);
            table.AddIndex("BYAMOUNT", "AMOUNT", 0);
        }
        state.ResumeTiming();
        AppendWalkRecords(table, 0, records);
        table.Close();
        if (table.Active()) state.SkipWithError("the table did not close");
    }
    state.SetItemsProcessed(state.iterations() * records);
}

void BM_IndexCursorWalk(benchmark::State& state) {
    const int64_t records = state.range(0);
    const bool shared = state.range(1) != 0;
    TScratchFolder folder;
    CopyWalkTable(records, folder.Path(), "walked.dbf");
    {
        dbf::TTable table;
        UseTable(table, folder.Path(), "walked.dbf", true);
        table.Open();
        table.AddIndex("BYNAME", "NAME", 0);
        table.Close();
    }
    dbf::TTableFile file;
    file.SetFileName(folder.Path() + "walked.dbf");
    file.SetMode(shared ? dbf::pfReadWriteOpen : dbf::pfExclusiveOpen);
    file.Open();
    if (file.MdxFile() == nullptr) {
        state.SkipWithError("the production index did not open");
        return;
    }
    file.MdxFile()->SetIndexName("BYNAME");
    dbf::TIndexCursor cursor(*file.MdxFile());
    int64_t visited = 0;
    for (auto _ : state) {
        cursor.First();
        while (cursor.Next()) ++visited;
    }
    if (visited != state.iterations() * records) state.SkipWithError("the walk missed records");
    state.SetItemsProcessed(visited);
}

}  // namespace

void RegisterIndexBenchmarks(const TBenchSizes& sizes) {
    auto* build = benchmark::RegisterBenchmark("index_build", BM_IndexBuild);
    build->ArgNames({"records", "numeric"})->Unit(benchmark::kMillisecond);
    for (int64_t records : sizes.IndexRecords)
        for (int numeric : {0, 1}) build->Args({records, numeric});
    auto* append = benchmark::RegisterBenchmark("append_indexed", BM_AppendIndexed);
    append->ArgNames({"records", "tags"})->Unit(benchmark::kMillisecond);
    for (int tags : {0, 2}) append->Args({sizes.IndexAppendRecords, tags});
    auto* walk = benchmark::RegisterBenchmark("index_cursor_walk", BM_IndexCursorWalk);
    walk->ArgNames({"records", "shared"})->Unit(benchmark::kMillisecond);
    for (int64_t records : sizes.IndexRecords)
        for (int shared : {0, 1}) walk->Args({records, shared});
}

}  // namespace bench
