// Screen fades: one machine for every screen, advanced once per frame.
#pragma once
#include <cstdint>

extern int32_t FadeState;
extern float FadeDuration;
extern float FadeElapsed;

// Back to idle with no pulse set.
void FadeReset();
void FadeInStart(float durationMs);
void FadeOutStart(float durationMs);
void FadeUpdate();
void FadeApplyLevel(float level);
int32_t FadeInDone();
int32_t FadeOutDone();
