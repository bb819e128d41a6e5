// comprun's league on its pages: from the team selection to the end screen
// and the reward, the pointer clicking the pages' controls.
#include <sys/stat.h>

#include <cstring>
#include <sstream>

#include "competitions/comp_records.h"
#include "comprun_fixture.h"
#include "frontend/options.h"
#include "support/testutil.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// Team 3 wins every match 4-0 (place 0 or 6 scoring), but leaves its home
// match against team 7: a forfeit.
std::string Results() {
    std::ostringstream r;
    for (int32_t other = 0; other < 20; ++other) {
        if (other == 3) continue;
        r << "* 3 " << other << " 4-0 0=4" << (other == 7 ? " quit" : "") << "\n";
        r << "* " << other << " 3 0-4 6=4\n";
    }
    return r.str();
}

TEST(CompRunPages, AHumanWinsATwentyTeamLeagueFromTheSelectionToTheReward) {
    TempDir dir;
    std::string files[2];
    for (int run = 0; run < 2; ++run) {
        const std::string out = dir.file("run" + std::to_string(run));
        ::mkdir(out.c_str(), 0755);
        std::string teams = "3:PLY";
        for (int32_t t = 0; t < 20; ++t)
            if (t != 3) teams += Joined(",", t, ":CPU");
        const std::string log = CompRunOk(Visiting(CompRunFor("league", 20, 11, teams, Results(), out)));
        EXPECT_NE(log.find("ended on the bonus screen"), std::string::npos) << log;
        for (const char* shot : {"select", "table", "standings", "scorers", "end"})
            EXPECT_TRUE(Exists(out + "/" + shot + ".ppm")) << shot;
        // The reward: the league's flags, written with the options.
        const std::string options = ReadFile("option.dat");
        ASSERT_EQ(options.size(), 212u);
        for (int32_t f : {0, 1, 2, 3, 4, 5, 16}) EXPECT_EQ(options[124 + 4 * f], 1) << f;
        EXPECT_TRUE(Exists("PlayerUse.dat"));
        const std::string fixtures = ReadFile(out + "/fixtures.csv");
        EXPECT_NE(fixtures.find(",3,7,0,3,1\n"), std::string::npos) << "the forfeit";
        files[run] = fixtures + ReadFile(out + "/standings.csv") + ReadFile(out + "/scorers.csv") +
                     ReadFile(out + "/events.csv");
        std::remove("option.dat");
        std::remove("PlayerUse.dat");
    }
    EXPECT_EQ(files[0], files[1]);
}

}  // namespace

namespace {

// A league saved through the save files after its third round and loaded in
// a fresh run, both reseeded alike, goes on to the same tables.
TEST(CompRunPages, ASavedLeagueGoesOnAlike) {
    TempDir dir;
    const CompRunOptions plain = CompRunFor("league", 4, 5, "", "", dir.path());
    CompRunOk(plain);
    const std::string events = ReadFile(dir.file("events.csv"));
    const SavedRun run = SaveAndLoad(CompRunFor("league", 6, 21, "2:PLY,4:CPU", "", dir.path()), "round:3");
    EXPECT_EQ(run.loaded, run.played);
    // A run after them starts as the one before them did: nothing the loaded
    // league left running (its last page's fade) shifts its events.
    CompRunOk(plain);
    EXPECT_EQ(ReadFile(dir.file("events.csv")), events);
    // The save is a save file; a damaged one is refused with its line.
    std::string file = ReadFile(run.load.loadPath);
    ASSERT_EQ(file.size(), 31740u);
    LeagueBlock saved;
    std::memcpy(&saved, &file[24], sizeof saved);
    EXPECT_EQ(saved.CurRound, 3);
    EXPECT_EQ(saved.RoundDone, 1);
    const uint16_t teams = 21;
    std::memcpy(&file[24 + 16148], &teams, 2);
    WriteFile(run.load.loadPath, file);
    std::string error;
    std::ostringstream log;
    EXPECT_EQ(CompRun(run.load, error, log), 1);
    EXPECT_NE(error.find("league record: TeamCount 21"), std::string::npos) << error;
    // Not a league save at all: the magic says why.
    std::memcpy(&file[24 + 16148], &saved.TeamCount, 2);
    const int32_t magic = 501;
    std::memcpy(&file[31736], &magic, 4);
    WriteFile(run.load.loadPath, file);
    EXPECT_EQ(CompRun(run.load, error, log), 1);
    EXPECT_NE(error.find("refused by the load: has magic 501, not 500"), std::string::npos) << error;
}

}  // namespace
