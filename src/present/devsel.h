// The device screens: the first, where the devices move between the sides,
// and the order screen; the assignment they edit is the match's
// (match/devsel.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/screen.h"
#include "match/devsel.h"
#include "matchstate/host.h"
#include "present/write_3d_util.h"

// ------------------------------------------------------------------ the screens

// The first screen and the order screen, opened from the pause menu (Escape
// puts the assignment back) and at the start of a match (no Escape; it is
// left only with a valid assignment).
extern ScreenRecord ScreenDevSelPause;
extern ScreenRecord ScreenDevSelSetup;

void DevSelLoad();
void DevSel2Load();
// Each device at its side's column with its icon and sign.
void DevSelDrawEntries();
// The order rows compacted, then each device drawn at its cell.
void DevSel2Draw();
// A confirm while no row is crowded.
bool DevSelOrderOk();
// The device pictures and the first screen's frames are made again (a new
// match).
void DevSelResetFlags();
// Back to nothing loaded (tests).
void DevSelScreensReset();
