// The crowd's entry points the match calls.
#pragma once
#include <cstdint>

void CrowdInit();
void CrowdSoundInit();
void CrowdFrame();
// 1 and 2 set the two stand moods; 0 nothing.
void CrowdSetSidesMood(int32_t mood);
