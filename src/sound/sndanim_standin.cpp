// Provisional: the animation-driven sounds replace this. There are no sound
// animations and no random ambience; attaching a context succeeds.
#include "platform/win32.h"
#include "sound/sndanim.h"

int SndAnimLoadTable() {
    OutputDebugString("SndAnimLoadTable\n");
    return 1;
}
void SndAnimTableFree() { OutputDebugString("SndAnimTableFree\n"); }
void SndAnimTick() {}
void SndAmbientTick(uint32_t) {}
void SndAnimHaltAll() {}
int SndAnimAttachContext(const char*, uint32_t) { return 1; }
void SndAnimDetachContext(const char*, uint32_t) {}
void SndAnimUnloadAll() {}

// Every id attaches; a step is announced on the debug output so that the
// callers' stepping can be followed.
#include <cstdio>

struct SndAnim {
    uint32_t Id;
};

namespace {
constexpr uint32_t kStandInIds = 64;
SndAnim standInAnims[kStandInIds + 1];
}  // namespace

int SndAnimAttach(uint32_t id) { return id >= 1 && id <= kStandInIds ? 1 : 0; }

SndAnim* SndAnimFind(uint32_t id) {
    if (id < 1 || id > kStandInIds) return nullptr;
    standInAnims[id].Id = id;
    return &standInAnims[id];
}

int SndAnimStart(SndAnim* sa) { return sa ? 1 : 0; }

int SndAnimStep(SndAnim* sa, uint32_t t) {
    if (!sa) return 0;
    char line[64];
    std::snprintf(line, sizeof line, "SndAnimStep %u %u\n", sa->Id, t);
    OutputDebugString(line);
    return 1;
}
