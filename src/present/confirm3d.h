// The yes/no question over the match that guards discarding or saving the
// sound settings, quitting the program and leaving the match.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "frontend/options.h"
#include "present/menu3d.h"
#include "present/write_3d_util.h"

// What "yes" does, set by the screen that pushes the question.
constexpr int32_t CONFIRM3D_DISCARD = 0;  // the option block back from the copy
constexpr int32_t CONFIRM3D_SAVE = 1;     // "option.dat" written
constexpr int32_t CONFIRM3D_QUIT = 2;     // the program ends after a fade
constexpr int32_t CONFIRM3D_LEAVE = 3;    // the match is left after a fade
extern int32_t Confirm3dAction;
// Where the question returns: the first after discarding or saving (and
// after "no" on saving), the second after leaving the match.
extern ScreenRecord* Confirm3dReturnScreen;
extern ScreenRecord* Confirm3dLeaveScreen;

extern ScreenRecord ScreenConfirm3d;

// Back to nothing loaded and nothing asked (tests).
void Confirm3dReset();
