// The engine's message texts. They are fixed English texts that callers and
// tests compare literally; the %-placeholders are filled with dbf::Format.
#pragma once

namespace dbf::msg {

// Every constant is either fixed text or a printf-style format whose placeholders take their
// arguments in the order they appear, so a caller must pass exactly those values with matching
// types (%d an int, %s a C string, %x and %04X an unsigned number). The texts are kept byte for
// byte, with no translation.
inline constexpr const char* InvalidDbfFile = "Invalid DBF file.";
// The one placeholder is the rejected count; the bounds 1 and 4095 are part of the text and are
// not filled in.
inline constexpr const char* InvalidFieldCount = "Invalid field count: %d (must be between 1 and 4095).";
inline constexpr const char* FileNotFound = "Open: file not found: \"%s\".";
inline constexpr const char* NeedExclusiveAccess = "Exclusive access is required for this operation.";
inline constexpr const char* WriteError = "Error while writing occurred. (Disk full?)";
inline constexpr const char* WriteIndexError = "Error while writing occurred; indexes probably corrupted. (Disk full?)";
// Index files.
inline constexpr const char* InvalidIndexType = "Invalid index type: can only be string or float.";
inline constexpr const char* TooManyIndexes = "Can not create index: too many indexes in file.";
// The CR LF pairs split the message into three lines: the general text, the index name, and the
// record number with its key.
inline constexpr const char* KeyViolation = "Key violation. (Key already present in file).\r\nIndex: %s\r\nRecord=%d Key='%s'.";
inline constexpr const char* IndexDamaged = "Index file \"%s\" is damaged: %s.";
inline constexpr const char* IndexNotFound = "Index \"%s\" not found.";
// Searches and ranges through the selected index.
inline constexpr const char* NoIndexSelected = "%s needs a selected index; the table is in physical order.";
// Takes three values in order: the key text, the index's key length in characters, and the index
// name.
inline constexpr const char* KeyTooLong = "Key \"%s\" is longer than the %d characters of index \"%s\".";
// The first %s is the key as already formatted by the caller, the last the index's key type.
inline constexpr const char* KeyWrongType = "Key %s does not suit index \"%s\", whose keys are %s.";
inline constexpr const char* RangeInverted = "The range of index \"%s\" is empty: its low bound lies above its high bound.";
inline constexpr const char* KeyFieldCount = "Index \"%s\" is built from %d fields; %d values were given.";
// The field type is printed as hexadecimal.
inline constexpr const char* InvalidFieldType = "Cannot create field \"%s\", VCL field type %x not supported by DBF.";
inline constexpr const char* RecordLocked = "Record locked.";
inline constexpr const char* InvalidInteger = "''%s'' is not a valid integer value";
// Takes the character itself, its code point (at least four hex digits) and the code page number.
inline constexpr const char* CharacterNotHeld = "The character \"%s\" (U+%04X) cannot be stored: code page %d has no such character.";
inline constexpr const char* ValueTooWide = "Value %s does not fit into field \"%s\" of width %d.";

// Platform texts for files that cannot be opened or created; the last %s is the system's message.
inline constexpr const char* CannotOpenFile = "Cannot open file \"%s\". %s";
inline constexpr const char* CannotCreateFile = "Cannot create file \"%s\". %s";
inline constexpr const char* MemoNotWritable = "The memo cannot be stored: the memo file is missing or has no block size.";
inline constexpr const char* NeedFileStorage = "This operation needs a table stored in files.";
// The first name is the index file that could not be replaced, the second the file that still
// holds the rewritten copy.
inline constexpr const char* CannotReplaceIndex = "Cannot replace the index file \"%s\"; the rewritten copy is kept as \"%s\".";
inline constexpr const char* CannotReplaceTable = "Cannot replace the table file \"%s\"; the old table is kept.";

// Expressions of index keys and filters.
inline constexpr const char* IndexUnknownField = "Index based on unknown field \"%s\".";
inline constexpr const char* IndexInvalidFieldType = "Field \"%s\" is an invalid field type to base index on.";
// The 100-character limit is fixed text; %d is the length the expression actually produced.
inline constexpr const char* IndexResultTooLong = "Index result for \"%s\" too long, >100 characters (%d).";
inline constexpr const char* ExpressionDivideByZero = "Integer division by zero in expression \"%s\".";

// Filters and expressions evaluated on a table object's current record.
inline constexpr const char* NotBooleanFilter = "Filter expression \"%s\" does not give a boolean value.";
inline constexpr const char* NoCurrentRecord = "There is no current record to evaluate the expression on.";

}  // namespace dbf::msg
