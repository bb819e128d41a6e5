// A whole league played through comprun's loop: 8 computer teams, every
// match simulated, the tables sorted after every round.
#include <sstream>

#include <benchmark/benchmark.h>

#include "comprun/comprun.h"

static void BM_LeagueOfEight(benchmark::State& state) {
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
