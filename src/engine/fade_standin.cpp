// Provisional: the screen-fade machine replaces this; until then no screen
// fades and the pulses never fire.
#include "engine/fade.h"

int32_t FadeState = 0;
float FadeDuration = 0.0f;
float FadeElapsed = 0.0f;
int32_t FadeInDoneFlag = 0;
int32_t FadeOutDoneFlag = 0;

void FadeInStart(float) {}
void FadeOutStart(float) {}
void FadeUpdate() {}
void FadeApplyLevel(float) {}
int32_t FadeInDone() { return FadeInDoneFlag; }
int32_t FadeOutDone() { return FadeOutDoneFlag; }
