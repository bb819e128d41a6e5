// A whole match on the default data, and one frame of it: the players, the
// animation step, the ball, the rules and the team AI, with no input (the
// computer plays both sides). The "x_real_time" counters say how many times
// faster than real time this machine plays the match.
#include <string>

#include <benchmark/benchmark.h>

#include "matchrun/run.h"
#include "matchstate/match_state.h"
#include "platform/inputscript.h"

namespace {

// No input device at all: the computer plays both teams.
bool ComputerOnly(std::string& error) { return PlatInputScriptParse(kMatchRunNoDevices, error); }

// From the kick-off to the final whistle, set-up and tear-down left out of
// the time; "frames" is the match's length in 20 ms frames.
void BM_MatchWhole(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        if (!ComputerOnly(error) || MatchRunSetUp(1, error) != 0) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        int32_t f = 1;
        for (; f <= kMatchRunDefaultFrames; ++f) {
            MatchRunFrame(f);
            if (MatchFlow.MatchStateCur == MATCH_END) break;
        }
        frames += f;
        state.PauseTiming();
        MatchRunTearDown();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["x_real_time"] = benchmark::Counter(double(frames) * 0.020, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatchWhole)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MatchFrame(benchmark::State& state) {
    static std::string error;
    static const bool ready = ComputerOnly(error) && MatchRunSetUp(1, error) == 0;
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
