// One frame of a whole match on the default data: the players, the
// animation step, the ball and the rules, with no input (the computer plays
// both sides). The "x_real_time" counter says how many 20 ms frames of play
// this machine runs in 20 ms. The match is set up once and plays on across
// the benchmark's runs.
#include <string>

#include <benchmark/benchmark.h>

#include "matchrun/run.h"

namespace {

void BM_MatchFrame(benchmark::State& state) {
    static std::string error;
    static const bool ready = MatchRunSetUp(1, error) == 0;
    static int32_t frame = 0;
    if (!ready) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) MatchRunFrame(++frame);
    state.counters["x_real_time"] = benchmark::Counter(0.020, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
