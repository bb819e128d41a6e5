// Options of the headless run: how many frames the program runs before the
// quit message is posted, and the fixed step of the driven clock.
#pragma once
#include <cstdint>
#include <string>

struct HeadlessOptions {
    int32_t FrameLimit = -1;  // post WM_QUIT after this many frames; -1: no limit
    int32_t FrameStepMs = 0;  // > 0: the driven clock advances this much at every flip
    std::string InputScript;  // per-frame input script, empty for none
};

HeadlessOptions& PlatHeadless();

// Reads the headless options from the command line ("--frames N",
// "--step MS", "--script FILE") and removes them from it. Returns false and
// fills error for a malformed option.
bool PlatParseHeadlessArgs(int& argc, char** argv, std::string& error);

// Applies the options: sets the driven clock when a step is given.
void PlatApplyHeadless();

// Called by the message queue each time it finds the queue empty, that is,
// once per frame of the main loop; posts WM_QUIT when the frame limit is hit.
void PlatFrameBoundary();

// Called at every frame boundary, after the input script's events of that
// frame, with the frame number; null for none. In-process end-to-end tests
// hang their steps here (the shipped program sets none).
using PlatFrameHookFn = void (*)(int32_t frame);
void PlatFrameHookSet(PlatFrameHookFn hook);

// Adds what starts once the program's first frame is shown, for a part of
// the platform a program may leave out (the film codec's early load): handed
// over before main by that part's own file, so that a program without it
// carries none of its code. Each call runs once, in the order added; the
// same call added twice runs once.
void PlatFirstFrameCallAdd(void (*call)());

// Number of frame boundaries seen since the last reset.
int32_t PlatFrameCount();

// Called by every presentation of a finished frame (2D flip, 3D flip).
void PlatFramePresented();
