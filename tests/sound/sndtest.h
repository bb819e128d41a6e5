// Helpers of the sound tests: a data folder with DataRoot pointing at it, and
// fatal reports caught through the exit hook.
#pragma once
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "platform/win32.h"
#include "sound/sndhandle.h"
#include "sound/sndlow.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"
#include "sound/sndwrite.h"
#include "support/catch_fatal.h"
#include "support/testutil.h"

namespace sndtest {

using ::CatchFatal;

// A fresh data tree: DataRoot is the temporary folder, with data/sounds.
struct SoundData {
    TempDir dir;
    std::string sounds;
    SoundData() {
        std::snprintf(DataRoot, sizeof DataRoot, "%s", dir.path().c_str());
        GameDrive = 0;
        ::mkdir((dir.path() + "/data").c_str(), 0755);
        sounds = dir.path() + "/data/sounds";
        ::mkdir(sounds.c_str(), 0755);
        SndScnFreeTable();
        // Sound objects need DirectSound up to make their buffers.
        SndLowEnv env;
        SndLowEnvDefaults(&env, nullptr);
        SndLowInit(&env);
        SndGroupsInit();
        SndHandlesInit();
    }
    ~SoundData() {
        SndScnFreeTable();
        SndLowReset();
    }
    std::string file(const std::string& name) const { return sounds + "/" + name; }
};

// A short mono 16-bit wave of n samples counting up from first.
inline std::vector<uint8_t> TestWave(uint32_t n, int16_t first = 0) {
    std::vector<int16_t> s(n);
    for (uint32_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(first + i);
    return SndWavMake(SndFormat{1, 22050, 16}, s.data(), n * 2);
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace sndtest
