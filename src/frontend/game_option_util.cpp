// The options block as a whole: its defaults, "option.dat" in the working
// directory, and the small value helpers the option pages share.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/fatal.h"
#include "frontend/options.h"
#include "platform/platfile.h"
#include "platform/win32.h"

GameOptionBlock GameOptionScratch;

const int32_t MatchLengthMinutes[6] = {3, 5, 7, 10, 15, 20};

namespace {

constexpr char kOptionFile[] = "option.dat";

// Set for the rest of the run once "option.dat" is there but may not be
// replaced: it did not open or read (anything but "does not exist"), it is
// read-only, or a damaged one could not be put aside. The file is the
// player's, unlocks included: the run goes on without writing it, rather
// than put defaults over what it could not read.
bool gOptionFileKept = false;

// The player's own settings while a loaded competition's are live.
GameOptionBlock gPlayerSettings;
bool gPlayerSettingsHeld = false;

void KeepOptionFile(const std::string& why) {
    if (gOptionFileKept) return;
    gOptionFileKept = true;
    std::fprintf(stderr, "option.dat: %s: kept as it is; settings and unlocks of this run are not saved to it\n",
                 why.c_str());
}

// The working directory followed by the file name, as the failure report
// names it.
std::string OptionPath() {
    char cwd[260];
    if (!::getcwd(cwd, sizeof cwd)) return kOptionFile;
    return std::string(cwd) + "/" + kOptionFile;
}

void Debug(const char* source, const char* what, int32_t value, int32_t now) {
    const std::string line = std::string(source) + ": " + what + " " + std::to_string(value) + " out of range, now " +
                             std::to_string(now) + "\n";
    OutputDebugString(line.c_str());
}

// A value read from a file brought into its range, with a debug line when it
// was not.
void ClampRead(const char* source, int32_t* value, int32_t lo, int32_t hi, const char* what) {
    const int32_t before = *value;
    ValueClamp(value, lo, hi);
    if (*value != before) Debug(source, what, before, *value);
}

}  // namespace

void GameOptionClamp(GameOptionBlock* b, const char* source) {
    ClampRead(source, &b->skillLevel, 0, 2, "skill level");
    ClampRead(source, &b->matchLength, 0, 5, "match length");
    ClampRead(source, &b->radar, 0, 1, "radar");
    ClampRead(source, &b->levelScoreEnds, 0, 1, "level score ends match");
    ClampRead(source, &b->goldenGoal, 0, 1, "golden goal");
    ClampRead(source, &b->replayOnGoal, 0, 1, "replay on goal");
    ClampRead(source, &b->referee, 0, 3, "referee");
    if (MusicChoiceTable[MusicChoiceIndex(b->cdMusic)] != b->cdMusic) {
        const int32_t before = b->cdMusic;
        b->cdMusic = MusicChoiceTable[0];
        Debug(source, "CD music", before, b->cdMusic);
    }
    for (int32_t k = 0; k < NUM_SOUND_CHANNELS; ++k) {
        SoundChannelRecord& r = b->sound[k];
        // The group number is the record's position: the sound calls index
        // their groups by it.
        ClampRead(source, &r.id, k, k, "sound group");
        ClampRead(source, &r.on, 0, 1, "sound switch");
        ClampRead(source, &r.volume, 0, 100, "sound volume");
    }
    for (int32_t& flag : b->unlock) ClampRead(source, &flag, 0, 1, "unlock flag");
}

namespace {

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

// True (with a debug line) when the file is kept as it is for this run.
bool WriteSkipped() {
    if (gOptionFileKept) OutputDebugString("option.dat: kept as it is, not written\n");
    return gOptionFileKept;
}

void WriteFile(const GameOptionBlock* block) {
    // The read just before may have found a file to keep.
    if (WriteSkipped()) return;
    bool ok = false;
    int err = 0;
    bool folder = false;
    const bool there = PlatFileExists(kOptionFile);
    {
        // Gone before the report, which ends the process without unwinding:
        // a temporary that failed is removed either way.
        PlatAtomicFile out(kOptionFile);
        errno = 0;
        ok = out.file() && std::fwrite(block, sizeof *block, 1, out.file()) == 1;
        if (!ok && !out.error()) err = PlatWriteError();
        ok = ok && out.Commit();
        if (!err) err = out.error();
        folder = out.tempRefused();
    }
    if (ok) return;
    // A folder that takes no new file (another user's) cannot take the
    // temporary the file is written through: a file that is there is kept
    // as it is for the run, as a read-only one is.
    if (folder && there && err != EEXIST) {
        KeepOptionFile("the folder takes no new file for its rewrite (" + PlatErrorText(err) + ")");
        return;
    }
    const std::string path =
        OptionPath() + " (" + (folder ? "the folder takes no new file: " : "") + PlatErrorText(err ? err : EIO) + ")";
    FatalError("file_handler!=NULL", "game_option_util", __LINE__, "Is impossible write on file :", path.c_str());
}

}  // namespace

bool GameOptionRead(GameOptionBlock* block) {
    std::string data;
    // Read up to a little more than a block can take; the size a debug line
    // gives is the file's own.
    long long size = 0;
    int err = 0;
    if (FILE* f = PlatFileOpen(kOptionFile, "rb")) {
        PlatFileGuard guard(f);
        char buffer[512];
        size_t n;
        errno = 0;
        while (data.size() < 4096 && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
        if (std::ferror(f)) err = errno ? errno : EIO;
        size = static_cast<long long>(data.size());
        struct stat st;
        if (::fstat(::fileno(f), &st) == 0) {
            size = std::max<long long>(size, st.st_size);
            // Also as root, who may write anything: no write permission at
            // all is the player's wish that the file stays as it is.
            if (!err && PlatFileReadOnly(PlatResolvePath(kOptionFile))) KeepOptionFile("read-only");
        }
    } else {
        err = PlatFileOpenError();
    }
    if (err == ENOENT) {
        // No file: a first run, which starts on the defaults.
    } else if (err) {
        KeepOptionFile(PlatErrorText(err));
    } else if (BlockFromFile(data, block)) {
        GameOptionClamp(block, kOptionFile);
        return true;
    } else {
        // Not one block: kept for a look, and the defaults take its place.
        std::string bad;
        if (!gOptionFileKept) {
            bad = PlatPutAside(PlatResolvePath(kOptionFile));
            if (bad.empty()) KeepOptionFile(std::string("not one block, and not put aside: ") + std::strerror(errno));
        }
        // Said to the player, as a kept file is: his settings and unlocks
        // are the defaults from now on.
        if (!bad.empty())
            std::fprintf(stderr,
                         "option.dat: %lld bytes, not one block of %zu: put aside as %s; the defaults are used\n", size,
                         sizeof *block, bad.c_str());
        char line[200];
        std::snprintf(line, sizeof line, "option.dat: %lld bytes, not %zu: kept as %s\n", size, sizeof *block,
                      bad.empty() ? "option.dat" : bad.c_str());
        OutputDebugString(line);
    }
    // The defaults go into the block asked for: set on the live block, a
    // save (which reads into the scratch block) would put them over the
    // player's settings.
    const GameOptionBlock live = LiveSetup.options;
    GameOptionDefaults();
    UnlockFlagsClear();
    const GameOptionBlock defaults = LiveSetup.options;
    LiveSetup.options = live;
    *block = defaults;
    return false;
}

void GameOptionWrite(GameOptionBlock* block) {
    // The options pages save what the player chose: during a loaded
    // competition that becomes his own, which a reward keeps.
    if (gPlayerSettingsHeld && block == &LiveSetup.options) gPlayerSettings = *block;
    if (WriteSkipped()) return;
    // The stored flags come back only from a file that was read: the
    // defaults that stand in for a missing or damaged one have none, and an
    // unlock once earned stays.
    if (!GameOptionRead(&GameOptionScratch)) {
        WriteFile(block);
        return;
    }
    // The file keeps its own flags; the block gains them and keeps its own
    // too: an unlock typed at the start screen lasts the run, though only a
    // reward, which writes the block whole, stores it.
    GameOptionBlock stored = *block;
    std::memcpy(stored.unlock, GameOptionScratch.unlock, sizeof stored.unlock);
    for (int32_t i = 0; i < NUM_UNLOCK_FLAGS; ++i)
        if (GameOptionScratch.unlock[i]) block->unlock[i] = 1;
    WriteFile(&stored);
}

void GameOptionWriteChanged(GameOptionBlock* block) {
    if (WriteSkipped()) return;
    std::string data;
    if (PlatFileReadAll(PlatResolvePath(kOptionFile), data, sizeof *block) == 0 && data.size() == sizeof *block &&
        std::memcmp(data.data(), block, sizeof *block) == 0)
        return;
    GameOptionWrite(block);
}

void GameOptionWriteBlock(GameOptionBlock* block) {
    if (WriteSkipped()) return;
    GameOptionRead(&GameOptionScratch);
    WriteFile(block);
}

bool GameOptionFileKept() {
    if (!gOptionFileKept) GameOptionRead(&GameOptionScratch);
    return gOptionFileKept;
}

void PlayerSettingsHold() {
    if (gPlayerSettingsHeld) return;
    gPlayerSettings = LiveSetup.options;
    gPlayerSettingsHeld = true;
}

GameOptionBlock PlayerSettingsBlock() {
    GameOptionBlock own = gPlayerSettingsHeld ? gPlayerSettings : LiveSetup.options;
    std::memcpy(own.unlock, LiveSetup.options.unlock, sizeof own.unlock);
    own.levelScoreEnds = LiveSetup.options.levelScoreEnds;
    return own;
}

void PlayerSettingsRelease() {
    if (!gPlayerSettingsHeld) return;
    LiveSetup.options = PlayerSettingsBlock();
    gPlayerSettingsHeld = false;
    SoundOptionApply(LiveSetup.options.sound);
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
    gOptionFileKept = false;
    gPlayerSettingsHeld = false;
    gPlayerSettings = {};
    MatchOptionsReset();
    std::memset(&GameOptionScratch, 0, sizeof GameOptionScratch);
}

namespace {
struct Init {
    Init() { GameOptionsReset(); }
} gInit;
}  // namespace
