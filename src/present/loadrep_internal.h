// loadrep.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (loadrep.h says that).
#pragma once
#include "present/loadrep.h"

// The processing's result: entry 0 the camera button (-1 none, 0 previous,
// 1 next), entry 1 the tape command (2 reverse, 3 still, 4 play, 5 fast
// forward, 6 slow reverse, 7 slow forward, 8 rewind, 9 record, 10 leave;
// -1 none).
extern int32_t ReplayMenuResult[2];
// The registry index of the replay camera; the chosen camera (0-7: camera
// 1-8) and whether it waits to be applied.
extern int32_t ReplayCamera;
extern int32_t ReplayCameraCommand;
extern int32_t ReplayCameraPending;
extern ButtonState ReplayMenuStates[REPLAY_MENU_BUTTONS];
extern TextBox3D ReplayMenuText;
extern Menu3dScreen ReplayMenuScreen;
// The bar ("E0lev") and its full length (its x scale at load).
extern SceneFrame* ReplayBarFrame;
extern float ReplayBarLength;
// The caption characters ("Rep_Char.AGT"), loaded once per 3D device.
extern SceneFrame* ReplayCaptionModel;
extern int32_t ReplayCaptionLoaded;
