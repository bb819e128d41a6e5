// The present folder's one reset: whatever the screens, overlays, cameras
// and device screens left behind, it leaves what a fresh start holds.
#include <gtest/gtest.h>

#include <cstdint>

#include "match/CControl_internal.h"
#include "match/devsel_internal.h"
#include "match/playermodel_internal.h"
#include "present/camangle_internal.h"
#include "present/confirm3d_internal.h"
#include "present/devsel.h"
#include "present/devsel_screens_internal.h"
#include "present/hud_internal.h"
#include "present/load_time_on_screen_internal.h"
#include "present/loadbarpower3d_internal.h"
#include "present/loadradar_internal.h"
#include "present/loadrep_internal.h"
#include "present/matchstats_internal.h"
#include "present/menu3d_internal.h"
#include "present/myviewer.h"
#include "present/pausemenu_internal.h"
#include "present/pointer3d_internal.h"
#include "present/present.h"
#include "present/present_internal.h"
#include "present/savereplay_internal.h"
#include "present/slider_loading_internal.h"
#include "present/soundopt3d_internal.h"
#include "present/write_3d_util_internal.h"
#include "support/reset_values.h"

namespace {

// Each row pairs the address of a live global with its start-up value, so one table serves both to
// spoil the state before the reset and to check it afterwards. Not every fresh value is zero:
// channels, the current camera and the sign object start at -1 and NCameras at 1, so a reset that
// merely zeroed everything would fail here. The array rows take element 1 or 2, which catches a
// reset that restores only the first element. A new module needs its own row to be covered.
TEST(PresentReset, ReturnsTheFolderToStartUp) {
    // One value of each module and the value a fresh start gives it.
    const std::initializer_list<ResetValue> table = {
        {"MatchStatsLoaded", &MatchStatsLoaded, 0},
        {"PauseMenuScreen.Loaded", &PauseMenuScreen.Loaded, 0},
        {"Confirm3dScreen.Loaded", &Confirm3dScreen.Loaded, 0},
        {"SoundOpt3dScreen.Loaded", &SoundOpt3dScreen.Loaded, 0},
        {"SaveReplayScreen.Loaded", &SaveReplayScreen.Loaded, 0},
        {"ReplayCamera", &ReplayCamera, 0},
        {"CamAngleMenu.Loaded", &CamAngleMenu.Loaded, 0},
        {"PresentLoaded", &PresentLoaded, 0},
        {"HudBarsLoaded", &Banner.HudBarsLoaded, 0},
        {"PowerBarsLoaded", &PowerBarsLoaded, 0},
        {"RadarLoaded", &RadarLoaded, 0},
        {"TimeBannerLoaded", &TimeBannerLoaded, 0},
        {"SliderLoaded", &SliderLoaded, 0},
        {"PointerLoaded", &PointerLoaded, 0},
        {"PointerChannel", &CameraHost.PointerChannel, -1},
        {"Alphabet3DLoaded", &Alphabet3DLoaded, 0},
        {"Menu3dClicks[1]", &Menu3dClicks[1], 0},
        {"Menu3dText.Count", &Menu3dText.Count, 0},
        {"FreeView.PickPhase", &FreeView.PickPhase, 0},
        {"NCameras", &CameraRegistry.NCameras, 1},
        {"CurrentCamera", &CameraHost.Current, -1},
        {"DevSelSceneLoaded", &DevSelSceneLoaded, 0},
        {"DevSelMouseChannel", &DevSel.DevSelMouseChannel, -1},
        {"SideComputer[1]", &DevSel.SideComputer[1], 0},
        {"PlayersReady", &Footballers.Ready, 0},
        {"PlayerSignObject[2]", &PlayerMarkers.PlayerSignObject[2], -1},
    };
    // This has to come before the reset: a value still at its start-up state would pass even if
    // PresentReset forgot it.
    DirtyValues(table);
    // A pointer doesn't fit the table's integer rows, so it is spoiled by hand. Its own address
    // serves as a handy non-null value, but no SceneFrame lies there, so the reset must clear the
    // pointer without following it.
    PointerFrame = reinterpret_cast<SceneFrame*>(&PointerFrame);

    PresentReset();
    ExpectFresh(table);
    EXPECT_EQ(PointerFrame, nullptr);
}

}  // namespace
