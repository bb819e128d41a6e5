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

#include "engine/fade.h"
#include "engine/numsettings.h"
#include "engine/registry_fixture.h"
#include "engine/screen.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "platform/dinput.h"
#include "platform/win32.h"
#include "present/devsel.h"
#include "present/myviewer.h"
#include "present/present.h"
#include "present/viewer.h"
#include "support/pass_probe.h"
#include "support/test_entry.h"
#include "support/testutil.h"
#include "ui2d/ui2d.h"
#include "ui2d/video_pages.h"

// The values the venue choice gives a match: the park with its footballers,
// an exhibition.
inline void MatchVenueValues() {
    std::snprintf(VenueName, sizeof VenueName, "park");
    std::snprintf(FileAGT, sizeof FileAGT, "park\\park.agt");
    NumSettingsLoad(FileAGT);
    ViewDepth = 160000;
    PlayersReady = 1;
    std::snprintf(FileAnim, sizeof FileAnim, "Player_Reference.agt");
    std::snprintf(PathAGTTexture, sizeof PathAGTTexture, "%s\\data\\texture_3d\\", DataRoot);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", PathAGTTexture);
    std::snprintf(FileAnimDat, sizeof FileAnimDat, "%s\\data\\models\\anim.dat", DataRoot);
    std::snprintf(ModelsDir, sizeof ModelsDir, "%s\\data\\models\\", DataRoot);
    GameMode = 1;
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

// The game on the default data with a probe on every pass: a key or the
// mouse button goes down on one pass and up a few passes later; the pointer
// is moved to a point of the 640 x 480 screen through the top left corner.
// Space, pressed and let go, confirms the device screen (nothing moved: the
// computer plays both sides) and ends the presentation.
class MatchGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(std::system((BinaryDir() + "/mkdata '" + dir_.path() + "' > /dev/null").c_str()), 0);
        TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir_.path()}, {"Resolution", "0"}});
        MatchViewerReset();
        PlatDebugClear();
        TestEntryClear();
    }
    void TearDown() override {
        TestEntryClear();
        PlatSetBackend(nullptr);
    }
    // Runs the game; each is called after every pass, after what fell due.
    int Run(const std::function<void()>& each, int32_t frames, int32_t stepMs = 40) {
        probe_.each = [this, each] {
            // What falls due runs after the list is updated: it may add more.
            std::vector<std::function<void()>> due;
            for (auto it = timed_.begin(); it != timed_.end();) {
                if (--it->first <= 0) {
                    due.push_back(std::move(it->second));
                    it = timed_.erase(it);
                } else {
                    ++it;
                }
            }
            for (auto& f : due) f();
            const bool asks = CurScreen == &ScreenDevSelSetup || CurScreen == &ScreenPresentation;
            PlatInputKey(kSpace, asks && ++asked_ % 4 == 2);
            each();
        };
        PlatSetBackend(&probe_);
        TestGameRun run;
        run.script = "0 devices keyboard mouse\n";
        run.frames = frames;
        run.stepMs = stepMs;
        std::string error;
        const int rc = TestEntryRunGame(run, &error);
        PlatSetBackend(nullptr);
        EXPECT_GE(rc, 0) << error;
        return rc;
    }
    void After(int passes, std::function<void()> f) { timed_.push_back({passes, std::move(f)}); }
    void Key(uint8_t key) {
        PlatInputKey(key, true);
        After(2, [key] { PlatInputKey(key, false); });
    }
    void PointTo(int32_t x, int32_t y) {
        PlatInputMouseMove(-4000, -4000, 0);
        After(1, [x, y] { PlatInputMouseMove(x, y, 0); });
    }
    // Pointer to the point, then the button held for a few passes.
    void Click(int32_t x, int32_t y, int hold = 3) {
        PointTo(x, y);
        After(2, [] { PlatInputMouseButton(0, true); });
        After(2 + hold, [] { PlatInputMouseButton(0, false); });
    }

    static constexpr uint8_t kSpace = 0x39;
    TempDir dir_;
    TestRegistry reg_{dir_};
    PassProbe probe_;
    std::vector<std::pair<int, std::function<void()>>> timed_;
    int asked_ = 0;
};
