// The save, load and replay choice pages: five slots of a save kind (sixteen
// replays, five at a time) under the shared tool bar.
#pragma once
#include <cstdint>

#include "engine/screen.h"

// Labels one of five slots of RequestedSaveKind and writes it; a save that
// fails leaves the page up, with the reason on its help line.
extern ScreenRecord SaveScreen;
// Lists five slots of a kind, steps through the kinds 0-3 and resumes the
// chosen save.
extern ScreenRecord LoadScreen;

// The screen the replay choice pushes to play the chosen replay: the
// presentation's replay viewer, which the front end, below it, knows only
// through this (PresentRegister sets it). Left null, as in a program without
// the presentation, the choice stays on its page.
extern ScreenRecord* ReplayViewerNext;

// The pages' actions for a clicked code, as their frames run them (tests
// reach the codes of controls the pages create disabled through these).
void SaveMenuAct(int32_t code);
void LoadMenuAct(int32_t code);
void ReplayChoiceAct(int32_t code);

// Back to never entered (tests).
void SavePagesReset();
