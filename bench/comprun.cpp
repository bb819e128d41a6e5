// A whole league played through comprun's loop: 8 computer teams, every
// match simulated, the tables sorted after every round.
#include <sstream>

#include <benchmark/benchmark.h>

#include "comprun/comprun.h"

namespace {
// The first league of a process writes the default data tree (mkdata in a
// child) and reads every file cold; one league played before the timing
// leaves the leagues timed only with the league.
bool Warm(benchmark::State& state) {
    static std::string error;
    static const bool warm = [] {
        CompRunOptions o;
        o.size = 8;
        std::ostringstream log;
        return CompRun(o, error, log) == 0;
    }();
    if (!warm) state.SkipWithError(error.c_str());
    return warm;
}
}  // namespace

static void BM_LeagueOfEight(benchmark::State& state) {
    if (!Warm(state)) return;
    CompRunOptions o;
    o.size = 8;
    std::ostringstream log;
    std::string error;
    uint32_t seed = 1;
    for (auto _ : state) {
        o.seed = seed++;
        if (CompRun(o, error, log) != 0) state.SkipWithError(error.c_str());
        log.str("");
    }
}
BENCHMARK(BM_LeagueOfEight)->Unit(benchmark::kMillisecond);

static void BM_LeagueOfTwenty(benchmark::State& state) {
    if (!Warm(state)) return;
    CompRunOptions o;
    std::ostringstream log;
    std::string error;
    for (auto _ : state) {
        if (CompRun(o, error, log) != 0) state.SkipWithError(error.c_str());
        log.str("");
    }
}
BENCHMARK(BM_LeagueOfTwenty)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
