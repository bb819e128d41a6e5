// Provisional: the crowd replaces this; it makes no sound.
#include "rules/crowd.h"

void CrowdInit() {}
void CrowdSoundInit() {}
void CrowdFrame() {}
void CrowdSetSidesMood(int32_t) {}
