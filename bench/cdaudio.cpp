// CD music: starting a three-minute track (44.1 kHz stereo, 30 MiB) and
// mixing it in real time. play_ms is what a play request costs the main
// loop; core_share_pct the share of one core that mixing the playing track
// into 22050 Hz stereo needs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/mci.h"
#include "platform/sndmix.h"
#include "sound/sndwrite.h"
#include "support/testutil.h"

namespace {
constexpr uint32_t kRate = 44100, kSeconds = 180;

// A disc folder with a data track and one long audio track, made once.
struct Disc {
    TempDir dir;
    MCIDEVICEID id = 0;
    Disc() {
        WriteFile(dir.file("track01.dat"), std::string(2352 * 75, 'd'));
        std::vector<int16_t> s(size_t(kRate) * kSeconds * 2);
        for (size_t i = 0; i < s.size() / 2; ++i) {
            const auto v = static_cast<int16_t>(12000 * std::sin(double(i) * 0.031));
            s[2 * i] = v;
            s[2 * i + 1] = static_cast<int16_t>(-v);
        }
        SndWavWriteFile(dir.file("track02.wav").c_str(),
                        SndWavMake(SndFormat{2, kRate, 16}, s.data(), static_cast<uint32_t>(s.size() * 2)));
        MCI_OPEN_PARMS op{};
        op.lpstrDeviceType = "cdaudio";
        const std::string folder = dir.path();
        op.lpstrElementName = folder.c_str();
        mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&op));
        id = op.wDeviceID;
        MCI_SET_PARMS sp{};
        sp.dwTimeFormat = MCI_FORMAT_TMSF;
        mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&sp));
    }
    ~Disc() { mciSendCommand(id, MCI_CLOSE, 0, 0); }
    MCIERROR Play() {
        MCI_PLAY_PARMS pp{};
        pp.dwFrom = MCI_MAKE_TMSF(2, 0, 0, 0);
        return mciSendCommand(id, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&pp));
    }
};

Disc& TheDisc() {
    static Disc d;
    return d;
}
}  // namespace

static void BM_CdPlayThreeMinuteTrack(benchmark::State& state) {
    SndMixReset();
    Disc& d = TheDisc();
    std::vector<int16_t> buf(512 * 2);
    for (auto _ : state) {
        if (d.Play() != 0) state.SkipWithError("play refused");
        state.PauseTiming();
        SndMixRender(buf.data(), 512);  // the first samples are read by the mixer, not by play
        mciSendCommand(d.id, MCI_STOP, 0, 0);
        state.ResumeTiming();
    }
    SndMixReset();
}
BENCHMARK(BM_CdPlayThreeMinuteTrack)->Unit(benchmark::kMicrosecond);

static void BM_MixMusic(benchmark::State& state) {
    SndMixReset();
    MixFormat out;
    out.rate = 22050, out.channels = 2, out.bits = 16;
    SndMixSetFormat(out);
    Disc& d = TheDisc();
    d.Play();
    std::vector<int16_t> buf(22050 * 2);
    double seconds = 0;
    int played = 0, silent = 0;
    for (auto _ : state) {
        if (++played == kSeconds) {  // the end of the track: from the start again
            state.PauseTiming();
            d.Play();
            played = 0;
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        SndMixRender(buf.data(), 22050);  // one second of sound
        benchmark::DoNotOptimize(buf.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        silent += std::all_of(buf.begin(), buf.end(), [](int16_t v) { return v == 0; }) ? 1 : 0;
    }
    if (silent) state.SkipWithError("the music did not play");
    state.counters["core_share_pct"] = seconds / static_cast<double>(state.iterations()) * 100.0;
    mciSendCommand(d.id, MCI_STOP, 0, 0);
    SndMixReset();
}
BENCHMARK(BM_MixMusic)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
