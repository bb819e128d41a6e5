// The text-table editor's storage: the error and menu tables the game reads,
// one file per table and language of fixed 250-byte records, and the index
// files that list the tables of each kind.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/win32.h"

// Table kinds.
constexpr int32_t TABLE_KIND_ERROR = 1;
constexpr int32_t TABLE_KIND_MENU = 2;
constexpr int TABLE_LANGUAGES = 6;
constexpr int TABLE_RECORD = 250;
// A table holds codes 1 … 999; the code after the last moves to the table
// numbered 1000 higher.
constexpr int32_t TABLE_LAST_CODE = 999;
constexpr int32_t TABLE_NUMBER_MAX = 64999;
// The longest text a record holds (the editor's fields take 248).
constexpr int TABLE_TEXT_MAX = 248;

// Open and create modes of TablesOpenLanguageFiles.
constexpr int TABLES_OPEN = 3;
constexpr int TABLES_CREATE = 4;

extern int32_t TableKind;
extern int32_t TableNumber;
// Slot c holds code c's six texts (slot 0 is scratch).
extern char EntryTable[TABLE_LAST_CODE + 1][TABLE_LANGUAGES][TABLE_RECORD];
extern char EditTexts[TABLE_LANGUAGES][TABLE_RECORD];
extern int32_t NextCode;
extern int32_t CurrentCode;
extern int32_t ShownCode;
extern int32_t DuplicateLanguage;
extern int32_t EditCode;
extern int32_t ModifiedFlag;
extern int32_t ChooserCancelled;

// Language suffixes in language order: "ita", "eng", "fra", "ted", "ola", "spa".
extern const char* const TableLanguageSuffix[TABLE_LANGUAGES];
// "err"/"men" and "error.dat"/"menu.dat" of a kind (null for another kind).
const char* TablesStem(int32_t kind);
const char* TablesIndexName(int32_t kind);

int TablesOpenLanguageFiles(int mode);
void TablesAppendIndex(int32_t kind, int32_t number);
int32_t TablesLoadEntries(int32_t kind);
void TablesAppendEntry(int32_t kind, int32_t code);
void TablesWriteAll(int32_t kind, int32_t lastCode);
void TablesClearEntries();
int32_t TablesNextCode(int32_t code);

struct TableDuplicate {
    int32_t Code;      // 0: none
    int32_t Language;  // 1–6
};
TableDuplicate TablesFindDuplicate(const char (*texts)[TABLE_RECORD]);
TableDuplicate TablesFindDuplicateExcept(const char (*texts)[TABLE_RECORD], int32_t skipCode);

// The kind's index stream, opened for update (created when `create` and it
// does not exist) and kept among the tracked streams; null when it cannot be.
FILE* TablesOpenIndex(int32_t kind, bool create);
// Reads the numbers of an index stream from its start, in file order (a
// trailing partial number is ignored).
std::vector<int32_t> TablesReadIndex(FILE* index);
// Closes every stream the editor opened.
void TablesCloseAll();
// Everything back to the start of the program (tests).
void TablesReset();

// The editor program.
int TablesWinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmdLine, int show);
