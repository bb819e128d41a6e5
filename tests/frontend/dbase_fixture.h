// A data root of the test's own with a small team database: team t plays
// rows 6t..6t+5 (teams 32-34 rows 192-194) with kit code t % 12,
// capabilities style t % 5 and strength t, and tactics t % 11, 4, 10; the
// player rows are the test's, of body models 0-3 and faces 0-11, whose skin
// textures the tree holds (the player load asks for every look). DataRoot is
// put back afterwards.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/settings.h"
#include "support/skins.h"
#include "support/testutil.h"

class SmallDbTest : public ::testing::Test {
protected:
    SmallDbTest() { std::snprintf(savedRoot_, sizeof savedRoot_, "%s", DataRoot); }
    ~SmallDbTest() override { std::snprintf(DataRoot, sizeof DataRoot, "%s", savedRoot_); }

    // Points DataRoot at the folder and writes "data/dbase" (and the other
    // folders named) with 218 player rows from playerRow(k).
    void WriteSmallDb(const std::function<std::string(int)>& playerRow, const std::string& moreFolders = "") {
        std::snprintf(DataRoot, sizeof DataRoot, "%s", dir_.path().c_str());
        ASSERT_EQ(RunBounded(("mkdir -p data/dbase " + moreFolders).c_str()), 0);
        std::string players, teams, caps, tactics;
        char line[200];
        for (int k = 0; k < 218; ++k) players += playerRow(k);
        for (int t = 0; t < 35; ++t) {
            const int r = t < 32 ? 6 * t : 192 + t - 32;
            std::snprintf(line, sizeof line, "Team%d %d %d %d %d %d %d %d\n", t, t % 12, r, r + 1, r + 2, r + 3, r + 4,
                          r + 5);
            teams += line;
            std::snprintf(line, sizeof line, "%d %d\n", t % 5, t);
            caps += line;
            std::snprintf(line, sizeof line, "%d 4 10\n", t % 11);
            tactics += line;
        }
        WriteDb("player.txt", players);
        WriteDb("team.txt", teams);
        WriteDb("teamcap.txt", caps);
        WriteDb("teamtact.txt", tactics);
        WriteSkinTextures(dir_.path(), 4, 12);
    }
    static void WriteDb(const std::string& name, const std::string& text) { WriteFile("data/dbase/" + name, text); }
    // Puts text's lines in place of the file's first lines and keeps the
    // rest: a database must fill its table (a short file is refused).
    static void WriteDbHead(const std::string& name, const std::string& text) {
        std::string rest = ReadFile("data/dbase/" + name);
        size_t lines = 0;
        for (char c : text) lines += c == '\n';
        size_t at = 0;
        for (size_t i = 0; i < lines && at != std::string::npos; ++i) {
            at = rest.find('\n', at);
            if (at != std::string::npos) ++at;
        }
        WriteDb(name, text + (at == std::string::npos ? std::string() : rest.substr(at)));
    }

    TempDir dir_;

private:
    char savedRoot_[260];
};
