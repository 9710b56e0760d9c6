// The engine's side of the comparison: the same work as the peers' drivers,
// one piece of work per process, so whole processes can be timed alike.
//
//   quarzel_compare walk FILE shared|exclusive       every field of every record as text
//   quarzel_compare append FILE N shared|batch|exclusive
//                                                    a new walk-layout table of N records;
//                                                    batch: shared, in append batches
//   quarzel_compare memo-write FILE N BYTES dbase4|foxpro
//   quarzel_compare memo-read FILE                   every memo's text
//   quarzel_compare payments FILE N                  a new payment-layout table of N records
//   quarzel_compare payments-csv N                   the same rows as CSV on standard output
//   quarzel_compare count FILE [EXPR]                a walk counting the records, filtered by EXPR
//   quarzel_compare walk-csv N                       the walk layout's first N rows as CSV
//   quarzel_compare index-build FILE KEY [NAME]      an index on field KEY, exclusive: the tag BYKEY of the
//                                                    production index, or NAME (a tag, or FILE.ndx)
//   quarzel_compare lookup-keys N COUNT              COUNT look-up keys for a walk table of N records
//   quarzel_compare lookup FILE KEYS INDEX shared|exclusive
//                                                    every key of the file KEYS (one per line) searched
//                                                    in INDEX (a tag, or FILE.ndx), AMOUNT read when found
//   quarzel_compare walk-index FILE INDEX            a walk in the order of INDEX (a tag), AMOUNT read
//   quarzel_compare append-indexed FILE N TAGS       a new walk-layout table of N records, exclusive,
//                                                    with TAGS (0 or 2: NAME and AMOUNT) maintained
//
// Each prints what it did (records, and bytes of text seen) so the work
// cannot be skipped and the peers' answers can be compared with it.
#include "bench/BenchTables.h"
#include "dbf/append_batch.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct TTablePath {
    std::string Folder;
    std::string Name;
};

TTablePath SplitPath(const std::string& file) {
    const std::filesystem::path path = std::filesystem::absolute(file);
    return {path.parent_path().string() + "/", path.filename().string()};
}

bool IsExclusive(const std::string& mode) {
    if (mode == "exclusive") return true;
    if (mode == "shared") return false;
    throw std::runtime_error("the mode is shared or exclusive, not " + mode);
}

void Walk(const TTablePath& path, bool exclusive) {
    dbf::TTable table;
    bench::UseTable(table, path.Folder, path.Name, exclusive);
    table.Open();
    ds::TFields& fields = table.Fields();
    int64_t records = 0;
    int64_t bytes = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        for (int i = 0; i < fields.Count(); ++i) bytes += static_cast<int64_t>(fields[i].AsString().size());
        ++records;
    }
    std::cout << records << " records, " << bytes << " bytes of text\n";
}

void Append(const TTablePath& path, int64_t count, const std::string& mode) {
    const bool inBatches = mode == "batch";
    const bool exclusive = !inBatches && IsExclusive(mode);
    bench::CreateWalkTable(path.Folder, path.Name);
    dbf::TTable table;
    bench::UseTable(table, path.Folder, path.Name, exclusive);
    table.Open();
    std::optional<dbf::TAppendBatch> batch;
    if (inBatches) batch.emplace(table);
    bench::AppendWalkRecords(table, 0, count);
    if (batch) batch->Finish();
    table.Close();
    std::cout << count << " records appended\n";
}

void MemoWrite(const TTablePath& path, int64_t count, int memoBytes, const std::string& dialect) {
    if (dialect != "dbase4" && dialect != "foxpro") throw std::runtime_error("the dialect is dbase4 or foxpro");
    bench::CreateMemoTable(path.Folder, path.Name, dialect == "foxpro" ? bench::kLevelFoxPro : bench::kLevelDbase4);
    dbf::TTable table;
    bench::UseTable(table, path.Folder, path.Name, true);
    table.Open();
    for (int64_t i = 0; i < count; ++i) {
        table.Append();
        table.Fields()[0].SetAsInteger(static_cast<int32_t>(i));
        table.Fields()[1].SetAsString(bench::MemoText(i, memoBytes));
        table.Post();
    }
    table.Close();
    std::cout << count << " memos written\n";
}

void MemoRead(const TTablePath& path) {
    dbf::TTable table;
    bench::UseTable(table, path.Folder, path.Name, false);
    table.Open();
    int64_t memos = 0;
    int64_t bytes = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        bytes += static_cast<int64_t>(table.Fields()[1].AsString().size());
        ++memos;
    }
    std::cout << memos << " memos, " << bytes << " bytes of text\n";
}

void Payments(const TTablePath& path, int64_t count) {
    bench::CreatePaymentTable(path.Folder, path.Name, count);
    std::cout << count << " records appended\n";
}

// Text fields carry no commas or quotes, so they need no quoting.
void PaymentsCsv(int64_t count) {
    std::cout << "name,ort,betrag,datum\n";
    for (int64_t i = 0; i < count; ++i) {
        const bench::TPaymentRow row = bench::PaymentRow(i);
        std::cout << row.Name << ',' << row.Ort << ',' << row.Betrag << ',' << row.Datum << '\n';
    }
}

void Count(const TTablePath& path, const std::string& expression) {
    dbf::TTable table;
    bench::UseTable(table, path.Folder, path.Name, false);
    table.Open();
    table.SetFilter(expression);
    table.SetFiltered(true);
    int64_t records = 0;
    for (table.First(); !table.Eof(); table.Next()) ++records;
    std::cout << records << " records\n";
}

void WalkCsv(int64_t count) {
    std::cout << "name,city,amount,active,since\n";
    for (int64_t i = 0; i < count; ++i) {
        const bench::TWalkRow row = bench::WalkRow(i);
        std::cout << row.Name << ',' << row.City << ',' << row.Amount << ',' << (row.Active ? 'T' : 'F') << ','
                  << row.Since << '\n';
    }
}

void IndexBuild(const TTablePath& path, const std::string& key, const std::string& name) {
    dbf::TTable table;
    bench::UseTable(table, path.Folder, path.Name, true);
    table.Open();
    table.AddIndex(name, key, 0);
    table.Close();
    std::cout << name << " on " << key << " built\n";
}

void LookupKeys(int64_t records, int64_t count) {
    for (const std::string& key : bench::LookupKeys(records, count)) std::cout << key << '\n';
}

// The searches alone are timed inside, beside the whole process that the
// comparison times from outside, so start-up and the key file do not blur
// the time per key.
void Lookup(const TTablePath& path, const std::string& keyFile, const std::string& index, bool exclusive) {
    std::ifstream in(keyFile);
    std::vector<ds::TVariant> keys;
    for (std::string line; std::getline(in, line);) keys.emplace_back(line);
    dbf::TTable table;
    bench::UseTable(table, path.Folder, path.Name, exclusive);
    table.Open();
    if (index.ends_with(".ndx")) table.OpenIndexFile(std::filesystem::absolute(index).string());
    table.SetIndexName(index.ends_with(".ndx") ? std::filesystem::absolute(index).string() : index);
    ds::TField& amount = *table.FindField("AMOUNT");
    int64_t found = 0, sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const ds::TVariant& key : keys) {
        if (!table.SearchKey(key, dbf::stEqual)) continue;
        sum += amount.AsInteger();
        ++found;
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    std::cout << keys.size() << " keys, " << found << " found, AMOUNT sum " << sum << ", "
              << static_cast<int64_t>(took.count() / static_cast<double>(keys.size())) << " ns per key\n";
}

void AppendIndexed(const TTablePath& path, int64_t count, int tags) {
    if (tags != 0 && tags != 2) throw std::runtime_error("the tags are 0 or 2");
    bench::CreateWalkTable(path.Folder, path.Name);
    dbf::TTable table;
    bench::UseTable(table, path.Folder, path.Name, true);
    table.Open();
    if (tags == 2) {
        table.AddIndex("BYNAME", "NAME", 0);
        table.AddIndex("BYAMOUNT", "AMOUNT", 0);
    }
    bench::AppendWalkRecords(table, 0, count);
    table.Close();
    std::cout << count << " records appended with " << tags << " tags\n";
}

void WalkIndex(const TTablePath& path, const std::string& index) {
    dbf::TTable table;
    bench::UseTable(table, path.Folder, path.Name, true);
    table.Open();
    table.SetIndexName(index);
    ds::TField& amount = *table.FindField("AMOUNT");
    int64_t records = 0, sum = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        sum += amount.AsInteger();
        ++records;
    }
    std::cout << records << " records, AMOUNT sum " << sum << "\n";
}

int Usage() {
    std::cerr << "usage: quarzel_compare walk FILE shared|exclusive\n"
                 "       quarzel_compare append FILE N shared|batch|exclusive\n"
                 "       quarzel_compare memo-write FILE N BYTES dbase4|foxpro\n"
                 "       quarzel_compare memo-read FILE\n"
                 "       quarzel_compare payments FILE N\n"
                 "       quarzel_compare payments-csv N\n"
                 "       quarzel_compare count FILE [EXPR]\n"
                 "       quarzel_compare walk-csv N\n"
                 "       quarzel_compare index-build FILE KEY [NAME]\n"
                 "       quarzel_compare lookup-keys N COUNT\n"
                 "       quarzel_compare lookup FILE KEYS INDEX shared|exclusive\n"
                 "       quarzel_compare walk-index FILE INDEX\n"
                 "       quarzel_compare append-indexed FILE N 0|2\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    if (command == "payments-csv" && argc == 3) {
        PaymentsCsv(std::stoll(argv[2]));
        return 0;
    }
    if (command == "walk-csv" && argc == 3) {
        WalkCsv(std::stoll(argv[2]));
        return 0;
    }
    if (command == "lookup-keys" && argc == 4) {
        LookupKeys(std::stoll(argv[2]), std::stoll(argv[3]));
        return 0;
    }
    const TTablePath path = SplitPath(argv[2]);
    try {
        if (command == "walk" && argc == 4) Walk(path, IsExclusive(argv[3]));
        else if (command == "append" && argc == 5) Append(path, std::stoll(argv[3]), argv[4]);
        else if (command == "memo-write" && argc == 6) MemoWrite(path, std::stoll(argv[3]), std::stoi(argv[4]), argv[5]);
        else if (command == "memo-read" && argc == 3) MemoRead(path);
        else if (command == "payments" && argc == 4) Payments(path, std::stoll(argv[3]));
        else if (command == "count" && (argc == 3 || argc == 4)) Count(path, argc == 4 ? argv[3] : "");
        else if (command == "index-build" && (argc == 4 || argc == 5)) IndexBuild(path, argv[3], argc == 5 ? argv[4] : "BYKEY");
        else if (command == "walk-index" && argc == 4) WalkIndex(path, argv[3]);
        else if (command == "lookup" && argc == 6) Lookup(path, argv[3], argv[4], IsExclusive(argv[5]));
        else if (command == "append-indexed" && argc == 5) AppendIndexed(path, std::stoll(argv[3]), std::stoi(argv[4]));
        else return Usage();
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
