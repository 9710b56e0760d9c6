// Helpers of the index cursor tests: a key table with indexes on it, records
// appended by name and number, walks in both directions through a
// TIndexCursor, and search keys built the way the table object builds them.
#pragma once

#include "IndexTestSupport.h"

#include "dbf/index_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// A record of the key table with this name appended through file (its
// indexes follow), and the name of record recNo changed the same way.
inline void AppendNamed(dbf::TTableFile& file, const std::string& name) {
    auto record = KeyRecord(file, name);
    file.Insert(record.data());
}
inline void RenameRecord(dbf::TTableFile& file, int32_t recNo, const std::string& name) {
    std::vector<uint8_t> record(static_cast<size_t>(file.RecordSize()));
    file.LockRecord(recNo, record.data());
    auto changed = KeyRecord(file, name);
    file.UnlockRecord(recNo, changed.data());
}

class IndexCursorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CreateKeyTable(Table());
        OpenTable(FFile, Table(), dbf::pfExclusiveOpen);
    }
    std::string Table() const { return FFolder.File("keys.dbf"); }

    // Creates the index (name with an extension: a single index, else a tag
    // of the production index) and selects it.
    dbf::TIndexFile& Index(const std::string& name, const std::string& expression, dbf::TIndexOptions options = 0) {
        FFile.OpenIndex(name, expression, options, true);
        return Select(name);
    }
    dbf::TIndexFile& Select(const std::string& name) {
        dbf::TIndexFile* file = FFile.GetIndexByName(name);
        EXPECT_NE(file, nullptr) << name;
        file->SetIndexName(name);
        return *file;
    }

    int32_t Append(const std::string& name, double num = 0, const std::string& born = "        ") {
        auto record = KeyRecord(FFile, name, num, born);
        return FFile.Insert(record.data());
    }
    void Edit(int32_t recNo, const std::string& name, double num = 0) {
        std::vector<uint8_t> record(static_cast<size_t>(FFile.RecordSize()));
        FFile.LockRecord(recNo, record.data());
        const auto changed = KeyRecord(FFile, name, num);
        std::copy(changed.begin() + 1, changed.end(), record.begin() + 1);
        FFile.UnlockRecord(recNo, record.data());
    }

    // The record numbers a walk from First with Next (forward) or from Last
    // with Prev reaches; at most limit steps, so a walk that runs in a circle
    // ends and fails.
    static std::vector<int32_t> Walk(dbf::TVirtualCursor& cursor, bool forward, size_t limit = 100000) {
        std::vector<int32_t> records;
        if (forward) {
            cursor.First();
        } else {
            cursor.Last();
        }
        while (records.size() < limit && (forward ? cursor.Next() : cursor.Prev()))
            records.push_back(cursor.GetPhysicalRecno());
        EXPECT_LT(records.size(), limit) << "the walk does not end";
        EXPECT_EQ(cursor.GetPhysicalRecno(), -1) << "a walk ends on a marker";
        return records;
    }
    static std::vector<int32_t> Reversed(std::vector<int32_t> records) {
        std::reverse(records.begin(), records.end());
        return records;
    }

    // A character search key as the table object builds it.
    static std::vector<uint8_t> TextKey(dbf::TIndexCursor& cursor, const std::string& text) {
        std::vector<uint8_t> key(static_cast<size_t>(cursor.IndexFile().KeyLen()) + 16, 0);
        EXPECT_EQ(cursor.VariantToBuffer(ds::TVariant(text), key.data()), dbf::etString);
        return key;
    }
    static std::vector<uint8_t> NumberKey(dbf::TIndexCursor& cursor, double value) {
        std::vector<uint8_t> key(16, 0);
        EXPECT_EQ(cursor.VariantToBuffer(ds::TVariant(value), key.data()), dbf::etInteger);
        return key;
    }

    // The record numbers of the raw tree's leaf entries in file order.
    static std::vector<int32_t> RawOrder(const std::vector<RawEntry>& entries) {
        std::vector<int32_t> records;
        for (const RawEntry& e : entries) records.push_back(e.RecNo);
        return records;
    }
    std::vector<RawEntry> RawEntries(const std::string& file, int tag, int* depth = nullptr) {
        const auto bytes = FileBytes(FFolder.File(file));
        const bool mdx = file.size() > 4 && file.substr(file.size() - 4) == ".mdx";
        RawTreeReader reader(bytes, mdx, mdx ? MdxTagHeaderAt(bytes, tag) : 0);
        auto entries = reader.Entries();
        if (depth != nullptr) *depth = reader.Depth();
        return entries;
    }

    ScratchFolder FFolder;
    dbf::TTableFile FFile;
};
