// What the presentation registers in the layers below it (present/present.h).
// A file of its own: the presentation's tests trace some of the functions
// registered here, which a link sees only between files.
#include "match/host.h"
#include "present/camera.h"
#include "present/devsel.h"
#include "present/hud.h"
#include "present/myviewer.h"
#include "present/present.h"
#include "ui2d/video_pages.h"

namespace {

// The device choice bound to the slots: every slot unbound, then the order
// rows applied.
void DevicesBind(const int32_t* channels, int32_t count) {
    DevSelSetPlayers(channels, count);
    DevSelClear();
}

}  // namespace

void PresentRegister() {
    MatchHost.DevicesBind = DevicesBind;
    MatchHost.DevicesOnSide = DevSelCountAssigned;
    MatchHost.PowerBarSet = PowerBarSet;
    MatchHost.PowerBarLabelsOn = PowerBarSetLabelsOn;
    MatchHost.PowerBarPlayerName = PowerBarSetPlayerName;
    MatchHost.BannerDraw = HudBannerDraw;
    MatchHost.CameraStep = CamStep;
    // The film-then-match page pushes the match, which the 2D toolkit, below
    // the match, knows only through this.
    VideoMatchNext = &MatchViewerScreen;
}
