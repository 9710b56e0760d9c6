// Reading through an index: point look-ups by key (SearchKey, stEqual) of
// LookupKeys (half of them present, half missing but sorting among the
// present ones) at several table sizes, to see the cost grow with log n; a
// range of 1 % of the table (SetRange, then a walk); and a whole walk in key
// order beside the physical walk of the same table. Each visited record has
// its AMOUNT read, so a look-up includes fetching the record it found;
// index_search times the index file's own search alone, for the tree's
// share. The counter lookup_time is the time per key, walk_time the time
// per record.
#include "bench/BenchSuites.h"
#include "bench/BenchTables.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace bench {

namespace {

void UseKeyedTable(dbf::TTable& table, int64_t records, bool exclusive) {
    const TBenchTable& file = CachedKeyedWalkTable(records);
    UseTable(table, file.Folder, file.Name, exclusive);
    table.Open();
}

// A per-unit time: Google Benchmark divides the counter's value into the time.
benchmark::Counter TimePer(double units) {
    return benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_KeyLookup(benchmark::State& state) {
    const int64_t records = state.range(0);
    const bool exclusive = state.range(1) != 0;
    const int64_t count = state.range(2);
    const std::vector<std::string> keys = LookupKeys(records, count);
    std::vector<ds::TVariant> values(keys.begin(), keys.end());
    dbf::TTable table;
    UseKeyedTable(table, records, exclusive);
    table.SetIndexName(kNameTag);
    ds::TField& amount = *table.FindField("AMOUNT");
    for (auto _ : state) {
        int64_t found = 0;
        for (const ds::TVariant& key : values) {
            if (!table.SearchKey(key, dbf::stEqual)) continue;
            benchmark::DoNotOptimize(amount.AsInteger());
            ++found;
        }
        if (found != (count + 1) / 2) state.SkipWithError("a present key was missed or a missing one found");
    }
    state.counters["lookup_time"] = TimePer(static_cast<double>(count));
    state.SetItemsProcessed(state.iterations() * count);
    table.Close();
}

// The index file's own search, without the table object: no record is read
// and no dataset buffer filled, so this is the tree's share of a look-up.
void BM_IndexSearch(benchmark::State& state) {
    const int64_t records = state.range(0);
    const int64_t count = state.range(1);
    std::vector<std::string> keys = LookupKeys(records, count);
    for (std::string& key : keys) key.resize(10, ' ');  // NAME C10, blank-padded as stored
    dbf::TTable table;
    UseKeyedTable(table, records, true);
    table.SetIndexName(kNameTag);
    dbf::TIndexFile& index = *table.TableFile()->MdxFile();
    for (auto _ : state) {
        int64_t found = 0;
        for (const std::string& key : keys)
            found += index.SearchKey(reinterpret_cast<const uint8_t*>(key.data()), dbf::stEqual) ? 1 : 0;
        if (found != (count + 1) / 2) state.SkipWithError("a present key was missed or a missing one found");
    }
    state.counters["lookup_time"] = TimePer(static_cast<double>(count));
    state.SetItemsProcessed(state.iterations() * count);
    table.Close();
}

void BM_KeyRange(benchmark::State& state) {
    const int64_t records = state.range(0);
    const int64_t span = records / 100;
    dbf::TTable table;
    UseKeyedTable(table, records, true);
    table.SetIndexName(kNameTag);
    ds::TField& amount = *table.FindField("AMOUNT");
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> startOf(0, records - span);
    for (auto _ : state) {
        const int64_t start = startOf(random);
        char low[32], high[32];
        std::snprintf(low, sizeof low, "N%08lld", static_cast<long long>(start));
        std::snprintf(high, sizeof high, "N%08lld", static_cast<long long>(start + span - 1));
        table.SetRange(ds::TVariant(std::string(low)), ds::TVariant(std::string(high)));
        int64_t visited = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            benchmark::DoNotOptimize(amount.AsInteger());
            ++visited;
        }
        if (visited != span) state.SkipWithError("the range missed records");
    }
    state.counters["walk_time"] = TimePer(static_cast<double>(span));
    state.SetItemsProcessed(state.iterations() * span);
    table.Close();
}

// order 0: physical; 1: BYNAME (key order is the file's order); 2: BYCITY (scattered).
void BM_KeyOrderWalk(benchmark::State& state) {
    const int64_t records = state.range(0);
    const int order = static_cast<int>(state.range(1));
    dbf::TTable table;
    UseKeyedTable(table, records, true);
    if (order > 0) table.SetIndexName(order == 1 ? kNameTag : kCityTag);
    ds::TField& amount = *table.FindField("AMOUNT");
    for (auto _ : state) {
        int64_t visited = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            benchmark::DoNotOptimize(amount.AsInteger());
            ++visited;
        }
        if (visited != records) state.SkipWithError("the walk missed records");
    }
    state.counters["walk_time"] = TimePer(static_cast<double>(records));
    state.SetItemsProcessed(state.iterations() * records);
    table.Close();
}

}  // namespace

void RegisterKeyLookupBenchmarks(const TBenchSizes& sizes) {
    auto* lookup = benchmark::RegisterBenchmark("key_lookup", BM_KeyLookup);
    lookup->ArgNames({"records", "exclusive", "keys"})->Unit(benchmark::kMillisecond);
    for (int64_t records : sizes.LookupRecords)
        for (int exclusive : {1, 0}) lookup->Args({records, exclusive, sizes.LookupKeys});
    auto* search = benchmark::RegisterBenchmark("index_search", BM_IndexSearch);
    search->ArgNames({"records", "keys"})->Unit(benchmark::kMillisecond);
    for (int64_t records : sizes.LookupRecords) search->Args({records, sizes.LookupKeys});
    auto* range = benchmark::RegisterBenchmark("key_range", BM_KeyRange);
    range->ArgNames({"records"})->Unit(benchmark::kMillisecond);
    range->Args({sizes.LookupRecords.back()});
    auto* walk = benchmark::RegisterBenchmark("key_order_walk", BM_KeyOrderWalk);
    walk->ArgNames({"records", "order"})->Unit(benchmark::kMillisecond);
    for (int order : {0, 1, 2}) walk->Args({sizes.LookupRecords.back(), order});
}

}  // namespace bench
