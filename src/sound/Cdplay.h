// The CD-audio player.
#pragma once
#include <cstdint>

void CdClose();
int CdStop();
int CdTick();
int CdSetEnabled(uint32_t on);
void CdSetVolume(uint32_t percentage);
uint32_t CdGetVolume();
