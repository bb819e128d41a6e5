// Damaged and strange files in place of the player's own, fed through the
// game's paths (start-up's database load, the registry, option.dat and
// PlayerUse.dat, the load and replay pages, comprun's and matchrun's loads):
// each is refused at once with its reason and nothing live or on disk
// changes, or it loads and plays cleanly.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "competitions/comp_records.h"
#include "competitions/comp_save.h"
#include "comprun_fixture.h"
#include "engine/error.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "frontend/options.h"
#include "frontend/save_util.h"
#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "matchrun/run.h"
#include "platform/platfile.h"
#include "platform/registry.h"
#include "platform/win32.h"
#include "support/catch_fatal.h"
#include "support/no_hang.h"
#include "support/registry_fixture.h"
#include "support/testutil.h"
#include "ui2d/menu_util.h"

namespace {

namespace fs = std::filesystem;

// What is at a path, without following a link: 'f' file, 'l' link, 'p'
// pipe, '-' nothing, '?' anything else.
char What(const std::string& path) {
    // lstat looks at the name itself, so a row can tell that a link survived a write: a save that
    // replaced the link with a plain file would turn 'l' into 'f'. A failing lstat of whatever
    // cause reads as '-'.
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return '-';
    return S_ISREG(st.st_mode) ? 'f' : S_ISLNK(st.st_mode) ? 'l' : S_ISFIFO(st.st_mode) ? 'p' : '?';
}

// Permission bits of the file at the end of a path; stat follows links here, unlike What. Where
// nothing can be reached the answer is 0, which fails a comparison with 0444 or 0644 and so shows
// up as a lost file.
mode_t Mode(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Overwrites four bytes in place, in the machine's own byte order, as the records are saved.
// memcpy is used because an offset into a string promises no alignment for an int32_t. The caller
// must keep `at` + 4 within the image, since nothing here checks it.
void PutWordAt(std::string& image, size_t at, int32_t v) { std::memcpy(&image[at], &v, sizeof v); }

// Settings a damaged record carries: past every range of option.dat.
void DamageSettings(std::string& image, size_t at) {
    // The load rows expect these to come back clamped: skillLevel 99 as 2 and referee 1000 as 3.
    // Values this far out cannot be mistaken for a setting a run would have chosen itself.
    PutWordAt(image, at + offsetof(GameOptionBlock, skillLevel), 99);
    PutWordAt(image, at + offsetof(GameOptionBlock, referee), 1000);
    // Overwrites the first word of each channel's record. After a load the rows expect sound[k].id
    // to be k again, so the value put in place differs from channel to channel.
    for (int32_t k = 0; k < NUM_SOUND_CHANNELS; ++k)
        PutWordAt(image, at + offsetof(GameOptionBlock, sound) + k * sizeof(SoundChannelRecord), 7777);
}

// Every team copy's name without its end.
void DamageNames(std::string& image, size_t teams) {
    // Filling TEAM_NAME_BYTES with 'A' leaves no zero byte among them, so a reader that trusted
    // the name to end would run on into the fields behind it. All copies are damaged, and the
    // refusal is expected to name the first, Teams[0].
    for (int32_t t = 0; t < NUM_TOTAL_TEAM; ++t)
        std::memset(&image[teams + t * sizeof(TeamRecord) + offsetof(TeamRecord, name)], 'A', TEAM_NAME_BYTES);
}

// Every scorer row's name without its end.
void DamageScorerNames(std::string& image, size_t scorers) {
    // The fill has the size of the field itself, so the neighbouring fields of the row stay good
    // and the unterminated name is the one thing wrong with the record.
    for (int32_t i = 0; i < NUM_SCORER_ROWS; ++i)
        std::memset(&image[scorers + i * sizeof(ScorerRow) + offsetof(ScorerRow, name)], 'A', sizeof ScorerRow::name);
}

// A record image's fixture row at `at`.
FixtureRow RowAt(const std::string& image, size_t at) {
    // Copies the row out instead of casting a pointer into the string, whose bytes carry no
    // alignment for a FixtureRow. The offset must leave room for a whole row.
    FixtureRow row;
    std::memcpy(&row, &image[at], sizeof row);
    return row;
}
// The image comes in by value, so the saves shared by the rows of the test stay undamaged and each
// row starts again from the game's own bytes. Changed below works the same way.
std::string WithRow(std::string image, size_t at, const FixtureRow& row) {
    std::memcpy(&image[at], &row, sizeof row);
    return image;
}
int32_t WordAt(const std::string& image, size_t at) {
    int32_t v;
    std::memcpy(&v, &image[at], sizeof v);
    return v;
}

// A cup tour saved at the end of its quarter-finals, moved on to its semi-
// finals as the dispatcher does; with `loser`, the first semi-final's home
// side is the loser of the first quarter-final.
std::string CupAdvanced(std::string image, bool loser) {
    // Stages count down towards the final: Stage2 holds the four quarter-finals, Stage1 the two
    // semi-finals and Stage0 the final. Semi-final k takes the winners of quarter-finals 2k and 2k
    // + 1, so k = 1 reads rows 2 and 3.
    const size_t quarter = offsetof(CupTourBlock, Stage2), semi = offsetof(CupTourBlock, Stage1);
    for (int32_t k = 0; k < 2; ++k) {
        const FixtureRow a = RowAt(image, quarter + 2 * k * sizeof(FixtureRow));
        const FixtureRow b = RowAt(image, quarter + (2 * k + 1) * sizeof(FixtureRow));
        // The semi-final's row is read from the image first so that its other fields stay as
        // saved; the two sides are what gets replaced.
        FixtureRow row = RowAt(image, semi + k * sizeof(FixtureRow));
        // A side goes through on more goals, with the away side taken in the other case. A level
        // row would therefore send the away side on, but the game's own save has no such row: the
        // record check refuses one, as a row further down shows.
        row.home = a.homeGoals > a.awayGoals ? a.home : a.away;
        row.away = b.homeGoals > b.awayGoals ? b.home : b.away;
        // Undoes the choice just made for the first semi-final alone, so the image differs from
        // the good one by a single team and a refusal can only be about that team.
        if (loser && k == 0) row.home = a.homeGoals > a.awayGoals ? a.away : a.home;
        image = WithRow(image, semi + k * sizeof(FixtureRow), row);
    }
    // The list of semi-finals ends with a row whose round is ROUND_END, at index 2 behind the two
    // matches.
    FixtureRow end = RowAt(image, semi + 2 * sizeof(FixtureRow));
    end.round = ROUND_END;
    image = WithRow(image, semi + 2 * sizeof(FixtureRow), end);
    // The position words have to agree with the rows just written: stage 1 instead of 2, no
    // advance waiting, and none of the semi-finals played. Left at their saved values, such as
    // NextFixture 4, they would contradict the unplayed semi-finals and the load would be refused
    // for that instead.
    PutWordAt(image, offsetof(CupTourBlock, Stage), 1);
    PutWordAt(image, offsetof(CupTourBlock, AdvancePending), 0);
    PutWordAt(image, offsetof(CupTourBlock, NextFixture), 0);
    PutWordAt(image, offsetof(CupTourBlock, StageMatchesDone), 0);
    return image;
}

// A record image with one word changed.
std::string Changed(std::string image, size_t at, int32_t value) {
    PutWordAt(image, at, value);
    return image;
}

// player.txt with row `row` (from 0) given body model and face words.
std::string PlayerLook(const std::string& text, int32_t row, const std::string& body, const std::string& face) {
    std::istringstream in(text);
    std::string out, line;
    for (int32_t i = 0; std::getline(in, line); ++i) {
        if (i == row) {
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string x; words >> x;) w.push_back(x);
            w.at(10) = body;
            w.at(11) = face;
            line.clear();
            for (const std::string& x : w) line += (line.empty() ? "" : " ") + x;
        }
        out += line + "\n";
    }
    return out;
}

// Gives the test a private copy of the game's data in a temporary folder, with a registry that
// points to it, and helpers that each feed one damaged file to one load and return what was said.
// The helpers put back the data files they replace, because Live reads the same tree before the
// next row. The working directory has to be the temporary folder too, since rows use plain names
// such as option.dat beside dir_.file() of the same name.
class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before anything can fail: TearDown also runs after a failed SetUp and copies this
        // text back into DataRoot.
        std::snprintf(savedRoot_, sizeof savedRoot_, "%s", DataRoot);
        ASSERT_TRUE(CopyDefaultData(tree_));
        // A registry row later reads this value back to prove that its own "/elsewhere" never
        // reached the fixture's registry.
        TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", tree_}});
        // The save slots live in this folder and a save does not make it: one row removes the
        // folder and expects the save to fail.
        fs::create_directories(tree_ + "/data/save");
        Live();
    }
    // The tables, options, unlocks, records and DataRoot are globals of the process, so whatever
    // this test leaves in them would be seen by the next test in the same program.
    void TearDown() override {
        DbTablesReset();
        GameOptionsReset();
        UnlockReset();
        CompRecordsReset();
        SaveFilesReset();
        std::snprintf(DataRoot, sizeof DataRoot, "%s", savedRoot_);
    }
    // The game's live state on the default data: the databases, a running
    // league and options of the player's own.
    void Live() {
        // DataRoot comes first because the loads below read under it. The tables are emptied
        // before they are filled, so nothing of an earlier row's half-finished load stays in them.
        std::snprintf(DataRoot, sizeof DataRoot, "%s", tree_.c_str());
        DbTablesReset();
        PlayerDbLoad();
        TeamDbLoad();
        TeamCapDbLoad();
        TeamTactDbLoad();
        GameOptionsReset();
        UnlockReset();
        // Marks of the player's own, set after GameOptionsReset because the reset would wipe them.
        // The row with the linked option.dat looks for unlock 3 in the file it reads back.
        LiveSetup.options.referee = 2;
        LiveSetup.options.unlock[3] = 1;
        CompRecordsReset();
        SaveFilesReset();
        // A value that stands out from a freshly reset record: if a refused load cleared or
        // replaced the league, SlotLoad's byte comparison would show it.
        LeagueRecord.CurRound = 77;
    }
    // A competition saved by comprun when its main page first shows `when`.
    std::string Saved(const char* kind, int32_t size, const char* when) {
        // Runs a whole competition and returns the bytes of the save made on the way. The file is
        // named after the kind alone, so a second save of the same kind overwrites the first;
        // callers work from the returned string and not from the file.
        CompRunOptions o = CompRunFor(kind, size, 5, "", "", dir_.path());
        o.saveWhen = when;
        o.savePath = dir_.file(std::string(kind) + ".rec");
        CompRunOk(o);
        return ReadFile(o.savePath);
    }
    // comprun's load of kind from path: its code, error and log.
    std::string CompLoad(const char* kind, const std::string& path, int* rc) {
        // Runs one load and joins the three places a reason can appear, the error text, the log
        // and the debug output, so a row can look for its words without knowing which of them
        // carries it.
        CompRunOptions l;
        l.kind = kind;
        l.loadPath = path;
        l.csvDir = dir_.file("csv");
        // The folder is emptied before each load, otherwise the fixtures.csv of an earlier,
        // successful load would look like play after a refusal.
        fs::remove_all(l.csvDir);
        fs::create_directories(l.csvDir);
        std::string error;
        std::ostringstream log;
        // Drops the debug lines of earlier calls, which could otherwise satisfy the search for a
        // reason that this load never gave.
        PlatDebugClear();
        *rc = CompRun(l, error, log);
        return error + "\n" + log.str() + PlatDebugCapture();
    }
    // comprun's load refused: code 1, nothing played.
    std::string CompRefused(const char* kind, const std::string& path) {
        // The message alone would not be enough: a load could complain and still play. So the exit
        // code must be 1, and fixtures.csv, whose folder CompLoad has just emptied, must hold
        // nothing.
        int rc = 0;
        const std::string said = CompLoad(kind, path, &rc);
        EXPECT_EQ(rc, 1) << said;
        EXPECT_EQ(ReadFile(dir_.file("csv/fixtures.csv")), "") << "a refused load played";
        return said;
    }
    // matchrun's play-back of a saved ring.
    std::string RecLoad(const std::string& path) {
        // matchrun answers a recording it cannot load with code 2, where comprun's refusals give
        // 1. The reason comes back in the error text.
        MatchRunOptions o;
        o.recLoad = path;
        o.csvPath = dir_.file("match.csv");
        std::string error;
        EXPECT_EQ(MatchRun(o, error), 2) << error;
        return error;
    }
    // The database load of start-up on a player.txt of this text: the fatal
    // report's log.
    std::string PlayerDb(const std::string& text) {
        // Swaps the file, loads it and puts the good text back before returning, as Live loads the
        // same file for the next row with no CatchFatal around it. The result is empty when the
        // load raised no fatal report, which is what the row with the default file relies on.
        const std::string file = tree_ + "/data/dbase/player.txt";
        const std::string good = ReadFile(file);
        WriteFile(file, text);
        // The load has to start from empty tables; Live has already filled them from the good
        // file.
        DbTablesReset();
        const std::string log = CatchFatal([] { PlayerDbLoad(); });
        WriteFile(file, good);
        return log;
    }
    // The menu table of start-up (English) replaced by what `make` puts in
    // its place: what the load says on standard error.
    std::string MenuTable(void (*make)(const std::string& file)) {
        // Takes a plain function pointer, so the lambdas passed in may capture nothing and get the
        // path as their argument.
        const std::string file = tree_ + "/data/Tab_Menu/men1000.eng";
        const std::string good = ReadFile(file);
        // The name has to be free before make runs: mkfifo fails on a name that exists, and the
        // load would then read the good table.
        std::remove(file.c_str());
        make(file);
        const int16_t language = LanguageIndex;
        // Index 1 selects the .eng file that was just replaced. The player's language is put back
        // after the load.
        LanguageIndex = 1;
        ::testing::internal::CaptureStderr();
        LoadMenuTable(LanguageIndex, 1000);
        const std::string said = ::testing::internal::GetCapturedStderr();
        LanguageIndex = language;
        // What make left may be a pipe, and opening a pipe for writing waits for a reader. It is
        // removed first so that WriteFile creates a plain file again.
        std::remove(file.c_str());
        WriteFile(file, good);
        // Drops what the damaged table left in memory, since Live does not reset the menu table.
        MenuTableReset();
        return said;
    }
    // The error table of a DirectDraw report replaced by what `make` puts in
    // its place: what the report says on standard error.
    std::string ErrorTable(void (*make)(const std::string& file)) {
        // Works like MenuTable, but the damaged table is met while another error is being
        // reported, so two things are checked: the report still comes, and standard error says why
        // it has no message.
        const std::string file = tree_ + "/data/Tab_Err/err5000.eng";
        const std::string good = ReadFile(file);
        // remove_all takes a file, link, pipe or folder alike, and one row puts a folder here. A
        // link goes by itself, without its target.
        fs::remove_all(file);
        make(file);
        const int16_t language = LanguageIndex;
        LanguageIndex = 1;
        ::testing::internal::CaptureStderr();
        // The 5000 leads to err5000.eng. The call ends in a fatal report, which CatchFatal turns
        // into a returned log instead of letting it end the test program.
        const std::string log = CatchFatal([] { CheckError(5000, int32_t(0x887601C2u), "setgraph2D", 120, 3); });
        const std::string said = ::testing::internal::GetCapturedStderr();
        // A table that cannot be read may cost the report its message but must not swallow the
        // report itself.
        EXPECT_NE(log, "") << "no report";
        LanguageIndex = language;
        fs::remove_all(file);
        WriteFile(file, good);
        return said;
    }
    // The load page's read of save slot 2 of a kind; the live league and
    // options stay as they were.
    std::string SlotLoad(int32_t kind) {
        // Whole copies of both blocks are taken before the load, so that a change in a single byte
        // of either is noticed afterwards, whichever field it falls in.
        const LeagueBlock league = LeagueRecord;
        const GameOptionBlock options = LiveSetup.options;
        PlatDebugClear();
        // State the load page would have set before reading: the kind decides which slot file is
        // opened. The 12 passed below stands for slot 2, as the expected report about league.002
        // shows.
        LoadDone = 1;
        LoadScreenKind = kind;
        LoadGameRead(12, 1);
        EXPECT_EQ(LoadFailed, 1);
        EXPECT_EQ(std::memcmp(&league, &LeagueRecord, sizeof league), 0);
        EXPECT_EQ(std::memcmp(&options, &LiveSetup.options, sizeof options), 0);
        return PlatDebugCapture();
    }
    std::string Slot(int32_t kind) {
        // SaveFilePath gives the path as the game writes it; PlatHostPath turns it into one that
        // the system calls in the rows can use.
        char path[600];
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(SaveFilePath(kind, 2, path, sizeof path));
        return PlatHostPath(path);
    }

    // Must stay the first member: reg_ and tree_ are built from it, and members are initialised in
    // the order they are declared. For the same reason it is destroyed after them.
    TempDir dir_;
    TestRegistry reg_{dir_};
    const std::string tree_ = dir_.file("tree");

private:
    // As large as DataRoot itself, so neither the copy out nor the copy back can cut the path
    // short.
    char savedRoot_[sizeof DataRoot];
};

// Makes a few good saves once, then runs a table of rows, each of which damages one thing and
// returns what the game said about it. Sharing the saves matters because each takes a competition
// to make. Live() before each row restores the state in memory but not the working directory, so a
// row that makes option.dat, PlayerUse.dat or a slot that later rows use has to remove it.
TEST_F(DamagedFiles, AreRefusedWithTheirReasonOrPlayCleanly) {
    const std::string players = ReadFile(tree_ + "/data/dbase/player.txt");
    // Eight teams give four quarter-finals. The save falls after the last of them, with Stage 2,
    // NextFixture 4 and the advance still pending, and the damaged cup rows each break one part of
    // that agreement.
    const std::string cup = Saved("cup", 8, "advance");
    const std::string worldCup = Saved("worldcup", 32, "group");
    // The rows find fields by offsetof into these strings, which holds only if the file is the
    // bare block and nothing else. Another size would make them damage the wrong bytes.
    ASSERT_EQ(cup.size(), sizeof(CupTourBlock));
    ASSERT_EQ(worldCup.size(), sizeof(WorldCupBlock));
    // Four teams play two matches a round, so a save after round 1 has Fixtures[0] and Fixtures[1]
    // played and NextFixture 2. A league save wraps its block in a LeagueSaveFile, and rows
    // therefore add the offset of Record to that of the field.
    CompRunOptions lo = CompRunFor("league", 4, 3, "", "", dir_.path());
    lo.saveWhen = "round:1";
    lo.savePath = dir_.file("league.sav");
    CompRunOk(lo);
    const std::string league = ReadFile(lo.savePath);
    ASSERT_EQ(league.size(), sizeof(LeagueSaveFile));
    // A world cup saved at the end of its first knock-out round.
    const std::string knockOut = Saved("worldcup", 32, "advance");
    // Phase 1 is the knock-out. If "advance" were met in some other phase, the knock-out rows
    // would damage a record that does not test what they claim.
    ASSERT_EQ(WordAt(knockOut, offsetof(WorldCupBlock, Phase)), 1);
    // A group team that did not qualify: in group 1 and not in the knock-out.
    int32_t outTeam = -1;
    // Entries 4 to 7 are the four teams of group 1, counting groups from 0. The search stops at
    // the first of them that appears nowhere among the knock-out teams.
    for (int32_t i = 4; i < 8 && outTeam < 0; ++i) {
        const int32_t t = WordAt(
            knockOut, offsetof(WorldCupBlock, GroupTeams) + i * sizeof(CompTeamEntry) + offsetof(CompTeamEntry, team));
        // Compares the team with all knock-out entries, not just those of its own group, as it has
        // to be absent from the whole list to count as one that did not qualify.
        bool in = false;
        for (int32_t k = 0; k < WC_KNOCKOUT_TEAMS; ++k)
            in = in || WordAt(knockOut, offsetof(WorldCupBlock, KnockoutTeams) + k * sizeof(CompTeamEntry) +
                                            offsetof(CompTeamEntry, team)) == t;
        if (!in) outTeam = t;
    }
    // With -1 left here, the row about a team that did not qualify would write a number that is no
    // team and could be refused for that reason instead.
    ASSERT_GE(outTeam, 0);
    // Bytes and mode of a file a refused write must leave as they were.
    auto kept = [](const std::string& path, const std::string& bytes, mode_t mode) {
        // Both are needed: a writer that replaced the file could leave the same bytes under a new
        // mode, and one that wrote in place could leave the mode and change the bytes.
        EXPECT_EQ(ReadFile(path), bytes) << path;
        EXPECT_EQ(Mode(path), mode) << path;
    };
    // A refused world cup load: what it said, and nothing played.
    auto worldCupRefused = [&](const std::string& image) {
        // Written by its plain name and loaded by its full one, which are the same file as long as
        // the working directory is the temporary folder. Each call overwrites the image of the one
        // before.
        WriteFile("knockout.rec", image);
        return CompRefused("worldcup", dir_.file("knockout.rec"));
    };

    // One case: run does the damage, its own checks and its clearing up, and returns text in which
    // `said` has to occur. The match is on a part of the text, so an empty `said` would match
    // anything. For that reason the row with the default player.txt wraps its empty log in
    // brackets and looks for "[]".
    struct Row {
        const char* what;
        std::function<std::string()> run;
        std::string said;  // what the refusal or the clean run says
    };
    // The whole table is built before the first row runs, so expected texts made from worldCup or
    // dir_ are worked out from undamaged saves. The lambdas hold references to the locals above,
    // which outlive the table.
    const std::vector<Row> rows = {
        // A player database the data cannot dress: refused at load with
        // file, line and field, not at the first match that fields him.
        {"player.txt: a body model the data lacks", [&] { return PlayerDb(PlayerLook(players, 4, "9", "6")); },
         "player.txt line 5: body model 9, face 6: the data has no skin9\\_Cfac06.ppm"},
        {"player.txt: face -1", [&] { return PlayerDb(PlayerLook(players, 0, "0", "-1")); },
         "player.txt line 1: face \"-1\" not in 0-127"},
        {"player.txt: face 4294967295", [&] { return PlayerDb(PlayerLook(players, 7, "1", "4294967295")); },
         "player.txt line 8: face \"4294967295\" not in 0-127"},
        {"player.txt: body model 256, once wrapped to 0", [&] { return PlayerDb(PlayerLook(players, 0, "256", "0")); },
         "player.txt line 1: body model \"256\" not in 0-127"},
        {"player.txt: the default one loads", [&] { return "[" + PlayerDb(players) + "]"; }, "[]"},
        {"team.txt: a player past the table (held before)",
         [&] {
             // The player table has 218 records, numbered 0 to 217, so 218 is the smallest number
             // past its end and catches a check that is off by one.
             const std::string file = tree_ + "/data/dbase/team.txt";
             const std::string good = ReadFile(file);
             WriteFile(file, "A 1 0 1 2 218 4 5\n");
             DbTablesReset();
             const std::string log = CatchFatal([] { TeamDbLoad(); });
             // Put back before the row returns: Live loads team.txt for the next row, and there a
             // fatal report would not be caught.
             WriteFile(file, good);
             return log;
         },
         "team.txt line 1: player \"218\" not in 0-217"},

        // A registry file that is there but cannot be read is kept, and
        // nothing of the run is written over it.
        {"registry: a read error",
         [&] {
             // /proc/self/mem opens like an ordinary file, but reading it from offset 0 fails with
             // an input/output error, as nothing is mapped there. It gives a read error without a
             // broken disk.
             const std::string file = dir_.file("other-registry");
             ::symlink("/proc/self/mem", file.c_str());
             ::setenv("QUENOR_REGISTRY", file.c_str(), 1);
             // Has to follow each change of QUENOR_REGISTRY, so that the next access starts from
             // the file now named and not from what was already loaded.
             PlatRegistryReset();
             ::testing::internal::CaptureStderr();
             // The first access after the reset, so one call brings on both the load, with its
             // complaint, and the attempt to store a value. Both must happen while standard error
             // is captured.
             TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", "/elsewhere"}});
             const std::string said = ::testing::internal::GetCapturedStderr();
             // Had the new value been written by putting a fresh file in place, the link would be
             // gone.
             EXPECT_EQ(What(file), 'l');
             ::setenv("QUENOR_REGISTRY", reg_.file().c_str(), 1);
             PlatRegistryReset();
             // With the variable pointing back to the fixture's own file, the path set in SetUp
             // must be the one value there; "/elsewhere" has reached neither file.
             EXPECT_EQ(TestRegistry::Values(HKEY_LOCAL_MACHINE, kProductKey),
                       std::vector<std::string>{"Path=" + tree_});
             return said;
         },
         "other-registry cannot be read: Input/output error; starting with an empty registry, the file is kept as "
         "it is"},
        {"registry: a pipe",
         [&] {
             // A plain open of a pipe for reading waits until someone opens it for writing, which
             // nobody does here. The load has to look at the kind of file before it reads.
             const std::string file = dir_.file("pipe-registry");
             ::mkfifo(file.c_str(), 0644);
             ::setenv("QUENOR_REGISTRY", file.c_str(), 1);
             PlatRegistryReset();
             ::testing::internal::CaptureStderr();
             TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", "/elsewhere"}});
             const std::string said = ::testing::internal::GetCapturedStderr();
             // The pipe must still be there after the Set: neither the load nor the store may have
             // put a file in its place.
             EXPECT_EQ(What(file), 'p');
             ::setenv("QUENOR_REGISTRY", reg_.file().c_str(), 1);
             PlatRegistryReset();
             return said;
         },
         "pipe-registry cannot be read: not a regular file"},
        {"registry: a corrupt one is kept aside (held before)",
         [&] {
             // Can be read but not parsed, unlike the two cases above. Here the file is moved
             // aside and not left in place, so its old bytes are looked for under the name with
             // .bad.
             const std::string file = dir_.file("bad-registry");
             WriteFile(file, "not a registry\n");
             ::setenv("QUENOR_REGISTRY", file.c_str(), 1);
             PlatRegistryReset();
             ::testing::internal::CaptureStderr();
             TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", "/elsewhere"}});
             const std::string said = ::testing::internal::GetCapturedStderr();
             EXPECT_EQ(ReadFile(file + ".bad"), "not a registry\n");
             ::setenv("QUENOR_REGISTRY", reg_.file().c_str(), 1);
             PlatRegistryReset();
             return said;
         },
         "bad-registry is corrupt (line 1)"},

        // PlayerUse.dat keeps option.dat's rule.
        {"PlayerUse.dat: read-only",
         [&] {
             std::string text;
             // Twenty lines: -1 for entries 0 to 15, then 16, 17, 18 and 19, each holding its own
             // number so that a shifted or lost entry can be told from the others.
             for (int32_t i = 0; i < 20; ++i) text += std::to_string(i < 16 ? -1 : i) + "\n";
             WriteFile("PlayerUse.dat", text);
             ::chmod("PlayerUse.dat", 0444);
             ::testing::internal::CaptureStderr();
             // Gives the write something new to store. Without a change, a file that stayed the
             // same would prove nothing.
             UnlockSet(2);
             PlayerUseWrite();
             const std::string said = ::testing::internal::GetCapturedStderr();
             EXPECT_EQ(ReadFile("PlayerUse.dat"), text);
             EXPECT_EQ(Mode("PlayerUse.dat"), 0444u);
             ::chmod("PlayerUse.dat", 0644);
             // Removed so that the next row finds no PlayerUse.dat but the one it makes itself.
             std::remove("PlayerUse.dat");
             return said;
         },
         "PlayerUse.dat: read-only: kept as it is"},
        {"PlayerUse.dat: entries 16-18 are carried through a reward",
         [&] {
             std::string text;
             for (int32_t i = 0; i < 20; ++i) text += std::to_string(i < 16 ? -1 : i) + "\n";
             WriteFile("PlayerUse.dat", text);
             // With the unlocks in memory cleared, the 16, 17 and 18 in the result can have come
             // only from the file on disk. The reward fills entries 2 and 3 with 196 and 198, and
             // the last line goes from 19 to 2, so the write has to merge with the old file and
             // not just replace it.
             UnlockReset();
             UnlockSet(2);
             PlayerUseWrite();
             const std::string said = ReadFile("PlayerUse.dat");
             std::remove("PlayerUse.dat");
             return said;
         },
         "-1\n-1\n196\n198\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n16\n17\n18\n2\n"},

        // A pipe in place of a player's file: refused at once, and kept.
        {"option.dat: a pipe",
         [&] {
             ::mkfifo("option.dat", 0644);
             // Kept to show that neither the failed read nor the refused write touches the live
             // options.
             const GameOptionBlock live = LiveSetup.options;
             ::testing::internal::CaptureStderr();
             // A block apart from the live one, so a read that failed half-way could not spoil the
             // options in use. The pipe is then offered for writing as well, which with no reader
             // at the other end would also wait for ever in a plain open.
             GameOptionBlock read;
             EXPECT_FALSE(GameOptionRead(&read));
             GameOptionWrite(&LiveSetup.options);
             const std::string said = ::testing::internal::GetCapturedStderr();
             EXPECT_EQ(std::memcmp(&live, &LiveSetup.options, sizeof live), 0);
             EXPECT_EQ(What("option.dat"), 'p');
             std::remove("option.dat");
             return said;
         },
         "option.dat: not a regular file (a pipe, device or socket): kept as it is"},
        {"PlayerUse.dat: a pipe",
         [&] {
             ::mkfifo("PlayerUse.dat", 0644);
             ::testing::internal::CaptureStderr();
             // Read and write are tried in turn under one capture, since either could hang on the
             // pipe or replace it. UnlockSet between them makes sure that the write has something
             // to store.
             PlayerUseRead();
             UnlockSet(4);
             PlayerUseWrite();
             const std::string said = ::testing::internal::GetCapturedStderr();
             EXPECT_EQ(What("PlayerUse.dat"), 'p');
             std::remove("PlayerUse.dat");
             return said;
         },
         "PlayerUse.dat: not a regular file (a pipe, device or socket): kept as it is"},
        {"a league save slot: a pipe",
         [&] {
             ::mkfifo(Slot(SAVE_KIND_LEAGUE).c_str(), 0644);
             // SlotLoad itself checks that the load failed and that the live league and options
             // are unchanged; what is left for the row is the reason.
             const std::string said = SlotLoad(SAVE_KIND_LEAGUE);
             std::remove(Slot(SAVE_KIND_LEAGUE).c_str());
             return said;
         },
         "league.002 does not open: not a regular file"},
        {"a replay slot: a pipe",
         [&] {
             ::mkfifo(Slot(SAVE_KIND_REPLAY).c_str(), 0644);
             // ReplayLoad is called directly and not through SlotLoad, so the debug output of
             // earlier rows has to be cleared here.
             PlatDebugClear();
             EXPECT_EQ(ReplayLoad(2), 0);
             std::remove(Slot(SAVE_KIND_REPLAY).c_str());
             return PlatDebugCapture();
         },
         "replay.002 does not open: not a regular file"},
        {"comprun --load: a pipe",
         [&] {
             ::mkfifo("pipe.sav", 0644);
             // League and cup saves are tried one after the other with the same pipe. Each call
             // makes its own checks of exit code and play; the joined text is searched for the
             // reason.
             return CompRefused("league", dir_.file("pipe.sav")) + CompRefused("cup", dir_.file("pipe.sav"));
         },
         "pipe.sav: not a regular file (a pipe, device or socket)"},
        {"matchrun --rec-load: a pipe",
         [&] {
             ::mkfifo("pipe.rec", 0644);
             return RecLoad(dir_.file("pipe.rec"));
         },
         "cannot load the recording " + dir_.file("pipe.rec") + ": not a regular file"},

        // A save follows a link only to a regular file or a free name: a
        // pipe, a folder or a loop at its end is refused with the reason,
        // and everything stays what it was.
        {"a league save slot: a link to a pipe",
         [&] {
             ::mkfifo("pipe", 0644);
             ::symlink(dir_.file("pipe").c_str(), Slot(SAVE_KIND_LEAGUE).c_str());
             PlatDebugClear();
             // SaveGameWrite takes the kind from here and the slot from its argument, where 12
             // again means slot 2.
             SaveScreenKind = SAVE_KIND_LEAGUE;
             SaveGameWrite(12);
             // Both ends are checked: the pipe must not have become a file, and the slot must
             // still be the link.
             EXPECT_EQ(What("pipe"), 'p');
             EXPECT_EQ(What(Slot(SAVE_KIND_LEAGUE)), 'l');
             // Takes away the link itself, not what it leads to, and so frees the slot for the
             // rows that follow.
             std::remove(Slot(SAVE_KIND_LEAGUE).c_str());
             return PlatDebugCapture();
         },
         "league.002 could not be written: not a regular file (a pipe, device or socket); the slot keeps its old "
         "file"},
        {"a replay slot: a link loop",
         [&] {
             ::symlink(Slot(SAVE_KIND_REPLAY).c_str(), Slot(SAVE_KIND_REPLAY).c_str());
             // The slot is now a link to itself, so following it never arrives at a file and the
             // system gives up with its error about too many links.
             PlatDebugClear();
             ReplaySave(2, "loop");
             EXPECT_EQ(What(Slot(SAVE_KIND_REPLAY)), 'l');
             std::remove(Slot(SAVE_KIND_REPLAY).c_str());
             return PlatDebugCapture();
         },
         "replay.002 could not be written: Too many levels of symbolic links"},
        {"a team save slot: a link to a folder",
         [&] {
             // The link leads to the folder by its full path, as a relative target would be looked
             // up from the slot's own folder and not from the working directory.
             fs::create_directories("folder");
             ::symlink(dir_.file("folder").c_str(), Slot(SAVE_KIND_TEAM).c_str());
             PlatDebugClear();
             SaveScreenKind = SAVE_KIND_TEAM;
             SaveGameWrite(12);
             // The folder must stay a folder and the slot a link; writing a file in place of
             // either would lose something of the player's.
             EXPECT_TRUE(fs::is_directory("folder"));
             EXPECT_EQ(What(Slot(SAVE_KIND_TEAM)), 'l');
             std::remove(Slot(SAVE_KIND_TEAM).c_str());
             return PlatDebugCapture();
         },
         "team.002 could not be written: Is a directory"},
        // A failed save says why, and an empty slot stays empty.
        {"a save into a slot whose folder is gone",
         [&] {
             // Takes the whole slot folder away, so the new file has nowhere to go. It is made
             // again before the row ends, because later rows put their slots there.
             fs::remove_all(tree_ + "/data/save");
             PlatDebugClear();
             SaveScreenKind = SAVE_KIND_LEAGUE;
             SaveGameWrite(12);
             fs::create_directories(tree_ + "/data/save");
             return PlatDebugCapture();
         },
         "league.002 could not be written: No such file or directory; the slot stays empty"},
        {"PlayerUse.dat: cannot be written at a reward",
         [&] {
             ::symlink("gone/PlayerUse.dat", "PlayerUse.dat");
             // The link leads to a name in a folder "gone" that does not exist, so the file cannot
             // be created at its target. The report has to say that the link stays and that it
             // leads to no file.
             UnlockReset();
             UnlockSet(2);
             ::testing::internal::CaptureStderr();
             PlayerUseWrite();
             const std::string said = ::testing::internal::GetCapturedStderr();
             std::remove("PlayerUse.dat");
             return said;
         },
         "PlayerUse.dat: cannot be written: No such file or directory; the link stays, leading to no file: the star "
         "list is not saved"},
        {"a save into a slot that is a link into a missing folder",
         [&] {
             ::symlink((tree_ + "/gone/league.002").c_str(), Slot(SAVE_KIND_LEAGUE).c_str());
             PlatDebugClear();
             SaveScreenKind = SAVE_KIND_LEAGUE;
             // The slot holds a link but no save, so the report has to say both: the link is kept,
             // and the slot is still empty.
             SaveGameWrite(12);
             EXPECT_EQ(What(Slot(SAVE_KIND_LEAGUE)), 'l');
             std::remove(Slot(SAVE_KIND_LEAGUE).c_str());
             return PlatDebugCapture();
         },
         "league.002 could not be written: No such file or directory; the slot keeps its link, which leads to no "
         "file, and stays empty"},
        // A reward writes option.dat and PlayerUse.dat both or neither.
        {"option.dat: read-only at a reward, PlayerUse.dat not written either",
         [&] {
             // 212 bytes is one whole option block, the size the refusal of a 7-byte file names
             // further down, so this is a good file whose one obstacle is its mode.
             WriteFile("option.dat", std::string(reinterpret_cast<const char*>(&LiveSetup.options), 212));
             ::chmod("option.dat", 0444);
             const std::string before = ReadFile("option.dat");
             // Cleared beforehand so that the '-' checked below means the reward made no
             // PlayerUse.dat, and not that an old one was overlooked.
             std::remove("PlayerUse.dat");
             UnlockSet(2);
             ::testing::internal::CaptureStderr();
             // option.dat is the file that cannot be written here, yet PlayerUse.dat, which could
             // be, must stay unwritten too; otherwise stars would be on disk without their
             // unlocks.
             CompetitionRewardWrite();
             const std::string said = ::testing::internal::GetCapturedStderr();
             EXPECT_EQ(ReadFile("option.dat"), before);
             EXPECT_EQ(What("PlayerUse.dat"), '-');
             ::chmod("option.dat", 0644);
             std::remove("option.dat");
             return said;
         },
         "option.dat is kept as it is: the reward's unlocks and stars are written to neither option.dat nor "
         "PlayerUse.dat"},
        {"option.dat: not one block, put aside",
         [&] {
             // Seven bytes, so the file is too short to be a block. It is moved aside whole, and
             // the read returns false so that the defaults are used.
             WriteFile("option.dat", "seven b");
             ::testing::internal::CaptureStderr();
             GameOptionBlock read;
             EXPECT_FALSE(GameOptionRead(&read));
             const std::string said = ::testing::internal::GetCapturedStderr();
             EXPECT_EQ(ReadFile("option.dat.bad"), "seven b");
             std::remove("option.dat.bad");
             return said;
         },
         "option.dat: 7 bytes, not one block of 212: put aside as option.dat.bad; the defaults are used"},
        {"registry: a second corrupt one is kept aside under a free name",
         [&] {
             const std::string file = dir_.file("bad2-registry");
             // The name the corrupt registry would normally be moved to is taken already. Renaming
             // over it would lose the first copy, so the second must end up as .bad2 with both
             // texts whole.
             WriteFile(file + ".bad", "the first\n");
             WriteFile(file, "not a registry either\n");
             ::setenv("QUENOR_REGISTRY", file.c_str(), 1);
             PlatRegistryReset();
             ::testing::internal::CaptureStderr();
             TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", "/elsewhere"}});
             const std::string said = ::testing::internal::GetCapturedStderr();
             EXPECT_EQ(ReadFile(file + ".bad"), "the first\n");
             EXPECT_EQ(ReadFile(file + ".bad2"), "not a registry either\n");
             ::setenv("QUENOR_REGISTRY", reg_.file().c_str(), 1);
             PlatRegistryReset();
             return said;
         },
         "bad2-registry is kept aside as bad2-registry.bad2"},
        // An error table that cannot be read leaves a report without its
        // message: said, as for a menu table.
        {"the error table: a pipe", [&] { return ErrorTable([](const std::string& f) { ::mkfifo(f.c_str(), 0644); }); },
         "err5000.eng cannot be read: not a regular file (a pipe, device or socket); the report names no message"},
        {"the error table: empty", [&] { return ErrorTable([](const std::string& f) { WriteFile(f, ""); }); },
         "err5000.eng is empty; the report names no message"},
        {"the error table: a folder",
         [&] { return ErrorTable([](const std::string& f) { fs::create_directories(f); }); },
         "err5000.eng cannot be read: "},
        {"the error table: a link loop",
         [&] { return ErrorTable([](const std::string& f) { ::symlink(f.c_str(), f.c_str()); }); },
         "err5000.eng cannot be read: Too many levels of symbolic links"},
        {"the error table: a device",
         [&] { return ErrorTable([](const std::string& f) { ::symlink("/dev/zero", f.c_str()); }); },
         "err5000.eng cannot be read: not a regular file (a pipe, device or socket)"},
        // A database cut short (or empty) would field blank players.
        {"player.txt: empty", [&] { return PlayerDb(""); },
         "player.txt line 1: the file ends after 0 of its 218 records"},
        {"player.txt: cut after 100 players",
         [&] {
             size_t at = 0;
             for (int i = 0; i < 100; ++i) at = players.find('\n', at) + 1;
             return PlayerDb(players.substr(0, at));
         },
         "player.txt line 101: the file ends after 100 of its 218 records"},
        {"teamcap.txt: empty",
         [&] {
             const std::string file = tree_ + "/data/dbase/teamcap.txt";
             const std::string good = ReadFile(file);
             WriteFile(file, "");
             // The table is emptied first because Live has filled it from the good file; the short
             // one has to be met by a load that starts from nothing.
             DbTablesReset();
             const std::string log = CatchFatal([] { TeamCapDbLoad(); });
             WriteFile(file, good);
             return log;
         },
         "teamcap.txt line 1: the file ends after 0 of its 35 records"},
        // A menu table that cannot be read leaves the menus blank: said.
        {"the menu table: a pipe", [&] { return MenuTable([](const std::string& f) { ::mkfifo(f.c_str(), 0644); }); },
         "men1000.eng cannot be read: not a regular file (a pipe, device or socket); the menus show no text"},
        {"the menu table: empty", [&] { return MenuTable([](const std::string& f) { WriteFile(f, ""); }); },
         "men1000.eng is empty; the menus show no text"},

        // The cup tour's and world cup's loads clamp the settings as the
        // league's does, and play on.
        {"comprun cup --load: settings past option.dat's ranges",
         [&] {
             // Settings are put right and not refused: the record itself is sound, so the
             // competition should go on with the nearest setting it can use.
             std::string image = cup;
             DamageSettings(image, offsetof(CupTourBlock, Settings));
             WriteFile("damaged.rec", image);
             int rc = 0;
             const std::string said = CompLoad("cup", dir_.file("damaged.rec"), &rc);
             EXPECT_EQ(rc, 0) << said;
             // The record played with them; the player's own are live again.
             EXPECT_EQ(CupTourRecord.Settings.referee, 3);
             EXPECT_EQ(CupTourRecord.Settings.skillLevel, 2);
             // Channel k falls back to k and not to one common value; the "now 0" that the row
             // looks for is the report for channel 0.
             for (int32_t k = 0; k < NUM_SOUND_CHANNELS; ++k) EXPECT_EQ(CupTourRecord.Settings.sound[k].id, k);
             EXPECT_EQ(LiveSetup.options.referee, 1);
             return said;
         },
         "damaged.rec: referee 1000 out of range, now 3"},
        {"comprun worldcup --load: settings past option.dat's ranges",
         [&] {
             // The same damage at the world cup's own offset. The row looks for the sound line of
             // the log where the cup row looks for the referee line, so both kinds of message are
             // covered.
             std::string image = worldCup;
             DamageSettings(image, offsetof(WorldCupBlock, Settings));
             WriteFile("damaged.rec", image);
             int rc = 0;
             const std::string said = CompLoad("worldcup", dir_.file("damaged.rec"), &rc);
             EXPECT_EQ(rc, 0) << said;
             EXPECT_EQ(WorldCupRecord.Settings.referee, 3);
             for (int32_t k = 0; k < NUM_SOUND_CHANNELS; ++k) EXPECT_EQ(WorldCupRecord.Settings.sound[k].id, k);
             EXPECT_EQ(LiveSetup.options.referee, 1);
             return said;
         },
         "damaged.rec: sound group 7777 out of range, now 0"},

        // A team name without its end is refused as a saved team's is.
        {"league save: team names without their end",
         [&] {
             std::string image = league;
             // Two offsets are added because a league save holds its block behind the start of the
             // file. The cup and world-cup files are the block itself and need one.
             DamageNames(image, offsetof(LeagueSaveFile, Record) + offsetof(LeagueBlock, Teams));
             WriteFile("names.sav", image);
             return CompRefused("league", dir_.file("names.sav"));
         },
         "league record: Teams[0].name not terminated"},
        {"cup record: team names without their end",
         [&] {
             std::string image = cup;
             DamageNames(image, offsetof(CupTourBlock, Teams));
             WriteFile("names.rec", image);
             return CompRefused("cup", dir_.file("names.rec"));
         },
         "cup-tour record: Teams[0].name not terminated"},
        {"world-cup record: team names without their end",
         [&] {
             std::string image = worldCup;
             DamageNames(image, offsetof(WorldCupBlock, Teams));
             WriteFile("names.rec", image);
             return CompRefused("worldcup", dir_.file("names.rec"));
         },
         "world-cup record: Teams[0].name not terminated"},
        // So are the scorers' names, in every record that holds them.
        {"league save: scorer names without their end",
         [&] {
             std::string image = league;
             // The expected text closes its quote right behind the last 'A': the message must stop
             // at the end of the field and not print on into the bytes after it.
             DamageScorerNames(image, offsetof(LeagueSaveFile, Record) + offsetof(LeagueBlock, Scorers));
             WriteFile("names.sav", image);
             return CompRefused("league", dir_.file("names.sav"));
         },
         "league record: Scorers[0].name not terminated: \"AAAAAAAAAAAAAAAA\""},
        {"cup record: scorer names without their end",
         [&] {
             std::string image = cup;
             DamageScorerNames(image, offsetof(CupTourBlock, Scorers));
             WriteFile("names.rec", image);
             return CompRefused("cup", dir_.file("names.rec"));
         },
         "cup-tour record: Scorers[0].name not terminated"},
        {"world-cup record: scorer names without their end",
         [&] {
             std::string image = worldCup;
             DamageScorerNames(image, offsetof(WorldCupBlock, Scorers));
             WriteFile("names.rec", image);
             return CompRefused("worldcup", dir_.file("names.rec"));
         },
         "world-cup record: Scorers[0].name not terminated"},

        // Flags and counters that contradict the rows: a load would end the
        // competition at once or send unplayed matches' sides through.
        {"league save: LeagueOver with fixtures unplayed",
         [&] {
             // After round 1 the first unplayed row is Fixtures[2], and a league with a row still
             // to play cannot be over. The refusal names that row.
             WriteFile("over.sav",
                       Changed(league, offsetof(LeagueSaveFile, Record) + offsetof(LeagueBlock, LeagueOver), 1));
             return CompRefused("league", dir_.file("over.sav"));
         },
         "league record: LeagueOver 1 with Fixtures[2] unplayed"},
        {"league save: a row unplayed before NextFixture",
         [&] {
             // Clears `played` in the very first row while NextFixture stays 2, which claims that
             // rows 0 and 1 have both been played.
             WriteFile("gap.sav", Changed(league,
                                          offsetof(LeagueSaveFile, Record) + offsetof(LeagueBlock, Fixtures) +
                                              offsetof(FixtureRow, played),
                                          0));
             return CompRefused("league", dir_.file("gap.sav"));
         },
         "league record: Fixtures[0] unplayed before NextFixture 2"},
        {"cup record: the final played at the quarter-finals",
         [&] {
             // Stage0[0] is the final. At stage 2 its teams are not yet known, so a result there
             // cannot have come from play.
             WriteFile("final.rec", Changed(cup, offsetof(CupTourBlock, Stage0) + offsetof(FixtureRow, played), 1));
             return CompRefused("cup", dir_.file("final.rec"));
         },
         "cup-tour record: Stage0[0] played at stage 2"},
        {"cup record: a stage over with a match unplayed",
         [&] {
             // Row 3 is the last quarter-final. NextFixture 4 says that all four are done, so
             // taking back this one makes the two disagree.
             WriteFile(
                 "over.rec",
                 Changed(cup, offsetof(CupTourBlock, Stage2) + 3 * sizeof(FixtureRow) + offsetof(FixtureRow, played),
                         0));
             return CompRefused("cup", dir_.file("over.rec"));
         },
         "cup-tour record: Stage2[3] unplayed before NextFixture 4"},
        {"cup record: a count of decided matches unlike the rows",
         [&] {
             // Two words change: the waiting advance is taken away and the count of decided
             // matches becomes 3, while four rows are played and NextFixture is still 4.
             std::string image = Changed(cup, offsetof(CupTourBlock, AdvancePending), 0);
             WriteFile("done.rec", Changed(image, offsetof(CupTourBlock, StageMatchesDone), 3));
             return CompRefused("cup", dir_.file("done.rec"));
         },
         "cup-tour record: StageMatchesDone 3 unlike NextFixture 4"},
        // A record that contradicts itself, made from the game's own saves:
        // loaded, it would play on from results that never were.
        {"league save: a team playing itself",
         [&] {
             const size_t at = offsetof(LeagueSaveFile, Record) + offsetof(LeagueBlock, Fixtures);
             FixtureRow row = RowAt(league, at);
             row.away = row.home;
             WriteFile("self.sav", WithRow(league, at, row));
             // The expected text stops before the team's number, since that depends on the draw.
             // The number is added to what was said so that a failure shows which team it was.
             return CompRefused("league", dir_.file("self.sav")) + " home " + std::to_string(row.home);
         },
         "league record: Fixtures[0] has team "},
        {"league save: a team twice in one round",
         [&] {
             // Rows 0 and 1 are the two matches of round 1. With the first row's home side put
             // into the second as well, that team would play twice in the same round.
             const size_t at = offsetof(LeagueSaveFile, Record) + offsetof(LeagueBlock, Fixtures);
             FixtureRow second = RowAt(league, at + sizeof(FixtureRow));
             second.home = RowAt(league, at).home;
             WriteFile("twice.sav", WithRow(league, at + sizeof(FixtureRow), second));
             return CompRefused("league", dir_.file("twice.sav"));
         },
         " a second time in round 1"},
        {"world-cup record: a team listed twice",
         [&] {
             // Copies the first entry's team into the second. No offset of `team` is added, so
             // this relies on it being the first word of a CompTeamEntry, as does the expected
             // text below.
             const size_t at = offsetof(WorldCupBlock, GroupTeams);
             WriteFile("listed.rec", Changed(worldCup, at + sizeof(CompTeamEntry), WordAt(worldCup, at)));
             return CompRefused("worldcup", dir_.file("listed.rec"));
         },
         "world-cup record: GroupTeams[1].team " +
             std::to_string(WordAt(worldCup, offsetof(WorldCupBlock, GroupTeams))) + " already at GroupTeams[0]"},
        {"league save: points that the played rows do not give",
         [&] {
             const size_t at =
                 offsetof(LeagueSaveFile, Record) + offsetof(LeagueBlock, Standings) + offsetof(StandingRow, points);
             // Each team has played a single match at this point, and no single result is worth 20
             // more points. The table has to be checked against the played rows and not merely for
             // range.
             WriteFile("points.sav", Changed(league, at, WordAt(league, at) + 20));
             return CompRefused("league", dir_.file("points.sav"));
         },
         "league record: Standings[0].points "},
        {"world-cup record: a flipped byte in a table's points",
         [&] {
             std::string image = worldCup;
             // Tables are stored group after group with four rows each, so 2 * 4 + 1 is the second
             // row of group 2, reported as Standings[2][1]. Byte 3 of the word is its highest on a
             // little-endian machine; flipping 0x8B there turns the top bit on, which makes a
             // small number of points negative. Hence the minus sign in the expected text.
             image[offsetof(WorldCupBlock, Standings) + (2 * 4 + 1) * sizeof(StandingRow) +
                   offsetof(StandingRow, points) + 3] ^= char(0x8B);
             WriteFile("flip.rec", image);
             return CompRefused("worldcup", dir_.file("flip.rec"));
         },
         "world-cup record: Standings[2][1].points -"},
        {"league save: a scorer with more goals than his team",
         [&] {
             // One match has been played per team, so no scorer can have 999 goals. The refusal
             // speaks of what the team's scorers hold together, as that sum is what the fixtures
             // can contradict.
             WriteFile("goals.sav", Changed(league,
                                            offsetof(LeagueSaveFile, Record) + offsetof(LeagueBlock, Scorers) +
                                                offsetof(ScorerRow, goals),
                                            999));
             return CompRefused("league", dir_.file("goals.sav"));
         },
         "league record: Scorers of team 0 hold "},
        {"league save: a scorer link to another team's player",
         [&] {
             const size_t record = offsetof(LeagueSaveFile, Record);
             // Teams is indexed by the number found in LeagueTeams, not by the place in the
             // league, so the first entry is read to find the record of league team 0. Its first
             // link is then set to scorer row 6, which belongs to team 1. The number of the team
             // record varies with the draw, and the expected text therefore starts behind it, at
             // "].paired[0]".
             const int32_t team = WordAt(league, record + offsetof(LeagueBlock, LeagueTeams));
             const size_t at =
                 record + offsetof(LeagueBlock, Teams) + team * sizeof(TeamRecord) + offsetof(TeamRecord, paired);
             WriteFile("link.sav", Changed(league, at, 6));
             return CompRefused("league", dir_.file("link.sav"));
         },
         "].paired[0] 6, a scorer row of team 1, not of team 0"},
        {"cup record: a knock-out row played level",
         [&] {
             // The second quarter-final gets as many away goals as home goals. A knock-out match
             // must have a winner, or nobody could be named for the next stage.
             const size_t at = offsetof(CupTourBlock, Stage2) + sizeof(FixtureRow);
             FixtureRow row = RowAt(cup, at);
             row.awayGoals = row.homeGoals;
             WriteFile("level.rec", WithRow(cup, at, row));
             return CompRefused("cup", dir_.file("level.rec"));
         },
         "cup-tour record: Stage2[1] played level "},
        {"cup record: the next stage made of its winners plays on",
         [&] {
             // The counterpart of the next row: the same edit with the right winners must load and
             // play to the end. Together they show that a refusal comes from the wrong team and
             // not from an image changed by hand.
             WriteFile("next.rec", CupAdvanced(cup, false));
             int rc = 0;
             const std::string said = CompLoad("cup", dir_.file("next.rec"), &rc);
             EXPECT_EQ(rc, 0) << said;
             return said;
         },
         "cup over after"},
        {"cup record: a stage whose teams are not the winners of the stage before",
         [&] {
             // The first semi-final's home side has lost its quarter-final. All position words are
             // good, so the mistake can be found only by comparing Stage1 with the results in
             // Stage2.
             WriteFile("loser.rec", CupAdvanced(cup, true));
             return CompRefused("cup", dir_.file("loser.rec"));
         },
         "cup-tour record: Stage1[0].home "},
        {"cup record: zeroed (held before)",
         [&] {
             // Has the right size and nothing in it, so the size check passes and the contents
             // have to give the reason.
             WriteFile("zero.rec", std::string(sizeof(CupTourBlock), '\0'));
             return CompRefused("cup", dir_.file("zero.rec"));
         },
         "cup-tour record: TeamCount 0"},

        // Refusals say the real reason.
        {"comprun league --load: missing", [&] { return CompRefused("league", dir_.file("missing.sav")); },
         "cannot read " + dir_.file("missing.sav") + ": No such file or directory"},
        {"comprun league --load: a looping link",
         [&] {
             ::symlink("loop.sav", "loop.sav");
             // The link is relative and leads to its own name, so it can never be resolved. The
             // reason has to be the system's, not a general "cannot read".
             return CompRefused("league", dir_.file("loop.sav"));
         },
         "cannot read " + dir_.file("loop.sav") + ": Too many levels of symbolic links"},
        {"matchrun --rec-load: missing", [&] { return RecLoad(dir_.file("missing.rec")); },
         "cannot load the recording " + dir_.file("missing.rec") + ": No such file or directory"},
        {"matchrun --rec-load: a damaged header",
         [&] {
             // The file is no more than these 12 bytes. The reason given has to be the damaged
             // header and not that the rest of the recording is absent.
             std::string head(12, '\0');
             PutWordAt(head, 4, 301);
             WriteFile("head.rec", head);
             return RecLoad(dir_.file("head.rec"));
         },
         "cannot load the recording " + dir_.file("head.rec") + ": the recording's header is damaged"},

        // An option.dat kept elsewhere through a link is written there.
        {"option.dat: a link to the player's own file",
         [&] {
             fs::create_directories("keep");
             // Holds the options as Live set them, with referee 2 and unlock 3 on. The live
             // referee is then changed to 0, so reading 0 back proves that the new bytes were
             // written.
             WriteFile("keep/option.dat", std::string(reinterpret_cast<const char*>(&LiveSetup.options), 212));
             ::symlink("keep/option.dat", "option.dat");
             LiveSetup.options.referee = 0;
             GameOptionWrite(&LiveSetup.options);
             GameOptionBlock read;
             EXPECT_TRUE(GameOptionRead(&read));
             // The link must still be a link, and the file behind it a plain file: a writer that
             // renamed a new file over the name option.dat would cut the player's link.
             EXPECT_EQ(What("option.dat"), 'l');
             const std::string said = "referee " + std::to_string(read.referee) + " unlock 3 " +
                                      std::to_string(read.unlock[3]) + " file " + What("keep/option.dat");
             std::remove("option.dat");
             return said;
         },
         "referee 0 unlock 3 1 file f"},
        // A file the player made read-only is never replaced, also by root,
        // and a rewritten one keeps its mode.
        {"a league save slot: read-only",
         [&] {
             // The text is no valid save and need not be: the slot is not read here, and an exact
             // comparison of its bytes shows whether it was touched.
             WriteFile(Slot(SAVE_KIND_LEAGUE), "the player's own");
             ::chmod(Slot(SAVE_KIND_LEAGUE).c_str(), 0444);
             PlatDebugClear();
             SaveScreenKind = SAVE_KIND_LEAGUE;
             SaveGameWrite(12);
             kept(Slot(SAVE_KIND_LEAGUE), "the player's own", 0444);
             std::remove(Slot(SAVE_KIND_LEAGUE).c_str());
             return PlatDebugCapture();
         },
         "league.002 could not be written: read-only (no write permission), kept as it is; the slot keeps its old "
         "file"},
        {"a replay slot: read-only",
         [&] {
             WriteFile(Slot(SAVE_KIND_REPLAY), "a replay");
             ::chmod(Slot(SAVE_KIND_REPLAY).c_str(), 0444);
             PlatDebugClear();
             // Replays are written by their own call, so the rule for read-only files has to be
             // checked here as well as for the save page.
             ReplaySave(2, "mine");
             kept(Slot(SAVE_KIND_REPLAY), "a replay", 0444);
             std::remove(Slot(SAVE_KIND_REPLAY).c_str());
             return PlatDebugCapture();
         },
         "replay.002 could not be written: read-only (no write permission), kept as it is"},
        {"a team save slot kept private stays private",
         [&] {
             // Starts as three bytes with mode 0600. Afterwards the size must be that of a whole
             // TeamSaveFile, which proves the rewrite, and the mode must be unchanged, which shows
             // that a new file took over the old one's permissions. Both sides print the mode in
             // decimal, so octal 0600 appears as 384.
             WriteFile(Slot(SAVE_KIND_TEAM), "old");
             ::chmod(Slot(SAVE_KIND_TEAM).c_str(), 0600);
             SaveScreenKind = SAVE_KIND_TEAM;
             SaveGameWrite(12);
             const std::string said = "size " + std::to_string(ReadFile(Slot(SAVE_KIND_TEAM)).size()) + " mode " +
                                      std::to_string(Mode(Slot(SAVE_KIND_TEAM)));
             std::remove(Slot(SAVE_KIND_TEAM).c_str());
             return said;
         },
         "size " + std::to_string(sizeof(TeamSaveFile)) + " mode " + std::to_string(0600)},
        {"registry: read-only",
         [&] {
             const std::string file = dir_.file("ro-registry");
             // A copy of the registry in use, so it loads well and the refusal can come only from
             // the attempt to store a value.
             const std::string text = ReadFile(reg_.file());
             WriteFile(file, text);
             ::chmod(file.c_str(), 0444);
             ::setenv("QUENOR_REGISTRY", file.c_str(), 1);
             PlatRegistryReset();
             ::testing::internal::CaptureStderr();
             TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", "/elsewhere"}});
             const std::string said = ::testing::internal::GetCapturedStderr();
             // The new path was set in memory alone: text and mode on disk are those from before
             // the call.
             kept(file, text, 0444);
             ::setenv("QUENOR_REGISTRY", reg_.file().c_str(), 1);
             PlatRegistryReset();
             return said;
         },
         "ro-registry: read-only (no write permission), kept as it is"},
        {"registry: a corrupt one behind a link: the link stays, the file goes aside",
         [&] {
             // The registry is reached through a link to a file in another folder. The damaged
             // file has to be moved aside where it really lies, next to its old place, and the new
             // one written at the same spot.
             fs::create_directories("real");
             WriteFile("real/registry", "not a registry\n");
             const std::string link = dir_.file("link-registry");
             ::symlink(dir_.file("real/registry").c_str(), link.c_str());
             ::setenv("QUENOR_REGISTRY", link.c_str(), 1);
             PlatRegistryReset();
             ::testing::internal::CaptureStderr();
             TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", "/elsewhere"}});
             const std::string said = ::testing::internal::GetCapturedStderr();
             // Three checks, one for each part: the link still stands, the damaged text is kept as
             // real/registry.bad, and the new value is found in the file behind the link.
             EXPECT_EQ(What(link), 'l');
             EXPECT_EQ(ReadFile("real/registry.bad"), "not a registry\n");
             EXPECT_NE(ReadFile("real/registry").find("/elsewhere"), std::string::npos);
             ::setenv("QUENOR_REGISTRY", reg_.file().c_str(), 1);
             PlatRegistryReset();
             return said;
         },
         "is kept aside as registry.bad"},

        // A reward is written both or neither whatever fails, and a failed
        // one ends nothing.
        {"PlayerUse.dat: a link into a missing folder at a reward, option.dat not written either",
         [&] {
             // The bytes are kept as a string because the reward may change the live options, and
             // the file on disk has to be compared with what they were before.
             const std::string options(reinterpret_cast<const char*>(&LiveSetup.options), 212);
             WriteFile("option.dat", options);
             ::symlink("gone/PlayerUse.dat", "PlayerUse.dat");
             UnlockSet(2);
             ::testing::internal::CaptureStderr();
             // The reverse of the earlier case: option.dat could be written but PlayerUse.dat
             // cannot. The reward has to find that out before it changes option.dat.
             CompetitionRewardWrite();
             const std::string said = ::testing::internal::GetCapturedStderr();
             kept("option.dat", options, 0644);
             EXPECT_EQ(What("PlayerUse.dat"), 'l');
             std::remove("PlayerUse.dat");
             std::remove("option.dat");
             return said;
         },
         "PlayerUse.dat: cannot be written: No such file or directory; the reward's unlocks and stars are written to "
         "neither option.dat nor PlayerUse.dat"},
        {"option.dat: a link into a missing folder at a reward: said, not fatal",
         [&] {
             ::symlink("gone/option.dat", "option.dat");
             // Removed first, so that finding nothing there afterwards shows that the reward did
             // not write the one file it could have written.
             std::remove("PlayerUse.dat");
             UnlockSet(2);
             ::testing::internal::CaptureStderr();
             // The text is empty when no fatal report was raised. The game has to carry on after a
             // reward that could not be stored, with the words on standard error as the only sign.
             const std::string fatal = CatchFatal([] { CompetitionRewardWrite(); });
             const std::string said = ::testing::internal::GetCapturedStderr();
             EXPECT_EQ(fatal, "");
             EXPECT_EQ(What("PlayerUse.dat"), '-');
             std::remove("option.dat");
             return said;
         },
         "option.dat: cannot be written: No such file or directory; the reward's unlocks and stars are written to "
         "neither"},
        {"the unlock code: option.dat read-only, PlayerUse.dat not written",
         [&] {
             WriteFile("option.dat", std::string(reinterpret_cast<const char*>(&LiveSetup.options), 212));
             ::chmod("option.dat", 0444);
             std::remove("PlayerUse.dat");
             // Unlocks all sixteen entries, 0 to 15, as the state in which the code's stars would
             // be written. PlayerUse.dat could be written, but with option.dat kept as it is, its
             // stars would have no unlocks to go with them.
             for (int32_t i = 0; i <= 15; ++i) UnlockSet(i);
             ::testing::internal::CaptureStderr();
             UnlockCodePlayerUseWrite();
             const std::string said = ::testing::internal::GetCapturedStderr();
             EXPECT_EQ(What("PlayerUse.dat"), '-');
             ::chmod("option.dat", 0644);
             std::remove("option.dat");
             return said;
         },
         "option.dat is kept as it is: the unlock code's stars are not written to PlayerUse.dat"},
        {"a reward stopped before either of its renames: the next start finishes both",
         [&] {
             const std::string options(reinterpret_cast<const char*>(&LiveSetup.options), 212);
             // Puts both files back to the same old contents, then writes a reward that breaks off
             // before rename number `stop`, with 0 for no break. The stop is cleared again at the
             // end, or it would still be set when RewardFinish does its renames.
             auto reward = [&](int stop) {
                 WriteFile("option.dat", options);
                 WriteFile("PlayerUse.dat", "old\n");
                 UnlockSet(2);
                 PlatCommitStopAt(stop);
                 CompetitionRewardWrite();
                 PlatCommitStopAt(0);
             };
             // An unbroken reward comes first to give the bytes that both files must end up with.
             reward(0);
             const std::string newOptions = ReadFile("option.dat"), newUse = ReadFile("PlayerUse.dat");
             // If the reward left option.dat as it was, the comparisons below could not tell a
             // finished reward from one never begun.
             EXPECT_NE(newOptions, options);
             std::string said;
             for (int stop : {1, 2}) {
                 ::testing::internal::CaptureStderr();
                 reward(stop);
                 // With stop 1 neither rename has happened and option.dat is still the old one.
                 // With stop 2 the first is done, so option.dat is new while PlayerUse.dat is
                 // still old. That half-way state is the one the journal is there to complete.
                 EXPECT_EQ(ReadFile("option.dat") == newOptions, stop == 2) << "the first rename is done";
                 RewardFinish();  // the next start
                 said += ::testing::internal::GetCapturedStderr();
                 // Whichever rename was reached, both files must now equal those of the unbroken
                 // reward, and the journal must be gone so that a later start does not finish the
                 // same reward again.
                 EXPECT_EQ(ReadFile("option.dat"), newOptions) << stop;
                 EXPECT_EQ(ReadFile("PlayerUse.dat"), newUse) << stop;
                 EXPECT_EQ(What("reward.jnl"), '-');
             }
             std::remove("option.dat");
             std::remove("PlayerUse.dat");
             return said;
         },
         "reward.jnl: a reward's writing stopped half-way; finished: option.dat, PlayerUse.dat\n"},
        // A folder or a pipe in the journal's name: the change is refused
        // before anything is renamed, and the words say so, not "at the
        // next start"; no temporary stays.
        {"reward.jnl a folder or a pipe at a reward: written to neither",
         [&] {
             const std::string options(reinterpret_cast<const char*>(&LiveSetup.options), 212);
             std::string said;
             for (int pipe : {0, 1}) {
                 // Both files are written again on each pass, so the check that neither changed
                 // starts from known contents for the folder and for the pipe.
                 WriteFile("option.dat", options);
                 WriteFile("PlayerUse.dat", "old\n");
                 if (pipe) ::mkfifo("reward.jnl", 0644);
                 else ::mkdir("reward.jnl", 0755);
                 UnlockSet(2);
                 ::testing::internal::CaptureStderr();
                 CompetitionRewardWrite();
                 said += ::testing::internal::GetCapturedStderr();
                 EXPECT_EQ(ReadFile("option.dat"), options);
                 EXPECT_EQ(ReadFile("PlayerUse.dat"), "old\n");
                 // New contents are prepared in temporary files beside the real ones; when the
                 // change is refused they have to be cleared away, so no name in the working
                 // directory may contain ".tmp".
                 for (const auto& e : fs::directory_iterator("."))
                     EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
                 // The next start sets it aside, moved whole, and says why
                 // and where.
                 const std::string aside = RewardFinish();
                 EXPECT_NE(aside.find(pipe ? "is a pipe, not a journal" : "is a folder, not a journal"),
                           std::string::npos);
                 EXPECT_NE(aside.find("set aside in the folder reward.jnl.aside"), std::string::npos) << aside;
                 struct stat st;
                 // lstat shows the kind of what was moved: a pipe must still be a pipe and a
                 // folder a folder, so it was renamed and not copied or made anew.
                 EXPECT_EQ(::lstat("reward.jnl.aside/reward.jnl", &st), 0);
                 EXPECT_EQ(pipe ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true);
                 EXPECT_FALSE(fs::exists("reward.jnl"));
                 // Taken away so that the second pass, with the pipe, starts without the folder
                 // left by the first.
                 fs::remove_all("reward.jnl.aside");
             }
             // Those words would promise the player that the reward will be finished later, but no
             // journal was written and nothing is left to finish.
             EXPECT_EQ(said.find("at the next start"), std::string::npos) << said;
             std::remove("option.dat");
             std::remove("PlayerUse.dat");
             return said;
         },
         "reward.jnl: an earlier reward's journal is there (not a file); the reward's unlocks and stars are written "
         "to neither option.dat nor PlayerUse.dat"},
        {"a save's temporary left by a killed game goes at the next save of the slot",
         [&] {
             // The temporary's name carries a process number, here one with no running process
             // behind it, as after a game that was killed while saving.
             const pid_t gone = GonePid();
             const std::string left = Slot(SAVE_KIND_LEAGUE) + ".tmp" + std::to_string(gone) + ".1";
             WriteFile(left, std::string(31740, 'h'));
             // The mark is what sets this file apart. The first of the two below lacks the last
             // part of the name, and the second has the full form but no mark; both count as the
             // player's own and must outlive the save.
             EXPECT_TRUE(MarkAsWritersTemporary(left));
             // The player's own files that only look like temporaries stay.
             const std::string own = Slot(SAVE_KIND_LEAGUE) + ".tmp20240101",
                               other = Slot(SAVE_KIND_LEAGUE) + ".tmp99999999.1";
             WriteFile(own, "mine");
             WriteFile(other, "mine too");
             SaveScreenKind = SAVE_KIND_LEAGUE;
             // The clearing up is part of a save to the same slot, so the save itself has to
             // succeed as well.
             EXPECT_TRUE(SaveGameWrite(12));
             EXPECT_EQ(ReadFile(own), "mine");
             EXPECT_EQ(ReadFile(other), "mine too");
             std::remove(own.c_str());
             std::remove(other.c_str());
             return std::string(What(left) == '-' ? "removed" : "left behind");
         },
         "removed"},

        // Records the game could not have written.
        {"cup record: NoAdvance 1 (a loser plays on to the title)",
         [&] {
             // Both this row and the world cup's expect 0 to be the one value a saved record may
             // hold here.
             WriteFile("stay.rec", Changed(cup, offsetof(CupTourBlock, NoAdvance), 1));
             return CompRefused("cup", dir_.file("stay.rec"));
         },
         "cup-tour record: NoAdvance 1 outside 0\u20130"},
        {"world-cup record: NoAdvance 1",
         [&] { return worldCupRefused(Changed(knockOut, offsetof(WorldCupBlock, NoAdvance), 1)); },
         "world-cup record: NoAdvance 1 outside 0\u20130"},
        {"world-cup record: a knock-out team that did not qualify",
         [&] {
             // The team exists and played in the group stage, so its number is in range; what is
             // wrong can be seen only by comparing the knock-out list with the group results.
             return worldCupRefused(Changed(
                 knockOut,
                 offsetof(WorldCupBlock, KnockoutTeams) + 1 * sizeof(CompTeamEntry) + offsetof(CompTeamEntry, team),
                 outTeam));
         },
         "world-cup record: KnockoutTeams[1].team " + std::to_string(outTeam) + ", not "},
        {"world-cup record: a knock-out before the group stage is over",
         [&] { return worldCupRefused(Changed(knockOut, offsetof(WorldCupBlock, GroupStageDone), 0)); },
         "world-cup record: Phase 1 with 48 group results and GroupStageDone 0"},
        {"league save: a round's pairs copied into the next pass",
         [&] {
             // Four teams need three rounds of two matches to meet once, so rows 0 to 5 are the
             // first pass and row 6 opens round 4. The first row is copied there with a round
             // number and `played` flag that suit the place, and the refusal has to come from the
             // row itself.
             const size_t at = offsetof(LeagueSaveFile, Record) + offsetof(LeagueBlock, Fixtures);
             FixtureRow row = RowAt(league, at);
             row.round = 4;
             row.played = 0;
             WriteFile("copied.sav", WithRow(league, at + 6 * sizeof(FixtureRow), row));
             return CompRefused("league", dir_.file("copied.sav"));
         },
         "league record: Fixtures[6] "},
        {"league save: a 60000-0 row",
         [&] {
             const size_t at = offsetof(LeagueSaveFile, Record) + offsetof(LeagueBlock, Fixtures);
             FixtureRow row = RowAt(league, at);
             // The winner is plain and the row looks played, but the score is past the limit of
             // 999 goals. The limit is checked on the row before anything is added up from it.
             row.homeGoals = 60000;
             row.awayGoals = 0;
             WriteFile("sixty.sav", WithRow(league, at, row));
             return CompRefused("league", dir_.file("sixty.sav"));
         },
         "league record: Fixtures[0].homeGoals 60000 outside 0\u2013999"},
        // An error table too short for the record, or of zeros, names no
        // message: said, as one that cannot be read.
        {"the error table: 1 byte", [&] { return ErrorTable([](const std::string& f) { WriteFile(f, "x"); }); },
         "err5000.eng holds no message in record "},
        {"the error table: 100 bytes",
         [&] { return ErrorTable([](const std::string& f) { WriteFile(f, std::string(100, 'y')); }); },
         "err5000.eng holds no message in record "},
        {"the error table: all zeros",
         [&] { return ErrorTable([](const std::string& f) { WriteFile(f, std::string(64 * 1024, '\0')); }); },
         "err5000.eng holds no message in record "},
        {"option.dat: read-only (held before)",
         [&] {
             WriteFile("option.dat", std::string(reinterpret_cast<const char*>(&LiveSetup.options), 212));
             ::chmod("option.dat", 0444);
             const std::string before = ReadFile("option.dat");
             // Makes the live options differ from the file, so that unchanged bytes afterwards
             // mean that the write was refused and not that it wrote the same thing.
             LiveSetup.options.referee = 0;
             ::testing::internal::CaptureStderr();
             GameOptionWrite(&LiveSetup.options);
             const std::string said = ::testing::internal::GetCapturedStderr();
             EXPECT_EQ(ReadFile("option.dat"), before);
             ::chmod("option.dat", 0644);
             std::remove("option.dat");
             return said;
         },
         "option.dat: read-only: kept as it is"},
    };
    for (const Row& row : rows) {
        // Adds the row's name to each failure inside it; without it a failed check in a shared
        // helper such as CompRefused would not say which row it came from.
        SCOPED_TRACE(row.what);
        // One guard for each row, so a load that waits on a pipe is pinned to its own case and
        // does not use up the time of the others.
        NoHang guard(90);
        // Runs before the row and not after it, so a row may leave the live state in any
        // condition, also when it ends early.
        Live();
        const std::string said = row.run();
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
    }
}

}  // namespace
