// Starting on a large registry: the whole file is read and parsed once, so
// the time must grow with its length, not its square (50,000 values took
// seconds when every value was compared with every other).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/registry.h"

namespace {

void BM_RegistryLoad(benchmark::State& state) {
    const int values = int(state.range(0));
    char folder[] = "/tmp/quenor_bench_XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string file = std::string(folder) + "/registry";
    std::string text = "quenor registry 1\nkey HKEY_LOCAL_MACHINE\\SOFTWARE\\Bench\n";
    for (int i = 0; i < values; ++i) text += "sz Value" + std::to_string(i) + "=some text\n";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    ::setenv("QUENOR_REGISTRY", file.c_str(), 1);
    for (auto _ : state) {
        PlatRegistryReset();
        HKEY k = nullptr;
        benchmark::DoNotOptimize(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bench", 0, KEY_READ, &k));
        if (k) RegCloseKey(k);
    }
    state.SetComplexityN(values);
    ::unsetenv("QUENOR_REGISTRY");
    PlatRegistryReset();
    std::remove(file.c_str());
    ::rmdir(folder);
}
BENCHMARK(BM_RegistryLoad)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
