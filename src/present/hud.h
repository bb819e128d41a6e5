// The on-screen bars and banners of the match, and its special-shot state.
#pragma once
#include <cstdint>

// Per slot: the power bar's fill 0..1, written by human control each frame.
extern float PowerBarValue[8];

void PowerBarDrawLabels();
void PowerBarSetLabelsOn(int32_t on);
// Shows a side's player name as its display mode (0-2) asks.
void PowerBarSetPlayerName(int32_t side, int32_t mode);

// Provisional stand-in state: what the bars were last told (tests).
extern int32_t PowerBarLabelsOn;
extern int32_t PowerBarNameMode[2];

// Starts the banner animation (restarted when it had stopped).
void HudBannerPlay(int32_t id);
// True when the banner animation has stopped; false when none is set.
bool HudBannerDone();
// Both teams' special-shot state back to the start.
void SuperShotReset();

// Back to the start: full bars, no labels, no banner (tests).
void HudReset();
