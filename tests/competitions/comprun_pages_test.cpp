// comprun's league on its pages: from the team selection to the end screen
// and the reward, the pointer clicking the pages' controls.
#include <sys/stat.h>

#include <cstring>
#include <sstream>

#include "comprun/comprun.h"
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
        CompRunOptions o;
        o.seed = 11;
        std::string error;
        std::string teams = "3:PLY";
        for (int32_t t = 0; t < 20; ++t)
            if (t != 3) teams += "," + std::to_string(t) + ":CPU";
        ASSERT_TRUE(CompRunParseTeams(teams, o, error)) << error;
        ASSERT_TRUE(CompRunParseResults(Results(), o, error)) << error;
        o.csvDir = out;
        o.shotsDir = out;
        o.visitPages = true;
        std::ostringstream log;
        ASSERT_EQ(CompRun(o, error, log), 0) << error;
        EXPECT_NE(log.str().find("ended on the bonus screen"), std::string::npos) << log.str();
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

// A league saved through the save files with a round over and loaded in a
// fresh run, both reseeded alike, goes on to the same tables.
TEST(CompRunPages, ASavedLeagueGoesOnAlike) {
    TempDir dir;
    CompRunOptions o;
    o.size = 6;
    o.seed = 21;
    std::string error;
    ASSERT_TRUE(CompRunParseTeams("2:PLY,4:CPU", o, error)) << error;
    o.saveWhen = "advance";
    o.savePath = dir.file("saved.rec");
    o.reseed = 77;
    o.csvDir = dir.path();
    std::ostringstream log;
    ASSERT_EQ(CompRun(o, error, log), 0) << error;
    const std::string played =
        ReadFile(dir.file("fixtures.csv")) + ReadFile(dir.file("standings.csv")) + ReadFile(dir.file("scorers.csv"));
    CompRunOptions l;
    l.loadPath = o.savePath;
    l.reseed = 77;
    l.seed = 999;
    l.csvDir = dir.path();
    ASSERT_EQ(CompRun(l, error, log), 0) << error;
    EXPECT_EQ(ReadFile(dir.file("fixtures.csv")) + ReadFile(dir.file("standings.csv")) +
                  ReadFile(dir.file("scorers.csv")),
              played);
    // The save is a save file; a damaged one is refused with its line.
    std::string file = ReadFile(o.savePath);
    ASSERT_EQ(file.size(), 31740u);
    const uint16_t teams = 21;
    std::memcpy(&file[24 + 16148], &teams, 2);
    WriteFile(o.savePath, file);
    EXPECT_EQ(CompRun(l, error, log), 1);
    EXPECT_NE(error.find("league record: TeamCount 21"), std::string::npos) << error;
}

}  // namespace
