// The replay menu: the tape panel shown during replays, the replay camera
// it chooses and its progress bar.
#pragma once
#include <cstdint>

// The processing's result: entry 0 the camera button (-1 none, 0 previous,
// 1 next), entry 1 the tape command (2 reverse, 3 still, 4 play, 5 fast
// forward, 6 slow reverse, 7 slow forward, 8 rewind, 9 record, 10 leave).
extern int32_t ReplayMenuResult[2];
// The replay camera chosen (0-7: camera 1-8) and whether it waits to be
// applied.
extern int32_t ReplayCameraCommand, ReplayCameraPending;

void ReplayMenuLoad();
// Draws the panel and processes its buttons; the result entry 1.
int32_t ReplayMenuPoll();
void ReplayMenuUpdateProgress();
void ReplayMenuApplyCommand();
void ReplayMenuReset();
void ReplayMenuSetActive(int32_t on);
// The tape command becomes still: the panel's latched play is released.
void ReplayMenuSetStill();
// Adds the replay caption's characters to this frame.
void ReplayCaptionDraw();
