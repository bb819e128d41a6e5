// The menu texts of the current language (see menutext.h).
#include "engine/menutext.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/error.h"
#include "engine/fatal.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "platform/platfile.h"

char MenuTextTable[MAX_VOCIES_MENU][MENU_TEXT_BYTES];

void LoadMenuTable(int32_t, int32_t table) {
    char path[400];
    const int32_t lang = LanguageIndex >= 0 && LanguageIndex < 6 ? LanguageIndex : 1;
    std::snprintf(path, sizeof path, "%smen%d%s", (std::string(DataRoot) + "\\data\\Tab_Menu\\").c_str(), table,
                  LangSuffix[lang]);
    // The game still runs without its menu texts, but a player who sees
    // blank menus is told why.
    FILE* f = PlatFileOpen(path, "rb");
    if (!f) {
        std::memset(MenuTextTable, 0, sizeof MenuTextTable);
        std::fprintf(stderr, "menu table %s cannot be read: %s; the menus show no text\n",
                     PlatResolvePath(path).c_str(), PlatErrorText(PlatFileOpenError()).c_str());
        return;
    }
    size_t texts = 0;
    for (int32_t slot = 1; slot < MAX_VOCIES_MENU; ++slot) {
        const size_t got = std::fread(MenuTextTable[slot], 1, MENU_TEXT_BYTES, f);
        texts += got > 0;
        if (got < size_t(MENU_TEXT_BYTES)) break;
    }
    if (texts == 0 || std::ferror(f))
        std::fprintf(stderr, "menu table %s %s; the menus show no text\n", PlatResolvePath(path).c_str(),
                     std::ferror(f) ? "cannot be read" : "is empty");
    std::fclose(f);
}

void MenuText(int32_t item, int32_t table, char* buffer) {
    if (table != 1000) return;
    if (item < 0 || item >= MAX_VOCIES_MENU)
        FatalError("Index<MAX_VOCIES_MENU", __FILE_NAME__, __LINE__, "Item not valid", nullptr);
    // A full record has no terminating NUL: the copy is cut to leave room.
    const char* text = MenuTextTable[item];
    size_t n = 0;
    while (n < size_t(MENU_TEXT_BYTES - 1) && text[n]) ++n;
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

void MenuTableReset() { std::memset(MenuTextTable, 0, sizeof MenuTextTable); }
