// The text-table editor's storage: the error and menu tables the game reads,
// one file per table and language of fixed 250-byte records, and the index
// files that list the tables of each kind.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32.h"

// Table kinds.
constexpr int32_t TABLE_KIND_ERROR = 1;
constexpr int32_t TABLE_KIND_MENU = 2;
constexpr int TABLE_LANGUAGES = 6;
// The chooser's line saying where it looked for tables and what it found.
constexpr int TABLES_CHOOSER_WHERE = 1107;
constexpr int TABLE_RECORD = 250;
// A table holds codes 1 … 999; the code after the last moves to the table
// numbered 1000 higher.
constexpr int32_t TABLE_LAST_CODE = 999;
constexpr int32_t TABLE_NUMBER_MAX = 64999;
// The longest text a record holds (the editor's fields take 248).
constexpr int TABLE_TEXT_MAX = 248;

// Open and create modes of TablesOpenLanguageFiles, and the mode that only
// reads (browsing): existing files opened for reading, nothing made.
constexpr int TABLES_OPEN = 3;
constexpr int TABLES_CREATE = 4;
constexpr int TABLES_READ = 5;

extern int32_t TableKind;
extern int32_t TableNumber;
// Slot c holds code c's six texts (slot 0 is scratch).
extern char EntryTable[TABLE_LAST_CODE + 1][TABLE_LANGUAGES][TABLE_RECORD];
extern char EditTexts[TABLE_LANGUAGES][TABLE_RECORD];
extern int32_t NextCode;

// Language suffixes in language order: "ita", "eng", "fra", "ted", "ola", "spa".
extern const char* const TableLanguageSuffix[TABLE_LANGUAGES];
// "err"/"men" and "error.dat"/"menu.dat" of a kind (null for another kind).
const char* TablesStem(int32_t kind);
const char* TablesIndexName(int32_t kind);

// The writing operations answer 1 when every open, write and close of the
// files worked, else 0 with TablesFailure() naming the file and the
// system's reason.
int TablesOpenLanguageFiles(int mode);
int TablesAppendIndex(int32_t kind, int32_t number);
int32_t TablesLoadEntries(int32_t kind);
// New Code's write of code `code` (its slot in EntryTable): the code written,
// which is the next free one when another program took `code` meanwhile
// (said in a box); 0 on failure.
int TablesAppendEntry(int32_t kind, int32_t code);
// Modify Code's write of code `code` (its slot in EntryTable) over the
// texts `before` this editor read: a code another program changed since is
// written over only when the user says so, asked with both texts.
int TablesModifyEntry(int32_t kind, int32_t code, const char (*before)[TABLE_RECORD]);
int TablesWriteAll(int32_t kind, int32_t lastCode);
const std::string& TablesFailure();
// Keeps `file` and the system's reason (err, else errno) as the failure;
// false.
bool TablesNoteFailure(const std::string& file, int err = 0);
// Keeps a failure already worded (file and reason); false.
bool TablesFailureSet(const std::string& text);
// The largest table file the editor reads whole: a thousand codes of the
// largest record a conversion takes, with room to spare.
constexpr uint64_t TABLE_FILE_MAX_BYTES = 128u << 20;
void TablesClearFailure();
void TablesClearEntries();
int32_t TablesNextCode(int32_t code);

struct TableDuplicate {
    int32_t Code;      // 0: none
    int32_t Language;  // 1–6
};
TableDuplicate TablesFindDuplicate(const char (*texts)[TABLE_RECORD]);
TableDuplicate TablesFindDuplicateExcept(const char (*texts)[TABLE_RECORD], int32_t skipCode);

// The kind's index stream kept among the tracked streams: opened for
// reading, or with `create` for update (made when it does not exist); null
// when it cannot be.
FILE* TablesOpenIndex(int32_t kind, bool create);
// Reads the numbers of an index stream from its start, in file order (a
// trailing partial number is ignored).
std::vector<int32_t> TablesReadIndex(FILE* index);
// Closes every stream the editor opened; false when a language file could
// not write what it held (TablesFailure() says which).
bool TablesCloseAll();
// Everything back to the start of the program (tests).
void TablesReset();

// The editor program.
int TablesWinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmdLine, int show);
