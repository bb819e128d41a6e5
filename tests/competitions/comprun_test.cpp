// comprun plays whole leagues from a seed and writes their tables.
#include <map>
#include <sstream>
#include <vector>

#include "comp_fixture.h"
#include "comprun/comprun.h"
#include "competitions/handover.h"
#include "rules/stats.h"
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
    CompRunOptions o;
    o.seed = 7;
    o.csvDir = dir.path();
    std::string error;
    std::ostringstream log;
    ASSERT_EQ(CompRun(o, error, log), 0) << error;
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

    std::string error2;
    ASSERT_EQ(CompRun(o, error2, log), 0) << error2;
    EXPECT_EQ(ReadFile(dir.file("fixtures.csv")), fixtures);
    EXPECT_EQ(ReadFile(dir.file("standings.csv")), standings);
    EXPECT_EQ(ReadFile(dir.file("scorers.csv")), scorers);
    EXPECT_EQ(ReadFile(dir.file("events.csv")), events);
}

// Human teams' matches come from the results list; unlisted ones are 1-0
// home wins with place 0 scoring.
TEST(CompRun, HumanMatchesFromResults) {
    CompRunOptions o;
    o.size = 4;
    std::string error;
    ASSERT_TRUE(CompRunParseTeams("3:PLY,7:CPU,9:CPU,12:CPU", o, error)) << error;
    ASSERT_TRUE(CompRunParseResults("# round home away\n1 3 12 2-2 0=1 3=1 8=2\n2 7 3 0-0 quit\n", o, error)) << error;
    TempDir dir;
    o.csvDir = dir.path();
    std::ostringstream log;
    ASSERT_EQ(CompRun(o, error, log), 0) << error;
    auto events = Csv(ReadFile(dir.file("events.csv")));
    int32_t handed = 0;
    for (const auto& e : events) handed += e[3] == "handed over";
    EXPECT_EQ(handed, 6);
    std::map<std::string, std::string> byTeams;
    for (const auto& f : Csv(ReadFile(dir.file("fixtures.csv")))) byTeams[f[1] + ":" + f[4] + "-" + f[5]] = f[6] + "-" + f[7];
    EXPECT_EQ(byTeams["1:3-12"], "2-2");
    EXPECT_EQ(byTeams["2:7-3"], "3-0");  // the human away side left: forfeit
    std::string scorers = ReadFile(dir.file("scorers.csv"));
    EXPECT_NE(scorers.find(",PLAYER018,0,3,3,"), std::string::npos) << scorers;

    std::string bad;
    CompRunOptions o2;
    EXPECT_FALSE(CompRunParseTeams("3:XYZ", o2, bad));
    EXPECT_FALSE(CompRunParseResults("1 3 12 2:2\n", o2, bad));
    EXPECT_NE(bad.find("line 1"), std::string::npos);
    EXPECT_FALSE(CompRunParseResults("1 3 12 2-2 12=1\n", o2, bad));
    o2.kind = "cup";
    EXPECT_EQ(CompRun(o2, bad, log), 2);
}

// With a match engine the handed-over matches are played, not looked up:
// whatever the match leaves in the statistics is the result, never a leave.
TEST(CompRun, HandedOverMatchesPlayedByTheEngine) {
    CompRunOptions o;
    o.size = 4;
    std::string error;
    ASSERT_TRUE(CompRunParseTeams("5:PLY", o, error));
    o.engineScript = "script";
    o.engineMatch = [](const std::string& script, std::string& err) {
        if (script != "script") err = "script not passed";
        StatsReset();
        TeamStats[0].goals = 4;
        TeamStats[1].goals = 2;
        MatchLeftEarly = 1;  // a leave the engine did not confirm
        return err.empty() ? 0 : 2;
    };
    TempDir dir;
    o.csvDir = dir.path();
    std::ostringstream log;
    ASSERT_EQ(CompRun(o, error, log), 0) << error;
    int32_t handed = 0;
    for (const auto& e : Csv(ReadFile(dir.file("events.csv"))))
        if (e[3] == "handed over") {
            ++handed;
            EXPECT_EQ(e[4], "4-2");
        }
    EXPECT_EQ(handed, 6);
    o.engineMatch = [](const std::string&, std::string& err) {
        err = "no data";
        return 1;
    };
    EXPECT_EQ(CompRun(o, error, log), 1);
    EXPECT_EQ(error, "no data");
}
