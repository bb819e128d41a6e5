// The team and player databases: the file formats, loading once, bad and
// short files, the selectable teams and the line-up of a match.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/settings.h"
#include "frontend/dbase_fixture.h"
#include "frontend/frontend_internal.h"
#include "frontend/options.h"
#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "match/kit.h"
#include "platform/win32.h"
#include "present/hud.h"
#include "present/loadbarpower3d_internal.h"
#include "support/catch_fatal.h"
#include "support/testutil.h"
#include "ui2d/menu_util.h"
#include "ui2d/ui2d_internal.h"

namespace {

// A small database of our own: player k's skills are k % 100 + i, team t
// plays rows 6t..6t+5 with kit code t % 12 and tactics t % 11, 4, 10.
class TeamDb : public SmallDbTest {
protected:
    // Also called again by tests that start over inside one test.
    void SetUp() override {
        // The generator returns the whole line for player row k: name, nine skills, body model,
        // face, special, six moves and celebration, 20 values in all. Row 105 becomes P105 with
        // skills 5 to 13, then 1, 9 and 0, the moves 1 to 6, and 0.
        WriteSmallDb([](int k) {
            char line[200];
            std::snprintf(line, sizeof line, "P%d", k);
            std::string l = line;
            for (int i = 0; i < 9; ++i) l += Joined(" ", k % 100 + i);
            std::snprintf(line, sizeof line, " %d %d %d 1 2 3 4 5 6 %d\n", k % 4, k % 12, k % 3, k % 5);
            return l + line;
        });
        MenuTableReset();
        // Team names come from rows 124 to 158 of the menu texts, not from team.txt, so they must
        // be in place before TeamDbLoad runs.
        for (int t = 0; t < 35; ++t) std::snprintf(MenuTextTable[124 + t], MENU_TEXT_BYTES, "Name %d", t);
        DbTablesReset();
        GameOptionsReset();
    }
    // The line-up test also fills the footballer profiles and the line-up, which SetUp does not
    // reset, so they are emptied here before another test can see them.
    void TearDown() override {
        DbTablesReset();
        MenuTableReset();
        GameOptionsReset();
        FootballerProfilesReset();
        LineupReset();
    }
    static void Write(const std::string& name, const std::string& text) { WriteDb(name, text); }
    // A fatal report ends the load, so a test that damages a later file needs the earlier ones
    // whole to reach it; teamtact.txt is read last.
    static void LoadAll() {
        PlayerDbLoad();
        TeamDbLoad();
        TeamCapDbLoad();
        TeamTactDbLoad();
    }
};

// The file's fourth and sixth players trade places: 10 11 12 13 14 15 is stored as 10 11 12 15 14
// 13, which puts the keeper, listed last, in slot 3. The row's own name X gives way to the menu
// text.
TEST_F(TeamDb, TheFilesFillTheTables) {
    WriteDbHead("team.txt", "X 3 10 11 12 13 14 15\n");
    LoadAll();
    const TeamRecord& t = TeamTables.TeamTable[0];
    EXPECT_EQ(t.kit, 3);
    EXPECT_EQ(std::string(t.name), "Name 0");
    const int32_t squad[6] = {10, 11, 12, 15, 14, 13};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t.squad[k], squad[k]) << k;
    const PlayerRecord& p = TeamTables.PlayerTable[105];
    EXPECT_STREQ(p.name, "P105");
    EXPECT_EQ(p.skills[0], 5);
    EXPECT_EQ(p.skills[8], 13);
    EXPECT_EQ(p.bodyModel, 1);
    EXPECT_EQ(p.face, 9);
    EXPECT_EQ(p.special, 0);
    EXPECT_EQ(p.moves[5], 6);
    EXPECT_EQ(p.celebration, 0);
    EXPECT_EQ(TeamTables.TeamCapTable[7].style, 2);
    EXPECT_EQ(TeamTables.TeamCapTable[7].strength, 7);
    // Team 4's row is 4 4 10, from 4 % 11 and the two constants; each tactic number is stored with
    // a first and a second value that the file does not hold.
    const TacticEntry& e = TeamTables.TeamTacticTable[4].entries[0];
    EXPECT_EQ(e.number, 4);
    EXPECT_EQ(e.first, 2);
    EXPECT_EQ(e.second, 1);
    EXPECT_EQ(TeamTables.TeamTacticTable[4].entries[2].number, 10);
    EXPECT_EQ(TeamTables.TeamTacticTable[4].entries[2].first, 1);
    EXPECT_EQ(TeamPlayerRecord(0, 3), &TeamTables.PlayerTable[15]);
}

// Emptying the files shows whether a load touches the disk: the second LoadAll passes and keeps
// the old rows because the tables count as loaded. DbTablesReset blanks them and drops that state,
// so the next load reads player.txt again.
TEST_F(TeamDb, EachFileIsReadOnceUntilTheReset) {
    LoadAll();
    Write("player.txt", "");
    Write("team.txt", "");
    LoadAll();
    EXPECT_STREQ(TeamTables.PlayerTable[5].name, "P5");
    EXPECT_EQ(TeamTables.TeamTable[2].squad[0], 12);
    DbTablesReset();
    EXPECT_EQ(TeamTables.PlayerTable[5].name[0], 0);
    // The emptied file is read again, and refused: it would field blank
    // players.
    const std::string log = CatchFatal([] { LoadAll(); });
    EXPECT_NE(log.find("player.txt line 1: the file ends after 0 of its 218 records"), std::string::npos) << log;
    EXPECT_EQ(TeamTables.PlayerTable[5].name[0], 0);
}

// Player names keep 12 characters and team names 19. The cut must not shift the values behind the
// name, so the first skill still reads 1.
TEST_F(TeamDb, NamesAreCutToTheirFields) {
    WriteDbHead("player.txt", "ABCDEFGHIJKLMNOPQRSTUVWXYZ 1 2 3 4 5 6 7 8 9 0 0 0 0 0 0 0 0 0 0\n");
    std::snprintf(MenuTextTable[124], MENU_TEXT_BYTES, "%s", "A very long team name of ours");
    LoadAll();
    EXPECT_STREQ(TeamTables.PlayerTable[0].name, "ABCDEFGHIJKL");
    EXPECT_EQ(TeamTables.PlayerTable[0].skills[0], 1);
    EXPECT_STREQ(TeamTables.TeamTable[0].name, "A very long team na");
}

TEST_F(TeamDb, AValueOutsideItsTableIsFatalNamingFileAndLine) {
    const struct {
        const char* file;
        std::string text;
        const char* expect;
    } cases[] = {
        {"team.txt", "A 1 0 1 2 3 4 5\n\nB 1 0 1 2 218 4 5\n", "team.txt line 3: player \"218\" not in 0-217"},
        {"team.txt", "A 1 0 1 -1 3 4 5\n", "team.txt line 1: player \"-1\""},
        {"team.txt", "A 1 0 1 2 3 4\n", "team.txt line 1: 7 values, not 8"},
        {"teamtact.txt", "1 2 3\n4 11 0\n", "teamtact.txt line 2: tactic \"11\" not in 0-10"},
        {"teamtact.txt", "1 x 3\n", "teamtact.txt line 1: tactic \"x\""},
        {"teamcap.txt", "1 99999999999\n", "teamcap.txt line 1: strength"},
        {"player.txt", "N 1 2 3 4 5 6 7 8 9 0 0 0 0 0 0 0 0 0 0 0\n", "player.txt line 1: 21 values, not 20"},
    };
    for (const auto& c : cases) {
        // Good files and reset tables for each case: the bad file of the case before is gone, and
        // the load-once state cannot hide the new one.
        SetUp();
        // The text replaces the whole file, which is then too short as well; the expected messages
        // show that a bad row is reported before the missing ones.
        Write(c.file, c.text);
        const std::string log = CatchFatal([] { LoadAll(); });
        EXPECT_NE(log.find(c.expect), std::string::npos) << c.file << ": " << log;
    }
}

TEST_F(TeamDb, MissingFilesAreFatal) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {{"player.txt", "DbPlayer not found"},
                 {"team.txt", "DbTeams not found"},
                 {"teamcap.txt", "DbTeams Capabilities File not found"},
                 {"teamtact.txt", "DbTeams Tactics File not found"}};
    for (const auto& c : cases) {
        // Puts back the file the last case removed. Without this, every later case would still
        // stop at player.txt, the first file read.
        SetUp();
        ASSERT_EQ(std::remove(("data/dbase/" + std::string(c.file)).c_str()), 0);
        const std::string log = CatchFatal([] { LoadAll(); });
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}

// Teams 0 to 31 are open from the start. Flags 17 and 20 add teams 33 and 34, which close up
// behind them in list places 32 and 33, while team 32 waits for flag 16.
TEST_F(TeamDb, TheSelectableTeams) {
    int32_t list[35];
    TeamCountUpdate();
    EXPECT_EQ(TeamCountGet(), 32);
    UnlockSet(17);
    UnlockSet(20);
    TeamCountUpdate();
    EXPECT_EQ(TeamCountGet(), 34);
    EXPECT_EQ(HiddenTeamsUnlocked, 2);
    TeamHideCheck(list, TeamCountGet());
    for (int i = 0; i < 32; ++i) EXPECT_EQ(list[i], i);
    EXPECT_EQ(list[32], 33);
    EXPECT_EQ(list[33], 34);
    EXPECT_EQ(HiddenTeamListed[0] + 2 * HiddenTeamListed[1] + 4 * HiddenTeamListed[2], 6);
    // The caller's count must match the teams that can be listed: 35 is refused while one hidden
    // team is still locked.
    const std::string log = CatchFatal([&list] { TeamHideCheck(list, 35); });
    EXPECT_NE(log.find("Error TeamHide"), std::string::npos) << log;
    UnlockSet(16);
    TeamCountUpdate();
    EXPECT_EQ(TeamCountGet(), 35);
    TeamHideCheck(list, 35);
    EXPECT_EQ(list[32] * 10000 + list[33] * 100 + list[34], 323334);
}

TEST_F(TeamDb, TheLineUpOfAMatch) {
    LoadAll();
    // The teams' capabilities and tactics go to the set-up the caller names,
    // never to the front end's own.
    MatchSetup setup;
    const MatchSetup live = LiveSetup;
    // Team 17 plays rows 102 to 107 and team 11 rows 66 to 71. Their kit codes, 17 % 12 = 5 and 11
    // % 12 = 11, differ, so both sides wear kit number 1.
    TeamLineupBuild(17, 11, setup);
    EXPECT_EQ(std::memcmp(LiveSetup.capability, live.capability, sizeof live.capability), 0);
    EXPECT_EQ(std::memcmp(LiveSetup.tactics, live.tactics, sizeof live.tactics), 0);
    for (int k = 0; k < 6; ++k) {
        const PlayerRecord& a = *TeamPlayerRecord(17, k);
        const PlayerRecord& b = *TeamPlayerRecord(11, k);
        EXPECT_STREQ(Footballers.Profiles[k].Name, a.name);
        // The first team fills slots 0 to 5 and the second slots 6 to 11, both in squad order as
        // the loader left it, with the keepers in slots 3 and 9.
        EXPECT_STREQ(Footballers.Profiles[6 + k].Name, b.name);
        EXPECT_EQ(Footballers.Profiles[k].ModelVariant, a.bodyModel);
        EXPECT_EQ(Footballers.Profiles[k].FaceNumber, a.face);
        EXPECT_EQ(std::memcmp(Footballers.Profiles[k].Skill, a.skills, 9), 0);
        EXPECT_EQ(Footballers.Profiles[k].SpecialPlayer, a.special);
        EXPECT_EQ(Footballers.Profiles[k].SpecialMove[2], 3);
        EXPECT_EQ(Footballers.Profiles[k].Celebration, a.celebration);
        EXPECT_EQ(Lineup.PlayerIndex[k], TeamTables.TeamTable[17].squad[k]);
        EXPECT_EQ(Lineup.PlayerIndex[6 + k], TeamTables.TeamTable[11].squad[k]);
    }
    EXPECT_EQ(Lineup.PlayerIndex[3], 107) << "the file's sixth player keeps goal";
    EXPECT_STREQ(Kits.LineupKitFolder[0], "Italy");
    EXPECT_STREQ(Kits.LineupKitFolder[1], "England");
    EXPECT_EQ(Kits.LineupKitNumber[0] * 10 + Kits.LineupKitNumber[1], 11);
    EXPECT_EQ(LineupTeams.MatchTeamIndex[0] * 100 + LineupTeams.MatchTeamIndex[1], 1711);
    EXPECT_EQ(setup.capability[0].strength, 17);
    EXPECT_EQ(setup.tactics[1].entries[0].number, 0);
    EXPECT_EQ(PowerBarMode, 0);
    // Kit codes 5 and 5: the second team changes; a team against itself.
    TeamLineupBuild(5, 17, LiveSetup);
    EXPECT_EQ(Kits.LineupKitNumber[1], 2);
    TeamLineupBuild(17, 17, LiveSetup);
    EXPECT_EQ(PowerBarMode, 1);
    EXPECT_NE(CatchFatal([] { TeamLineupBuild(35, 0, LiveSetup); }).find("Range Error"), std::string::npos);
    // A squad row a save put outside the player table is refused.
    TeamTables.TeamTable[3].squad[2] = 400;
    EXPECT_NE(CatchFatal([] { TeamLineupBuild(3, 0, LiveSetup); }).find("Range Error"), std::string::npos);
}

}  // namespace
