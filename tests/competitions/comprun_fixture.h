// comprun runs for the tests: a run's options, a run that must succeed, the
// tables it wrote, and a competition saved and then loaded in a fresh run.
#pragma once
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "comprun/comprun.h"
#include "support/testutil.h"  // ReadFile

// A run of `kind` with `size` teams from `seed`, the team choice and the
// results given (either may be empty), its tables written into the folder.
inline CompRunOptions CompRunFor(const std::string& kind, int32_t size, uint32_t seed, const std::string& teams,
                                 const std::string& results, const std::string& folder) {
    CompRunOptions o;
    o.kind = kind;
    o.size = size;
    o.seed = seed;
    o.csvDir = folder;
    std::string error;
    if (!teams.empty()) {
        EXPECT_TRUE(CompRunParseTeams(teams, o, error)) << error;
    }
    if (!results.empty()) {
        EXPECT_TRUE(CompRunParseResults(results, o, error)) << error;
    }
    return o;
}

// With the pages above each main page opened and every page shot into the
// run's folder.
inline CompRunOptions Visiting(CompRunOptions o) {
    o.shotsDir = o.csvDir;
    o.visitPages = true;
    return o;
}

// Runs o to its end; the log.
inline std::string CompRunOk(const CompRunOptions& o) {
    std::string error;
    std::ostringstream log;
    EXPECT_EQ(CompRun(o, error, log), 0) << error;
    return log.str();
}

// The tables a run wrote into its folder: fixtures, standings (where the
// kind has them) and scorers.
inline std::string WrittenTables(const std::string& folder) {
    return ReadFile(folder + "/fixtures.csv") + ReadFile(folder + "/standings.csv") + ReadFile(folder + "/scorers.csv");
}

// The competition o runs, saved the first time its main page shows `when`,
// and that save loaded in a fresh run of another seed; both reseeded alike.
struct SavedRun {
    std::string played, loaded;  // the tables of each run
    CompRunOptions load;         // the second run's options
};
inline SavedRun SaveAndLoad(CompRunOptions o, const std::string& when) {
    o.saveWhen = when;
    o.savePath = o.csvDir + "/saved.rec";
    o.reseed = 77;
    SavedRun s;
    CompRunOk(o);
    s.played = WrittenTables(o.csvDir);
    s.load.kind = o.kind;
    s.load.loadPath = o.savePath;
    s.load.reseed = 77;
    s.load.seed = 999;
    s.load.csvDir = o.csvDir;
    CompRunOk(s.load);
    s.loaded = WrittenTables(o.csvDir);
    return s;
}
