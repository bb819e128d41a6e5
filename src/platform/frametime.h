// The length of the frame being played, in milliseconds and in seconds: the
// game's loop sets it from the engine's timer each frame (engine/timer.h;
// TimerReset zeroes it), the runners and the replays set their own, and the
// layers from the sound up move by it (the sound's clock among them, below
// the engine), so it is kept here, below all.
#pragma once

extern float FrameMs;
extern float FrameSeconds;
