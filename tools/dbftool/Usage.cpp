/*
 * Holds dbftool's help text and hands it out as one shared string. main prints it to standard
 * output, with exit status 0, when ParseCommandLine returns no request, and to standard error
 * after the "dbftool: reason" line, with status 2, when a TUsageError is caught. Its sections
 * describe the commands, the forms values take, dBASE expressions, index keys, --codepage, how the
 * production and single index files are kept, the access each command opens the table with, and
 * the exit statuses 0, 1 and 2. Those statuses are main's return of 0, kFailed and kUsage. The
 * Keys section's YYYY-MM-DD form for a DTOS(date) index is the rewrite that KeyOf in KeyOrder.cpp
 * makes to YYYYMMDD.
 */
#include "Usage.h"

namespace dbftool {

// The result is a const reference to a function-local static. The string is built once, on the
// first call, and every later call and caller gets that same object. The reference stays valid
// until the program ends, so callers can stream it directly without copying.
const std::string& UsageText() {
    // A raw string literal keeps the line breaks, double quotes and backslash-free examples
    // exactly as printed, so no escaping is needed. The text starts right after the opening
    // parenthesis, so the first line printed is "Usage:". It ends with a line break before the
    // closing delimiter, so the output ends on a full line. Any edit must keep the sequence of a
    // closing parenthesis followed by a double quote out of the body, since that ends the literal
    // early.
    static const std::string text =
        R"(Usage: dbftool COMMAND TABLE [ARGUMENTS]

Commands:
  info TABLE [--ndx FILE]...
      One JSON object: the table's header facts, its fields and its indexes
      (as index list prints them).
  dump TABLE [--deleted] [--filter EXPR [--ignore-case] [--no-partial]]
      One JSON object per record, in walk order (JSON Lines): "_recno", then
      each field by its name. Deleted records are left out; with --deleted they
      are included and every object carries "_deleted" after "_recno". With
      --filter only the records for which the dBASE expression EXPR is true
      (see Expressions).
  dump TABLE --index NAME [--from KEY] [--to KEY] [--deleted] [--filter ...]
      The same in the key order of the index NAME: a tag of the production
      index, or a single index file FILE.ndx (a path from the working
      folder), opened for the command. With --from only the records whose
      key is not below KEY, with --to only those whose key is not above KEY.
      Keys are typed as the index's keys are (see Keys).
  seek TABLE NAME KEY [--nearest]
      The records whose key in the index NAME (as for dump --index) equals
      KEY, in key order, as dump prints them; none when no key equals it.
      With --nearest the records from the first key at or after KEY to the
      end of the index.
  eval TABLE EXPR [--ignore-case] [--no-partial] [--raw]
      The value of the dBASE expression EXPR for every record in walk order,
      one JSON object per line: {"_recno":1,"type":"string","value":"MEIER"}.
      The type is integer, largeint, float, boolean, string or datetime; a
      date-time is "YYYY-MM-DD", or "YYYY-MM-DDTHH:MM:SS" with a time of day.
  create TABLE --level 3|4|7|25 [--lang ID] NAME:TYPE[:SIZE[:DECIMALS]]...
      Creates the table (and its memo file), replacing a file of that name.
      Level 3 is dBASE III, 4 dBASE IV, 7 dBASE 7, 25 FoxPro. TYPE is the
      native type letter of the format (C, N, F, L, D, M, ...); a size or
      decimals left out take the engine's default. ID is the language driver
      id, in decimal or with 0x in hexadecimal; 0 or none takes the default.
      A FoxPro table is a Visual FoxPro table when a field has a type only
      Visual FoxPro knows (I, B, T, Y, ...), else a FoxPro 2 table; its memo
      fields take that form's width (4 or 10), whatever size is given.
  append TABLE [FILE] [--plain-forms]
  append TABLE --csv FILE [--plain-forms]
      Appends one record per line of FILE (standard input without FILE or with
      "-"). Each line is one JSON object whose keys are field names in any
      case and whose values take the forms dump prints; "_recno" and
      "_comment" are ignored, and a line holding only "_comment" appends
      nothing. With --csv, FILE is a CSV file in UTF-8: a header row of field
      names in any case, then one record per row; comma or semicolon as the
      header row uses, values quoted with '"' where they hold a separator, a
      quote or a line break; logical fields take wahr/falsch, ja/nein, x,
      1/0 or true/false; an empty cell leaves the field blank.
      A line that fails stops the command: its line number and the reason are
      printed, nothing of that line is written, and the lines before it stay.
      Input from a file is appended in batches of up to 1,000 records, each
      under one hold of the table's header lock.
  update TABLE RECNO JSON [--plain-forms]
      Sets the fields named in the JSON object in record RECNO.
  delete TABLE RECNO...
      Marks the records deleted.
  recall TABLE RECNO...
      Takes the deletion mark off the records.
  pack TABLE
      Removes the deleted records for good. Needs exclusive access.
  zap TABLE
      Removes every record. Needs exclusive access.
  index list TABLE [--ndx FILE]...
      One JSON object per index (JSON Lines): the tags of the production
      index, then each single index file given, e.g. {"file":"t.mdx",
      "tag":"BYNAME","expression":"NAME","keyType":"character","unique":false,
      "distinct":false,"descending":false}. keyType is character, numeric or
      date; a single index file has "tag":null.
  index create TABLE TAG EXPR [--unique|--distinct] [--descending]
  index create TABLE --ndx FILE EXPR [--unique|--distinct] [--descending]
      Makes the tag TAG of the production index (and the index file, when the
      table has none) or, with --ndx, the single index file FILE, keyed by
      the dBASE expression EXPR (see Expressions) and filled from every
      record. With --unique only the first record of each key is indexed;
      with --distinct a second record of a key is refused, so the command
      fails on a table that has one, and so do later changes that would make
      one. A tag or file of that name is not replaced. TAG has 1 to 10
      letters, digits or _, a letter first; a FoxPro table takes single
      index files only. Needs exclusive access.
  index drop TABLE TAG
      Removes the tag from the production index; with its last tag the index
      file goes. Needs exclusive access.
  index check TABLE [TAG] [--ndx FILE]...
      Checks every tag (or only TAG) and each single index file given against
      the records: "NAME: ok, N entries" for a sound index, else one line
      "NAME: PROBLEM" per problem found, and the command fails.
  reindex TABLE [--ndx FILE]...
      Rebuilds every index of the table, and each single index file given,
      from the records. Needs exclusive access.

Values: character fields are strings, numeric fields numbers, logical fields
true or false, dates "YYYY-MM-DD", timestamps "YYYY-MM-DDTHH:MM:SS.mmm", memo
fields their text, binary fields hexadecimal strings; an empty field is null.
Text is UTF-8. A character that the table's code page cannot hold fails the
line (or the update) with a message naming it; with --plain-forms, typographic
quotes and dashes, the ellipsis and the euro sign that it cannot hold are
stored as ", ', -, ... and EUR instead. RECNO is a physical record number, 1
for the first record.

Expressions: dBASE expressions over the table's fields, as filters and index
keys use them: fields by name, 'text' or "text", numbers, + - * / on numbers
and + on text, = <> < > <= >=, NOT, AND, OR, brackets, and the functions
UPPER, LOWER, SUBSTR(text, start, count), STR(number[, width[, decimals]])
and DTOS(date); besides them the dBASE words TRIM, RTRIM, LTRIM, LEFT, RIGHT,
IIF, VAL, CTOD, DTOC, DATE(), YEAR, MONTH, DAY, RECNO(), DELETED(), $ (text
contained in text), .AND. .OR. .NOT. .T. .F., a leading minus, and dates
compared or moved by a number of days. Memo fields cannot be used. As a
filter reads them (dump --filter, and eval by default), character fields are
trimmed of trailing blanks, text compares case-sensitively, and "=" on text
takes the pattern 'abc*' (starts with), '*abc' (ends with) or '*abc*'
(contains); --ignore-case compares text ignoring case, --no-partial makes "="
compare whole values.
eval --raw evaluates as an index key is built: character fields as stored,
blanks included, case ignored, no patterns. An expression that does not
compile fails the command with the engine's message; when the message names
a word of the expression, the expression follows with a ^ under that word and
its position (1 for the first character). A dump filter must give a boolean.

Keys: a character index takes text, which is compared blank-padded to the
index's key length, so KEY "A" stands for "A" but not for "AB", and a text
longer than the key length is refused. A numeric index takes a number (-1.5,
0, 42). A date index takes a date as YYYY-MM-DD; an index over DTOS(DATE),
the way dates are indexed, takes YYYY-MM-DD or YYYYMMDD. A key of another
kind, and --from above --to, fail the command with the engine's message.

--codepage N, with any command: the code page (437, 850, 866, 1251, 1253,
...) of the text of a table whose header names none (language byte 0);
without it such text is taken as text of the system's ANSI code page. The
table's bytes are not changed by it.

Indexes: the production index (TABLE with .mdx) opens with the table, and
every command that changes records keeps its tags current. Single index
files (.ndx) are not recorded in the table: a command opens one only when
given as --ndx FILE (a path from the working folder), so the records changed
without it leave it stale until reindex rebuilds it.

info, dump, eval, index list and index check open the table read-only; the
other commands open it shared, so they work beside other programs that have
it open.

Exit status: 0 on success, 1 when the command fails (the reason on standard
error), 2 for a command line that is not understood (with this text).
)";
    // Returns the static object itself. Each of main's two printing paths writes these same bytes,
    // whether to standard output or to standard error.
    return text;
}

}  // namespace dbftool
