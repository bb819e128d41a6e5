// Save files: names, layouts, competition and team round trips, replays,
// and damaged or missing files that must leave the live state alone.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "competitions/fixture_sched.h"
#include "competitions/league.h"
#include "engine/recorder.h"
#include "engine/settings.h"
#include "frontend/dbase_fixture.h"
#include "frontend/frontend_internal.h"
#include "frontend/options.h"
#include "frontend/save_util.h"
#include "frontend/team_select_util.h"
#include "platform/win32.h"
#include "support/skins.h"
#include "support/testutil.h"
#include "ui2d/menu_util.h"
#include "ui2d/write_string2.h"

namespace {

// Copies four bytes out of the file image with memcpy, so the offset need not be aligned and the
// value is in the host's byte order. There is no bounds check: at + 4 must lie within f, which is
// why the round-trip tests assert the file's size before they read words from it.
int32_t SaveWord(const std::string& f, size_t at) {
    int32_t v = 0;
    std::memcpy(&v, f.data() + at, 4);
    return v;
}
// Overwrites four bytes in place and never grows the string, so the offset must lie inside an
// image that is already full size. The damage tests use it to alter one word of an otherwise good
// save.
void PutSaveWord(std::string& f, size_t at, int32_t v) { std::memcpy(&f[at], &v, 4); }

// A data root with a small database of our own (team t plays rows
// 6t..6t+5; capabilities style t % 5, strength t) and an empty save folder.
class SaveFiles : public SmallDbTest {
protected:
    // Order matters: the database and skins go to disk first, the tables are emptied and loaded
    // from them, and then the options, competition records, fixtures, save state, profiles and
    // recorder are put back to their start. These are globals shared by the tests, so a reset left
    // out would let one test's state reach the next.
    void SetUp() override {
        // The callback supplies the text row for player k, and the last argument names the save
        // folder that the tests later write into by relative path.
        WriteSmallDb(
            [](int k) {
                char line[200];
                // The two varying numbers are the player's body model and face. Row 9 gets 9 % 4 =
                // 1 and 9 % 12 = 9, so it asks for model 1, face 9, which lies within the 4 by 12
                // skins written below. The damaged-skin case relies on that row.
                std::snprintf(line, sizeof line, "P%d 1 2 3 4 5 6 7 8 9 %d %d 0 1 2 3 4 5 6 0\n", k, k % 4, k % 12);
                return std::string(line);
            },
            "data/save");
        // The skins of the players' looks (body model k % 4, face k % 12).
        WriteSkinTextures(dir_.path(), 4, 12);
        DbTablesReset();
        PlayerDbLoad();
        TeamDbLoad();
        TeamCapDbLoad();
        TeamTactDbLoad();
        GameOptionsReset();
        CompRecordsReset();
        FixtureTablesReset();
        SaveFilesReset();
        FootballerProfilesReset();
        RecInit();
        // Cleared last, so that what a test finds in the debug capture was not put there by the
        // loads and resets above.
        PlatDebugClear();
    }
    // Empties the globals that a test fills with tables, records, save state and profiles, so
    // tests that use other fixtures in the same program do not inherit them.
    void TearDown() override {
        DbTablesReset();
        CompRecordsReset();
        SaveFilesReset();
        FootballerProfilesReset();
    }

    // A four-team league of teams 3-6 from the live tables.
    static void NewLeague() {
        // LeagueNew takes its fixtures from FixtureTable, so the schedule must be built first. A
        // failed ASSERT here leaves this helper but not the calling test, which would carry on
        // without a league.
        ASSERT_EQ(FixtureScheduleBuild(4), 1);
        CompTeamEntry list[4] = {{3, KIND_HUMAN}, {4, KIND_COMPUTER}, {5, KIND_COMPUTER}, {6, KIND_COMPUTER}};
        LeagueNew(FixtureTable, 4, 1, list);
    }
    // Sets the text that SaveGameWrite stores as the save's label. Rows are menu rows, ten above
    // the slot number: row 13 is slot 3 and row 11 is slot 1. Text too long for the field is cut
    // and still ends in a NUL.
    static void Label(int32_t row, const char* text) {
        std::snprintf(SaveMenuText[row].text, sizeof SaveMenuText[row].text, "%s", text);
    }
    // The whole slot file as bytes, found relative to the working directory. A missing file comes
    // back as an empty string, which later tests use to show that nothing was written.
    static std::string Slot(const char* name) { return ReadFile(std::string("data/save/") + name); }
};

// Declared ahead because the scan and refusal tests call it before its definition further down.
void Record(int32_t frames);

// Pins the name as a prefix chosen by kind, a dot and the slot padded to three digits: kind 0,
// slot 10 gives league.010. The prefix depends on kind alone, so the pairs vary both numbers, up
// to slot 99.
TEST_F(SaveFiles, SlotsAreNamedWithThreeDigitsPerKind) {
    const struct {
        int32_t kind, slot;
        const char* name;
    } cases[] = {{0, 3, "league.003"},   {0, 9, "league.009"},  {0, 10, "league.010"},
                 {1, 1, "quenorwc.001"}, {2, 5, "cuptour.005"}, {3, 1, "team.001"},
                 {4, 16, "replay.016"},  {5, 2, "arcade.002"},  {0, 99, "league.099"}};
    for (const auto& c : cases) {
        char name[32];
        ASSERT_TRUE(SaveFileName(c.kind, c.slot, name, sizeof name)) << c.name;
        EXPECT_STREQ(name, c.name);
    }
    char name[32];
    // Values just outside the accepted ranges: kinds run from 0 to 5 and slots from 1 to 99, so 6,
    // -1, 0 and 100 must each be refused.
    for (auto [kind, slot] : {std::pair{6, 1}, {-1, 1}, {0, 0}, {0, 100}, {0, -5}})
        EXPECT_FALSE(SaveFileName(kind, slot, name, sizeof name)) << kind << " " << slot;
    char path[600];
    ASSERT_TRUE(SaveFilePath(0, 3, path, sizeof path));
    // The built path joins its parts with backslashes below the data root, while the tests reach
    // the same files with forward slashes.
    EXPECT_EQ(std::string(path), dir_.path() + "\\data\\save\\league.003");
}

// SaveSlotsScan takes the slot first and the kind second, the reverse of SaveFileName: (2, 3)
// reads team.002. An empty string stands for a missing file, a kind this scan does not list and a
// slot out of range alike.
TEST_F(SaveFiles, ScansGiveLabelsCutAt23AndNothingForReplaysOrArcade) {
    // As long as a real team save, but zero beyond the label, magic included. The scan must still
    // show the label, so for this kind it does not depend on the magic word.
    std::string team(148, '\0');
    std::memcpy(&team[0], "MY TEAM", 7);
    WriteFile("data/save/team.002", team);
    // A label without its NUL is cut at 23 characters.
    WriteFile("data/save/league.001", std::string(40, 'X'));
    // A replay whose label has no NUL; a head without its recording, which
    // cannot load, lists as empty.
    LineupTeams.MatchTeamIndex[0] = 1;
    LineupTeams.MatchTeamIndex[1] = 2;
    Record(2);
    ReplaySave(3, "R");
    std::string replay = Slot("replay.003");
    // Overwrites all 24 label bytes, the NUL among them, so the scan has to supply the end itself
    // and returns 23 characters.
    std::memset(&replay[0], 'R', 24);
    WriteFile("data/save/replay.003", replay);
    // The first 852 bytes are the complete head with its magic, so the missing recording is the
    // one reason for this slot to list as empty.
    WriteFile("data/save/replay.005", replay.substr(0, 852));
    WriteFile("data/save/replay.004", std::string(900, 'R'));  // no replay magic
    WriteFile("data/save/arcade.003", std::string(30, 'A'));
    EXPECT_STREQ(SaveSlotsScan(2, 3), "MY TEAM");
    EXPECT_STREQ(SaveSlotsScan(1, 0), std::string(23, 'X').c_str());
    EXPECT_STREQ(SaveSlotsScan(3, 4), "");
    EXPECT_STREQ(SaveSlotsScan(3, 5), "");
    EXPECT_STREQ(SaveSlotsScan(4, 3), "");  // no file
    EXPECT_STREQ(SaveSlotsScan(2, 1), "");
    EXPECT_STREQ(SaveSlotsScan(0, 3), "");  // no slot 0
    EXPECT_STREQ(ReplaySlotsScan(3), std::string(23, 'R').c_str());
    EXPECT_STREQ(ReplaySlotsScan(4), "");
    EXPECT_STREQ(ReplaySlotsScan(5), "");
    EXPECT_STREQ(ReplaySlotsScan(17), "");
}

// Saves a league, changes the live state, loads it back and compares whole blocks. The settings,
// squad entry and player name are given values that differ from the live ones, so a load that
// skipped a table would show up as a mismatch.
TEST_F(SaveFiles, ALeagueRoundTripRestoresRecordTablesOptionsAndMode) {
    NewLeague();
    LeagueRecord.Settings.skillLevel = 2;
    LeagueRecord.Settings.matchLength = 4;
    LeagueRecord.Teams[4].squad[0] = 100;
    // Copied before the write, since the live record is reset later and both the file and the
    // loaded state are compared against this.
    const LeagueBlock saved = LeagueRecord;
    const TeamCapability caps5 = TeamTables.TeamCapTable[5];
    SaveScreenKind = SAVE_KIND_LEAGUE;
    Label(13, "MY LEAGUE");
    SaveGameWrite(13);
    const std::string f = Slot("league.003");
    // The label fills bytes 0 to 23 and the league block starts at 24. The kind word is at 31728
    // and the magic at 31736, which is the last word: 31736 + 4 = 31740.
    ASSERT_EQ(f.size(), 31740u);
    EXPECT_STREQ(f.c_str(), "MY LEAGUE");
    EXPECT_EQ(SaveWord(f, 31728), 0);
    EXPECT_EQ(SaveWord(f, 31736), 500);
    EXPECT_EQ(SaveWord(f, 31512), 2);  // the options copy's skill level
    EXPECT_EQ(std::memcmp(f.data() + 24, &saved, sizeof saved), 0);
    EXPECT_STREQ(SaveSlotsScan(3, 0), "MY LEAGUE");

    // Everything live moves on; the load brings the saved state back.
    CompRecordsReset();
    // The saved record holds 100 here and the live table now holds 7, so reading 100 after the
    // load proves the team came from the file.
    TeamTables.TeamTable[4].squad[0] = 7;
    std::snprintf(TeamTables.PlayerTable[0].name, sizeof TeamTables.PlayerTable[0].name, "CHANGED");
    LiveSetup.options.skillLevel = 0;
    LiveSetup.gameMode = 0;
    LoadScreenKind = SAVE_KIND_LEAGUE;
    LoadGameRead(13, 1);
    EXPECT_EQ(LoadDone, 1);
    EXPECT_EQ(LoadFailed, 0);
    EXPECT_EQ(std::memcmp(&LeagueRecord, &saved, sizeof saved), 0);
    // A competition load also switches the game mode, here from the 0 set above to 3 for a league.
    EXPECT_EQ(LiveSetup.gameMode, 3);
    EXPECT_EQ(std::memcmp(&LiveSetup.options, &saved.Settings, sizeof LiveSetup.options), 0);
    EXPECT_EQ(std::memcmp(TeamTables.TeamTable, saved.Teams, sizeof TeamTables.TeamTable), 0);
    EXPECT_EQ(TeamTables.TeamTable[4].squad[0], 100);
    EXPECT_EQ(std::memcmp(TeamTables.PlayerTable, saved.Players, sizeof TeamTables.PlayerTable), 0);
    EXPECT_EQ(std::memcmp(TeamTables.TeamTacticTable, saved.Tactics, sizeof TeamTables.TeamTacticTable), 0);
    EXPECT_EQ(TeamTables.TeamCapTable[5].style, caps5.style);
    EXPECT_EQ(TeamTables.TeamCapTable[5].strength, 5);
    // The league plays with its settings; the player's own are held for a
    // reward and come back live at the main menu.
    EXPECT_EQ(PlayerSettingsBlock().skillLevel, 0);
    EXPECT_EQ(PlayerSettingsBlock().matchLength, 1);
    PlayerSettingsRelease();
    EXPECT_EQ(LiveSetup.options.skillLevel, 0);
    EXPECT_EQ(LiveSetup.options.matchLength, 1);
}

// Checks the written bytes of the two cup kinds without loading them. In both, the options copy
// starts 216 bytes before the kind word, as in a league save: 27628 - 27412 and 25440 - 25224 both
// give 216.
TEST_F(SaveFiles, WorldCupAndCupTourSavesHaveTheirOwnLayouts) {
    const struct {
        int32_t kind;
        const char* name;
        size_t size, options, magicAt;
        int32_t magic;
    } cases[] = {{1, "quenorwc.002", 27640, 27412, 27636, 600}, {2, "cuptour.002", 25452, 25224, 25448, 700}};
    // The same marker goes into both records, so finding 7 at the radar word, 8 bytes into the
    // options copy, shows that the record's own settings were written.
    WorldCupRecord.Settings.radar = 7;
    CupTourRecord.Settings.radar = 7;
    for (const auto& c : cases) {
        SaveScreenKind = c.kind;
        Label(12, "CUP");
        SaveGameWrite(12);
        const std::string f = Slot(c.name);
        ASSERT_EQ(f.size(), c.size) << c.name;
        EXPECT_EQ(SaveWord(f, c.options + 8), 7) << c.name;
        EXPECT_EQ(SaveWord(f, c.magicAt - 8), c.kind) << c.name;
        EXPECT_EQ(SaveWord(f, c.magicAt), c.magic) << c.name;
    }
}

// Valid team indices run from 0 to 34, so -3 becomes 0 and 40 becomes 34. The round trip after
// that uses team 5 and checks that its neighbour is left as it was.
TEST_F(SaveFiles, ATeamSaveReplacesOnlyItsTeamAndTheIndexIsClamped) {
    SaveTeamIndexSet(-3);
    EXPECT_EQ(SaveTeamIndex, 0);
    SaveTeamIndexSet(40);
    EXPECT_EQ(SaveTeamIndex, 34);
    SaveTeamIndexSet(5);
    TeamTables.TeamTable[5].squad[2] = 200;
    TeamTables.TeamTacticTable[5].entries[1] = {7, 2, 1};
    const TeamRecord team5 = TeamTables.TeamTable[5];
    const TacticSet tactics5 = TeamTables.TeamTacticTable[5];
    SaveScreenKind = SAVE_KIND_TEAM;
    Label(11, "FIVE");
    SaveGameWrite(11);
    const std::string f = Slot("team.001");
    ASSERT_EQ(f.size(), 148u);
    // The team index sits after the label and team data at 132, then the kind at 136, with the
    // magic in the last word at 144. The load uses the stored index to choose which team to
    // replace.
    EXPECT_EQ(SaveWord(f, 132), 5);
    EXPECT_EQ(SaveWord(f, 136), 3);
    EXPECT_EQ(SaveWord(f, 144), 800);

    TeamTables.TeamTable[5].squad[2] = 1;
    TeamTables.TeamTacticTable[5].entries[1] = {0, 0, 0};
    // Changed after the save on purpose: if the load restored more than team 5, this edit would be
    // lost and the comparison below would fail.
    TeamTables.TeamTable[6].squad[0] = 9;
    const TeamRecord team6 = TeamTables.TeamTable[6];
    LiveSetup.gameMode = 1;
    LoadScreenKind = SAVE_KIND_TEAM;
    LoadGameRead(11, 1);
    EXPECT_EQ(LoadDone, 1);
    EXPECT_EQ(std::memcmp(&TeamTables.TeamTable[5], &team5, sizeof team5), 0);
    EXPECT_EQ(std::memcmp(&TeamTables.TeamTacticTable[5], &tactics5, sizeof tactics5), 0);
    EXPECT_EQ(std::memcmp(&TeamTables.TeamTable[6], &team6, sizeof team6), 0);
    // Unlike a competition load, a team load keeps the current game mode.
    EXPECT_EQ(LiveSetup.gameMode, 1);
}

// Every damaged file fails its load with a line naming it; nothing live
// changes and the file stays.
TEST_F(SaveFiles, DamagedOrMissingSavesFailAndLeaveTheLiveStateAlone) {
    NewLeague();
    SaveScreenKind = SAVE_KIND_LEAGUE;
    Label(11, "GOOD");
    SaveGameWrite(11);
    const std::string good = Slot("league.001");
    SaveTeamIndexSet(2);
    SaveScreenKind = SAVE_KIND_TEAM;
    SaveGameWrite(11);
    const std::string team = Slot("team.001");

    // Each damaged image starts as a copy of a good save and is harmed in one respect, so the load
    // gets past the other checks and the expected message can be tied to that one fault.
    std::string badMagic = good, badKind = good, badCheck = good, badIndex = team, badSquad = team;
    std::string badGoals = good, badPlayers = good, badSkin = good;
    // Fills the goals of every scorer row with the largest int32. The load stops at the first bad
    // row, which is why the expected message names Scorers[0].
    for (int32_t i = 0; i < NUM_SCORER_ROWS; ++i)
        PutSaveWord(badGoals, 24 + offsetof(LeagueBlock, Scorers) + i * sizeof(ScorerRow) + offsetof(ScorerRow, goals),
                    INT32_MAX);
    // Bytes of 0xFF make every signed field read as -1, hence body model -1, face -1 for the first
    // player.
    std::memset(&badPlayers[24 + offsetof(LeagueBlock, Players)], 0xFF, sizeof(LeagueBlock::Players));
    // Row 9 was built with body model 1 and face 9. Changing the model alone to 9 asks for a skin
    // folder the fixture never wrote, which is the message expected below.
    badSkin[24 + offsetof(LeagueBlock, Players) + 9 * sizeof(PlayerRecord) + offsetof(PlayerRecord, bodyModel)] = 9;
    PutSaveWord(badMagic, 31736, 501);
    PutSaveWord(badKind, 31728, 1);
    PutSaveWord(badCheck, 24 + offsetof(LeagueBlock, TeamCount), 21);
    PutSaveWord(badIndex, 132, 35);
    PutSaveWord(badSquad, 24 + offsetof(TeamRecord, squad), 218);
    const struct {
        int32_t kind;
        const char* file;
        std::string data;  // empty: no file
        const char* why;
    } cases[] = {
        {0, "league.002", "", "does not open"},
        {0, "league.002", good.substr(0, 31700), "holds 31700 of 31740"},
        {0, "league.002", good + "x", "longer"},
        {0, "league.002", badMagic, "magic 501"},
        {0, "league.002", badKind, "kind 1"},
        {0, "league.002", badCheck, "TeamCount 21"},
        {0, "league.002", badGoals, "Scorers[0].goals 2147483647 outside"},
        {0, "league.002", badPlayers, "Players[0] body model -1, face -1"},
        {0, "league.002", badSkin, "Players[9] body model 9, face 9: the data has no skin9"},
        {3, "team.002", badIndex, "team index 35"},
        {3, "team.002", badSquad, "player 218"},
        {3, "team.002", team.substr(0, 100), "holds 100"},
    };
    LeagueRecord.CurRound = 77;  // a running league, told from the saved one
    LiveSetup.options.radar = 5;
    LiveSetup.gameMode = 3;
    const LeagueBlock live = LeagueRecord;
    const TeamRecord team2 = TeamTables.TeamTable[2];
    // Both slot files are removed on each pass so that nothing is left from the case before. An
    // entry with empty data then stands for a missing file.
    for (const auto& c : cases) {
        std::remove("data/save/league.002");
        std::remove("data/save/team.002");
        if (!c.data.empty()) WriteFile(std::string("data/save/") + c.file, c.data);
        PlatDebugClear();
        // Preset to the success value, so that the later check for 0 proves a failed load clears
        // it.
        LoadDone = 1;
        LoadScreenKind = c.kind;
        // Row 12 is slot 2, which matches both league.002 and team.002 in the table.
        LoadGameRead(12, 1);
        EXPECT_EQ(LoadFailed, 1) << c.why;
        EXPECT_EQ(LoadDone, 0) << c.why;
        EXPECT_NE(PlatDebugCapture().find(c.file), std::string::npos) << PlatDebugCapture();
        EXPECT_NE(PlatDebugCapture().find(c.why), std::string::npos) << PlatDebugCapture();
        EXPECT_EQ(std::memcmp(&LeagueRecord, &live, sizeof live), 0) << c.why;
        EXPECT_EQ(std::memcmp(&TeamTables.TeamTable[2], &team2, sizeof team2), 0) << c.why;
        EXPECT_EQ(LiveSetup.options.radar, 5);
        EXPECT_EQ(LiveSetup.gameMode, 3);
        // The rejected file must be neither deleted nor repaired. For the missing-file case both
        // sides are empty strings.
        EXPECT_EQ(Slot(c.file), c.data);
    }
    // Replay and arcade kinds do nothing.
    LoadFailed = LoadDone = 0;
    LoadScreenKind = SAVE_KIND_REPLAY;
    LoadGameRead(11, 1);
    // Neither flag may be raised. Adding them tests both at once, since both were set to 0 just
    // before.
    EXPECT_EQ(LoadFailed + LoadDone, 0);
}

// A saved competition's settings keep option.dat's ranges: a load brings
// them in exactly as a read of option.dat would, with a line naming the save.
TEST_F(SaveFiles, ACompetitionsSettingsAreClampedAsOptionDatsAre) {
    // The expected result is not written out by hand: the same wild block goes into a league save
    // and into option.dat, and the settings read from option.dat become the reference for those
    // loaded from the save.
    NewLeague();
    GameOptionBlock wild = LeagueRecord.Settings;
    wild.skillLevel = 99;
    wild.referee = 1000;
    wild.matchLength = -4;
    wild.cdMusic = 55;
    for (SoundChannelRecord& r : wild.sound) r = {7777, 2, 300};
    for (int32_t& u : wild.unlock) u = 0x41414141;
    LeagueRecord.Settings = wild;
    SaveScreenKind = SAVE_KIND_LEAGUE;
    Label(11, "WILD");
    SaveGameWrite(11);
    WriteFile("option.dat", std::string(reinterpret_cast<const char*>(&wild), sizeof wild));
    GameOptionBlock expected{};
    GameOptionRead(&expected);
    // Guards the reference itself: 99 must have come down to 2, otherwise the comparisons below
    // could agree on values that were never clamped.
    ASSERT_EQ(expected.skillLevel, 2);

    CompRecordsReset();
    GameOptionsReset();
    PlatDebugClear();
    LoadScreenKind = SAVE_KIND_LEAGUE;
    LoadGameRead(11, 1);
    ASSERT_EQ(LoadDone, 1) << PlatDebugCapture();
    // The comparison stops where the unlock flags begin, because a load may take those differently
    // from a read of option.dat. They are tested on their own below, for being 0 or 1.
    const size_t settings = offsetof(GameOptionBlock, unlock);
    EXPECT_EQ(std::memcmp(&LeagueRecord.Settings, &expected, settings), 0);
    EXPECT_EQ(std::memcmp(&LiveSetup.options, &expected, settings), 0);
    // Whichever unlock flags a load takes, each is 0 or 1.
    for (int32_t k = 0; k < NUM_UNLOCK_FLAGS; ++k) {
        EXPECT_TRUE(LiveSetup.options.unlock[k] == 0 || LiveSetup.options.unlock[k] == 1) << k;
        EXPECT_TRUE(LeagueRecord.Settings.unlock[k] == 0 || LeagueRecord.Settings.unlock[k] == 1) << k;
    }
    EXPECT_NE(PlatDebugCapture().find("league.001: skill level 99 out of range, now 2"), std::string::npos)
        << PlatDebugCapture();
    EXPECT_NE(PlatDebugCapture().find("league.001: sound group 7777 out of range, now 6"), std::string::npos);
}

// The slot's name is held by a folder with another folder inside it, so it can neither be replaced
// by a file nor removed as an empty directory. The write has to fail, log the slot's name and tidy
// up after itself.
TEST_F(SaveFiles, AFailedWriteLeavesTheSlotAndSaysSo) {
    // A folder in the slot's place: the new file cannot take it.
    ASSERT_EQ(RunBounded("mkdir -p data/save/team.001/keep"), 0);
    SaveScreenKind = SAVE_KIND_TEAM;
    Label(11, "NEW");
    SaveGameWrite(11);
    EXPECT_EQ(RunBounded("test -d data/save/team.001/keep"), 0);
    EXPECT_NE(PlatDebugCapture().find("team.001 could not be written"), std::string::npos) << PlatDebugCapture();
    // Lists the save folder without the blocking entry and requires a count of zero, so a partly
    // written temporary under any other name fails the test.
    ASSERT_EQ(RunBounded("ls data/save | grep -v '^team.001$' | wc -l | grep -qx 0"), 0) << "a temporary stayed";
    // Kinds 4 and 5 write nothing through the save page.
    SaveScreenKind = SAVE_KIND_ARCADE;
    SaveGameWrite(11);
    EXPECT_EQ(Slot("arcade.001"), "");
}

// A save the game refuses or that fails answers false, and the slot stays
// what it was: its bytes, its mode, or the link or folder in its place. The
// words its page shows say why, short enough for a slot's box and in the
// letters the 3D screens draw; a good save clears them.
TEST_F(SaveFiles, ARefusedOrFailedSaveGivesItsPageTheReason) {
    LineupTeams.MatchTeamIndex[0] = 1;
    LineupTeams.MatchTeamIndex[1] = 2;
    Record(2);
    // Made in the data root, which is where ../../pipe leads from data/save.
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    const struct {
        const char* what;
        const char* make;  // the shell's commands, with $S the slot's file
        const char* words;
    } cases[] = {
        {"read-only", "printf mine > $S && chmod 0444 $S", "REFUSED - READ-ONLY"},
        {"a folder", "mkdir $S", "REFUSED - A FOLDER"},
        {"a link to itself", "ln -s $(basename $S) $S", "REFUSED - LINK LOOP"},
        {"a link to a pipe", "ln -s ../../pipe $S", "REFUSED - NOT A FILE"},
        {"a link into a missing folder", "ln -s gone/slot $S", "NOT SAVED - NO FOLDER"},
    };
    // What is at the slot, links not followed: kind, mode and bytes.
    auto slot = [](const std::string& file) {
        // lstat describes a link itself rather than its target, and the contents are read for
        // regular files alone. Nothing here opens the pipe, where a read could wait forever for a
        // writer.
        struct stat st;
        if (::lstat(file.c_str(), &st) != 0) return std::string("nothing");
        return std::to_string(st.st_mode) + " " + (S_ISREG(st.st_mode) ? ReadFile(file) : "");
    };
    // Five obstacles against three kinds. SaveGameWrite covers league and team through menu row
    // 12, and ReplaySave covers replays with the slot number itself, so both ways of saving must
    // give the same words.
    for (const auto& c : cases)
        for (const int32_t kind : {SAVE_KIND_LEAGUE, SAVE_KIND_TEAM, SAVE_KIND_REPLAY}) {
            char name[32];
            ASSERT_TRUE(SaveFileName(kind, 2, name, sizeof name));
            const std::string file = std::string("data/save/") + name;
            ASSERT_EQ(RunBounded(("S=" + file + "; " + c.make).c_str()), 0) << c.what;
            const std::string before = slot(file);
            SaveScreenKind = kind;
            Label(12, "NEW");
            EXPECT_FALSE(kind == SAVE_KIND_REPLAY ? ReplaySave(2, "NEW") : SaveGameWrite(12)) << c.what << " " << name;
            EXPECT_EQ(SaveFault(), c.words) << name;
            EXPECT_EQ(slot(file), before) << c.what << " " << name;
            // Removes a link without touching what it points to, so the pipe is still there for
            // the next kind.
            ASSERT_EQ(RunBounded(("rm -rf " + file).c_str()), 0);
        }
    for (const auto& c : cases) {
        const std::string words = c.words;
        // The longest of these, NOT SAVED - NO FOLDER, has 21 characters, one below the limit.
        EXPECT_LE(words.size(), 22u) << words;
        EXPECT_EQ(words.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -"), std::string::npos) << words;
    }
    EXPECT_TRUE(SaveGameWrite(12));
    EXPECT_EQ(SaveFault(), "");
    // A slot no page has.
    EXPECT_FALSE(SaveGameWrite(10));
    EXPECT_EQ(SaveFault(), "NOT SAVED - NO SLOT");
    EXPECT_TRUE(ReplaySave(2, "GOOD"));
    EXPECT_EQ(SaveFault(), "");
    EXPECT_FALSE(ReplaySave(17, "NONE"));
    EXPECT_EQ(SaveFault(), "NOT SAVED - NO SLOT");
}

// A recording of n frames of two frame times each on the live recorder.
void Record(int32_t frames) {
    // Starts from an empty recorder, so a second call in the same test replaces the earlier
    // recording instead of adding to it.
    RecInit();
    RecStart();
    for (int32_t i = 0; i < frames; ++i) {
        float t = float(i);
        // Each frame holds two records of type 5, this one with its own value and the one from
        // RecWriteFrameTime. A type byte and four value bytes make 5 each, and RecBeginFrame
        // closes the frame with a one-byte marker: 5 + 5 + 1 = 11 bytes.
        RecWriteObject(&t, 5);
        RecWriteFrameTime();
        RecBeginFrame();
    }
    RecStop();
}

// Follows a replay through the file. After the 24-byte label come 816 bytes of profiles, then the
// kind at 840 and the magic at 848, ending the head at 852. A 12-byte recording header, 5304 bytes
// of set-up beginning with the two teams and the venue, and the raw frames come next.
TEST_F(SaveFiles, AReplayRoundTripsItsProfilesRecordingAndSetUp) {
    LineupTeams.MatchTeamIndex[0] = 4;
    LineupTeams.MatchTeamIndex[1] = 33;
    std::snprintf(LiveSetup.venue, sizeof LiveSetup.venue, "port");
    for (int32_t i = 0; i < NUM_FOOTBALLERS; ++i)
        std::snprintf(Footballers.Profiles[i].Name, sizeof Footballers.Profiles[i].Name, "SAVED%d", i);
    Record(5);
    ASSERT_GT(Rec.FrameLength, 0);
    const RecHeader header = Rec;
    // Taken from the live buffer before the save, for comparison with the file's tail and again
    // with the buffer after the load.
    std::string frames(reinterpret_cast<const char*>(RecordBuffer), size_t(Rec.FrameLength * Rec.FrameCount));
    ReplaySave(2, "A VERY LONG REPLAY NAME IS CUT HERE");
    const std::string f = Slot("replay.002");
    // Five frames of 11 bytes are 55, so the file comes to 852 + 12 + 5304 + 55 = 6223 bytes.
    ASSERT_EQ(f.size(), 852u + 12 + 5304 + frames.size());
    EXPECT_STREQ(f.c_str(), std::string("A VERY LONG REPLAY NAME IS CUT HERE").substr(0, 23).c_str());
    EXPECT_EQ(SaveWord(f, 840), 4);
    EXPECT_EQ(SaveWord(f, 844), 2);
    EXPECT_EQ(SaveWord(f, 848), 900);
    EXPECT_EQ(SaveWord(f, 852 + 12), 4);
    EXPECT_EQ(SaveWord(f, 852 + 16), 33);
    EXPECT_STREQ(f.c_str() + 852 + 20, "port");
    EXPECT_EQ(f.substr(852 + 12 + 5304), frames);
    EXPECT_STREQ(ReplaySlotsScan(2), "A VERY LONG REPLAY NAME");

    // Wipes the recorder, the profiles and the replay set-up, so whatever matches afterwards can
    // only have come from the file.
    RecInit();
    for (FootballerProfile& p : Footballers.Profiles) p = {};
    ReplaySetup = {};
    ASSERT_EQ(ReplayLoad(2), 1);
    EXPECT_EQ(LoadFailed, 0);
    EXPECT_EQ(Rec.FrameCount, header.FrameCount);
    EXPECT_EQ(Rec.FrameLength, header.FrameLength);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(RecordBuffer), frames.size()), frames);
    EXPECT_STREQ(Footballers.Profiles[11].Name, "SAVED11");
    EXPECT_EQ(std::memcmp(Footballers.Profiles, f.data() + 24, 816), 0);
    EXPECT_EQ(ReplaySetup.Teams[1], 33);
    EXPECT_STREQ(ReplaySetup.Venue, "port");
    // The profiles can also be had through ReplayLoadedProfiles, and they must equal the file's
    // bytes just as the live ones do.
    EXPECT_EQ(std::memcmp(ReplayLoadedProfiles(), f.data() + 24, 816), 0);
}

// Works through the file from head to frames, one fault per case, and requires that a rejected
// replay changes neither the recorder's frame count nor the live profiles. The contents therefore
// have to be checked before anything live is replaced.
TEST_F(SaveFiles, DamagedReplaysFailAndLeaveRecorderAndProfilesAlone) {
    LineupTeams.MatchTeamIndex[0] = 1;
    LineupTeams.MatchTeamIndex[1] = 2;
    std::snprintf(LiveSetup.venue, sizeof LiveSetup.venue, "park");
    Record(3);
    ReplaySave(1, "GOOD");
    const std::string good = Slot("replay.001");
    // Returns a fresh copy of the good file with one word replaced, so the cases cannot affect one
    // another.
    auto with = [&](size_t at, int32_t v) {
        std::string s = good;
        PutSaveWord(s, at, v);
        return s;
    };
    std::string badVenue = good;
    // Eight bytes, so the NUL after the seven letters is copied too and the name is properly ended
    // but unknown.
    std::memcpy(&badVenue[852 + 20], "nowhere", 8);
    std::string longVenue = good;
    // Fills the 32 bytes of the venue name and leaves no NUL within them, which must be caught
    // before the name is treated as text.
    std::memset(&longVenue[852 + 20], 'v', 32);
    auto withByte = [&](size_t at, uint8_t v) {
        std::string s = good;
        s[at] = char(v);
        return s;
    };
    // Frames of 11 bytes: two frame times and the marker.
    const size_t frames = 852 + 12 + 5304;
    // Offsets follow the layout: 852 + 4 is the frame count, 852 + 8 the frame length, and profile
    // n starts at 24 + 68n with its body model, then its face. Frames count from 0: byte 5 of
    // frame 1 is the type of its second record, and frames + 2 * 11 + 10 is the marker closing the
    // last of three frames.
    const struct {
        std::string data;
        const char* why;
    } cases[] = {
        {"", "does not open"},
        {good.substr(0, 800), "short of its 852-byte head"},
        {with(848, 901), "magic 901"},
        {with(840, 3), "kind 3"},
        {with(852 + 4, 301), "records 301 frames"},
        {with(852 + 8, 400), "frames of 400 bytes"},
        {with(852 + 8, -2), "frames of -2 bytes"},
        {good.substr(0, good.size() - 1), "recording bytes"},
        {good + "x", "recording bytes"},
        {with(852 + 12, 35), "names team 35"},
        {with(852 + 16, -1), "names team -1"},
        {badVenue, "unknown venue"},
        {longVenue, "without its end"},
        {withByte(24 + 3 * 68, 9), "footballer 3 of body model 9, face 0: the data has no skin9\\_Cfac00.ppm"},
        {withByte(24 + 5 * 68 + 1, 0xFF), "footballer 5 of body model 0, face -1: no such footballer look"},
        {withByte(frames + 11 + 5, 7), "frame 1 at byte 5: 7 names no record type"},
        {withByte(frames + 2 * 11 + 10, 0), "frame 2 does not end with its marker"},
    };
    // The live recording and profiles differ from the file's.
    Record(7);
    const RecHeader live = Rec;
    std::snprintf(Footballers.Profiles[0].Name, sizeof Footballers.Profiles[0].Name, "LIVE");
    for (const auto& c : cases) {
        std::remove("data/save/replay.004");
        if (!c.data.empty()) WriteFile("data/save/replay.004", c.data);
        PlatDebugClear();
        // Cleared on each pass, so the 1 expected below must come from this load and not from the
        // case before.
        LoadFailed = 0;
        EXPECT_EQ(ReplayLoad(4), 0) << c.why;
        EXPECT_EQ(LoadFailed, 1) << c.why;
        EXPECT_NE(PlatDebugCapture().find("replay.004"), std::string::npos) << c.why;
        EXPECT_NE(PlatDebugCapture().find(c.why), std::string::npos) << PlatDebugCapture();
        EXPECT_EQ(Rec.FrameCount, live.FrameCount) << c.why;
        EXPECT_STREQ(Footballers.Profiles[0].Name, "LIVE") << c.why;
    }
    // Replay slots end at 16, so 17 is refused whatever the folder holds.
    EXPECT_EQ(ReplayLoad(17), 0);
}

}  // namespace
