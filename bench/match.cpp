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
// the time; "frames" is the match's length in 20 ms frames and "per_frame"
// the time of one of them.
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
    state.counters["per_frame"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_real_time"] = benchmark::Counter(double(frames) * 0.020, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatchWhole)->Unit(benchmark::kMillisecond)->Iterations(2);

// One frame of a match in play: the frames run from the kick-off on, and
// where a match ends the next one starts (seed after seed, its set-up out of
// the time), so every frame timed is a frame of play, never one after the
// final whistle. A frame's cost changes over a match by a sixth either way,
// so the count is fixed at about three whole matches rather than left to the
// library's minimum time, which would time the first minutes of one match
// at a short time and many whole matches at a long one.
void BM_MatchFrame(benchmark::State& state) {
    static uint32_t seed = 0;
    static int32_t frame = 0;
    std::string error;
    auto start = [&] {
        if (seed > 0) MatchRunTearDown();
        frame = 0;
        return ComputerOnly(error) && MatchRunSetUp(++seed, error) == 0;
    };
    if (seed == 0 && !start()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        MatchRunFrame(++frame);
        if (MatchFlow.MatchStateCur == MATCH_END || frame >= kMatchRunDefaultFrames) {
            state.PauseTiming();
            if (!start()) {
                state.SkipWithError(error.c_str());
                return;
            }
            state.ResumeTiming();
        }
    }
    state.counters["x_real_time"] = benchmark::Counter(0.020, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond)->Iterations(3 * 15000);

}  // namespace

BENCHMARK_MAIN();
