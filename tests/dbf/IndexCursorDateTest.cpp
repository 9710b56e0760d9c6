// Date-keyed tags, as other programs write them (this engine refuses to make
// them): the key is the date's Julian day number, a double in a single
// index and in decimal form in a production index. The fixture builds a
// numeric tag over a field holding Julian day numbers and relabels it as a
// date tag over the date field, which is exactly such a file.
#include "IndexCursorTestSupport.h"

#include "dataset/DateTimeUtils.h"
#include "dbf/index_format.h"

#include <chrono>
#include <cstdio>
#include <memory>

using namespace dbf;

namespace {

// Julian day number, counted here from 2000-01-01 = 2451545.
int32_t JulianDay(int year, unsigned month, unsigned day) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    const sys_days epoch{std::chrono::year{2000} / std::chrono::month{1} / std::chrono::day{1}};
    return static_cast<int32_t>((date - epoch).count()) + 2451545;
}

struct Day {
    int Year;
    unsigned Month, Day;
};

class IndexCursorDateTest : public ::testing::Test {
protected:
    std::string Table() const { return FFolder->File("d.dbf"); }

    void CreateDateTable() {
        TFieldDescriptors defs;
        defs.Add("NAME", TFieldType::ftString, 10, false);
        defs.Add("BORN", TFieldType::ftDate, 8, false);
        defs.Add("JUL", TFieldType::ftFloat, 12, false);
        TTableFile file;
        file.SetFileName(Table());
        file.SetMode(pfExclusiveCreate);
        file.SetTableVersion(xBaseIV);
        file.SetFileLangId(0x57);
        file.Open();
        file.FinishCreate(defs, 512);
    }
    static std::vector<uint8_t> DateRecord(TTableFile& file, const Day& d) {
        std::vector<uint8_t> record(static_cast<size_t>(file.RecordSize()), ' ');
        file.InitRecord(record.data());
        char text[40];
        std::snprintf(text, sizeof text, " %-10s%04d%02u%02u%12d", "X", d.Year, d.Month, d.Day,
                      JulianDay(d.Year, d.Month, d.Day));
        std::memcpy(record.data(), text, record.size());
        return record;
    }
    // A tag over JUL relabelled as a date tag over BORN.
    void BuildDateTag(const std::string& index, const std::vector<Day>& days) {
        CreateDateTable();
        {
            TTableFile file;
            OpenTable(file, Table(), pfExclusiveOpen);
            file.OpenIndex(index, "JUL", 0, true);
            for (const Day& d : days) {
                auto record = DateRecord(file, d);
                file.Insert(record.data());
            }
        }
        const bool mdx = index.find('.') == std::string::npos;
        const std::string path = FFolder->File(mdx ? "d.mdx" : index);
        auto bytes = FileBytes(path);
        const size_t header = mdx ? MdxTagHeaderAt(bytes, 0) : 0;
        bytes[header + ixlayout::kHdrKeyType] = 'D';
        std::memset(bytes.data() + header + ixlayout::kHdrKeyDesc, 0, 8);
        std::memcpy(bytes.data() + header + ixlayout::kHdrKeyDesc, "BORN", 4);
        if (mdx) bytes[544 + ixlayout::kTagFlagsOffset4 + 5] = 'D';
        WriteFileBytes(path, bytes);
    }

    std::unique_ptr<ScratchFolder> FFolder;
};

std::vector<int32_t> WalkForward(TIndexCursor& cursor) {
    std::vector<int32_t> records;
    cursor.First();
    while (cursor.Next() && records.size() < 100) records.push_back(cursor.GetPhysicalRecno());
    return records;
}

TEST_F(IndexCursorDateTest, SearchByDateFindsTheRecordAndNewRecordsGetJulianKeys) {
    const std::vector<Day> days{{1996, 8, 13}, {1899, 12, 30}, {2024, 2, 29}, {1970, 1, 1}, {1996, 1, 2}};
    for (const char* index : {"born.ndx", "BYBORN"}) {
        FFolder = std::make_unique<ScratchFolder>();
        BuildDateTag(index, days);
        TTableFile file;
        OpenTable(file, Table(), pfExclusiveOpen);
        if (std::string(index).find('.') != std::string::npos) file.OpenIndex(index, "", 0, false);
        TIndexFile& tag = *file.GetIndexByName(index);
        tag.SetIndexName(index);
        ASSERT_EQ(tag.KeyType(), 'D') << index;
        TIndexCursor cursor(tag);
        std::vector<uint8_t> key(16, 0);
        for (size_t i = 0; i < days.size(); ++i) {
            const Day& d = days[i];
            const auto date = ds::TryEncodeDate(d.Year, static_cast<int>(d.Month), static_cast<int>(d.Day));
            ASSERT_TRUE(date.has_value());
            EXPECT_EQ(cursor.VariantToBuffer(ds::TVariant::DateTime(*date + 0.75), key.data()), etInteger);
            cursor.First();
            EXPECT_TRUE(tag.SearchKey(key.data(), stEqual)) << index << " " << d.Year;
            EXPECT_EQ(cursor.GetPhysicalRecno(), static_cast<int32_t>(i + 1)) << index << " " << d.Year;
        }
        // A record appended through the table takes its key from the date
        // field; it lands in date order and positions by record number.
        auto record = DateRecord(file, {1980, 6, 15});
        const int32_t added = file.Insert(record.data());
        EXPECT_EQ(WalkForward(cursor), (std::vector<int32_t>{2, 4, added, 5, 1, 3})) << index;
        cursor.SetPhysicalRecno(added);
        EXPECT_EQ(cursor.GetPhysicalRecno(), added) << index;
        EXPECT_TRUE(cursor.Prev()) << index;
        EXPECT_EQ(cursor.GetPhysicalRecno(), 4) << index;
    }
}

}  // namespace
