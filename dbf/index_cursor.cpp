/*
 * Turns search keys given as variants into the selected tag's stored byte form, and pads short
 * character keys with blanks. NumberOf and TextOf map each variant alternative to a number or to
 * text; VariantToBuffer chooses between them by the tag's key type.
 */
#include "dbf/index_cursor.h"

#include "dataset/DateTimeUtils.h"
#include "dbf/index_key.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <variant>

namespace dbf {

namespace {

// The value as a number; text that is no number counts as 0.
double NumberOf(const ds::TVariant& value) {
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, std::string>) {
                // strtod reads a leading number, so "12abc" gives 12 and "abc" gives 0.
                return std::strtod(v.c_str(), nullptr);
            } else if constexpr (std::is_same_v<T, ds::TVarDateTime>) {
                return v.Value;
            } else {
                return static_cast<double>(v);
            }
        },
        value.Data());
}

std::string DateText(ds::TDateTime value) {
    const ds::TDateParts parts = ds::DecodeDate(value);
    char text[16];
    // Year, month and day zero-padded to 4, 2 and 2 digits, the form DTOS keys use.
    std::snprintf(text, sizeof text, "%04d%02d%02d", parts.Year % 10000, parts.Month, parts.Day);
    return text;
}

std::string TextOf(const ds::TVariant& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return std::string();
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, ds::TVarDateTime>) {
                return DateText(v.Value);
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "T" : "F";
            } else if constexpr (std::is_same_v<T, double>) {
                char text[40];
                // %.15g writes at most 15 significant digits, so 0.1 gives "0.1" and not its
                // binary rounding noise.
                std::snprintf(text, sizeof text, "%.15g", v);
                return text;
            } else {
                return std::to_string(v);
            }
        },
        value.Data());
}

}  // namespace

TIndexCursor::TIndexCursor(TIndexFile& indexFile) : TVirtualCursor(&indexFile), FIndexFile(indexFile) {}

TExpressionType TIndexCursor::VariantToBuffer(const ds::TVariant& key, uint8_t* buffer) {
    const char keyType = FIndexFile.KeyType();
    if (keyType == 'N' || keyType == 'F' || keyType == 'D') {
        double value = NumberOf(key);
        // Date keys are numbers: the value becomes a date key value, then takes the same path as
        // numeric keys.
        if (keyType == 'D') value = DateKeyValue(value);
        if (FIndexFile.IsProduction()) {
            EncodeDecimalKey(value, buffer);
        } else {
            // A single index stores the raw double, copied in the machine's byte order.
            std::memcpy(buffer, &value, sizeof value);
        }
        return etInteger;
    }
    const std::string text = TextOf(key);
    const size_t keyLen = static_cast<size_t>(FIndexFile.KeyLen());
    // Blanks first, so a short text is padded: with KeyLen 10, "ABC" becomes "ABC" and 7 blanks;
    // no terminating zero is written.
    std::memset(buffer, ' ', keyLen);
    std::memcpy(buffer, text.data(), std::min(text.size(), keyLen));
    return etString;
}

const uint8_t* TIndexCursor::CheckUserKey(const uint8_t* key, uint8_t* stringBuf) {
    if (FIndexFile.KeyType() != 'C') return key;
    const size_t keyLen = static_cast<size_t>(FIndexFile.KeyLen());
    // Bounded by keyLen, so a key without a terminating zero is never read past its end.
    const size_t length = strnlen(reinterpret_cast<const char*>(key), keyLen);
    if (length >= keyLen) return key;
    std::memcpy(stringBuf, key, length);
    std::memset(stringBuf + length, ' ', keyLen - length);
    // stringBuf must therefore hold KeyLen + 1 bytes.
    stringBuf[keyLen] = 0;
    return stringBuf;
}

}  // namespace dbf
