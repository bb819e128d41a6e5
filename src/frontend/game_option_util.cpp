// The options block as a whole: its defaults, "option.dat" in the working
// directory, and the small value helpers the option pages share.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/fatal.h"
#include "frontend/options.h"
#include "platform/platfile.h"
#include "platform/win32.h"

GameOptionBlock GameOptions;
GameOptionBlock GameOptionScratch;
char VenueName[32] = "park";

const int32_t MatchLengthMinutes[6] = {3, 5, 7, 10, 15, 20};

namespace {

constexpr char kOptionFile[] = "option.dat";

// The working directory followed by the file name, as the failure report
// names it.
std::string OptionPath() {
    char cwd[260];
    if (!::getcwd(cwd, sizeof cwd)) return kOptionFile;
    return std::string(cwd) + "/" + kOptionFile;
}

void Debug(const char* format, const char* what, int32_t value, int32_t now) {
    char line[160];
    std::snprintf(line, sizeof line, format, what, int(value), int(now));
    OutputDebugString(line);
}

// A value read from the file brought into its range, with a debug line when
// it was not.
void ClampRead(int32_t* value, int32_t lo, int32_t hi, const char* what) {
    const int32_t before = *value;
    ValueClamp(value, lo, hi);
    if (*value != before) Debug("option.dat: %s %d out of range, now %d\n", what, before, *value);
}

void CheckRead(GameOptionBlock* b) {
    ClampRead(&b->skillLevel, 0, 2, "skill level");
    ClampRead(&b->matchLength, 0, 5, "match length");
    ClampRead(&b->radar, 0, 1, "radar");
    ClampRead(&b->levelScoreEnds, 0, 1, "level score ends match");
    ClampRead(&b->goldenGoal, 0, 1, "golden goal");
    ClampRead(&b->replayOnGoal, 0, 1, "replay on goal");
    ClampRead(&b->referee, 0, 3, "referee");
    if (MusicChoiceTable[MusicChoiceIndex(b->cdMusic)] != b->cdMusic) {
        const int32_t before = b->cdMusic;
        b->cdMusic = MusicChoiceTable[0];
        Debug("option.dat: %s %d out of range, now %d\n", "CD music", before, b->cdMusic);
    }
    for (int32_t k = 0; k < NUM_SOUND_CHANNELS; ++k) {
        SoundChannelRecord& r = b->sound[k];
        // The group number is the record's position: the sound calls index
        // their groups by it.
        ClampRead(&r.id, k, k, "sound group");
        ClampRead(&r.on, 0, 1, "sound switch");
        ClampRead(&r.volume, 0, 100, "sound volume");
    }
    for (int32_t& flag : b->unlock) ClampRead(&flag, 0, 1, "unlock flag");
}

// The file's bytes as the block, when it holds exactly one: 212 bytes, or a
// file written through a text-mode stream whose CR LF pairs undo to 212.
bool BlockFromFile(const std::string& data, GameOptionBlock* block) {
    if (data.size() == sizeof *block) {
        std::memcpy(block, data.data(), sizeof *block);
        return true;
    }
    if (data.size() < sizeof *block) return false;
    std::string undone;
    undone.reserve(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') continue;
        undone.push_back(data[i]);
    }
    if (undone.size() != sizeof *block) return false;
    std::memcpy(block, undone.data(), sizeof *block);
    return true;
}

void WriteFile(const GameOptionBlock* block) {
    bool ok = false;
    {
        // Gone before the report, which ends the process without unwinding:
        // a temporary that failed is removed either way.
        PlatAtomicFile out(kOptionFile);
        ok = out.file() && std::fwrite(block, sizeof *block, 1, out.file()) == 1 && out.Commit();
    }
    if (!ok) {
        const std::string path = OptionPath();
        FatalError("file_handler!=NULL", "game_option_util", __LINE__, "Is impossible write on file :",
                   path.c_str());
    }
}

}  // namespace

void GameOptionDefaults() {
    GameOptions.skillLevel = 0;
    GameOptions.matchLength = 1;
    GameOptions.radar = 1;
    GameOptions.reservedA = 0;
    GameOptions.levelScoreEnds = 1;
    GameOptions.goldenGoal = 0;
    GameOptions.replayOnGoal = 1;
    GameOptions.reservedB = 1;
    GameOptions.referee = 1;
    GameOptions.cdMusic = 100;
    SoundOptionDefaults();
}

void UnlockFlagsClear() { std::memset(GameOptions.unlock, 0, sizeof GameOptions.unlock); }

void GameOptionRead(GameOptionBlock* block) {
    std::string data;
    FILE* f = PlatFileOpen(kOptionFile, "rb");
    if (f) {
        PlatFileGuard guard(f);
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && data.size() < 4096) data.append(buffer, n);
    }
    if (f && BlockFromFile(data, block)) {
        CheckRead(block);
        return;
    }
    if (f) {
        // Not one block: kept for a look, and the defaults take its place.
        const std::string path = PlatResolvePath(kOptionFile);
        const std::string bad = path + ".bad";
        std::rename(path.c_str(), bad.c_str());
        char line[160];
        std::snprintf(line, sizeof line, "option.dat: %zu bytes, not %zu: kept as option.dat.bad\n", data.size(),
                      sizeof *block);
        OutputDebugString(line);
    }
    // The defaults go into the block asked for: set on the live block, a
    // save (which reads into the scratch block) would put them over the
    // player's settings.
    const GameOptionBlock live = GameOptions;
    GameOptionDefaults();
    UnlockFlagsClear();
    const GameOptionBlock defaults = GameOptions;
    GameOptions = live;
    *block = defaults;
}

void GameOptionWrite(GameOptionBlock* block) {
    GameOptionRead(&GameOptionScratch);
    std::memcpy(block->unlock, GameOptionScratch.unlock, sizeof block->unlock);
    WriteFile(block);
}

void GameOptionWriteBlock(GameOptionBlock* block) {
    GameOptionRead(&GameOptionScratch);
    WriteFile(block);
}

void ValueClamp(int32_t* value, int32_t lo, int32_t hi) {
    if (*value < lo) *value = lo;
    if (*value > hi) *value = hi;
}

void ValueWrap(int32_t* value, int32_t lo, int32_t hi) {
    if (*value < lo) *value = hi;
    if (*value > hi) *value = lo;
}

void GameOptionsReset() {
    std::memset(&GameOptions, 0, sizeof GameOptions);
    GameOptionDefaults();
    UnlockFlagsClear();
    std::memset(&GameOptionScratch, 0, sizeof GameOptionScratch);
    GameMode = 0;
    std::snprintf(VenueName, sizeof VenueName, "%s", "park");
}

namespace {
struct Init {
    Init() { GameOptionsReset(); }
} gInit;
}  // namespace
