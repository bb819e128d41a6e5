// Provisional: the match presentation's bars and banners replace this. The
// bars only keep what they were told; a banner runs for a fixed number of
// the frames that ask whether it is done, and nothing is drawn.
#include "present/hud.h"

float PowerBarValue[8] = {1, 1, 1, 1, 1, 1, 1, 1};
int32_t PowerBarLabelsOn = 0;
int32_t PowerBarNameMode[2] = {0, 0};

namespace {
constexpr int32_t kBannerFrames = 25;
int32_t gBanner = -1;
int32_t gBannerLeft = 0;
}  // namespace

void PowerBarDrawLabels() {}
void PowerBarSetLabelsOn(int32_t on) { PowerBarLabelsOn = on; }
void PowerBarSetPlayerName(int32_t side, int32_t mode) {
    if (side >= 0 && side < 2) PowerBarNameMode[side] = mode;
}

void HudBannerPlay(int32_t id) {
    if (gBanner == id && gBannerLeft > 0) return;
    gBanner = id;
    gBannerLeft = kBannerFrames;
}

bool HudBannerDone() {
    if (gBanner < 0) return false;
    if (gBannerLeft > 0) --gBannerLeft;
    return gBannerLeft == 0;
}

void SuperShotReset() {}

void HudReset() {
    for (float& v : PowerBarValue) v = 1.0f;
    PowerBarLabelsOn = 0;
    PowerBarNameMode[0] = PowerBarNameMode[1] = 0;
    gBanner = -1;
    gBannerLeft = 0;
}
