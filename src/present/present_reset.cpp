// The present folder's one reset: each module's own reset, and the few
// values that have none. A file of its own because it reaches every module
// of the folder, as the platform layer's reset does.
#include "match/playermodel.h"
#include "present/camangle.h"
#include "present/confirm3d.h"
#include "present/devsel.h"
#include "present/fpscnt.h"
#include "present/hud.h"
#include "present/loadrep.h"
#include "present/matchstats.h"
#include "present/menu3d_internal.h"
#include "present/myviewer.h"
#include "present/pausemenu.h"
#include "present/pointer3d_internal.h"
#include "present/present.h"
#include "present/radar.h"
#include "present/savereplay.h"
#include "present/slider.h"
#include "present/soundopt3d.h"
#include "present/timebanner.h"

void PresentReset() {
    // The match viewer and, through it, the replay viewers.
    MatchViewerReset();
    // The in-match screens.
    MatchStatsReset();
    PauseMenuReset();
    Confirm3dReset();
    SoundOpt3dReset();
    SaveReplayReset();
    ReplayMenuClear();
    CamAngleReset();
    PresentationScreenReset();
    // The overlays: the bars and the special shots go with the display.
    HudReset();
    RadarReset();
    TimeBannerReset();
    LoadingSliderReset();
    // The 3D menus, with the pointer and the 3D text they write with.
    Menu3dReset();
    Menu3dText = Text3DInstances{};
    for (int32_t& n : Menu3dClicks) n = 0;
    FreeView = FreeViewState{};
    PointerFrame = nullptr;
    CameraReset();
    // The device screens and what they chose.
    DevSelScreensReset();
    DevSelResetState();
    DevSel.SideComputer[0] = DevSel.SideComputer[1] = 0;
    Footballers.Ready = 0;
    PlayerModelReset();
    FpsReset();
}
