// The software mixer: 32 playing voices (mono 16-bit sounds at assorted
// rates, some looping, some placed in 3D) mixed into 22050 Hz stereo.
// core_share_pct is the share of one core that mixing in real time needs.
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/sndmix.h"

static void BM_Mix32Voices(benchmark::State& state) {
    SndMixReset();
    MixFormat out;
    out.rate = 22050, out.channels = 2, out.bits = 16;
    SndMixSetFormat(out);
    std::vector<std::unique_ptr<MixVoice>> voices;
    for (int v = 0; v < 32; ++v) {
        auto mem = std::make_shared<std::vector<uint8_t>>(22050 * 2);
        auto* s = reinterpret_cast<int16_t*>(mem->data());
        for (int i = 0; i < 22050; ++i) s[i] = static_cast<int16_t>(8000 * std::sin(i * 0.05 * (v + 1)));
        auto voice = std::make_unique<MixVoice>();
        voice->mem = mem;
        voice->format.rate = v % 3 == 0 ? 11025 : 22050;
        voice->format.channels = 1;
        voice->frequency = 18000 + 500 * v;
        voice->looping = true;
        voice->playing = true;
        voice->volume = -300 * (v % 5);
        voice->pan = 1000 * (v % 7) - 3000;
        voice->has3D = v % 4 == 0;
        voice->applied3D.position[0] = static_cast<float>(v);
        SndMixAddVoice(voice.get());
        voices.push_back(std::move(voice));
    }
    std::vector<int16_t> buf(22050 * 2);
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        SndMixRender(buf.data(), 22050);  // one second of sound
        benchmark::DoNotOptimize(buf.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Time to mix one second, as a percentage of that second.
    state.counters["core_share_pct"] = seconds / static_cast<double>(state.iterations()) * 100.0;
    SndMixReset();
}
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
