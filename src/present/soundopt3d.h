// The sound settings over the stopped match: five sound rows switched and
// turned up or down live, the CD music choice, and Back, OK and Reset; a
// change is kept, saved or discarded through the 3D confirmation.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "frontend/options.h"
#include "present/menu3d.h"
#include "present/write_3d_util.h"

constexpr int32_t SOUNDOPT3D_BUTTONS = 20;
// Button indices: row r (0-4) has its switch at 3r, down at 3r + 1 and up
// at 3r + 2; then the music arrows, Back, OK and Reset.
constexpr int32_t SOUNDOPT3D_MUSIC_DOWN = 15, SOUNDOPT3D_MUSIC_UP = 16;
constexpr int32_t SOUNDOPT3D_BACK = 17, SOUNDOPT3D_OK = 18, SOUNDOPT3D_RESET = 19;

// The option block as it was on entering.
extern ScreenRecord ScreenSoundOpt3d;

void SoundOpt3dRun();
void SoundOpt3dEnter();
void SoundOpt3dResume();
void SoundOpt3dLeave();
void SoundOpt3dLoad();
// The switches' pictures and which arrows react, from the records.
void SoundOpt3dButtonStates();
void SoundOpt3dEnableAll();
// The volumes of groups 5, 6, 1, 0, 4 and 3 from their records.
void SoundOpt3dApplyVolumes();

// Back to nothing loaded (tests).
void SoundOpt3dReset();
