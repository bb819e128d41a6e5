// The writes of the player's files that go through a journal: New Code's
// code added to a table of a hundred codes in six languages, and a won
// competition's reward (option.dat and PlayerUse.dat). Syncs are off: the
// disk's flush time is not the program's, and it varies by more than the
// program's whole work.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "frontend/options.h"
#include "frontend/unlock.h"
#include "platform/platfile.h"
#include "tables/tables.h"

namespace {

// A folder of its own, the working directory while a benchmark runs.
struct Folder {
    Folder() {
        char tmpl[] = "/tmp/quenor_bench_XXXXXX";
        if (!::mkdtemp(tmpl) || !::getcwd(back, sizeof back) || ::chdir(tmpl) != 0) std::abort();
        path = tmpl;
        PlatFileSyncSet(false);
    }
    ~Folder() {
        if (::chdir(back) != 0) std::abort();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        PlatFileSyncSet(true);
    }
    std::string path;
    char back[4096] = "";
};

void MakeTable(int codes) {
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        std::string data;
        for (int c = 1; c <= codes; ++c) {
            std::string r = "code " + std::to_string(c) + " " + TableLanguageSuffix[l];
            r.resize(TABLE_RECORD, '\0');
            data += r;
        }
        FILE* f = std::fopen((std::string("err1000.") + TableLanguageSuffix[l]).c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
}

}  // namespace

static void BM_NewCode(benchmark::State& state) {
    Folder folder;
    TablesReset();
    TableKind = TABLE_KIND_ERROR;
    TableNumber = 1000;
    int32_t code = 0;
    for (auto _ : state) {
        if (code == 0 || code > 200) {
            state.PauseTiming();
            TablesCloseAll();
            MakeTable(100);
            if (!TablesOpenLanguageFiles(TABLES_OPEN)) state.SkipWithError("the table does not open");
            code = TablesLoadEntries(TABLE_KIND_ERROR);
            state.ResumeTiming();
        }
        for (int l = 0; l < TABLE_LANGUAGES; ++l)
            std::snprintf(EntryTable[code][l], TABLE_RECORD, "new %d %s", code, TableLanguageSuffix[l]);
        if (!TablesAppendEntry(TABLE_KIND_ERROR, code)) state.SkipWithError(TablesFailure().c_str());
        ++code;
    }
    TablesReset();
}
BENCHMARK(BM_NewCode)->Unit(benchmark::kMicrosecond);

static void BM_Reward(benchmark::State& state) {
    Folder folder;
    GameOptionsReset();
    UnlockReset();
    for (auto _ : state) {
        UnlockSet(3);
        if (!CompetitionRewardWrite()) state.SkipWithError("the reward was not written");
    }
    GameOptionsReset();
    UnlockReset();
}
BENCHMARK(BM_Reward)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
