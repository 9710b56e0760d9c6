// TIndexCursor: the cursor of the table object while an index is selected.
// It walks, positions and numbers the records in key order of the index
// file's selected tag; every slot is the index file's operation of the same
// name. It owns nothing: the index file must outlive it.
//
// Key conversions for the table object's search and range operations:
// - VariantToBuffer fills buffer (at least KeyLen bytes, and 12 for numeric
//   and date tags) with the search key in the tag's stored form:
//   - numeric tags ("N", "F"): the value as a double (single index) or in
//     decimal form (production index); answers etInteger;
//   - date tags ("D"): the date's Julian day number (a date-time value, or a
//     number taken as a date-time), as a double or in decimal form like
//     numeric keys, which is how both file kinds store date keys; answers
//     etInteger;
//   - character tags: the value's text, cut or blank-padded to KeyLen;
//     dates as YYYYMMDD, the form of DTOS keys; answers etString, and the
//     table object converts the text to the table's code page.
// - CheckUserKey pads a character key shorter than KeyLen (to its
//   terminating zero) with blanks in stringBuf (KeyLen + 1 bytes) and
//   answers stringBuf; other keys are answered as given.
#pragma once

#include "dataset/Variant.h"
#include "dbf/cursor.h"
#include "dbf/expr_words.h"
#include "dbf/index_file.h"

#include <cstdint>

namespace dbf {

class TIndexCursor : public TVirtualCursor {
public:
    explicit TIndexCursor(TIndexFile& indexFile);

    int32_t GetPhysicalRecno() override { return FIndexFile.GetPhysicalRecNo(); }
    int32_t GetSequentialRecno() override { return FIndexFile.GetSequentialRecNo(); }
    int32_t GetSequentialRecordCount() override { return FIndexFile.GetSequentialRecordCount(); }
    void SetPhysicalRecno(int32_t recNo) override { FIndexFile.SetPhysicalRecNo(recNo); }
    void SetSequentialRecno(int32_t recNo) override { FIndexFile.SetSequentialRecNo(recNo); }
    bool Next() override { return FIndexFile.Next(); }
    bool Prev() override { return FIndexFile.Prev(); }
    void First() override { FIndexFile.First(); }
    void Last() override { FIndexFile.Last(); }

    TIndexFile& IndexFile() const { return FIndexFile; }

    TExpressionType VariantToBuffer(const ds::TVariant& key, uint8_t* buffer);
    const uint8_t* CheckUserKey(const uint8_t* key, uint8_t* stringBuf);

private:
    TIndexFile& FIndexFile;
};

}  // namespace dbf
