// The replay menu: the tape panel shown during replays, the replay camera
// it chooses and its progress bar. The viewers read the pressed buttons and
// drive the replay; this panel owns the camera choice and the bar.
#pragma once
#include <cstdint>

#include "present/menu3d.h"
#include "present/write_3d_util.h"

constexpr int32_t REPLAY_MENU_BUTTONS = 11;

// The processing's result: entry 0 the camera button (-1 none, 0 previous,
// 1 next), entry 1 the tape command (2 reverse, 3 still, 4 play, 5 fast
// forward, 6 slow reverse, 7 slow forward, 8 rewind, 9 record, 10 leave;
// -1 none).
extern int32_t ReplayMenuResult[2];
// The registry index of the replay camera; the chosen camera (0-7: camera
// 1-8) and whether it waits to be applied.
extern int32_t ReplayCamera, ReplayCameraCommand, ReplayCameraPending;
extern ButtonState ReplayMenuStates[REPLAY_MENU_BUTTONS];
extern TextBox3D ReplayMenuText;
extern Menu3dScreen ReplayMenuScreen;
// The bar ("E0lev") and its full length (its x scale at load).
extern SceneFrame* ReplayBarFrame;
extern float ReplayBarLength;
// The caption characters ("Rep_Char.AGT"), loaded once per 3D device.
extern SceneFrame* ReplayCaptionModel;
extern int32_t ReplayCaptionLoaded;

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

// Back to nothing loaded (tests).
void ReplayMenuClear();
