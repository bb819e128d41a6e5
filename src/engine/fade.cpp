// Screen fades: one machine for every screen, advanced once per frame by the
// screen runner before the screen's Run. A fade-out holds black for two more
// frames (states 3 and 4) before it reports its end, so the screen gets one
// frame to draw its last image black before it switches.
#include "engine/fade.h"

#include "engine/material.h"
#include "engine/setgraph2D.h"
#include "engine/timer.h"

int32_t FadeState = 0;
float FadeDuration = 0.0f;
float FadeElapsed = 0.0f;
static int32_t FadeInDoneFlag = 0;
static int32_t FadeOutDoneFlag = 0;

void FadeReset() {
    FadeState = 0;
    FadeDuration = 0.0f;
    FadeElapsed = 0.0f;
    FadeInDoneFlag = 0;
    FadeOutDoneFlag = 0;
}

void FadeInStart(float durationMs) {
    if (FadeState == 1) return;
    FadeDuration = durationMs;
    FadeElapsed = 0.0f;
    FadeState = 1;
}

void FadeOutStart(float durationMs) {
    if (FadeState == 2) return;
    if (FadeState == 1) {
        // Darken from the level reached, at the fade-in's rate.
        FadeState = 2;
        return;
    }
    FadeDuration = durationMs;
    FadeElapsed = durationMs;
    FadeState = 2;
}

void FadeUpdate() {
    FadeInDoneFlag = 0;
    FadeOutDoneFlag = 0;
    // A fade without a positive duration has no level in between: it ends in
    // its first frame, at full brightness for a fade-in and black for a
    // fade-out, instead of dividing by zero.
    const bool instant = !(FadeDuration > 0.0f);
    float instantLevel = 0.0f;
    switch (FadeState) {
    case 0: return;
    case 1:
        FadeElapsed += FrameMs;
        instantLevel = 1.0f;
        if (FadeDuration < FadeElapsed || instant) {
            FadeState = 0;
            FadeInDoneFlag = 1;
        }
        break;
    case 2:
        FadeElapsed -= FrameMs;
        if (FadeElapsed < 0.0f || instant) FadeState = 3;
        break;
    case 3: FadeState = 4; break;
    default:
        FadeState = 0;
        FadeOutDoneFlag = 1;
        break;
    }
    FadeApplyLevel(instant ? instantLevel : FadeElapsed / FadeDuration);
}

void FadeApplyLevel(float level) {
    if (DDraw2D) {
        if (Graph2DToolkit.FadeStep) Graph2DToolkit.FadeStep(level);
    } else {
        MaterialsFade(level);
    }
}

int32_t FadeInDone() { return FadeInDoneFlag; }
int32_t FadeOutDone() { return FadeOutDoneFlag; }
