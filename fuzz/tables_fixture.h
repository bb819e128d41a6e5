// The small table set of the tables target: error table 1 and menu table 1 in
// six languages with their index files, in the working folder as the editor
// keeps them, and the game's menu table 1000 under data/Tab_Menu. The target
// replaces one file with its input; the seed writer starts from the same files.
#pragma once
#include <cstdio>
#include <string>

#include "tables/tables.h"

// The files a tables input can stand for, in the order of its first byte.
inline const char* const kTablesFiles[] = {"error.dat", "menu.dat", "err1.eng", "data/Tab_Menu/men1000.eng"};

inline void TablesFixtureRecords(const std::string& path, int record, std::initializer_list<const char*> texts) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    for (const char* t : texts) {
        std::string r(static_cast<size_t>(record), '\0');
        r.replace(0, std::string(t).size(), t);
        std::fwrite(r.data(), 1, r.size(), f);
    }
    std::fclose(f);
}

inline void TablesFixtureWrite(const std::string& dir) {
    const unsigned char one[4] = {1, 0, 0, 0};
    for (const char* index : {"error.dat", "menu.dat"}) {
        FILE* f = std::fopen((dir + "/" + index).c_str(), "wb");
        if (!f) continue;
        std::fwrite(one, 1, 4, f);
        std::fclose(f);
    }
    for (const char* stem : {"err1.", "men1."})
        for (const char* lang : TableLanguageSuffix)
            TablesFixtureRecords(dir + "/" + stem + lang, TABLE_RECORD, {"Out of memory", lang, "", "Disc not found"});
    TablesFixtureRecords(dir + "/" + kTablesFiles[3], 50, {"", "New match", "Options", "Quit"});
}
