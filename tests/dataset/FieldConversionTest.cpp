/*
 * Tests how each field kind converts between text, numbers, dates, variants and raw stored data.
 * Most tests use the FieldKinds fixture, which opens an in-memory dataset with one field per kind
 * and appends one record, so every write lands on a record in insert state. The tests check what
 * each setter and getter yields, the exact message of each refused conversion, and that a refused
 * value leaves the field as it was. Two standalone tests build their own datasets to cover
 * dataset-level text storage and calculated fields.
 */
#include "TestHelpers.h"

#include "dataset/DatabaseError.h"
#include "dataset/DateTimeUtils.h"
#include "dataset/FieldFactory.h"
#include "dataset/FormatSettings.h"

#include <gtest/gtest.h>

namespace dstest {
namespace {

// A dataset with one field of every kind, holding one new record in insert state.
class FieldKinds : public ::testing::Test {
protected:
    // The declared sizes matter below: S holds 10 characters and BY 4 bytes, which the truncation
    // and padding cases rely on. Append runs after Open, giving each test one record in insert
    // state to write into.
    FieldKinds()
        : dataSet({{"S", ds::ftString, 10}, {"I", ds::ftInteger}, {"SI", ds::ftSmallint}, {"W", ds::ftWord},
                   {"L", ds::ftLargeint}, {"B", ds::ftBoolean}, {"F", ds::ftFloat}, {"C", ds::ftCurrency},
                   {"BCD", ds::ftBCD}, {"D", ds::ftDate}, {"T", ds::ftTime}, {"DT", ds::ftDateTime},
                   {"M", ds::ftMemo}, {"BY", ds::ftBytes, 4}, {"AI", ds::ftAutoInc}}) {
        dataSet.Open();
        dataSet.Append();
    }
    // FormatSettings returns shared state that TextFollowsTheFormatSettings changes to a comma
    // separator and a dotted date format; restoring the defaults here keeps later tests from
    // parsing with those settings.
    ~FieldKinds() override { ds::FormatSettings() = ds::TFormatSettings(); }

    // FieldByName throws on an unknown name, as the lookup test in NavigationTest shows, so a
    // mistyped name fails the test instead of giving null.
    ds::TField& F(const char* name) { return dataSet.FieldByName(name); }

    TMemoryDataSet dataSet;
};

TEST_F(FieldKinds, EachKindHasItsDataTypeAndStartsNull) {
    // Pairs each field name with the type the fixture declared for it.
    const std::pair<const char*, ds::TFieldType> kinds[] = {
        {"S", ds::ftString}, {"I", ds::ftInteger}, {"SI", ds::ftSmallint}, {"W", ds::ftWord},
        {"L", ds::ftLargeint}, {"B", ds::ftBoolean}, {"F", ds::ftFloat}, {"C", ds::ftCurrency},
        {"BCD", ds::ftBCD}, {"D", ds::ftDate}, {"T", ds::ftTime}, {"DT", ds::ftDateTime},
        {"M", ds::ftMemo}, {"BY", ds::ftBytes}, {"AI", ds::ftAutoInc}};
    for (const auto& [name, type] : kinds) {
        EXPECT_EQ(F(name).DataType(), type) << name;
        EXPECT_TRUE(F(name).IsNull()) << name;
        EXPECT_TRUE(F(name).Value().IsNull()) << name;
    }
    // A null field still answers typed reads with empty or zero values instead of throwing.
    EXPECT_EQ(F("S").AsString(), "");
    EXPECT_EQ(F("I").AsInteger(), 0);
    EXPECT_FALSE(F("B").AsBoolean());
    EXPECT_EQ(F("B").AsString(), "");
    EXPECT_EQ(F("F").AsFloat(), 0.0);
    EXPECT_EQ(F("M").AsString(), "");
    // An empty memo displays (Memo); once text is stored the display turns to (MEMO), as
    // TextRoundTripsPerKind expects.
    EXPECT_EQ(F("M").DisplayText(), "(Memo)");
}

// One row of the round-trip table: the text given to SetAsString, then the expected AsString and
// DisplayText.
struct TextCase {
    const char* Field;
    const char* Written;
    const char* AsString;
    const char* DisplayText;
};

TEST_F(FieldKinds, TextRoundTripsPerKind) {
    // Text longer than the 10-character S field is cut ("twelve chars" keeps "twelve cha").
    // Booleans accept case-insensitive prefixes such as t, FA and tRU and read back in full.
    // Currency displays two decimals (2.50) while AsString keeps 2.5. A date-time written without
    // a time reads back without one.
    const TextCase cases[] = {
        {"S", "Tb 1", "Tb 1", "Tb 1"},
        {"S", "twelve chars", "twelve cha", "twelve cha"},
        {"I", "-42", "-42", "-42"},
        {"SI", "32767", "32767", "32767"},
        {"W", "65535", "65535", "65535"},
        {"L", "9000000000", "9000000000", "9000000000"},
        {"B", "t", "True", "True"},
        {"B", "FA", "False", "False"},
        {"B", "tRU", "True", "True"},
        {"F", "3.25", "3.25", "3.25"},
        {"F", "0.1", "0.1", "0.1"},
        {"C", "2.5", "2.5", "2.50"},
        {"BCD", "0.1", "0.1", "0.1"},
        {"D", "2024-03-05", "2024-03-05", "2024-03-05"},
        {"T", "13:45:10", "13:45:10", "13:45:10"},
        {"DT", "2024-03-05 06:07:08", "2024-03-05 06:07:08", "2024-03-05 06:07:08"},
        {"DT", "1899-12-30", "1899-12-30", "1899-12-30"},
        {"M", "a memo text", "a memo text", "(MEMO)"},
    };
    // The cases run in order on the same record, so a later write to a field replaces the earlier
    // one.
    for (const TextCase& c : cases) {
        F(c.Field).SetAsString(c.Written);
        EXPECT_EQ(F(c.Field).AsString(), c.AsString) << c.Field << " " << c.Written;
        EXPECT_EQ(F(c.Field).DisplayText(), c.DisplayText) << c.Field << " " << c.Written;
        EXPECT_FALSE(F(c.Field).IsNull()) << c.Field;
    }
}

TEST_F(FieldKinds, EmptyTextClearsNonTextKinds) {
    for (const char* name : {"I", "B", "F", "D", "DT"}) {
        // Each field first gets a valid non-empty value (True for B, a date for both D and DT
        // since both start with D, 1 otherwise), so the empty write has something to clear.
        F(name).SetAsString(name[0] == 'B' ? "True" : name[0] == 'D' ? "2020-01-01" : "1");
        F(name).SetAsString("");
        EXPECT_TRUE(F(name).IsNull()) << name;
    }
}

TEST_F(FieldKinds, InvalidTextRaisesTheConversionMessage) {
    struct Case {
        const char* Field;
        const char* Written;
        const char* Message;
    };
    // Most messages double the quotes around the text, while the boolean message uses single
    // quotes and names the field. A leading space (" 7") or trailing space ("False ") is refused,
    // and an oversized large integer gives the integer message, not a range message.
    const Case table[] = {
        {"I", "12a", "''12a'' is not a valid integer value"},
        {"I", " 7", "'' 7'' is not a valid integer value"},
        {"L", "99999999999999999999", "''99999999999999999999'' is not a valid integer value"},
        {"B", "yes", "'yes' is not a valid boolean value for field 'B'"},
        {"B", "False ", "'False ' is not a valid boolean value for field 'B'"},
        {"F", "1,5", "''1,5'' is not a valid floating point value"},
        {"D", "2023-02-29", "''2023-02-29'' is not a valid date"},
        {"T", "25:00", "''25:00'' is not a valid time"},
        {"DT", "soon", "''soon'' is not a valid date and time"},
    };
    for (const Case& c : table) {
        // Clearing first means the IsNull check afterwards proves the refused write stored
        // nothing.
        F(c.Field).SetAsString("");
        EXPECT_EQ(MessageOf([&] { F(c.Field).SetAsString(c.Written); }), c.Message) << c.Field;
        EXPECT_TRUE(F(c.Field).IsNull()) << "a refused text stores nothing: " << c.Field;
    }
}

TEST_F(FieldKinds, StringFieldReadsNumbersOnlyWhenItHoldsThem) {
    F("S").SetAsString("3");
    EXPECT_EQ(F("S").AsInteger(), 3);
    F("S").SetAsString("-17");
    EXPECT_EQ(F("S").AsLargeInt(), -17);
    F("S").SetAsString("");
    // An empty string is not read as zero: AsInteger parses the text and refuses it.
    EXPECT_EQ(MessageOf([&] { F("S").AsInteger(); }), "'''' is not a valid integer value");
    F("S").SetAsString("3.5");
    EXPECT_EQ(F("S").AsFloat(), 3.5);
    // 3.5 parses as a float but not as an integer; reading does no rounding, unlike SetAsFloat
    // into an integer field.
    EXPECT_EQ(MessageOf([&] { F("S").AsInteger(); }), "''3.5'' is not a valid integer value");
    // A boolean written to a string field is stored as T, which AsBoolean reads back as true.
    F("S").SetAsBoolean(true);
    EXPECT_EQ(F("S").AsString(), "T");
    EXPECT_TRUE(F("S").AsBoolean());
}

TEST_F(FieldKinds, RangeAndAccessErrors) {
    // Smallint, Word and Integer each check the range of their kind, and the message quotes the
    // bounds.
    EXPECT_EQ(MessageOf([&] { F("SI").SetAsInteger(40000); }),
              "40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767");
    EXPECT_EQ(MessageOf([&] { F("W").SetAsInteger(-1); }),
              "-1 is not a valid value for field 'W'. The allowed range is 0 to 65535");
    EXPECT_EQ(MessageOf([&] { F("I").SetAsLargeInt(int64_t{1} << 40); }),
              "1099511627776 is not a valid value for field 'I'. The allowed range is -2147483648 to 2147483647");
    EXPECT_EQ(MessageOf([&] { F("I").AsBoolean(); }), "Cannot access field 'I' as type Boolean");
    EXPECT_EQ(MessageOf([&] { F("B").AsInteger(); }), "Cannot access field 'B' as type Integer");
    EXPECT_EQ(MessageOf([&] { F("M").AsDateTime(); }), "Cannot access field 'M' as type DateTime");
}

TEST_F(FieldKinds, NumericConversionsBetweenKinds) {
    // SetAsFloat on an integer field rounds, so 2.6 becomes 3.
    F("I").SetAsFloat(2.6);
    EXPECT_EQ(F("I").AsInteger(), 3);
    F("F").SetAsInteger(7);
    EXPECT_EQ(F("F").AsString(), "7");
    // 2.5e9 is beyond the 32-bit range, so AsInteger fails with the Integer range message, yet
    // AsLargeInt reads it in full.
    F("F").SetAsFloat(2.5e9);
    EXPECT_EQ(MessageOf([&] { F("F").AsInteger(); }),
              "2500000000 is not a valid value for field 'F'. The allowed range is -2147483648 to 2147483647");
    EXPECT_EQ(F("F").AsLargeInt(), 2500000000);
    // The BCD field stores 12.3456 as a scaled 64-bit integer, so GetData yields 12.3456 × 10000 =
    // 123456.
    F("BCD").SetAsFloat(12.3456);
    EXPECT_DOUBLE_EQ(F("BCD").AsCurrency(), 12.3456);
    int64_t scaled = 0;
    ASSERT_TRUE(F("BCD").GetData(&scaled));
    EXPECT_EQ(scaled, 123456);
}

TEST_F(FieldKinds, DatesTravelAsDayNumbersAndTimesAsMilliseconds) {
    const ds::TDateTime date = *ds::TryEncodeDate(2024, 3, 5);
    // The 0.75 fraction is a time of day. The date field drops it, so AsDateTime returns the bare
    // date.
    F("D").SetAsDateTime(date + 0.75);
    int32_t dayNumber = 0;
    ASSERT_TRUE(F("D").GetData(&dayNumber));
    EXPECT_EQ(dayNumber, 738950);  // 5 March 2024 counted from 1 January 0001 = day 1
    EXPECT_EQ(F("D").AsDateTime(), date);
    // The time field keeps only the fraction: 0.5 of a day is 12 × 3,600,000 = 43,200,000
    // milliseconds.
    F("T").SetAsDateTime(date + 0.5);
    int32_t milliseconds = 0;
    ASSERT_TRUE(F("T").GetData(&milliseconds));
    EXPECT_EQ(milliseconds, 43200000);
    F("DT").SetAsDateTime(date + 0.5);
    EXPECT_EQ(F("DT").Value(), ds::TVariant::DateTime(date + 0.5));
    // DateDelta is the day number that variant date 0 maps to, which ties the two scales together.
    EXPECT_EQ(ds::DateTimeToDayNumber(0), ds::DateDelta);
}

TEST_F(FieldKinds, TextFollowsTheFormatSettings) {
    ds::FormatSettings().DecimalSeparator = ',';
    ds::FormatSettings().ShortDateFormat = "dd.mm.yyyy";
    F("F").SetAsString("1,5");
    EXPECT_EQ(F("F").AsFloat(), 1.5);
    EXPECT_EQ(F("F").AsString(), "1,5");
    // With a comma separator the dot form is refused, so parsing follows the settings strictly
    // rather than accepting both forms.
    EXPECT_EQ(MessageOf([&] { F("F").SetAsString("1.5"); }), "''1.5'' is not a valid floating point value");
    F("D").SetAsString("05.03.2024");
    EXPECT_EQ(F("D").AsDateTime(), *ds::TryEncodeDate(2024, 3, 5));
    EXPECT_EQ(F("D").AsString(), "05.03.2024");
}

TEST_F(FieldKinds, ValueRoundTripsThroughTheVariant) {
    // The date-time case goes through TVariant::DateTime so it compares as a date rather than as a
    // plain float.
    const std::pair<const char*, ds::TVariant> cases[] = {
        {"S", "text"}, {"I", 12}, {"L", int64_t{1} << 40}, {"B", true}, {"F", 0.5},
        {"DT", ds::TVariant::DateTime(45000.25)}, {"M", "memo"},
    };
    for (const auto& [name, value] : cases) {
        F(name).SetValue(value);
        EXPECT_EQ(F(name).Value(), value) << name;
        F(name).SetValue(ds::TVariant::Null());
        // The check accepts either a null Value or a blob field, so M need not read back null
        // after a null write.
        EXPECT_TRUE(F(name).Value().IsNull() || F(name).IsBlob()) << name;
    }
}

TEST_F(FieldKinds, BytesArePaddedAndShownAsAPlaceholder) {
    // Only two bytes are written to the four-byte field; the rest are zero bytes, which AsString
    // returns too.
    F("BY").SetAsString("ab");
    EXPECT_EQ(F("BY").AsString(), std::string("ab\0\0", 4));
    EXPECT_EQ(F("BY").DisplayText(), "(Bytes)");
}

TEST_F(FieldKinds, ReadOnlyFieldRefusesWrites) {
    // The same refusal message applies to a plain field and to a blob.
    F("AI").SetReadOnly(true);
    EXPECT_EQ(MessageOf([&] { F("AI").SetAsInteger(1); }), "Field 'AI' cannot be modified");
    F("M").SetReadOnly(true);
    EXPECT_EQ(MessageOf([&] { F("M").SetAsString("x"); }), "Field 'M' cannot be modified");
    EXPECT_FALSE(F("AI").CanModify());
    EXPECT_TRUE(F("I").CanModify());
}

TEST_F(FieldKinds, OnValidateSeesTheNewValueAndCanRefuseIt) {
    std::string seen;
    // OnValidate sees the new value through the field already. Throwing from it rejects the write
    // and leaves "good" in place, and OnChange runs only for the accepted write, so changes stays
    // 1.
    F("S").OnValidate = [&](ds::TField& field) {
        seen = field.AsString();
        if (seen == "bad") throw ds::EDatabaseError("refused");
    };
    int changes = 0;
    F("S").OnChange = [&](ds::TField&) { ++changes; };
    F("S").SetAsString("good");
    EXPECT_EQ(seen, "good");
    EXPECT_EQ(MessageOf([&] { F("S").SetAsString("bad"); }), "refused");
    EXPECT_EQ(F("S").AsString(), "good");
    EXPECT_EQ(changes, 1);
}

TEST(TextFields, TransliterationAndAnsiNarrowingRouteThroughTheDataset) {
    TMemoryDataSet dataSet({{"S", ds::ftString, 5}, {"M", ds::ftMemo}});
    // StorageUpperCase stores text uppercased. With transliteration on, reads return it as
    // written, cut to the field's five characters. Turning transliteration off shows the stored
    // form.
    dataSet.StorageUpperCase = true;
    dataSet.Latin1Ansi = true;
    dataSet.Open();
    dataSet.Append();
    // Five ANSI characters, seven UTF-8 bytes: the field holds them all.
    dataSet.FieldByName("S").SetAsString("größe");
    EXPECT_EQ(dataSet.FieldByName("S").AsString(), "größe");
    dataSet.FieldByName("S").SetAsString("abcdefg");
    dataSet.FieldByName("M").SetAsString("Maß");
    dataSet.Post();
    // StoredText(1, 0) gives the stored text of record 1, column 0.
    EXPECT_EQ(dataSet.StoredText(1, 0), "ABCDE");
    EXPECT_EQ(dataSet.FieldByName("S").AsString(), "abcde");
    EXPECT_EQ(dataSet.FieldByName("M").AsString(), "Maß");
    dataSet.FieldByName("S").SetTransliterate(false);
    EXPECT_EQ(dataSet.FieldByName("S").AsString(), "ABCDE");
}

TEST(CalculatedFields, OnCalcFieldsFillsThemForEveryFetchedRecord) {
    TMemoryDataSet dataSet({{"ID", ds::ftInteger}});
    // Adding fields by hand makes them the dataset's own, so unlike the fields created on Open
    // they stay after Close.
    auto doubled = ds::CreateFieldOfType(ds::ftInteger, 0);
    doubled->SetFieldName("DOUBLED");
    doubled->SetFieldKind(ds::fkCalculated);
    auto id = ds::CreateFieldOfType(ds::ftInteger, 0);
    id->SetFieldName("ID");
    dataSet.Fields().Add(std::move(id));
    dataSet.Fields().Add(std::move(doubled));
    // The handler runs for each fetched record and again after ID changes in edit state, filling
    // DOUBLED from ID.
    dataSet.OnCalcFields = [](ds::TDataSet& d) {
        d.FieldByName("DOUBLED").SetAsInteger(2 * d.FieldByName("ID").AsInteger());
    };
    for (int i = 1; i <= 3; ++i) dataSet.AddRow({i});
    dataSet.Open();
    std::vector<int> values;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) values.push_back(dataSet.FieldByName("DOUBLED").AsInteger());
    EXPECT_EQ(values, (std::vector<int>{2, 4, 6}));
    // A calculated field has no stored column, so FieldNo is -1.
    EXPECT_EQ(dataSet.FieldByName("DOUBLED").FieldNo(), -1);
    dataSet.Edit();
    // Changing ID in edit state reruns the calculation at once: 10 gives 20.
    dataSet.FieldByName("ID").SetAsInteger(10);
    EXPECT_EQ(dataSet.FieldByName("DOUBLED").AsInteger(), 20);
    dataSet.Close();
    EXPECT_EQ(dataSet.FieldCount(), 2) << "fields of the dataset's own survive a close";
}

}  // namespace
}  // namespace dstest
