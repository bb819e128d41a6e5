// Pack archive lookups: a binary search per random open, one comparison per
// open in index order; and reading a member through the stream callbacks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sound/Unpack.h"
#include "sound/sndwrite.h"

namespace {
// One path for all the benchmarks here: each MakePack call writes the pack again before it is
// opened.
const char* kPath = "/tmp/quenor_bench_pack.dat";

std::vector<std::string> MakePack(int n) {
    std::vector<PkMemberData> m;
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        char name[32];
        // The zero padding makes name order the same as index order, S00007.WAV before S00010.WAV.
        // Names would repeat above 100,000 members.
        std::snprintf(name, sizeof name, "S%05d.WAV", i % 100000);
        names.push_back(name);
        m.push_back({name, std::vector<uint8_t>(2048, static_cast<uint8_t>(i))});
    }
    PkPackWrite(kPath, m);
    return names;
}

void BM_PkFileOpenRandom(benchmark::State& state) {
    auto names = MakePack(static_cast<int>(state.range(0)));
    PkPack* pk = PkPackInit(kPath, 1, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        // The step 7919 is odd and the pack sizes are powers of two, so every name is opened once
        // before any repeats. With 1024 names the indices go 0, 751, 478.
        PkMember* m = PkFileOpen(pk, names[(i * 7919) % names.size()].c_str(), "rb");
        benchmark::DoNotOptimize(m);
        PkFileClose(m);
        ++i;
    }
    PkPackClose(pk);
}
BENCHMARK(BM_PkFileOpenRandom)->Arg(16)->Arg(1024);

void BM_PkFileOpenInOrder(benchmark::State& state) {
    auto names = MakePack(1024);
    PkPack* pk = PkPackInit(kPath, 1, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        PkMember* m = PkFileOpen(pk, names[i++ % names.size()].c_str(), "rb");
        benchmark::DoNotOptimize(m);
        PkFileClose(m);
    }
    PkPackClose(pk);
}
BENCHMARK(BM_PkFileOpenInOrder);

void BM_PkFileReadMember(benchmark::State& state) {
    auto names = MakePack(16);
    PkPack* pk = PkPackInit(kPath, 1, nullptr);
    char buf[512];
    for (auto _ : state) {
        PkMember* m = PkFileOpen(pk, names[3].c_str(), "rb");
        // One item of 512 bytes a call: four calls use up the 2048-byte member and the fifth ends
        // the loop.
        while (PkFileRead(buf, sizeof buf, 1, m) == 1) {
        }
        PkFileClose(m);
    }
    // 2048 is the member size set in MakePack; the two must change together.
    state.SetBytesProcessed(state.iterations() * 2048);
    PkPackClose(pk);
}
BENCHMARK(BM_PkFileReadMember);
}  // namespace

BENCHMARK_MAIN();
