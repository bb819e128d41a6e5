// The on-screen bars of the match: the two power bars with their labels, and
// the human players' kick charge they show.
#pragma once
#include <cstdint>

#include "match/banner.h"
#include "matchstate/host.h"

struct SceneFrame;

// The kick charge the bars show (Hud.PowerBarValue) and the banner's play and
// stop (HudBannerPlay, HudBannerDone) are the match's: matchstate/host.h.

// The rules' banner is the match's: match/banner.h.

// ---------------------------------------------------------------- power bars
struct TextBox3D;

void PowerBarLoad();
// Loads, enables and empties both bars (colour 0).
void PowerBarInit();
void PowerBarEnable(int32_t on);
void PowerBarSetMode(int32_t mode);
// Sets a bar while the bars are enabled and loaded: fractions not above 0
// show a sliver, a full bar shows colour 1.
void PowerBarSet(int32_t bar, float fraction, int32_t colour);
void PowerBarSetBoth(const float* fractions, const int32_t* colours);
void PowerBarSetColour(int32_t bar, int32_t colour);
// Each match frame: the human players' kick charge onto the bars, the model
// drawn while the bars are enabled, the label counted down while it is on.
void PowerBarDraw();
void PowerBarDrawLabels();
void PowerBarSetLabelsOn(int32_t on);
int32_t PowerBarLabelsShown();
// Writes a side's display mode (wrapped into 0-2) as its label line.
void PowerBarSetPlayerName(int32_t side, int32_t mode);

// Back to nothing loaded, full per-slot charges, no banner (tests).
void HudReset();
void PowerBarsReset();
