// Seeds of the texture-animation, table and settings targets; included by the
// seed writer, whose Seed, Read and Files it uses.
#pragma once
#include "tables_fixture.h"
#include "tan_fixture.h"

inline void SeedMoreReaders(const fs::path& data, const fs::path& work) {
    // Texture animations: the target's own file and list, then the default
    // data's ".tan" files and lists.
    fs::create_directories(work / "tex");
    TanFixtureWrite((work / "tex").string() + "/", (work / "tex").string() + "/");
    Seed("tan", "own0", std::string(1, '\0') + Read(work / "tex" / "f.tan"));
    Seed("tan", "own1", std::string(1, '\1') + Read(work / "tex" / kTanList));
    for (const auto& p : Files(data, {".tan"})) Seed("tan", p.filename().string(), std::string(1, '\0') + Read(p));
    for (const auto& p : Files(data, {".taf"})) Seed("tan", p.filename().string(), std::string(1, '\1') + Read(p));

    // Tables: each file of the target's set, and the default data's menu
    // tables as the game's menu table; the two bytes after the selector are
    // the converter's record sizes less 3 (250 to 50, and back).
    fs::create_directories(work / "tables" / "data" / "Tab_Menu");
    TablesFixtureWrite((work / "tables").string());
    for (int i = 0; i < 4; ++i)
        Seed("tables", "own" + std::to_string(i),
             std::string{char(i), char(247), char(47)} + Read(work / "tables" / kTablesFiles[i]));
    int menus = 0;
    for (const auto& p : Files(data / "Tab_Menu", {".eng"}))
        if (menus++ < 4) Seed("tables", p.filename().string(), std::string{char(3), char(47), char(247)} + Read(p));

    // Fonts: the default data's smallest font, its map and its two sheets.
    const fs::path bitmaps = data / "bitmap_2d";
    for (int i = 0; i < 3; ++i) {
        const fs::path p = bitmaps / (i == 0 ? "A_Let5.txt" : i == 1 ? "A_Let5.ppm" : "A_Let5o.ppm");
        if (fs::exists(p)) Seed("font", p.filename().string(), std::string(1, char(i)) + Read(p));
    }
    for (const auto& p : Files(bitmaps, {".txt"})) Seed("font", p.filename().string(), std::string(1, '\0') + Read(p));

    // Dialog scripts, with every command.
    Seed("dialogscript", "steps",
         "# a session\ndialog TestDialog\npress 11\nfile /data/men2000.eng\nexpect 60 /data/men2000.eng\n"
         "set 1025 hello\npick 614 Two\ncheck 1030 1\nenabled 1 0\nmenu 40001\nanswer yes\nclose\n");
    Seed("dialogscript", "cancel", "press 10\nanswer no\nexpect 60 no\nfile cancel\nclose\n");

    // Settings: the registry file the registry target starts from.
    if (fs::exists(fs::path(gOut) / "registry" / "written"))
        Seed("settings", "written", Read(fs::path(gOut) / "registry" / "written"));
}
