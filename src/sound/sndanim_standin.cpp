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
