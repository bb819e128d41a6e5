// The rules' banner over the match (see banner.h).
#include "match/banner.h"

#include <cstdio>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/overlay.h"
#include "match/supershot.h"

BannerState Banner;

namespace {
constexpr float kBannerDepth = 0.45455f;
}  // namespace

void HudBarsLoad() {
    ModelLibSession session;
    if (!Banner.HudBarsLoaded) {
        Banner.HudBarsLoaded = 1;
        Visual* plates = ModelLoadVisual("allbars.agt", "allbars");
        Banner.BannerFrame = FrameCreate("TextOnScreenFS");
        Banner.BannerModel = FrameCreate("allbars");
        FrameSetOnScreen3D(Banner.BannerFrame, 0);
        FrameSetOnScreen3D(Banner.BannerModel, 0);
        FrameAddChild(Banner.BannerModel, Banner.BannerFrame);
        // Each banner animation of the venue's list moves a frame of its own
        // with its own copy of the plates, so that the stopped banners, which
        // hide their frames every frame, leave the one playing alone.
        for (int32_t h = 0; h < HUD_BANNER_FRAMES; ++h) {
            char name[24];
            std::snprintf(name, sizeof name, "Banner_%02d", int(h));
            SceneFrame* banner = FrameCreate(name);
            FrameAddVisual(h == 0 ? plates : VisualInstance(plates, name), banner);
            banner->Flags |= FRAME_HIDDEN;
            FrameAddChild(banner, Banner.BannerModel);
        }
        SceneFindFrame("TextOnScreenFS");
    }
    OverlayPlace(Banner.BannerFrame, kBannerDepth);
    MatrixRotationZ(&Banner.BannerModel->Local[0][0], 0.0f);
    FrameSetOnScreen3D(Banner.BannerFrame, 0);
}

void HudBannerDraw() {
    if (Banner.HudBarsLoaded && Banner.BannerFrame) RenderExtraAdd(Banner.BannerFrame);
}

void HudBannerReset() {
    for (float& v : Hud.PowerBarValue) v = 1.0f;
    Hud.BannerPlaying = -1;
    Banner.HudBarsLoaded = 0;
    Banner.BannerFrame = Banner.BannerModel = nullptr;
    for (SuperShotRecord& r : SuperShotData.SuperShots) r = SuperShotRecord{};
    SuperShotData.SpecialMoveFlag = 0;
}
