// A whole match in the game's own main loop, on the default data: a page
// sets the viewer's values as the venue choice does and starts the film and
// the match; the computer plays both teams to the final whistle. Input comes
// the way a player gives it, keys and the mouse, at the screens that ask.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/aistrategy.h"
#include "engine/fade.h"
#include "engine/gint.h"
#include "engine/numsettings.h"
#include "engine/registry_fixture.h"
#include "engine/screen.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "input/Totinput.h"
#include "platform/backend.h"
#include "platform/dinput.h"
#include "platform/headless.h"
#include "platform/inputscript.h"
#include "platform/mmsystem.h"
#include "platform/win32.h"
#include "present/matchstats.h"
#include "present/myviewer.h"
#include "present/pausemenu.h"
#include "present/timebanner.h"
#include "present/viewer.h"
#include "present/write_3d_util.h"
#include "rules/driver.h"
#include "rules/match_state.h"
#include "rules/stats.h"
#include "support/testutil.h"
#include "ui2d/ui2d.h"
#include "ui2d/video_pages.h"

namespace {

// Looks at the game after every pass of the main loop.
class PassProbe : public PlatBackend {
public:
    std::function<void()> each;
    void Present(const RasterSurface&) override {}
    void PumpEvents() override {
        if (each) each();
    }
    void WindowCreated(HWND, const char*) override {}
    void WindowShown(HWND, bool) override {}
    void WindowDestroyed(HWND) override {}
    void CursorVisible(bool) override {}
    void CooperativeLevel(bool) override {}
    void DisplayMode(int, int) override {}
};

constexpr uint8_t kEscape = 0x01, kPrintScreen = 0xB7;

// The page the test starts on: the start-up's own work, then the values the
// venue choice gives a match, and the film-then-match page pushed; when the
// match returns, a few frames and the end of the program.
struct TestPage {
    static inline void (*startEnter)() = nullptr;
    static inline int32_t runs = 0, returned = 0, framesBack = 0;
    static void Enter() {
        startEnter();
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
    static void Run() {
        ++runs;
        if (!returned) {
            // The start-up's fade-in first, as a page fades before it leaves.
            Graph2DFlip();
            if (FadeState != 0) return;
            ViewerReturnScreen = &StartScreen;
            ScreenPush(&VideoMatchScreen);
            return;
        }
        if (!DDraw2D) Graph2DInit(MainWnd);
        Graph2DFlip();
        if (++framesBack >= 5) ScreenSwitch(nullptr);
    }
    static void Resume() { returned = 1; }
};

std::vector<std::string> Shots() {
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

// The time banner's ten characters as shown.
std::string Banner() {
    std::string s;
    for (int32_t i = 0; i < TIME_BANNER_CHARS; ++i) s += TimeBannerText.Text[i][0] ? TimeBannerText.Text[i][0] : ' ';
    return s;
}

TEST(ViewerEndToEnd, AComputerMatchPlaysToTheEndWithItsGoalReplayedAndReturns) {
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_EQ(std::system((BinaryDir() + "/mkdata '" + dir.path() + "' > /dev/null").c_str()), 0);
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}, {"Resolution", "0"}});
    const ScreenRecord saved = StartScreen;
    TestPage::startEnter = StartScreen.Enter;
    TestPage::runs = TestPage::returned = TestPage::framesBack = 0;
    StartScreen = {-1, TestPage::Run, TestPage::Enter, nullptr, TestPage::Resume, saved.Leave};
    PlatWindowsReset();
    PlatDebugClear();
    ScreenStackReset();
    MatchViewerReset();
    PlatInputReset();
    StrategyUnlinkGraph();
    std::string error;
    ASSERT_TRUE(PlatInputScriptParse("0 devices keyboard mouse\n", error)) << error;
    PlatHeadless().FrameLimit = 20000;
    PlatHeadless().FrameStepMs = 40;
    PlatApplyHeadless();

    // What the probe saw and did.
    struct Seen {
        int32_t pass = 0;
        int32_t statsScreens = 0, pauses = 0, goalReplays = 0, maxGoalShows = 0;
        bool kickOffShot = false, goalShot = false, secondHalfShot = false, backShot = false;
        std::string kickOffBanner, secondHalfBanner;
        uint32_t statsStates[2] = {0, 0};
        int32_t goals = 0;
    } seen;
    ScreenRecord* last = nullptr;
    // Keys and buttons go down on one pass and up on the next.
    std::vector<std::function<void()>> release;
    int32_t pointerY = 240;
    auto press = [&](uint8_t key) {
        PlatInputKey(key, true);
        release.push_back([key] { PlatInputKey(key, false); });
    };
    // The pointer to the middle of pause row k (0-8), then a click there.
    auto clickRow = [&](int32_t row) {
        const int32_t y = 100 + 36 * row;
        PlatInputMouseMove(0, y - pointerY, 0);
        pointerY = y;
        PlatInputMouseButton(0, true);
        release.push_back([] { PlatInputMouseButton(0, false); });
    };
    int32_t pauseFrames = 0;
    PassProbe probe;
    probe.each = [&] {
        ++seen.pass;
        for (auto& r : release) r();
        release.clear();
        ScreenRecord* cur = CurScreen;
        const bool entered = cur != last;
        last = cur;
        if (cur == &ScreenMatchStats && entered) {
            if (seen.statsScreens < 2) seen.statsStates[seen.statsScreens] = StatsMatchState;
            ++seen.statsScreens;
            press(kEscape);
        }
        if (cur == &GoalReplayScreen) {
            if (entered) ++seen.goalReplays;
            seen.maxGoalShows = std::max(seen.maxGoalShows, GoalReplayCount);
            if (!seen.goalShot && GoalReplayCount == 1) {
                seen.goalShot = true;
                press(kPrintScreen);
            }
        }
        if (cur == &PauseScreen) {
            if (entered) {
                ++seen.pauses;
                pauseFrames = 0;
            }
            // Once the menu may be used: resume at half time, quit at the end.
            if (++pauseFrames == 20) clickRow(MatchStateCur == MATCH_END ? 7 : 0);
        }
        if (cur == &MatchViewerScreen && DevicesAssigned && PresentationDone && !PlaySuspended) {
            if (!seen.kickOffShot && MatchPeriod == 0) {
                seen.kickOffShot = true;
                seen.kickOffBanner = Banner();
                press(kPrintScreen);
            }
            if (!seen.secondHalfShot && MatchPeriod == 1 && MatchStateCur == MATCH_NORMAL) {
                seen.secondHalfShot = true;
                seen.secondHalfBanner = Banner();
                press(kPrintScreen);
            }
            seen.goals = TeamStats[0].goals + TeamStats[1].goals;
        }
        if (cur == &StartScreen && TestPage::returned && !seen.backShot) {
            seen.backShot = true;
            press(kPrintScreen);
        }
    };
    PlatSetBackend(&probe);
    static InstanceObj inst;
    EXPECT_EQ(WinMain(&inst, nullptr, nullptr, SW_SHOWDEFAULT), 1);
    PlatSetBackend(nullptr);
    PlatHeadless() = HeadlessOptions{};
    PlatClockUseReal();
    PlatInputScriptClear();
    StartScreen = saved;
    const std::string& out = PlatDebugCapture();

    EXPECT_EQ(TestPage::returned, 1) << "the match came back to the page that started it" << out << seen.pass << " runs " << TestPage::runs;
    EXPECT_EQ(seen.statsScreens, 2);
    EXPECT_EQ(seen.statsStates[0], MATCH_END_HALF_TIME);
    EXPECT_EQ(seen.statsStates[1], MATCH_END);
    EXPECT_EQ(seen.pauses, 2);
    EXPECT_GE(seen.goals, 1) << "this run's match has a goal";
    EXPECT_GE(seen.goalReplays, 1);
    EXPECT_EQ(seen.maxGoalShows, 3) << "the goal is shown three times";
    EXPECT_NE(out.find("ReplayOnGoal Process"), std::string::npos);
    EXPECT_EQ(seen.kickOffBanner.substr(0, 3), "1H0") << seen.kickOffBanner;
    EXPECT_EQ(seen.secondHalfBanner.substr(0, 2), "2H") << seen.secondHalfBanner;
    EXPECT_EQ(Shots().size(), 4u);
    // One summary in the frame-rate log.
    const std::string log = ReadFile("qrxfps.log");
    size_t summaries = 0;
    for (size_t at = log.find("Pitch= park"); at != std::string::npos; at = log.find("Pitch= park", at + 1))
        ++summaries;
    EXPECT_EQ(summaries, 1u) << log;
}

}  // namespace
