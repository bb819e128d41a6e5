// The text tables: the editor's index files and language files (fixed
// 250-byte records), the record-size converter, and the game's menu table
// (50-byte records). The input's first byte chooses which file it stands for;
// the rest is that file. The editor loads every table the index names (a
// few), writes a loaded table back and finds it unchanged on reading it again;
// the converter writes one record for each whole record it reads; every menu
// text the game takes from its table is terminated within its record.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "fuzz.h"
#include "tables/tables.h"
#include "tables/tables_internal.h"
#include "tables_fixture.h"
#include "ui2d/menu_util.h"

namespace {
long FileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The editor's load of a table: its six files opened, read whole.
bool LoadTable(int32_t kind, int32_t number) {
    TablesCloseAll();
    TableKind = kind;
    TableNumber = number;
    if (!TablesOpenLanguageFiles(TABLES_OPEN)) return false;
    NextCode = TablesLoadEntries(kind);
    FUZZ_CHECK(NextCode >= 1 && NextCode <= TABLE_LAST_CODE + 1);
    return true;
}

void EditorRun(int32_t kind, int32_t number) {
    if (!LoadTable(kind, number)) return;
    for (int l = 0; l < TABLE_LANGUAGES; ++l) std::memcpy(EditTexts[l], EntryTable[1][l], TABLE_RECORD);
    TablesFindDuplicateExcept(EditTexts, 1);
    const int32_t codes = NextCode - 1;
    static std::vector<char> before;
    before.assign(&EntryTable[0][0][0], &EntryTable[0][0][0] + sizeof EntryTable);
    TablesWriteAll(kind, codes);
    TablesClearEntries();
    FUZZ_CHECK(LoadTable(kind, number));
    FUZZ_CHECK(NextCode - 1 == codes);
    for (int32_t c = 1; c <= codes; ++c)
        for (int l = 0; l < TABLE_LANGUAGES; ++l)
            FUZZ_CHECK(std::memcmp(EntryTable[c][l], &before[(c * TABLE_LANGUAGES + l) * TABLE_RECORD], TABLE_RECORD) ==
                       0);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string home = [] {
        const std::string h = FuzzHome();
        FuzzMakeDirs(h + "/data/Tab_Menu");
        std::snprintf(DataRoot, sizeof DataRoot, "%s", h.c_str());
        GameDrive = 0;
        LanguageIndex = 1;
        return h;
    }();
    if (size < 3 || size > (1u << 16)) return -1;
    const int which = data[0] % 4;
    TablesReset();
    TablesFixtureWrite(home);
    const std::string file = home + "/" + kTablesFiles[which];
    FuzzWrite(file, data + 3, size - 3);
    FuzzRun([&] {
        switch (which) {
        case 0:
        case 1: {
            const int32_t kind = which == 0 ? TABLE_KIND_ERROR : TABLE_KIND_MENU;
            TableKind = kind;
            int loaded = 0;
            if (FILE* index = TablesOpenIndex(kind, false))
                for (int32_t n : TablesReadIndex(index))
                    if (loaded++ < 3) EditorRun(kind, n);
            break;
        }
        case 2: {
            EditorRun(TABLE_KIND_ERROR, 1);
            // Record sizes as the converter's dialog allows them.
            const int32_t from = 3 + data[1], to = 3 + data[2];
            const long in = FileSize(file);
            if (TablesConvertRecords(file.c_str(), from, to)) FUZZ_CHECK(FileSize(file) == in / from * to);
            break;
        }
        default: {
            LoadMenuTable(0, 1000);
            char text[MENU_TEXT_BYTES + 8];
            for (int32_t item = 0; item < MAX_VOCIES_MENU; ++item) {
                std::memset(text, 'x', sizeof text);
                MenuText(item, 1000, text);
                FUZZ_CHECK(std::memchr(text, '\0', MENU_TEXT_BYTES) != nullptr);
            }
        }
        }
    });
    TablesReset();
    MenuTableReset();
    return 0;
}
