// The two full-screen film pages. While either runs (VideoMode, ui2d.h) the
// main loop steps the film on its own clock.
#pragma once
#include <cstdint>

#include "engine/screen.h"

struct ControlRow;

// Plays film AnimPageVideo to its end (or a click), then pushes the match:
// VideoMatchNext, which the match viewer names from its header. Left null (a
// program without the match) the page returns to the one below it.
extern ScreenRecord VideoMatchScreen;
extern ScreenRecord* VideoMatchNext;

// What both pages do on entering: the menus' 2D resources go, the 2D mode is
// opened afresh and the film is opened onto the visible surface in row 0 of
// `rows` (three rows). The animation page shows the credits at normal size
// in the middle of the screen; every other film is doubled from the top-left.
void VideoPageEnter(ControlRow* rows, bool animationPage);
// Closes the films of the three rows; VideoHandle is cleared first when it
// is one of them, so the main loop never steps a freed film.
void VideoPageCloseRows(ControlRow* rows);
