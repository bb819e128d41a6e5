// The playback steps the replay viewer and the match viewer's instant replay
// share: forward, reverse, still and slow frames, and the dispatcher of the
// replay menu's commands. Each screen keeps its own step state.
#pragma once
#include <cstdint>

struct SlowState {
    int32_t Active, Hold, Phase, Toggle;
};

struct ReplaySteps {
    int32_t Back;  // this frame's escape, or the leave command
    SlowState SlowReverse, SlowForward;
    int32_t CamArmed;  // the camera buttons were released: the next press steps
    float SavedMs;
};

// Waits until FrameMs reaches factor x the recorded frame time.
void ReplayPacingWait(float factor);
// Plays the next frame; 0 when the replay has ended (held on the newest).
int32_t ReplayForwardFrame(ReplaySteps& s, float factor);
// Plays the previous frame; held on the oldest.
int32_t ReplayReverseFrame(ReplaySteps& s, float factor);
// The current frame again.
void ReplayStillFrame(ReplaySteps& s);
void ReplaySlowForward(ReplaySteps& s);
void ReplaySlowReverse(ReplaySteps& s);
// One frame under the replay menu's command and camera button.
void ReplayDispatch(ReplaySteps& s);
