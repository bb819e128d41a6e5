// A match in the game's own main loop on the default data, for end-to-end
// tests: a page sets the viewer's values as the venue choice does and starts
// the film and the match; a probe looks at the game after every pass and
// gives input the way a player does, keys and the mouse, at the screens that
// ask for it; the screenshot key takes the pictures ("sshotNN.ppm" in the
// working folder, which is the test's own).
#pragma once
#include <dirent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/convrender.h"
#include "engine/fade.h"
#include "engine/maths.h"
#include "engine/numsettings.h"
#include "engine/screen.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "matchstate/match_state.h"
#include "platform/dinput.h"
#include "platform/win32.h"
#include "present/devsel.h"
#include "present/myviewer.h"
#include "present/present.h"
#include "present/viewer.h"
#include "support/pass_driver.h"
#include "support/registry_fixture.h"
#include "support/test_entry.h"
#include "support/testutil.h"
#include "ui2d/ui2d.h"
#include "ui2d/video_pages.h"

// The values the venue choice gives a match: the park with its footballers,
// an exhibition.
inline void MatchVenueValues() {
    std::snprintf(LiveSetup.venue, sizeof LiveSetup.venue, "park");
    std::snprintf(FileAGT, sizeof FileAGT, "park\\park.agt");
    NumSettingsLoad(FileAGT);
    ViewerValuesSet();
    LiveSetup.gameMode = 1;
    AnimPageVideo = 11;
}

// A page that takes the venue's values and, once its fade is over, starts
// the film and the match, which returns to it.
inline void MatchStartPageRun();
inline ScreenRecord& MatchStartPage() {
    static ScreenRecord page = {-1, MatchStartPageRun, MatchVenueValues, nullptr, nullptr, nullptr};
    return page;
}
inline void MatchStartPageRun() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    Graph2DFlip();
    if (FadeState != 0 || CurScreen != &MatchStartPage()) return;
    ViewerReturnScreen = &MatchStartPage();
    ScreenPush(&VideoMatchScreen);
}

// The screenshots in the working folder, in the order taken.
inline std::vector<std::string> Shots() {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(".")) {
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n.rfind("sshot", 0) == 0) names.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Where a world point falls on the 640 x 480 picture under the engine's
// view and projection; false when it lies behind the eye.
inline bool ScreenOf(const float* p, float* x, float* y) {
    const float w[4] = {p[0], p[1], p[2], 1.0f};
    float v[4];
    VectorTransform(w, &ViewMatrix[0][0], v);
    if (v[2] <= NearZ) return false;
    *x = 320.0f + 320.0f * v[0] * ProjMatrix[0][0] / v[2];
    *y = 240.0f - 320.0f * v[1] * ProjMatrix[1][1] / v[2];
    return true;
}

// The game on the default data with a probe on every pass (PassDriver).
// Space, pressed and let go, confirms the device screen (nothing moved: the
// computer plays both sides) and ends the presentation.
class MatchGameTest : public ::testing::Test, public PassDriver {
protected:
    void SetUp() override {
        ASSERT_TRUE(CopyDefaultData(dir_.path()));
        TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir_.path()}, {"Resolution", "0"}});
        MatchViewerReset();
        // The game starts with no match state: a probe that waits for the
        // kick-off must not see the last test's match at its kick-off.
        MatchStateReset();
        PlatDebugClear();
        TestEntryClear();
    }
    void TearDown() override {
        TestEntryClear();
        PlatSetBackend(nullptr);
    }
    // Runs the game; each is called after every pass.
    int Run(const std::function<void()>& each, int32_t frames, int32_t stepMs = 40) {
        return PassDriver::Run(
            [this, each] {
                const bool asks = CurScreen == &ScreenDevSelSetup || CurScreen == &ScreenPresentation;
                PlatInputKey(kSpace, asks && ++asked_ % 4 == 2);
                each();
            },
            frames, stepMs);
    }

    static constexpr uint8_t kSpace = 0x39;
    TempDir dir_;
    TestRegistry reg_{dir_};
    int asked_ = 0;
};
