/*
 * Adapts the table's key expression parser to TIndexKeySource, so index tags compute keys through
 * the parser without depending on it. NewParserKeySource is the factory the table hands to the
 * index file. ParseExpression must run before ExtractFromBuffer, because it sizes the blank-filled
 * buffer that string results are copied into.
 */
#include "dbf/index_key_parser.h"

#include "dbf/table_parser.h"

#include <algorithm>
#include <string>

namespace dbf {

namespace {

class TParserKeySource : public TIndexKeySource {
public:
    explicit TParserKeySource(TTableFile& table) : FParser(&table) {}

    void ParseExpression(const std::string& expression) override {
        FParser.ParseExpression(expression);
        // A negative key length from the parser leaves the buffer empty.
        FKey.assign(static_cast<size_t>(std::max(FParser.KeyLength(), 0)), ' ');
    }

    std::string Expression() const override { return FParser.CurrentExpression(); }

    TKeyResultType ResultType() const override { return KeyResultTypeOf(FParser.ResultType()); }

    int ResultLen() const override { return FParser.KeyLength(); }

    const uint8_t* ExtractFromBuffer(const uint8_t* record) override {
        const char* result = FParser.ExtractFromBuffer(record);
        // Non-string results are returned as the parser's own bytes; only strings go through the
        // buffer.
        if (FParser.ResultType() != etString) return reinterpret_cast<const uint8_t*>(result);
        const std::string bytes = TTableParser::StringResultBytes(result, static_cast<int>(FKey.size()));
        // Refilling with blanks pads a result shorter than the key with spaces. The buffer is
        // reused, so the returned pointer holds only until the next call.
        std::fill(FKey.begin(), FKey.end(), ' ');
        std::copy(bytes.begin(), bytes.end(), FKey.begin());
        return reinterpret_cast<const uint8_t*>(FKey.data());
    }

private:
    TIndexKeyParser FParser;
    std::string FKey;
};

}  // namespace

TKeyResultType KeyResultTypeOf(TExpressionType type) {
    switch (type) {
        case etString: return TKeyResultType::String;
        case etInteger: return TKeyResultType::Integer;
        case etLargeInt: return TKeyResultType::LargeInt;
        case etFloat: return TKeyResultType::Float;
        case etDateTime: return TKeyResultType::Date;
        default: return TKeyResultType::Other;
    }
}

std::unique_ptr<TIndexKeySource> NewParserKeySource(TTableFile& table) {
    return std::make_unique<TParserKeySource>(table);
}

}  // namespace dbf
