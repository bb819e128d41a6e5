// comprun plays whole leagues from a seed and writes their tables.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "comp_fixture.h"
#include "competitions/comp_records.h"
#include "competitions/comp_save.h"
#include "competitions/handover.h"
#include "competitions/knockout_dispatch.h"
#include "comprun_fixture.h"
#include "frontend/options.h"
#include "frontend/save_util.h"
#include "frontend/unlock.h"
#include "match/lineup.h"
#include "matchstate/match_state.h"
#include "platform/win32.h"
#include "rules/driver.h"
#include "rules/restart.h"
#include "rules/stats.h"
#include "support/registry_fixture.h"
#include "support/testutil.h"

namespace {

std::vector<std::vector<std::string>> Csv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::stringstream lines(text);
    std::string line;
    std::getline(lines, line);  // header
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace

TEST(CompRun, TwentyComputerTeams) {
    TempDir dir;
    const CompRunOptions o = CompRunFor("league", 20, 7, "", "", dir.path());
    CompRunOk(o);
    std::string fixtures = ReadFile(dir.file("fixtures.csv"));
    std::string standings = ReadFile(dir.file("standings.csv"));
    std::string scorers = ReadFile(dir.file("scorers.csv"));
    std::string events = ReadFile(dir.file("events.csv"));
    auto rows = Csv(fixtures);
    ASSERT_EQ(rows.size(), 380u);
    for (const auto& r : rows) EXPECT_EQ(r[8], "1");
    EXPECT_EQ(Csv(events).size(), 380u);
    auto table = Csv(standings);
    ASSERT_EQ(table.size(), 20u);
    int32_t lastPoints = 1 << 30, goals = 0;
    for (size_t k = 0; k < table.size(); ++k) {
        const auto& t = table[k];
        EXPECT_EQ(t[0], std::to_string(k));
        EXPECT_EQ(t[4], "38");
        int32_t won = std::stoi(t[5]), drawn = std::stoi(t[6]), lost = std::stoi(t[7]), points = std::stoi(t[11]);
        EXPECT_EQ(won + drawn + lost, 38);
        EXPECT_EQ(points, 3 * won + drawn);
        EXPECT_LE(points, lastPoints);
        lastPoints = points;
        goals += std::stoi(t[8]);
    }
    int32_t scored = 0;
    for (const auto& s : Csv(scorers)) scored += std::stoi(s[5]);
    EXPECT_EQ(scored, goals);

    CompRunOk(o);
    EXPECT_EQ(ReadFile(dir.file("fixtures.csv")), fixtures);
    EXPECT_EQ(ReadFile(dir.file("standings.csv")), standings);
    EXPECT_EQ(ReadFile(dir.file("scorers.csv")), scorers);
    EXPECT_EQ(ReadFile(dir.file("events.csv")), events);
}

// Human teams' matches come from the results list; unlisted ones are 1-0
// home wins with place 0 scoring.
TEST(CompRun, HumanMatchesFromResults) {
    TempDir dir;
    CompRunOk(CompRunFor("league", 4, 1, "3:PLY,7:CPU,9:CPU,12:CPU",
                         "# round home away\n1 3 12 2-2 0=1 3=1 8=2\n2 7 3 0-0 quit\n", dir.path()));
    auto events = Csv(ReadFile(dir.file("events.csv")));
    int32_t handed = 0;
    for (const auto& e : events) handed += e[3] == "handed over";
    EXPECT_EQ(handed, 6);
    std::map<std::string, std::string> byTeams;
    for (const auto& f : Csv(ReadFile(dir.file("fixtures.csv"))))
        byTeams[f[1] + ":" + f[4] + "-" + f[5]] = f[6] + "-" + f[7];
    EXPECT_EQ(byTeams["1:3-12"], "2-2");
    EXPECT_EQ(byTeams["2:7-3"], "3-0");  // the human away side left: forfeit
    // The default databases' teams and players: team 3 is Belgium, its
    // squad place 0 the footballer of row 18.
    std::string scorers = ReadFile(dir.file("scorers.csv"));
    EXPECT_NE(scorers.find(",Wexoluz,0,3,3,"), std::string::npos) << scorers;
    EXPECT_NE(ReadFile(dir.file("standings.csv")).find(",3,Belgium,6,"), std::string::npos);

    std::string bad;
    std::ostringstream log;
    CompRunOptions o2;
    EXPECT_FALSE(CompRunParseTeams("3:XYZ", o2, bad));
    EXPECT_FALSE(CompRunParseResults("1 3 12 2:2\n", o2, bad));
    EXPECT_NE(bad.find("line 1"), std::string::npos);
    EXPECT_FALSE(CompRunParseResults("1 3 12 2-2 12=1\n", o2, bad));
    o2.kind = "cup";
    o2.size = 6;
    EXPECT_EQ(CompRun(o2, bad, log), 2);
    o2.kind = "tour";
    EXPECT_EQ(CompRun(o2, bad, log), 2);
    // A shots folder that cannot be made is refused before the run.
    o2.kind = "league";
    o2.size = 4;
    WriteFile(dir.file("plain"), "x");
    o2.shotsDir = dir.file("plain/shots");
    EXPECT_EQ(CompRun(o2, bad, log), 2);
    EXPECT_NE(bad.find("--shots " + o2.shotsDir), std::string::npos) << bad;
}

// With a match engine the handed-over matches are played, not looked up:
// whatever the match leaves in the statistics is the result, never a leave.
TEST(CompRun, HandedOverMatchesPlayedByTheEngine) {
    TempDir dir;
    CompRunOptions o = CompRunFor("league", 4, 1, "5:PLY", "", dir.path());
    o.engineScript = "script";
    o.engineMatch = [](const std::string& script, std::string& err) {
        if (script != "script") err = "script not passed";
        StatsReset();
        TeamStats[0].goals = 4;
        TeamStats[1].goals = 2;
        MatchLeftEarly = 1;  // a leave the engine did not confirm
        return err.empty() ? 0 : 2;
    };
    CompRunOk(o);
    int32_t handed = 0;
    for (const auto& e : Csv(ReadFile(dir.file("events.csv"))))
        if (e[3] == "handed over") {
            ++handed;
            EXPECT_EQ(e[4], "4-2");
        }
    EXPECT_EQ(handed, 6);
    // A match the engine cannot play stops the run with its reason, and the
    // CSVs hold what was played before it: every row listed, the human's
    // match unplayed.
    std::remove(dir.file("fixtures.csv").c_str());
    o.engineMatch = [](const std::string&, std::string& err) {
        err = "no data";
        return 1;
    };
    std::string error;
    std::ostringstream log;
    EXPECT_EQ(CompRun(o, error, log), 1);
    EXPECT_EQ(error, "no data");
    const auto fixtures = Csv(ReadFile(dir.file("fixtures.csv")));
    ASSERT_EQ(fixtures.size(), 12u);
    for (const auto& f : fixtures) {
        if (f[4] == "5" || f[5] == "5") {
            EXPECT_EQ(f[8], "0") << "row " << f[0];
        }
    }
}

namespace {

// Each engine-played match as it ended: its state and score.
std::vector<std::string> gEngineEnds;

int EngineMatchNoted(const std::string& script, std::string& error) {
    const int rc = CompRunEngineMatch(script, error);
    const bool over = MatchFlow.MatchStateCur == MATCH_END && EvWork.stateDone;
    gEngineEnds.push_back(std::string(over ? "match over " : "stopped ") + std::to_string(TeamStats[0].goals) + "-" +
                          std::to_string(TeamStats[1].goals));
    return rc;
}

}  // namespace

// The match engine plays a four-team league's human matches on the pitch,
// the computer on every side as no script is given, one after another in
// one process, each to its end, to the final table.
TEST(CompRun, AFourTeamLeaguesHumanMatchesPlayedOnThePitch) {
    TempDir dir;
    TestRegistry reg(dir);
    const std::string tree = dir.file("tree");
    ASSERT_TRUE(CopyDefaultData(tree));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", tree}});
    CompRunOptions o = CompRunFor("league", 4, 3, "5:PLY", "", dir.path());
    o.engineMatch = EngineMatchNoted;
    gEngineEnds.clear();
    const std::string log = CompRunOk(o);
    EXPECT_NE(log.find("league over after"), std::string::npos) << log;
    EXPECT_NE(log.find(": 12 results"), std::string::npos) << log;
    // Every match ended, and its score is the handed-over result.
    std::vector<std::string> handed;
    for (const auto& e : Csv(ReadFile(dir.file("events.csv"))))
        if (e[3] == "handed over") handed.push_back("match over " + e[4]);
    EXPECT_EQ(handed.size(), 6u);
    EXPECT_EQ(gEngineEnds, handed);
    const auto standings = Csv(ReadFile(dir.file("standings.csv")));
    ASSERT_EQ(standings.size(), 4u);
    int32_t goals = 0;
    for (const auto& t : standings) {
        EXPECT_EQ(t[4], "6") << t[2];
        goals += std::stoi(t[8]);
    }
    int32_t scored = 0;
    for (const auto& f : Csv(ReadFile(dir.file("fixtures.csv")))) {
        EXPECT_EQ(f[8], "1") << f[0];
        scored += std::stoi(f[6]) + std::stoi(f[7]);
    }
    EXPECT_EQ(goals, scored);
}

namespace {

// Results by which team t wins every match it plays, whoever it meets, with
// 3-0 by its place 4, in rounds first ... last.
std::string Winning(int32_t t, int32_t first, int32_t last) {
    std::ostringstream r;
    for (int32_t round = first; round <= last; ++round)
        for (int32_t other = 0; other < 35; ++other)
            if (other != t)
                r << round << ' ' << t << ' ' << other << " 3-0 4=3\n"
                  << round << ' ' << other << ' ' << t << " 0-3 10=3\n";
    return r.str();
}

int32_t Count(const std::vector<std::vector<std::string>>& rows, size_t column, const std::string& value) {
    int32_t n = 0;
    for (const auto& r : rows) n += r.size() > column && r[column] == value;
    return n;
}

}  // namespace

// A reward journal that cannot be finished (one of the earlier version
// naming files outside the folder) is set aside by
// comprun, moved whole with the files as they are, and said with where it
// went; the run goes on. Nothing outside the folder changes.
TEST(CompRun, AKeptRewardJournalIsSetAsideAndTheRunGoesOn) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("home"));
    WriteFile(dir.file("home/thesis.txt"), "my thesis");
    WriteFile(dir.file("home/notes.txt"), "my notes");
    const std::string old = std::string("quenor renames 1\n") + dir.file("home/thesis.txt") + '\0' +
                            dir.file("home/nofolder/x") + '\0' + dir.file("home/notes.txt") + '\0' +
                            dir.file("home/letter.txt") + '\0';
    std::filesystem::remove_all("reward.jnl.aside");
    WriteFile("reward.jnl", old);
    CompRunOptions o = CompRunFor("cup", 4, 3, "", "", "");
    std::string error;
    std::ostringstream log;
    EXPECT_EQ(CompRun(o, error, log), 0) << error;
    EXPECT_NE(log.str().find("set aside in the folder reward.jnl.aside of the game's folder; option.dat and "
                             "PlayerUse.dat are left as they stand, and may hold part of that reward. Why: a journal "
                             "of an earlier version, which names no size or checksum of its temporaries"),
              std::string::npos)
        << log.str();
    EXPECT_FALSE(std::filesystem::exists("reward.jnl"));
    EXPECT_EQ(ReadFile("reward.jnl.aside/reward.jnl"), old);
    std::filesystem::remove_all("reward.jnl.aside");
    std::remove("reward.jnl");
    EXPECT_EQ(ReadFile(dir.file("home/thesis.txt")), "my thesis");
    EXPECT_EQ(ReadFile(dir.file("home/notes.txt")), "my notes");
    EXPECT_FALSE(std::filesystem::exists(dir.file("home/letter.txt")));
}

// A 32-team tour that one human team wins by the results list: five stages
// handed over, the tour ending on the end screen; the same seed gives the
// same files.
TEST(CompRun, CupTourWonByAHuman) {
    TempDir dir;
    CompRunOptions o = Visiting(CompRunFor("cup", 32, 11, "5:PLY", Winning(5, 0, 4), dir.path()));
    o.shotsDir = dir.file("shots/cup");  // missing: made
    const std::string log = CompRunOk(o);
    // Won at level 0 by the one human team of 32: the cup tour's flags.
    EXPECT_NE(log.find("ended on the bonus screen, unlocked 6 7 8 9 10 11 17\n"), std::string::npos) << log;
    // The main page of every stage and the scorers page, shot on the pages.
    for (const char* shot : {"main_stage4", "main_stage3", "main_stage2", "main_stage1", "main_stage0",
                             "scorers_stage4", "scorers_stage0"})
        EXPECT_GT(ReadFile(dir.file("shots/cup/" + std::string(shot) + ".ppm")).size(), 640u * 480u) << shot;

    auto fixtures = Csv(ReadFile(dir.file("fixtures.csv")));
    ASSERT_EQ(fixtures.size(), 31u);
    EXPECT_EQ(Count(fixtures, 8, "1"), 31);
    auto events = Csv(ReadFile(dir.file("events.csv")));
    EXPECT_EQ(Count(events, 3, "handed over"), 5);
    EXPECT_EQ(Count(events, 3, "simulated"), 26);
    for (const auto& f : fixtures) EXPECT_NE(f[6], f[7]) << f[0];  // no level knock-out score
    const auto& final = fixtures.back();
    EXPECT_EQ(final[0], "s0.0");
    EXPECT_TRUE(final[4] == "5" || final[5] == "5");
    std::string scorers = ReadFile(dir.file("scorers.csv"));
    EXPECT_EQ(Csv(scorers)[0][5], "15") << scorers;  // place 4 of team 5 scored 3 a match
    std::string first = ReadFile(dir.file("fixtures.csv")) + scorers + ReadFile(dir.file("events.csv"));
    // The same options and the same player's files: the reward's unlock of
    // team 33 would let the draw take it.
    std::remove("option.dat");
    std::remove("PlayerUse.dat");
    CompRunOk(o);
    EXPECT_EQ(ReadFile(dir.file("fixtures.csv")) + ReadFile(dir.file("scorers.csv")) + ReadFile(dir.file("events.csv")),
              first);
    // A reward won but not written (option.dat read-only, kept as it is)
    // is said as such, and the run fails; both files stay byte for byte.
    ASSERT_EQ(::chmod("option.dat", 0444), 0);
    const std::string options = ReadFile("option.dat"), stars = ReadFile("PlayerUse.dat");
    std::string error;
    std::ostringstream kept;
    EXPECT_EQ(CompRun(o, error, kept), 1);
    EXPECT_NE(kept.str().find("ended on the bonus screen, won but not written: 6 7 8 9 10 11 17\n"), std::string::npos)
        << kept.str();
    EXPECT_NE(error.find("the reward (unlock flags 6 7 8 9 10 11 17) was not written: option.dat is kept as it is"),
              std::string::npos)
        << error;
    EXPECT_EQ(ReadFile("option.dat"), options);
    EXPECT_EQ(ReadFile("PlayerUse.dat"), stars);
    ::chmod("option.dat", 0644);
    std::remove("option.dat");
    std::remove("PlayerUse.dat");
}

// A world cup one human team wins: 48 group matches and four knock-out
// rounds to the end screen; and one of computer teams only, which ends on
// the main menu with its record wiped.
TEST(CompRun, WorldCups) {
    TempDir dir;
    const std::string log = CompRunOk(Visiting(CompRunFor("worldcup", 32, 3, "9:PLY", Winning(9, 1, 7), dir.path())));
    EXPECT_NE(log.find("ended on the bonus screen, unlocked 12 13 18\n"), std::string::npos) << log;
    auto fixtures = Csv(ReadFile(dir.file("fixtures.csv")));
    ASSERT_EQ(fixtures.size(), 63u);
    EXPECT_EQ(Count(fixtures, 8, "1"), 63);
    EXPECT_EQ(Count(Csv(ReadFile(dir.file("events.csv"))), 3, "handed over"), 7);
    auto standings = Csv(ReadFile(dir.file("standings.csv")));
    ASSERT_EQ(standings.size(), 32u);
    EXPECT_EQ(Count(standings, 3, "9"), 1);
    for (const auto& s : standings)
        if (s[3] == "9") {
            EXPECT_EQ(s[1], "0");  // first of its group, 9 points
        }
    // Place 4 of team 9 scored 3 in each of its 7 matches.
    int32_t human = 0;
    for (const auto& sc : Csv(ReadFile(dir.file("scorers.csv")))) human += sc[4] == "9" ? std::stoi(sc[5]) : 0;
    EXPECT_EQ(human, 21);
    for (const char* shot :
         {"main_round1", "main_round3", "main_knockout3", "main_knockout0", "group_round2", "scorers_knockout0"})
        EXPECT_GT(ReadFile(dir.file(std::string(shot) + ".ppm")).size(), 640u * 480u) << shot;

    // Without a size: a world cup's 32.
    const std::string computers = CompRunOk(CompRunFor("worldcup", 0, 5, "", "", dir.path()));
    EXPECT_NE(computers.find("ended on the main menu"), std::string::npos) << computers;
    EXPECT_EQ(Count(Csv(ReadFile(dir.file("fixtures.csv"))), 8, "1"), 63);
}

namespace {

// Each handed-over match: whether it is a knock-out and the draw choice it
// is played by.
struct DrawSeen {
    bool knockOut;
    uint32_t drawAllowed;
};
std::vector<DrawSeen> gDrawsSeen;
int32_t gHumanTeam = -1;

// A match the human team wins, but a knock-out's is level at full time:
// it ends so where draws are allowed, else the human side wins it after.
int LevelKnockOuts(const std::string&, std::string&) {
    // The match plays by a copy of the set-up the competition chose.
    MatchStarted = LiveSetup;
    MatchSettingsFromOptions();
    const bool knockOut = LiveSetup.gameMode == 4 || (LiveSetup.gameMode == 2 && WorldCupRecord.Phase == 1);
    gDrawsSeen.push_back({knockOut, MatchSettings.drawAllowed});
    StatsReset();
    const int32_t human = LineupTeams.MatchTeams[0] == gHumanTeam ? 0 : 1;
    TeamStats[human].goals = 3;
    TeamStats[1 - human].goals = knockOut ? 2 : 0;
    if (knockOut && MatchSettings.drawAllowed) TeamStats[human].goals = 2;
    MatchLeftEarly = 0;
    return 0;
}

}  // namespace

// A knock-out match is played with draws off, in a new competition and in
// one saved and loaded at any point, and the player's "level score ends
// match" (1 here) stays as chosen, live and in the option.dat the reward
// writes.
TEST(CompRun, KnockOutsNeverEndLevelAndTheDrawOptionStays) {
    struct Case {
        const char* kind;
        int32_t human;
        const char* when;   // "": no save
        int32_t knockOuts;  // handed-over knock-out matches of a whole run
    } cases[] = {{"cup", 17, "", 5},          {"cup", 17, "pending", 5},       {"worldcup", 9, "", 4},
                 {"worldcup", 9, "group", 4}, {"worldcup", 9, "groupdone", 4}, {"worldcup", 9, "advance", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.when);
        TempDir dir;
        CompRunOptions o = CompRunFor(c.kind, 32, 3, std::to_string(c.human) + ":PLY", "", dir.path());
        o.engineMatch = LevelKnockOuts;
        gHumanTeam = c.human;
        if (*c.when) {
            o.saveWhen = c.when;
            o.savePath = dir.file("saved.rec");
        }
        CompRunOptions load = o;
        load.saveWhen.clear();
        load.savePath.clear();
        load.loadPath = o.savePath;
        load.seed = 999;
        for (const CompRunOptions* run : {&o, &load}) {
            if (run == &load && !*c.when) break;
            SCOPED_TRACE(run == &o ? "played" : "loaded");
            std::remove("option.dat");
            gDrawsSeen.clear();
            const std::string log = CompRunOk(*run);
            EXPECT_NE(log.find("ended on the bonus screen"), std::string::npos) << log;
            int32_t knockOuts = 0;
            for (const DrawSeen& d : gDrawsSeen) {
                knockOuts += d.knockOut;
                EXPECT_EQ(d.drawAllowed, d.knockOut ? 0u : 1u) << (d.knockOut ? "knock-out" : "group");
            }
            if (run == &o) {
                EXPECT_EQ(knockOuts, c.knockOuts);
            }
            EXPECT_EQ(LiveSetup.options.levelScoreEnds, 1);
            const std::string options = ReadFile("option.dat");
            ASSERT_EQ(options.size(), 212u);
            EXPECT_EQ(options[16], 1) << "the player's draw option in option.dat";
        }
    }
}

// Saved and loaded, both reseeded alike, a competition goes on to the same
// tables: a tour saved with a stage over and one saved with a human match
// waiting; a world cup mid group stage, right after its 48th result and in
// the knock-out with a round over.
TEST(CompRun, SavedCompetitionsGoOnAlike) {
    struct Case {
        const char* kind;
        int32_t size;
        const char* teams;
        const char* when;
    } cases[] = {{"cup", 8, "2:PLY,6:CPU", "advance"},
                 {"cup", 8, "2:PLY", "pending"},
                 {"worldcup", 32, "4:PLY", "group"},
                 {"worldcup", 32, "4:PLY", "groupdone"},
                 {"worldcup", 32, "4:PLY", "advance"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.kind) + " " + k.when);
        TempDir dir;
        const SavedRun run = SaveAndLoad(CompRunFor(k.kind, k.size, 21, k.teams, "", dir.path()), k.when);
        EXPECT_EQ(run.loaded, run.played);
    }
    // A damaged image is refused with its line, before anything runs.
    TempDir dir;
    std::string image(sizeof(CupTourBlock), '\0');
    WriteFile(dir.file("bad.rec"), image);
    CompRunOptions l;
    l.kind = "cup";
    l.loadPath = dir.file("bad.rec");
    std::string error;
    std::ostringstream log;
    EXPECT_EQ(CompRun(l, error, log), 1);
    EXPECT_NE(error.find("cup-tour record: TeamCount 0"), std::string::npos) << error;
}

namespace {

void PutWord(std::string& image, size_t at, int32_t v) { std::memcpy(&image[at], &v, sizeof v); }

}  // namespace

// A league save damaged as the load looks for: a refused one stops the run
// with its reason before anything plays; the others play the league to its
// end without a fatal report or an overflow, their settings in option.dat's
// ranges.
TEST(CompRun, DamagedLeagueSavesAreRefusedOrPlayToTheEnd) {
    TempDir dir;
    TestRegistry reg(dir);
    const std::string tree = dir.file("tree");
    ASSERT_TRUE(CopyDefaultData(tree));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", tree}});
    CompRunOptions o = CompRunFor("league", 4, 3, "", "", dir.path());
    o.saveWhen = "round:1";
    o.savePath = dir.file("saved.sav");
    CompRunOk(o);
    const std::string good = ReadFile(o.savePath);
    ASSERT_EQ(good.size(), sizeof(LeagueSaveFile));
    const size_t record = offsetof(LeagueSaveFile, Record);
    int32_t rounds = 0;
    std::memcpy(&rounds, good.data() + record + offsetof(LeagueBlock, RoundCount), 2);
    auto scorers = [&](int32_t goals) {
        std::string s = good;
        for (int32_t i = 0; i < NUM_SCORER_ROWS; ++i)
            PutWord(s, record + offsetof(LeagueBlock, Scorers) + i * sizeof(ScorerRow) + offsetof(ScorerRow, goals),
                    goals);
        return s;
    };
    std::string noPlayers = good, skills = good, settings = good, look = good;
    look[record + offsetof(LeagueBlock, Players) + offsetof(PlayerRecord, bodyModel)] = 9;
    look[record + offsetof(LeagueBlock, Players) + offsetof(PlayerRecord, face)] = 6;
    std::memset(&noPlayers[record + offsetof(LeagueBlock, Players)], 0xFF, sizeof(LeagueBlock::Players));
    for (int32_t i = 0; i < NUM_PLAYER_RECORDS; ++i)
        std::memset(&skills[record + i * sizeof(PlayerRecord) + offsetof(PlayerRecord, skills)], 0xFF, NUM_SKILLS);
    const size_t options = record + offsetof(LeagueBlock, Settings);
    PutWord(settings, options + offsetof(GameOptionBlock, skillLevel), 99);
    PutWord(settings, options + offsetof(GameOptionBlock, referee), 1000);
    for (int32_t k = 0; k < NUM_SOUND_CHANNELS; ++k)
        PutWord(settings, options + offsetof(GameOptionBlock, sound) + k * sizeof(SoundChannelRecord), 7777);
    for (int32_t k = 0; k < NUM_UNLOCK_FLAGS; ++k)
        PutWord(settings, options + offsetof(GameOptionBlock, unlock) + 4 * k, 0x41414141);

    const struct {
        const char* what;
        std::string image;
        const char* refused;  // null: plays to the end
    } cases[] = {
        {"every scorer at the largest count", scorers(INT32_MAX), "Scorers[0].goals 2147483647 outside"},
        {"every player 0xFF", noPlayers, "Players[0] body model -1, face -1: no such footballer look"},
        // More than the four teams scored in their first round.
        {"every scorer at what the rounds can give", scorers(rounds * 999), "Scorers of team 0 hold "},
        {"a player's look the data lacks", look, "Players[0] body model 9, face 6: the data has no"},
        {"every skill at 255", skills, nullptr},
        {"settings past option.dat's ranges", settings, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir.file("damaged.sav"), c.image);
        CompRunOptions l;
        l.kind = "league";
        l.loadPath = dir.file("damaged.sav");
        // A refused record makes no folder.
        l.csvDir = c.refused ? dir.file("made/csv") : dir.path();
        if (c.refused) l.shotsDir = dir.file("made/shots");
        std::remove(dir.file("scorers.csv").c_str());
        std::string error;
        std::ostringstream log;
        PlatDebugClear();
        const int rc = CompRun(l, error, log);
        if (c.refused) {
            EXPECT_EQ(rc, 1);
            EXPECT_NE(error.find(c.refused), std::string::npos) << error;
            EXPECT_EQ(ReadFile(dir.file("scorers.csv")), "");
            EXPECT_FALSE(std::filesystem::exists(dir.file("made/csv")));
            EXPECT_FALSE(std::filesystem::exists(dir.file("made/shots")));
            continue;
        }
        ASSERT_EQ(rc, 0) << error;
        EXPECT_NE(log.str().find("league over after"), std::string::npos) << log.str();
        const auto rows = Csv(ReadFile(dir.file("scorers.csv")));
        ASSERT_FALSE(rows.empty());
        for (const auto& row : rows) EXPECT_GE(std::stoll(row.at(5)), 0) << row[0];
        for (int32_t k = 0; k < NUM_SOUND_CHANNELS; ++k) EXPECT_EQ(LiveSetup.options.sound[k].id, k);
        EXPECT_LE(LiveSetup.options.skillLevel, 2);
        EXPECT_LE(LiveSetup.options.referee, 3);
    }
    EXPECT_NE(PlatDebugCapture().find("league.001: skill level 99 out of range, now 2"), std::string::npos)
        << PlatDebugCapture();
}

namespace {

// A player's own option.dat: every setting off its default, and flags 19-21
// unlocked (20 opens team 34).
GameOptionBlock PlayersOwnOptions() {
    GameOptionBlock b{};
    b.skillLevel = 1;
    b.matchLength = 3;
    b.radar = 0;
    b.reservedA = 1;
    b.levelScoreEnds = 0;
    b.goldenGoal = 1;
    b.replayOnGoal = 0;
    b.reservedB = 0;
    b.referee = 2;
    b.cdMusic = 3;
    for (int32_t k = 0; k < NUM_SOUND_CHANNELS; ++k) b.sound[k] = {k, 0, 41 + 3 * k};
    b.unlock[19] = b.unlock[20] = b.unlock[21] = 1;
    return b;
}

void WriteOptions(const GameOptionBlock& b) {
    WriteFile("option.dat", std::string(reinterpret_cast<const char*>(&b), sizeof b));
}

// PlayerUse.dat as a reward writes it for these star flags.
std::string StarsFile(std::initializer_list<int32_t> flags) {
    int32_t entries[NUM_PLAYER_USE];
    for (int32_t& e : entries) e = -1;
    for (int32_t f : flags) entries[f] = StarPlayerRow[f];
    entries[NUM_PLAYER_USE - 1] = int32_t(flags.size());
    std::string text;
    for (int32_t e : entries) text += std::to_string(e) + "\n";
    return text;
}

// Answers by which each of the human teams wins every match against the
// others 1-0, and the two leave their own match between them.
std::string BothLeaveTheirMatch(int32_t a, int32_t b) {
    std::ostringstream r;
    for (int32_t t : {a, b})
        for (int32_t other = 0; other < 35; ++other)
            if (other != a && other != b) r << "* " << t << ' ' << other << " 1-0\n* " << other << ' ' << t << " 0-1\n";
    r << "* " << a << ' ' << b << " 0-0 quit\n* " << b << ' ' << a << " 0-0 quit\n";
    return r.str();
}

}  // namespace

// comprun starts from the player's own option.dat and PlayerUse.dat: a
// league and then a cup won in one folder are played with the player's
// options (draws off: no level league result; skill 1: the cup's level-1
// flags), and each reward adds its unlocks and stars to what the player had,
// every setting kept.
TEST(CompRun, RewardsAddToThePlayersOwnOptionsAndStars) {
    TempDir dir;
    GameOptionBlock own = PlayersOwnOptions();
    WriteOptions(own);
    const std::string league = CompRunOk(CompRunFor("league", 20, 606, "3:PLY", Winning(3, 1, 38), dir.path()));
    EXPECT_NE(league.find("ended on the bonus screen, unlocked 0 1 2 3 4 5 16\n"), std::string::npos) << league;
    const auto fixtures = Csv(ReadFile(dir.file("fixtures.csv")));
    ASSERT_EQ(fixtures.size(), 380u);
    for (const auto& f : fixtures) EXPECT_NE(f[6], f[7]) << "a level result with draws off: row " << f[0];
    for (int32_t f : {0, 1, 2, 3, 4, 5, 16}) own.unlock[f] = 1;
    std::string expected(reinterpret_cast<const char*>(&own), sizeof own);
    EXPECT_EQ(ReadFile("option.dat"), expected) << "the player's settings and unlocks, and the league's";
    EXPECT_EQ(ReadFile("PlayerUse.dat"), StarsFile({0, 1, 2, 3, 4, 5}));

    const std::string cup = CompRunOk(CompRunFor("cup", 32, 606, "17:PLY", Winning(17, 0, 4), dir.path()));
    EXPECT_NE(cup.find("ended on the bonus screen, unlocked 6 7 8 9 10 11 20\n"), std::string::npos) << cup;
    for (int32_t f : {6, 7, 8, 9, 10, 11}) own.unlock[f] = 1;
    expected.assign(reinterpret_cast<const char*>(&own), sizeof own);
    EXPECT_EQ(ReadFile("option.dat"), expected) << "the league's unlocks kept, the cup's added";
    EXPECT_EQ(ReadFile("PlayerUse.dat"), StarsFile({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// A world cup saved by one player and won after a load by another, in
// another folder: the competition plays with its record's settings, and the
// reward keeps the loading player's own settings in option.dat, every word
// of them (the world cup's record never copies bytes 12-15), adding only its
// unlocks and stars.
TEST(CompRun, ALoadedCompetitionsRewardKeepsTheLoadingPlayersSettings) {
    TempDir dir;
    GameOptionBlock saver = PlayersOwnOptions();
    saver.skillLevel = 0;
    saver.radar = 0;
    saver.cdMusic = 5;
    saver.referee = 2;
    WriteOptions(saver);
    std::remove("PlayerUse.dat");
    CompRunOptions o = CompRunFor("worldcup", 32, 3, "9:PLY", Winning(9, 1, 7), dir.path());
    o.saveWhen = "groupdone";
    o.savePath = dir.file("saved.rec");
    CompRunOk(o);

    GameOptionBlock own = PlayersOwnOptions();
    own.matchLength = 2;
    own.radar = 1;
    own.referee = 0;
    own.cdMusic = 3;
    own.reservedA = 7;
    WriteOptions(own);
    std::remove("PlayerUse.dat");
    CompRunOptions l = CompRunFor("worldcup", 0, 9, "", Winning(9, 1, 7), dir.path());
    l.loadPath = o.savePath;
    const std::string log = CompRunOk(l);
    // The record's level (the saver's 0) chose the reward.
    EXPECT_NE(log.find("ended on the bonus screen, unlocked 12 13 18\n"), std::string::npos) << log;
    for (int32_t f : {12, 13, 18}) own.unlock[f] = 1;
    EXPECT_EQ(ReadFile("option.dat"), std::string(reinterpret_cast<const char*>(&own), sizeof own));
    EXPECT_EQ(ReadFile("PlayerUse.dat"), StarsFile({12, 13}));
    std::remove("option.dat");
    std::remove("PlayerUse.dat");
}

// comprun's options are all checked before anything plays: a save point
// written otherwise than the page names it, a save without its point or
// into no folder, answers and the pitch together, a second answer for one
// match, and after a load a point the loaded record never reaches.
TEST(CompRun, EveryOptionIsCheckedBeforeTheRun) {
    TempDir dir;
    // A league of computer teams saved with its second round over.
    CompRunOptions saved = CompRunFor("league", 4, 3, "", "", dir.path());
    saved.saveWhen = "round:2";
    saved.savePath = dir.file("round2.sav");
    CompRunOk(saved);
    std::filesystem::create_directories(dir.file("folder.sav"));
    // Places that exist but take no save: a device (the test's own, else a
    // link to the null device, which the refusal never writes), a link into
    // a missing folder, a file its user made read-only.
    if (::mknod(dir.file("device.sav").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        ASSERT_EQ(::symlink("/dev/null", dir.file("device.sav").c_str()), 0);
    }
    ASSERT_EQ(::symlink(dir.file("gone/saved.sav").c_str(), dir.file("dangling.sav").c_str()), 0);
    WriteFile(dir.file("readonly.sav"), "the player's own");
    ASSERT_EQ(::chmod(dir.file("readonly.sav").c_str(), 0444), 0);
    const struct {
        const char* what;
        std::function<void(CompRunOptions&)> change;
        const char* refused;
    } cases[] = {
        {"--save onto a device", [&](CompRunOptions& o) { o.savePath = dir.file("device.sav"); },
         "device.sav: cannot be written: not a regular file (a pipe, device or socket)"},
        {"--save through a link into a missing folder",
         [&](CompRunOptions& o) { o.savePath = dir.file("dangling.sav"); },
         "dangling.sav: cannot be written: No such file or directory"},
        {"--save onto a read-only file", [&](CompRunOptions& o) { o.savePath = dir.file("readonly.sav"); },
         "readonly.sav: cannot be written: read-only (no write permission), kept as it is"},
        {"--load: the round it was saved at",
         [&](CompRunOptions& o) {
             o.loadPath = saved.savePath;
             o.saveWhen = "round:2";
         },
         "--save-when round:2: the loaded league has played round 2 already (it stands in round 2), saved at its "
         "end"},
        {"round:+3", [](CompRunOptions& o) { o.saveWhen = "round:+3"; }, "--save-when round:+3: round:N takes a round"},
        {"round:03", [](CompRunOptions& o) { o.saveWhen = "round:03"; }, "--save-when round:03: round:N takes a round"},
        {"--save alone", [](CompRunOptions& o) { o.saveWhen.clear(); }, "a save needs its point (--save-when)"},
        {"--save into a missing folder", [&](CompRunOptions& o) { o.savePath = dir.file("missing/saved.sav"); },
         "no folder "},
        {"--save onto a folder", [&](CompRunOptions& o) { o.savePath = dir.file("folder.sav"); },
         "folder.sav: a folder, not a file"},
        {"--results with --match engine",
         [](CompRunOptions& o) {
             std::string error;
             EXPECT_TRUE(CompRunParseResults("", o, error));
             o.engineMatch = CompRunEngineMatch;
         },
         "--results and --match engine are alternatives"},
        {"--load: pending without a human team",
         [&](CompRunOptions& o) {
             o.loadPath = saved.savePath;
             o.saveWhen = "pending";
         },
         "--save-when pending: no human team plays"},
        {"--load: a round already played",
         [&](CompRunOptions& o) {
             o.loadPath = saved.savePath;
             o.saveWhen = "round:1";
         },
         "--save-when round:1: the loaded league has played round 1 already (it stands in round 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CompRunOptions o = CompRunFor("league", 4, 1, "1:PLY", "", dir.file("csv"));
        o.saveWhen = "round:3";
        o.savePath = dir.file("never.sav");
        c.change(o);
        std::string error;
        std::ostringstream log;
        EXPECT_EQ(CompRun(o, error, log), 2);
        EXPECT_NE(error.find(c.refused), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(dir.file("csv"))) << "made before the refusal";
    }
    EXPECT_EQ(ReadFile(dir.file("readonly.sav")), "the player's own");
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone")));
    // Results that answer one match twice, or credit more goals than the
    // score, are refused with their line.
    const struct {
        const char* results;
        const char* refused;
    } lists[] = {
        {"1 3 12 1-0\n# again\n1 3 12 2-0\n", "results line 3: a second answer for round 1, teams 3 v 12 (line 1)"},
        {"* 3 12 1-0\n* 3 12 1-0 quit\n", "results line 2: a second answer for round *, teams 3 v 12 (line 1)"},
        {"1 3 12 1-0 0=2\n", "results line 1: scorers of 2 and 0 goals for a score of 1-0"},
        {"1 3 12 2-0 0=1 0=1\n", "results line 1: place 0 given twice"}};
    for (const auto& c : lists) {
        SCOPED_TRACE(c.results);
        CompRunOptions o;
        std::string error;
        EXPECT_FALSE(CompRunParseResults(c.results, o, error));
        EXPECT_NE(error.find(c.refused), std::string::npos) << error;
    }
}

// A loaded knock-out is refused before it plays a save point it never
// reaches, at once and with nothing made: a cup of four saved at its last
// stage end asked for another, a cup whose human teams are all out asked for
// their match, a world cup in its knock-out asked for a group-stage point,
// one saved at its groups' end whose human team is out asked for its match.
TEST(CompRun, ALoadedKnockOutsSavePointsAreCheckedBeforeTheRun) {
    TempDir dir;
    CompRunOptions cup = CompRunFor("cup", 4, 3, "", "", dir.path());
    cup.saveWhen = "advance";
    cup.savePath = dir.file("cup.rec");
    CompRunOk(cup);
    // The losers of the semi-finals become the humans' teams.
    std::string image = ReadFile(cup.savePath);
    CupTourBlock record;
    ASSERT_EQ(image.size(), sizeof record);
    std::memcpy(&record, image.data(), sizeof record);
    for (const FixtureRow& f : record.Stage1) {
        if (f.round == ROUND_END) break;
        record.TourTeams[KnockoutRowWinner(f) == f.home ? f.away : f.home].kind = KIND_HUMAN;
    }
    WriteFile(dir.file("out.rec"), std::string(reinterpret_cast<const char*>(&record), sizeof record));
    CompRunOptions world = CompRunFor("worldcup", 32, 3, "", "", dir.path());
    world.saveWhen = "advance";
    world.savePath = dir.file("world.rec");
    CompRunOk(world);
    // The human's team loses each of its group matches 0-3.
    std::ostringstream losing;
    for (int32_t round = 1; round <= 3; ++round)
        for (int32_t other = 0; other < 35; ++other)
            if (other != 5) losing << round << " 5 " << other << " 0-3\n" << round << ' ' << other << " 5 3-0\n";
    CompRunOptions out = CompRunFor("worldcup", 32, 3, "5:PLY", losing.str(), dir.path());
    out.saveWhen = "groupdone";
    out.savePath = dir.file("groups-out.rec");
    CompRunOk(out);
    const struct {
        const char* kind;
        std::string load;
        const char* when;
        const char* refused;
    } cases[] = {
        {"cup", cup.savePath, "advance",
         "--save-when advance: the loaded cup has no stage left to end before its final"},
        {"cup", dir.file("out.rec"), "pending", "--save-when pending: the loaded cup has no human's team left in it"},
        {"worldcup", world.savePath, "group", "--save-when group: the loaded worldcup is in its knock-out"},
        {"worldcup", world.savePath, "groupdone", "--save-when groupdone: the loaded worldcup is in its knock-out"},
        {"worldcup", out.savePath, "pending",
         "--save-when pending: the loaded worldcup has no human's team among its groups' first two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.when);
        CompRunOptions o;
        o.kind = c.kind;
        o.loadPath = c.load;
        o.saveWhen = c.when;
        o.savePath = dir.file("never.rec");
        o.csvDir = dir.file("csv");
        std::string error;
        std::ostringstream log;
        EXPECT_EQ(CompRun(o, error, log), 2);
        EXPECT_NE(error.find(c.refused), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(dir.file("csv"))) << "made before the refusal";
        EXPECT_FALSE(std::filesystem::exists(dir.file("never.rec")));
    }
}

// A run stopped early writes the rows of the stages still to come without
// teams or a score: their sides are not decided yet.
TEST(CompRun, UndecidedRowsAreWrittenAsUndecided) {
    TempDir dir;
    CompRunOptions o = CompRunFor("cup", 8, 607, "", "", dir.path());
    o.frameLimit = 1;
    std::string error;
    std::ostringstream log;
    EXPECT_EQ(CompRun(o, error, log), 1);
    const auto fixtures = Csv(ReadFile(dir.file("fixtures.csv")));
    ASSERT_EQ(fixtures.size(), 7u);
    for (const auto& f : fixtures) {
        SCOPED_TRACE(f[0]);
        ASSERT_EQ(f.size(), 9u);
        const bool first = f[0].rfind("s2.", 0) == 0;
        EXPECT_EQ(f[4].empty(), !first);
        EXPECT_EQ(f[5].empty(), !first);
        if (!first) {
            EXPECT_EQ(f[2] + f[3] + f[6] + f[7], "");
        }
        EXPECT_EQ(f[8], "0");
    }
}

// A level answer for a knock-out match is refused before anything runs,
// naming its line; the league's and the world cup's group rounds take one,
// and a match left is no level result.
TEST(CompRun, LevelKnockOutAnswersAreRefusedWithTheirLine) {
    const struct {
        const char* kind;
        const char* results;
        const char* refused;  // null: taken
    } cases[] = {
        {"cup", "4 17 16 1-0\n* 17 11 2-2\n", "results line 2: 2-2 for a knock-out match, which cannot end level"},
        {"worldcup", "1 3 4 1-1\n6 3 4 0-0\n", "results line 2: 0-0 for a knock-out match"},
        {"worldcup", "# groups\n* 3 4 1-1\n",
         "results line 2: 1-1 for a knock-out match, which cannot end level (a world cup's rounds 4-7 are "
         "knock-outs, and round * answers them too)"},
        {"worldcup", "3 3 4 1-1\n", nullptr},
        {"league", "* 3 4 2-2\n", nullptr},
        {"cup", "* 17 11 2-2 quit\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ": " + c.results);
        TempDir dir;
        CompRunOptions o = CompRunFor(c.kind, 0, 607, "17:PLY,11:PLY", c.results, dir.path());
        o.frameLimit = 1;  // a run taken is cut at once
        std::string error;
        std::ostringstream log;
        const int rc = CompRun(o, error, log);
        if (c.refused) {
            EXPECT_EQ(rc, 2);
            EXPECT_NE(error.find(c.refused), std::string::npos) << error;
        } else {
            EXPECT_NE(rc, 2) << error;
        }
    }
}

// A tour of fewer than 32 teams lists its own stages only, every row played.
TEST(CompRun, ATourListsOnlyItsOwnStages) {
    const struct {
        int32_t teams;
        const char* firstRow;
    } cases[] = {{4, "s1.0"}, {8, "s2.0"}, {16, "s3.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.teams);
        TempDir dir;
        CompRunOk(CompRunFor("cup", c.teams, 5, "", "", dir.path()));
        const auto fixtures = Csv(ReadFile(dir.file("fixtures.csv")));
        ASSERT_EQ(fixtures.size(), size_t(c.teams - 1));
        EXPECT_EQ(Count(fixtures, 8, "1"), c.teams - 1);
        EXPECT_EQ(fixtures.front()[0], c.firstRow);
    }
}

// The hidden teams are chosen in no kind until option.dat holds their
// unlock; team 34 alone unlocked stands in the selection list right after
// the ordinary teams, where the league's selection page finds it.
TEST(CompRun, HiddenTeamsOnlyOnceUnlocked) {
    TempDir dir;
    for (const char* kind : {"league", "cup", "worldcup"}) {
        SCOPED_TRACE(kind);
        CompRunOptions o = CompRunFor(kind, 0, 1, "34:PLY", "", dir.path());
        o.frameLimit = 1;
        std::string error;
        std::ostringstream log;
        EXPECT_EQ(CompRun(o, error, log), 2);
        EXPECT_NE(error.find("team 34 is not in the selection list (a hidden team, until option.dat holds its unlock)"),
                  std::string::npos)
            << error;
    }
    GameOptionsReset();
    LiveSetup.options.unlock[20] = 1;
    WriteOptions(LiveSetup.options);
    for (const char* kind : {"league", "cup"}) {
        SCOPED_TRACE(kind);
        CompRunOk(CompRunFor(kind, 4, 1, "34:PLY", "", dir.path()));
        const auto fixtures = Csv(ReadFile(dir.file("fixtures.csv")));
        EXPECT_GT(Count(fixtures, 4, "34") + Count(fixtures, 5, "34"), 0);
    }
}

// Options are checked before the competition runs: a CSV folder is made
// when missing; a save point that is not the kind's, or that its main page
// never shows, is refused.
TEST(CompRun, OptionsAreCheckedBeforeTheRun) {
    TempDir dir;
    CompRunOptions o = CompRunFor("league", 4, 1, "", "", dir.file("made/csv"));
    o.saveWhen = "round:5";  // the last round that ends on the table
    o.savePath = dir.file("saved.sav");
    CompRunOk(o);
    EXPECT_EQ(Csv(ReadFile(dir.file("made/csv/fixtures.csv"))).size(), 12u);
    WriteFile(dir.file("plain"), "x");
    const struct {
        const char* kind;
        int32_t size;
        const char* teams;
        const char* when;
        const char* refused;
    } cases[] = {
        {"league", 4, "", "", "--csv "},
        {"cup", 4, "1:PLY", "round:2", "--save-when round:2: a cup saves at pending, advance"},
        {"league", 4, "1:PLY", "sometime", "--save-when sometime: a league saves at pending, advance, round:N"},
        {"league", 4, "", "round:6", "--save-when round:6: the league's last round is 6"},
        {"league", 20, "", "round:38", "--save-when round:38: the league's last round is 38"},
        {"worldcup", 32, "", "pending", "--save-when pending: no human team plays"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.when);
        CompRunOptions r = CompRunFor(c.kind, c.size, 1, c.teams, "", *c.when ? dir.path() : dir.file("plain/csv"));
        r.saveWhen = c.when;
        if (*c.when) r.savePath = dir.file("never.sav");
        std::string error;
        std::ostringstream log;
        EXPECT_EQ(CompRun(r, error, log), 2);
        EXPECT_NE(error.find(c.refused), std::string::npos) << error;
    }
}

// Two human sides that leave their match every time: the run stops when it
// comes back, saying why, and the tables hold what was played.
TEST(CompRun, AMatchBothHumanSidesAlwaysLeaveStopsTheRun) {
    TempDir dir;
    CompRunOptions o = CompRunFor("cup", 4, 607, "17:PLY,11:PLY", BothLeaveTheirMatch(17, 11), dir.path());
    o.frameLimit = 20000;
    std::string error;
    std::ostringstream log;
    EXPECT_EQ(CompRun(o, error, log), 1);
    EXPECT_NE(error.find("was quit 2 times (results line "), std::string::npos) << error;
    EXPECT_NE(error.find("a match both human sides leave is played again, so the cup cannot end"), std::string::npos)
        << error;
    const auto fixtures = Csv(ReadFile(dir.file("fixtures.csv")));
    ASSERT_EQ(fixtures.size(), 3u);
    int32_t left = 0;
    for (const auto& f : fixtures) {
        const bool humans = (f[4] == "17" && f[5] == "11") || (f[4] == "11" && f[5] == "17");
        if (humans) {
            ++left;
            EXPECT_EQ(f[8], "0");
        }
    }
    EXPECT_EQ(left, 1);
    EXPECT_GT(Count(fixtures, 8, "1"), 0);
    EXPECT_EQ(Count(Csv(ReadFile(dir.file("events.csv"))), 4, "unplayed"), 2);
}
