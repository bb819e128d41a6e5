// The editor's storage layer. Table files are byte streams: record n of every
// language file lies at (n - 1) * 250, whatever the other files hold, so a
// text never moves to another code.
#include <cstring>
#include <string>

#include "platform/platfile.h"
#include "tables/tables.h"

int32_t TableKind = TABLE_KIND_ERROR;
int32_t TableNumber = 0;
char EntryTable[TABLE_LAST_CODE + 1][TABLE_LANGUAGES][TABLE_RECORD];
char EditTexts[TABLE_LANGUAGES][TABLE_RECORD];
int32_t NextCode = 0;
int32_t CurrentCode = 0;
int32_t ShownCode = 0;
int32_t DuplicateLanguage = 0;
int32_t EditCode = 0;
int32_t ModifiedFlag = 0;
int32_t ChooserCancelled = 0;

const char* const TableLanguageSuffix[TABLE_LANGUAGES] = {"ita", "eng", "fra", "ted", "ola", "spa"};

namespace {

// The tracked streams, by kind (1, 2): six language files and the index.
FILE* gLang[3][TABLE_LANGUAGES];
FILE* gIndex[3];

bool KindOk(int32_t kind) { return kind == TABLE_KIND_ERROR || kind == TABLE_KIND_MENU; }

std::string LanguageFile(int32_t kind, int32_t number, int lang) {
    return std::string(TablesStem(kind)) + std::to_string(number) + "." + TableLanguageSuffix[lang];
}

long FileRecords(FILE* f) {
    if (!f || std::fseek(f, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(f);
    return size < 0 ? 0 : size / TABLE_RECORD;
}

void CloseLanguageFiles(int32_t kind) {
    for (FILE*& f : gLang[kind]) {
        if (f) std::fclose(f);
        f = nullptr;
    }
}

// Writes slot `code` into record `code` of the six open files.
void WriteSlot(int32_t kind, int32_t code) {
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        FILE* f = gLang[kind][l];
        if (!f) continue;
        if (std::fseek(f, static_cast<long>(code - 1) * TABLE_RECORD, SEEK_SET) != 0) continue;
        std::fwrite(EntryTable[code][l], 1, TABLE_RECORD, f);
        std::fflush(f);
    }
}

TableDuplicate FindDuplicate(const char (*texts)[TABLE_RECORD], int32_t skip) {
    for (int32_t c = 1; c <= TABLE_LAST_CODE; ++c) {
        if (c == skip) continue;
        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
            if (texts[l][0] == 0) continue;
            if (std::strncmp(texts[l], EntryTable[c][l], TABLE_RECORD) == 0) return TableDuplicate{c, l + 1};
        }
    }
    return TableDuplicate{0, 0};
}

}  // namespace

const char* TablesStem(int32_t kind) {
    return kind == TABLE_KIND_ERROR ? "err" : kind == TABLE_KIND_MENU ? "men" : nullptr;
}

const char* TablesIndexName(int32_t kind) {
    return kind == TABLE_KIND_ERROR ? "error.dat" : kind == TABLE_KIND_MENU ? "menu.dat" : nullptr;
}

int TablesOpenLanguageFiles(int mode) {
    const int32_t kind = TableKind;
    if (!KindOk(kind)) return 1;
    CloseLanguageFiles(kind);
    if (mode == TABLES_OPEN) {
        // A table exists when any of its six files does; the missing ones are
        // made empty, and nothing that exists is truncated.
        bool any = false;
        for (int l = 0; l < TABLE_LANGUAGES; ++l) any = any || PlatFileExists(LanguageFile(kind, TableNumber, l).c_str());
        if (!any) return 0;
        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
            std::string name = LanguageFile(kind, TableNumber, l);
            FILE* f = PlatFileOpen(name.c_str(), "r+b");
            if (!f && !PlatFileExists(name.c_str())) f = PlatFileOpen(name.c_str(), "w+b");
            if (!f) return 0;
            gLang[kind][l] = f;
        }
        return 1;
    }
    if (mode == TABLES_CREATE) {
        NextCode = 1;
        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
            std::string name = LanguageFile(kind, TableNumber, l);
            FILE* f = PlatFileOpen(name.c_str(), "r+b");
            if (!f) f = PlatFileOpen(name.c_str(), "w+b");
            if (!f) return 0;
            gLang[kind][l] = f;
        }
        TablesAppendIndex(kind, TableNumber);
        return 1;
    }
    return 1;
}

void TablesAppendIndex(int32_t kind, int32_t number) {
    const char* name = TablesIndexName(kind);
    if (!name) return;
    FILE* f = PlatFileOpen(name, "r+b");
    if (!f) f = PlatFileOpen(name, "w+b");
    if (!f) return;
    // An index whose length is not a multiple of 4 ends in a partial number:
    // the new one goes after the last whole number.
    long size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size < 0) size = 0;
    std::fseek(f, size - size % 4, SEEK_SET);
    uint8_t b[4] = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                    static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 24)};
    std::fwrite(b, 1, 4, f);
    std::fclose(f);
    TableNumber = number;
    NextCode = 1;
}

int32_t TablesLoadEntries(int32_t kind) {
    if (!KindOk(kind)) return 1;
    // The table has as many codes as its longest file holds whole records; an
    // incomplete last record is no code, and records a file lacks read empty.
    long codes = 0;
    long records[TABLE_LANGUAGES] = {};
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        records[l] = FileRecords(gLang[kind][l]);
        if (records[l] > codes) codes = records[l];
    }
    if (codes > TABLE_LAST_CODE) codes = TABLE_LAST_CODE;
    for (int32_t c = 1; c <= codes; ++c) {
        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
            char* slot = EntryTable[c][l];
            FILE* f = gLang[kind][l];
            if (c > records[l] || !f || std::fseek(f, static_cast<long>(c - 1) * TABLE_RECORD, SEEK_SET) != 0 ||
                std::fread(slot, 1, TABLE_RECORD, f) != TABLE_RECORD) {
                std::memset(slot, 0, TABLE_RECORD);
            }
            // A record without its zero is cut at 249 characters.
            slot[TABLE_RECORD - 1] = 0;
        }
    }
    for (int32_t c = static_cast<int32_t>(codes) + 1; c <= TABLE_LAST_CODE; ++c)
        for (int l = 0; l < TABLE_LANGUAGES; ++l) EntryTable[c][l][0] = 0;
    return static_cast<int32_t>(codes) + 1;
}

void TablesAppendEntry(int32_t kind, int32_t code) {
    if (!KindOk(kind) || code < 1 || code > TABLE_LAST_CODE) return;
    WriteSlot(kind, code);
}

void TablesWriteAll(int32_t kind, int32_t lastCode) {
    TablesCloseAll();
    if (!KindOk(kind)) return;
    const int32_t saved = TableKind;
    TableKind = kind;
    int opened = TablesOpenLanguageFiles(TABLES_OPEN);
    TableKind = saved;
    if (!opened) return;
    if (lastCode > TABLE_LAST_CODE) lastCode = TABLE_LAST_CODE;
    for (int32_t c = 1; c <= lastCode; ++c) WriteSlot(kind, c);
}

void TablesClearEntries() {
    for (int32_t c = 1; c <= TABLE_LAST_CODE; ++c)
        for (int l = 0; l < TABLE_LANGUAGES; ++l) EntryTable[c][l][0] = 0;
}

int32_t TablesNextCode(int32_t code) {
    int32_t next = code + 1;
    if (next <= TABLE_LAST_CODE) {
        NextCode = next;
        return next;
    }
    // The table is full: go on under the number 1000 higher. A table that
    // already exists there is opened and loaded, not truncated, and a full
    // one rolls on; the old table's files receive nothing more.
    for (;;) {
        if (TableNumber + 1000 > TABLE_NUMBER_MAX) {
            NextCode = 0;
            return 0;
        }
        TableNumber += 1000;
        TablesCloseAll();
        TablesClearEntries();
        if (TablesOpenLanguageFiles(TABLES_OPEN)) {
            NextCode = TablesLoadEntries(TableKind);
            if (NextCode <= TABLE_LAST_CODE) return NextCode;
            continue;
        }
        if (!TablesOpenLanguageFiles(TABLES_CREATE)) {
            NextCode = 0;
            return 0;
        }
        NextCode = 1;
        return 1;
    }
}

TableDuplicate TablesFindDuplicate(const char (*texts)[TABLE_RECORD]) { return FindDuplicate(texts, 0); }

TableDuplicate TablesFindDuplicateExcept(const char (*texts)[TABLE_RECORD], int32_t skipCode) {
    return FindDuplicate(texts, skipCode);
}

FILE* TablesOpenIndex(int32_t kind, bool create) {
    const char* name = TablesIndexName(kind);
    if (!name) return nullptr;
    if (gIndex[kind]) {
        std::fclose(gIndex[kind]);
        gIndex[kind] = nullptr;
    }
    FILE* f = PlatFileOpen(name, "r+b");
    if (!f && create) f = PlatFileOpen(name, "w+b");
    gIndex[kind] = f;
    return f;
}

std::vector<int32_t> TablesReadIndex(FILE* index) {
    std::vector<int32_t> out;
    if (!index || std::fseek(index, 0, SEEK_SET) != 0) return out;
    uint8_t b[4];
    while (std::fread(b, 1, 4, index) == 4)
        out.push_back(static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24)));
    return out;
}

void TablesCloseAll() {
    for (int32_t k = 1; k <= 2; ++k) {
        CloseLanguageFiles(k);
        if (gIndex[k]) std::fclose(gIndex[k]);
        gIndex[k] = nullptr;
    }
}

void TablesReset() {
    TablesCloseAll();
    TableKind = TABLE_KIND_ERROR;
    TableNumber = 0;
    std::memset(EntryTable, 0, sizeof EntryTable);
    std::memset(EditTexts, 0, sizeof EditTexts);
    NextCode = CurrentCode = ShownCode = DuplicateLanguage = EditCode = 0;
    ModifiedFlag = ChooserCancelled = 0;
}
