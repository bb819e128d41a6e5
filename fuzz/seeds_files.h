// Seeds of the targets of the files a player's game keeps, all made by the
// game's own writers: saves of every kind, replays of a match played here,
// option.dat and PlayerUse.dat, and the default databases; and each target's
// dictionary of the integers a damaged file most often holds. Included by
// the seed writer, whose Seed, Read and Files it uses.
#pragma once
#include "competitions/cuptour.h"
#include "competitions/league.h"
#include "competitions/worldcup.h"
#include "engine/recorder.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "files.h"
#include "frontend/options.h"
#include "frontend/save_util.h"
#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "matchrun/run.h"
#include "platform/platfile.h"
#include "ui2d/menu_util.h"
#include "ui2d/write_string2.h"

namespace seedfiles {

// The file a writer just wrote into the save folder under root.
inline std::string SaveFileBytes(int32_t kind, int32_t slot) {
    char path[600];
    SaveFilePath(kind, slot, path, sizeof path);
    return Read(PlatHostPath(path));
}

inline void Saves() {
    CompTeamEntry list[32];
    for (int32_t i = 0; i < 32; ++i) list[i] = {i, i % 5 == 2 ? KIND_HUMAN : KIND_COMPUTER};
    std::snprintf(SaveMenuText[11].text, sizeof SaveMenuText[11].text, "%s", "SEED");
    auto save = [&](int32_t kind, const std::string& name) {
        SaveScreenKind = kind;
        SaveGameWrite(11);
        Seed("savefile", name, std::string(1, char(kind)) + SaveFileBytes(kind, 1));
    };
    FixtureScheduleBuild(20);
    LeagueNew(FixtureTable, 20, 1, list);
    save(SAVE_KIND_LEAGUE, "league20");
    FixtureScheduleBuild(4);
    LeagueNew(FixtureTable, 4, 1, list);
    save(SAVE_KIND_LEAGUE, "league4");
    CupPairingDraw(8);
    CupTourNew(FixtureTable, 8, 0, list);
    save(SAVE_KIND_CUP_TOUR, "cup8");
    FixtureScheduleBuildB(4);
    WorldCupNew(FixtureTable, 32, 0, list);
    save(SAVE_KIND_WORLD_CUP, "worldcup");
    for (int32_t team : {0, 7, 34}) {
        SaveTeamIndexSet(team);
        save(SAVE_KIND_TEAM, "team" + std::to_string(team));
    }
}

// A match of teams 0 and 1 recorded for no frame, 40 frames and 330 (which
// wrap the ring of 300), saved as replays into the save folder under
// saveRoot.
inline void Replays(const std::string& saveRoot) {
    std::string error;
    const int32_t teams[2] = {0, 1};
    if (MatchRunSetUp(7, error, false, teams) != 0) {
        std::fprintf(stderr, "fuzz_seeds: no match for the replays: %s\n", error.c_str());
        return;
    }
    const std::string root = DataRoot;
    int32_t frame = 0;
    for (int32_t frames : {0, 40, 330}) {
        for (; frame < frames; ++frame) MatchRunFrame(frame + 1);
        RecStop();
        std::snprintf(DataRoot, sizeof DataRoot, "%s", saveRoot.c_str());
        ReplaySave(1, "seed replay");
        Seed("replayfile", "frames" + std::to_string(frames), SaveFileBytes(SAVE_KIND_REPLAY, 1));
        std::snprintf(DataRoot, sizeof DataRoot, "%s", root.c_str());
        RecStart();
    }
    MatchRunTearDown();
}

inline void Options() {
    GameOptionsReset();
    GameOptionWriteBlock(&LiveSetup.options);
    Seed("optionfile", "defaults", Read("option.dat"));
    LiveSetup.options.skillLevel = 2;
    LiveSetup.options.matchLength = 5;
    LiveSetup.options.cdMusic = 102;
    LiveSetup.options.sound[2] = {2, 0, 10};  // a volume of 10 is the byte 0x0A
    for (int32_t i : {0, 3, 16, 20}) LiveSetup.options.unlock[i] = 1;
    GameOptionWriteBlock(&LiveSetup.options);
    const std::string block = Read("option.dat");
    Seed("optionfile", "unlocked", block);
    std::string text;
    for (char c : block) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Seed("optionfile", "textmode", text);
    GameOptionsReset();
    std::remove("option.dat");

    UnlockReset();
    for (int32_t i : {0, 5, 6, 15}) UnlockSet(i);
    PlayerUseWrite();
    Seed("playeruse", "four", Read("PlayerUse.dat"));
    for (int32_t i = 0; i < NUM_STAR_FLAGS; ++i) UnlockSet(i);
    PlayerUseWrite();
    Seed("playeruse", "all", Read("PlayerUse.dat"));
    UnlockReset();
    GameOptionsReset();
    std::remove("PlayerUse.dat");
}

}  // namespace seedfiles

// work: a folder of the seed writer's own; data: the default data tree's
// "data" folder, whose root the registry's "Path" is set to.
inline void SeedFileTargets(const fs::path& data, const fs::path& work) {
    const std::string root = fs::absolute(work / "root").string();
    fs::create_directories(root + "/data/save");
    fs::create_directory_symlink(fs::canonical(data / "dbase"), root + "/data/dbase");
    // The player load asks the skins for every footballer's look.
    fs::create_directory_symlink(fs::canonical(data / "texture_3d"), root + "/data/texture_3d");
    // The saves name their competitions from the menu table.
    fs::create_directory_symlink(fs::canonical(data / "Tab_Menu"), root + "/data/Tab_Menu");
    const char* files[4] = {"player.txt", "team.txt", "teamcap.txt", "teamtact.txt"};
    // Each table whole, and whole with its last record's first number past
    // what the load takes (a look the data lacks, a player, style or tactic
    // outside its table): the mutations start from every row, not only the
    // first few a short input holds.
    for (int i = 0; i < 4; ++i) {
        const std::string text = Read(data / "dbase" / files[i]);
        Seed("database", files[i], std::string(1, char(i)) + text);
        static const char* const kPast[4] = {"9", "218", "99999999999", "11"};
        static const int kWord[4] = {10, 2, 0, 0};  // the word that is changed
        const size_t end = text.find_last_not_of("\r\n");
        const size_t line = end == std::string::npos ? std::string::npos : text.find_last_of('\n', end);
        const size_t from = line == std::string::npos ? 0 : line + 1;
        size_t at = from;
        for (int w = 0; w < kWord[i]; ++w) {
            at = text.find_first_of(" \t", at);
            if (at == std::string::npos) break;
            at = text.find_first_not_of(" \t", at);
            if (at == std::string::npos) break;
        }
        if (at == std::string::npos || at > end) continue;
        const size_t stop = text.find_first_of(" \t\r\n", at);
        const std::string rest = text.substr(stop == std::string::npos ? text.size() : stop);
        Seed("database", std::string(files[i]) + ".last",
             std::string(1, char(i)) + text.substr(0, at) + kPast[i] + rest);
    }

    FuzzRegistryPath(fs::canonical(data.parent_path()).string());
    std::snprintf(DataRoot, sizeof DataRoot, "%s", root.c_str());
    LanguageIndex = 1;
    LoadMenuTable(LanguageIndex, 1000);
    DbTablesReset();
    PlayerDbLoad();
    TeamDbLoad();
    TeamCapDbLoad();
    TeamTactDbLoad();
    seedfiles::Saves();
    const fs::path old = fs::current_path();
    fs::current_path(work);
    seedfiles::Options();
    fs::current_path(old);
    seedfiles::Replays(root);
    DataRoot[0] = 0;

    // Little-endian words for the binary files, digits for the text ones.
    const std::string dict =
        "\"\\x00\\x00\\x00\\x00\"\n\"\\x01\\x00\\x00\\x00\"\n\"\\xff\\xff\\xff\\xff\"\n"
        "\"\\xff\\xff\\xff\\x7f\"\n\"\\x00\\x00\\x00\\x80\"\n"
        "\"0\"\n\"1\"\n\"-1\"\n\"2147483647\"\n\"-2147483648\"\n";
    for (const char* t : {"savefile", "replayfile", "optionfile", "playeruse", "database"})
        std::ofstream(gOut + "/" + t + ".dict") << dict;
}
