// What the engine uses of the 2D interface toolkit.
#pragma once
#include <cstdint>

#include "engine/setgraph2D.h"

struct Smack;

// A film played by the film player (ui2d/smack_func.h).
struct SmackHandle;

// The video pages: the film they show (null when it cannot be opened), the
// video number to play, and 1 while a film page runs.
extern int32_t VideoMode;
extern SmackHandle* VideoHandle;
extern int32_t AnimPageVideo;

int32_t SetDeviceInput(int32_t width, int32_t height, int32_t flag);
void HoverTimerStart();
void DebugSurfaceCount();
void Fade2DStep(float level);
void FreeMouseCursor();

// Called by the 2D mode before it releases its surfaces: frees what the
// toolkit owns outside the page table (cursor, mask banks, fonts), and makes
// every page picture that LoadBitmap2D filled, and the fade's source, "not
// loaded", since their surfaces go with the mode.
void Toolkit2DRelease();

// The toolkit's part of the 2D mode (engine/setgraph2D.h), so that the mode
// frees the toolkit's surfaces and draws its fades: registered by
// GameRegisterHooks (game/hooks.h).
void Toolkit2DRegister();
// Back to start-up: every bank, font, cursor, text table, control row, page
// picture record and fade forgotten (nothing is freed: the 2D mode's reset
// owns the surfaces), the video page and text pen at rest. An open film
// (VideoHandle) is left to its page.
void Ui2dReset();
