// devsel.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (devsel.h says that).
#pragma once
#include "match/devsel.h"

extern DeviceEntry DevSelEntries[DEVSEL_ENTRIES];
// The entries as they were when the pause-menu screen opened (its Escape).
extern DeviceEntry DevSelSavedEntries[DEVSEL_ENTRIES];
extern OrderRow DevSelOrderRows[DEVSEL_ENTRIES];
// 1 while any order row is crowded: confirming is refused.
extern int32_t DevSelCrowded;
extern DevSelChannelInfo DevSelChannels[DEVSEL_MAX_CHANNELS];
// The mouse channel the scan found, -1 none.
extern int32_t DevSelMouseChannel;
