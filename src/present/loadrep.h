// The replay menu: the tape panel shown during replays, the replay camera
// it chooses and its progress bar. The viewers read the pressed buttons and
// drive the replay; this panel owns the camera choice and the bar.
#pragma once
#include <cstdint>

#include "present/menu3d.h"
#include "present/write_3d_util.h"

constexpr int32_t REPLAY_MENU_BUTTONS = 11;

void ReplayMenuLoad();
// Draws the panel and processes its buttons; 1 when no button was picked.
int32_t ReplayMenuPoll();
// Applies a pending camera choice and names it in the caption; the key twin
// leaves the caption.
void ReplayMenuApplyCommand();
void ReplayMenuApplyCommandKey();
// On: the next camera of the goal replays' sequence waits to be applied.
void ReplayMenuSetActive(int32_t on);
void ReplayMenuReset();
void ReplayMenuUpdateProgress();
void ReplayCaptionDraw();
int32_t ReplayRecorderFull();
// The tape command becomes still: the panel's latched play is released.
void ReplayMenuSetStill();
// Space or Enter on the panel: a moving tape is held, a still one plays on
// (from its start when it stands on the newest frame), as its play button.
void ReplayMenuPlayOrHold();

// Back to nothing loaded (tests).
void ReplayMenuClear();
