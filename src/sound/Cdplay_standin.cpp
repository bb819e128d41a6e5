// Provisional: the CD-audio player replaces this. Nothing opens the player,
// so every request answers as a closed player does.
#include <algorithm>

#include "platform/win32.h"
#include "sound/Cdplay.h"

namespace {
uint32_t gEnabled = 1;
uint32_t gVolume = 0;
}  // namespace

void CdClose() { OutputDebugString("CdClose\n"); }
int CdStop() { return 0; }
int CdTick() { return 0; }
int CdSetEnabled(uint32_t on) {
    gEnabled = on;
    return 1;
}
void CdSetVolume(uint32_t percentage) { gVolume = std::min<uint32_t>(percentage, 100); }
uint32_t CdGetVolume() { return gVolume; }
