// The banner the rules play over the match: "allbars.agt", one plate per
// banner, under the overlay frame "TextOnScreenFS" that the banner
// animations of the venue's list move. The rules wait on it
// (HudBannerPlay/HudBannerDone, matchstate/host.h), so it belongs to the match:
// the venue loads it (PlayerVenuePut) and every live frame puts it up.
#pragma once
#include <cstdint>

#include "matchstate/host.h"

struct SceneFrame;

// The overlay frame "TextOnScreenFS" holds "allbars.agt" (one plate per
// banner); under it each banner handle of the venue's list has its frame
// "Banner_NN" with a copy of the plates, which that banner's animation moves
// and shows.
constexpr int32_t HUD_BANNER_FRAMES = 20;
// Loads the banner once, then places it (nothing shows until a banner plays).
void HudBarsLoad();
// Adds the banner to this frame's extra render list.
void HudBannerDraw();

// The overlay frame and the plates' model, and 1 once loaded.
struct BannerState {
    SceneFrame* BannerFrame = nullptr;
    SceneFrame* BannerModel = nullptr;
    int32_t HudBarsLoaded = 0;
};
extern BannerState Banner;

// Back to nothing loaded, full per-slot charges, no banner playing and no
// special shot charged (tests, and each match the headless runner plays).
void HudBannerReset();
