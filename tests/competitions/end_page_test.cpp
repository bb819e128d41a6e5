// The end-of-competition screen: which wins reward, with which flags, and
// what a press in the fade does.
#include <sys/stat.h>

#include <filesystem>

#include "competitions/competitions_internal.h"
#include "competitions/cuptour.h"
#include "competitions/league.h"
#include "competitions/page_fixture.h"
#include "competitions/worldcup.h"
#include "frontend/SuperStar.h"
#include "frontend/frontend_internal.h"
#include "frontend/save_util.h"
#include "rules/driver.h"
#include "support/worldcup_knockout.h"

namespace {

class EndPageTest : public CompPageTest {
protected:
    // The press after the fade, on the member's screen.
    void PressAfterFade(ScreenRecord* screen) {
        Start(screen);
        Pointer(300, 300, 1);
        ScreenRunFrame();
        Pointer(300, 300, 0);
    }
    static std::vector<int32_t> SetFlags() {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < NUM_UNLOCK_FLAGS; ++i)
            if (LiveSetup.options.unlock[i]) v.push_back(i);
        return v;
    }
};

TEST_F(EndPageTest, EachMemberRewardsOnlyTheWinsThatQualify) {
    enum Kind { League, Cup, World };
    struct Case {
        const char* name;
        Kind kind;
        int32_t teams, humans, level;
        std::vector<int32_t> flags;  // empty: back to the main menu
    } cases[] = {
        {"league of 20, level 0", League, 20, 1, 0, {0, 1, 2, 3, 4, 5, 16}},
        {"league of 20, level 1", League, 20, 1, 1, {0, 1, 2, 3, 4, 5, 16}},
        {"league of 18", League, 18, 1, 0, {}},
        {"league with two humans", League, 20, 2, 0, {}},
        {"league at level 2", League, 20, 1, 2, {}},
        {"cup tour of 32, level 0", Cup, 32, 1, 0, {6, 7, 8, 9, 10, 11, 17}},
        {"cup tour of 32, level 1", Cup, 32, 1, 1, {6, 7, 8, 9, 10, 11, 20}},
        {"cup tour of 16", Cup, 16, 1, 0, {}},
        {"world cup of 16, level 0", World, 16, 1, 0, {12, 13, 18}},
        {"world cup, level 1", World, 32, 1, 1, {14, 15}},
        {"world cup at level 2", World, 32, 1, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir cwd;
        ScreenStackReset();
        CompRecordsReset();
        GameOptionsReset();
        UnlockReset();
        CompTeamEntry* list = c.kind == League ? LeagueRecord.LeagueTeams
                              : c.kind == Cup  ? CupTourRecord.TourTeams
                                               : WorldCupRecord.GroupTeams;
        GameOptionBlock& settings = c.kind == League ? LeagueRecord.Settings
                                    : c.kind == Cup  ? CupTourRecord.Settings
                                                     : WorldCupRecord.Settings;
        for (int32_t i = 0; i < c.teams; ++i) list[i] = {i, i < c.humans ? KIND_HUMAN : KIND_COMPUTER};
        LeagueRecord.TeamCount = CupTourRecord.TeamCount = WorldCupRecord.TeamCount = uint16_t(c.teams);
        settings.skillLevel = c.level;
        ScreenRecord* screen = c.kind == League ? &LeagueEndScreen
                               : c.kind == Cup  ? &CupTourEndScreen
                                                : &WorldCupEndScreen;
        PressAfterFade(screen);
        EXPECT_EQ(CompetitionEndWon, c.humans == 1 ? 1 : 0);
        EXPECT_EQ(SetFlags(), c.flags);
        if (c.flags.empty()) {
            EXPECT_EQ(CurScreen, &MainMenuScreen);
            EXPECT_EQ(ReadFile("option.dat"), "");
            continue;
        }
        EXPECT_EQ(CurScreen, &SuperStarScreen);
        const std::string options = ReadFile("option.dat");
        ASSERT_EQ(options.size(), 212u);
        EXPECT_EQ(std::memcmp(options.data(), &LiveSetup.options, 212), 0);
        std::vector<int32_t> stars;
        for (int32_t f : c.flags)
            if (f < 16) stars.push_back(f);
        EXPECT_EQ(std::vector<int32_t>(UnlockList.flags, UnlockList.flags + UnlockList.count), stars);
        const std::string use = ReadFile("PlayerUse.dat");
        EXPECT_EQ(use.substr(use.rfind('\n', use.size() - 2) + 1), std::to_string(stars.size()) + "\n");
    }
}

TEST_F(EndPageTest, APressWhileThePictureFadesInIsNotRead) {
    for (int32_t i = 0; i < 20; ++i) LeagueRecord.LeagueTeams[i] = {i, i == 3 ? KIND_HUMAN : KIND_COMPUTER};
    LeagueRecord.TeamCount = 20;
    ScreenSetFirst(&MainMenuScreen);
    ScreenRunFrame();
    ScreenPush(&LeagueEndScreen);
    Pointer(300, 300, 1);
    ScreenRunFrame();
    ScreenRunFrame();
    ASSERT_NE(FadeState, 0);
    Pointer(300, 300, 0);
    Settle();
    EXPECT_EQ(CurScreen, &LeagueEndScreen);
    EXPECT_EQ(LiveSetup.options.unlock[0], 0);
    Pointer(300, 300, 1);
    ScreenRunFrame();
    EXPECT_EQ(CurScreen, &SuperStarScreen);
    EXPECT_EQ(LiveSetup.options.unlock[16], 1);
}

// An unlock once earned stays through every save, load, reward and options
// save: a league saved before a reward and loaded after it brings back its
// settings, never its old flags; the options saved after option.dat went
// missing or was damaged keep the live flags.
TEST_F(EndPageTest, NoUnlockFlagIsLostThroughSavesLoadsAndRewards) {
    // S save the league, L load it, R win it; W win a world cup, C a cup
    // tour; O save the options, X the same with option.dat gone, D with it
    // damaged.
    const char* sequences[] = {"SWLR", "SCLWLR", "WSXLO", "SRLDOL", "CSWLLRO"};
    const std::vector<int32_t> league = {0, 1, 2, 3, 4, 5, 16}, cup = {6, 7, 8, 9, 10, 11, 17}, worldCup = {12, 13, 18};
    PlayerDbLoad();
    TeamDbLoad();
    TeamCapDbLoad();
    TeamTactDbLoad();
    char slot[600];
    ASSERT_TRUE(SaveFilePath(SAVE_KIND_LEAGUE, 5, slot, sizeof slot));
    std::string slotPath = slot;
    for (char& c : slotPath)
        if (c == '\\') c = '/';
    for (const char* sequence : sequences) {
        SCOPED_TRACE(sequence);
        TempDir cwd;
        CompRecordsReset();
        GameOptionsReset();
        UnlockReset();
        ASSERT_EQ(FixtureScheduleBuild(20), 1);
        CompTeamEntry list[20];
        for (int32_t i = 0; i < 20; ++i) list[i] = {i, i == 3 ? KIND_HUMAN : KIND_COMPUTER};
        LeagueNew(FixtureTable, 20, 1, list);
        std::vector<int32_t> earned;
        auto win = [&](ScreenRecord* screen, const std::vector<int32_t>& flags) {
            ScreenStackReset();
            PressAfterFade(screen);
            EXPECT_EQ(CurScreen, &SuperStarScreen);
            earned.insert(earned.end(), flags.begin(), flags.end());
        };
        for (const char* step = sequence; *step; ++step) {
            SCOPED_TRACE(*step);
            switch (*step) {
            case 'S':
                SaveScreenKind = SAVE_KIND_LEAGUE;
                std::snprintf(SaveMenuText[15].text, sizeof SaveMenuText[15].text, "FLAGS");
                SaveGameWrite(15);
                break;
            case 'L':
                LoadScreenKind = SAVE_KIND_LEAGUE;
                LoadGameRead(11, 5);
                ASSERT_EQ(LoadDone, 1) << LoadFault();
                break;
            case 'R': win(&LeagueEndScreen, league); break;
            case 'W':
                for (int32_t i = 0; i < WC_TEAMS; ++i)
                    WorldCupRecord.GroupTeams[i] = {i, i == 0 ? KIND_HUMAN : KIND_COMPUTER};
                win(&WorldCupEndScreen, worldCup);
                break;
            case 'C':
                for (int32_t i = 0; i < CUP_MAX_TEAMS; ++i)
                    CupTourRecord.TourTeams[i] = {i, i == 0 ? KIND_HUMAN : KIND_COMPUTER};
                CupTourRecord.TeamCount = CUP_MAX_TEAMS;
                win(&CupTourEndScreen, cup);
                break;
            case 'D':
                WriteFile("option.dat", std::string(100, 'x'));
                GameOptionWrite(&LiveSetup.options);
                break;
            case 'X': std::remove("option.dat"); [[fallthrough]];
            case 'O': GameOptionWrite(&LiveSetup.options); break;
            }
            const std::string file = ReadFile("option.dat");
            for (int32_t flag : earned) {
                EXPECT_EQ(LiveSetup.options.unlock[flag], 1) << "live flag " << flag;
                ASSERT_EQ(file.size(), 212u);
                EXPECT_EQ(file[124 + 4 * size_t(flag)], 1) << "stored flag " << flag;
            }
            int32_t hidden = 0;
            for (int32_t flag : earned) hidden += flag == 16 || flag == 17 || flag == 20;
            TeamCountUpdate();
            EXPECT_EQ(TeamCountGet(), NUM_ORDINARY_TEAMS + hidden);
        }
    }
    std::remove(slotPath.c_str());
}

// A knock-out match is played with draws off, before and after a load,
// and the player's "level score ends match" stays as chosen, live and in
// option.dat, through new competitions, saves, loads, options saves and
// rewards.
TEST_F(EndPageTest, KnockOutsPlayWithoutDrawsAndThePlayersDrawOptionStays) {
    // N a new competition (the world cup in its group stage), K the world
    // cup's knock-out set-up, S save it, L load it, P its next match, O save
    // the options, R win it.
    struct Case {
        bool cup;
        const char* steps;
    } cases[] = {{true, "NPR"},      {true, "NSLPR"},    {true, "NSPOLPR"},  {false, "NPKPR"},
                 {false, "NSKPLPR"}, {false, "NKSLPOR"}, {false, "NKSPNLPR"}};
    PlayerDbLoad();
    TeamDbLoad();
    TeamCapDbLoad();
    TeamTactDbLoad();
    std::vector<std::string> slots;
    for (int32_t kind : {SAVE_KIND_CUP_TOUR, SAVE_KIND_WORLD_CUP}) {
        char slot[600];
        ASSERT_TRUE(SaveFilePath(kind, 5, slot, sizeof slot));
        slots.push_back(slot);
        for (char& c : slots.back())
            if (c == '\\') c = '/';
    }
    for (const Case& c : cases)
        for (int32_t choice : {1, 0}) {
            SCOPED_TRACE(std::string(c.cup ? "cup tour " : "world cup ") + c.steps + " choice " +
                         std::to_string(choice));
            TempDir cwd;
            CompRecordsReset();
            GameOptionsReset();
            UnlockReset();
            LiveSetup.options.levelScoreEnds = choice;
            GameOptionWrite(&LiveSetup.options);
            const int32_t kind = c.cup ? SAVE_KIND_CUP_TOUR : SAVE_KIND_WORLD_CUP;
            for (const char* step = c.steps; *step; ++step) {
                SCOPED_TRACE(*step);
                switch (*step) {
                case 'N': {
                    CompTeamEntry list[32];
                    for (int32_t i = 0; i < 32; ++i) list[i] = {i, i == 0 ? KIND_HUMAN : KIND_COMPUTER};
                    if (c.cup) {
                        CupPairingDraw(32);
                        CupTourNew(FixtureTable, 32, 0, list);
                        LiveSetup.gameMode = 4;
                    } else {
                        ASSERT_EQ(FixtureScheduleBuildB(4), 1);
                        WorldCupNew(FixtureTable, 32, 0, list);
                        LiveSetup.gameMode = 2;
                    }
                    break;
                }
                case 'K':
                    // The knock-out as the game builds it, from a finished
                    // group stage.
                    WorldCupGroupStagePlay();
                    break;
                case 'S':
                    SaveScreenKind = kind;
                    std::snprintf(SaveMenuText[15].text, sizeof SaveMenuText[15].text, "DRAWS");
                    SaveGameWrite(15);
                    break;
                case 'L':
                    LoadScreenKind = kind;
                    LoadGameRead(11, 5);
                    ASSERT_EQ(LoadDone, 1) << LoadFault();
                    break;
                case 'P': {
                    // The match the front end starts plays by a copy of its set-up.
                    MatchStarted = LiveSetup;
                    MatchSettingsFromOptions();
                    const bool knockOut = c.cup || WorldCupRecord.Phase == 1;
                    EXPECT_EQ(MatchSettings.drawAllowed, knockOut ? 0u : uint32_t(choice));
                    break;
                }
                case 'O': GameOptionWrite(&LiveSetup.options); break;
                case 'R':
                    ScreenStackReset();
                    PressAfterFade(c.cup ? &CupTourEndScreen : &WorldCupEndScreen);
                    EXPECT_EQ(CurScreen, &SuperStarScreen);
                    break;
                }
                EXPECT_EQ(LiveSetup.options.levelScoreEnds, choice);
                const std::string file = ReadFile("option.dat");
                ASSERT_EQ(file.size(), 212u);
                EXPECT_EQ(file[16], choice) << "option.dat's draw option";
            }
        }
    for (const std::string& slot : slots) std::remove(slot.c_str());
}

}  // namespace

namespace {
bool White(const uint16_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
}  // namespace

// A reward that cannot be written (something stands at its journal's name)
// is said on the bonus page itself, with why; option.dat and PlayerUse.dat
// stay as they were, byte for byte. A reward written shows no such words.
TEST_F(EndPageTest, ARewardNotWrittenIsSaidOnTheBonusPage) {
    int32_t white[2] = {};
    for (int blocked : {0, 1}) {
        SCOPED_TRACE(blocked);
        TempDir cwd;
        ScreenStackReset();
        CompRecordsReset();
        GameOptionsReset();
        UnlockReset();
        for (int32_t i = 0; i < 20; ++i) LeagueRecord.LeagueTeams[i] = {i, i == 3 ? KIND_HUMAN : KIND_COMPUTER};
        LeagueRecord.TeamCount = 20;
        WriteFile("PlayerUse.dat", "-1\n");
        if (blocked) {
            ASSERT_EQ(::mkdir("reward.jnl", 0755), 0);
        }
        PressAfterFade(&LeagueEndScreen);
        ASSERT_EQ(CurScreen, &SuperStarScreen);
        Settle();
        EXPECT_EQ(CompetitionReward.notSaved.empty(), !blocked) << CompetitionReward.notSaved;
        EXPECT_EQ(ReadFile("PlayerUse.dat") == "-1\n", bool(blocked));
        EXPECT_EQ(std::filesystem::exists("option.dat"), !blocked);
        white[blocked] = Pixels(140, 62, 630, 122, White);
        if (blocked) {
            EXPECT_NE(CompetitionReward.notSaved.find("reward.jnl: an earlier reward's journal is there"),
                      std::string::npos);
        }
        ::rmdir("reward.jnl");
        // Left as the player leaves it, its film closed.
        SuperStarAct(1006);
        Settle();
    }
    EXPECT_GT(white[1], white[0] + 200) << white[0] << " " << white[1];
}
