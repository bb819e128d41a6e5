// Sound lists, scenes and sound animations: the input's first byte chooses
// which file of the small data set it replaces; the rest is that file. The
// set is loaded the way the game's sound start-up and screens do, played,
// stepped and freed; every buffer made is gone again afterwards, also when a
// refused file ended the load part way.
#include <cstring>

#include "fuzz.h"
#include "sound/sndhandle.h"
#include "sound/sndlow.h"
#include "sound/sndobj.h"
#include "sound/sndsuppl.h"
#include "sound_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        const std::string root = FuzzHome() + "/sound";
        FuzzMakeDirs(root + "/data/sounds");
        SoundFixtureWrite(root);
        SndLowEnv env;
        SndLowEnvDefaults(&env, nullptr);
        SndLowInit(&env);
        SndGroupsInit();
        SndHandlesInit();
        return root + "/data/sounds/";
    }();
    if (size < 1 || size > (1u << 16)) return -1;
    const char* file = kSoundFiles[data[0] % 4];
    SoundFixtureWrite(dir.substr(0, dir.size() - std::strlen("/data/sounds/")));
    FuzzWrite(dir + file, data + 1, size - 1);
    const uint32_t objects = SndLowObjectCount();
    FuzzRun([] {
        SndScnLoadTable();
        SndAnimLoadTable();
        SndScnLoadByContext("common");
        for (uint32_t s = 0; s <= SndScnTableCount() + 1; ++s)
            for (uint32_t k = 0; k < 4; ++k)
                if (SndObject* o = SndScnGetSound(s, k)) SndPlay(o, 0, nullptr, 100, 0);
        SndAnimAttachContext("common", 1);
        for (uint32_t id = 0; id <= SndAnimCount() + 1; ++id)
            if (SndAnim* sa = SndAnimFind(id)) {
                SndAnimStart(sa);
                for (uint32_t t = 0; t < 60; t += 7) SndAnimStep(sa, t);
            }
        SndAnimTick();
    });
    FuzzRun([] {
        SndAnimTableFree();
        SndScnFreeTable();
        SndHandlesInit();
    });
    FUZZ_CHECK(SndLowObjectCount() == objects);
    return 0;
}
