// Matches in the game's own main loop, on the default data: a page sets the
// viewer's values as the venue choice does and starts the film and the
// match. Input comes the way a player gives it, keys and the mouse, at the
// screens that ask for it; the screenshot key takes the pictures.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fade.h"
#include "engine/numsettings.h"
#include "engine/registry_fixture.h"
#include "engine/screen.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "platform/backend.h"
#include "platform/dinput.h"
#include "platform/win32.h"
#include "present/confirm3d.h"
#include "present/devsel.h"
#include "present/matchstats.h"
#include "present/myviewer.h"
#include "present/pausemenu.h"
#include "present/present.h"
#include "present/timebanner.h"
#include "present/viewer.h"
#include "rules/driver.h"
#include "rules/match_state.h"
#include "rules/stats.h"
#include "support/test_entry.h"
#include "support/pass_probe.h"
#include "support/testutil.h"
#include "ui2d/ui2d.h"
#include "ui2d/video_pages.h"

namespace {

constexpr uint8_t kEscape = 0x01, kPrintScreen = 0xB7, kSpace = 0x39;

// The page the match starts from: the values the venue choice gives a match,
// then the film-then-match page; when the match is back, a few frames of its
// own and the end of the program.
struct MatchPage {
    static inline int32_t returned = 0, framesBack = 0;
    static void Enter() {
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
    static void Run();
    static void Resume() { returned = 1; }
};
ScreenRecord MatchPageScreen = {-1, MatchPage::Run, MatchPage::Enter, nullptr, MatchPage::Resume, nullptr};
void MatchPage::Run() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    Graph2DFlip();
    if (!returned) {
        // A page leaves once its fade is over.
        if (FadeState != 0) return;
        ViewerReturnScreen = &MatchPageScreen;
        ScreenPush(&VideoMatchScreen);
        return;
    }
    if (++framesBack >= 5) ScreenSwitch(nullptr);
}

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

// One summary per viewer left.
size_t FpsSummaries() {
    const std::string log = ReadFile("qrxfps.log");
    size_t n = 0;
    for (size_t at = log.find("Pitch= park"); at != std::string::npos; at = log.find("Pitch= park", at + 1)) ++n;
    return n;
}

// The game on the default data with a probe on every pass: a key or the
// mouse button goes down on one pass and up a few passes later; the pointer
// is moved to a point of the 640 x 480 screen through the top left corner.
// On every 3D screen a model point (x, y) stands at (320 + 2x, 240 - 2y): a
// pause row k (0-8) spans y 102 + 36 k +- 7, x 168-468; the confirmation's
// "yes" stands at (360, 280).
class ViewerGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(std::system((BinaryDir() + "/mkdata '" + dir_.path() + "' > /dev/null").c_str()), 0);
        TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir_.path()}, {"Resolution", "0"}});
        MatchPage::returned = MatchPage::framesBack = 0;
        MatchViewerReset();
        PlatDebugClear();
        TestEntryClear();
        TestEntryAt(5, "match page", &MatchPageScreen);
    }
    void TearDown() override {
        TestEntryClear();
        PlatSetBackend(nullptr);
    }
    // Runs the game; each is called after every pass.
    int Run(const std::function<void()>& each, int32_t frames) {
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
            // Space, pressed and let go, confirms the device screen (nothing
            // moved: the computer plays both sides) and ends the presentation.
            const bool asks = CurScreen == &ScreenDevSelSetup || CurScreen == &ScreenPresentation;
            PlatInputKey(kSpace, asks && ++asked_ % 4 == 2);
            each();
        };
        PlatSetBackend(&probe_);
        TestGameRun run;
        run.script = "0 devices keyboard mouse\n";
        run.frames = frames;
        run.stepMs = 40;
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
    static void ClickRow(ViewerGameTest* t, int32_t row) { t->Click(320, 102 + 36 * row); }

    TempDir dir_;
    TestRegistry reg_{dir_};
    PassProbe probe_;
    std::vector<std::pair<int, std::function<void()>>> timed_;
    int asked_ = 0;
};

// The computer plays both teams to the final whistle; the halves last 20
// seconds of play here, so that the test stays quick, and the replay after a
// goal is kept on for the first goal only.
TEST_F(ViewerGameTest, AComputerMatchPlaysToTheEndWithItsGoalReplayedAndReturns) {
    struct Seen {
        bool shortened = false, kickOffShot = false, goalShot = false, secondHalfShot = false, backShot = false;
        int32_t statsScreens = 0, pauses = 0, goalReplays = 0, maxGoalShows = 0, goals = 0, confirms = 0;
        uint32_t statsStates[2] = {0, 0};
        std::string kickOffBanner, secondHalfBanner;
    } seen;
    ScreenRecord* last = nullptr;
    int32_t pauseFrames = 0;
    Run(
        [&] {
            ScreenRecord* cur = CurScreen;
            const bool entered = cur != last;
            last = cur;
            if (cur == &MatchViewerScreen && MatchStateCur == MATCH_KICK_OFF && !seen.shortened) {
                seen.shortened = true;
                MatchSettings.halfLength = GameClock{};
                MatchSettings.halfLength.seconds = 20;
            }
            const bool playing = cur == &MatchViewerScreen && DevicesAssigned && PresentationDone && !PlaySuspended;
            if (playing && !seen.kickOffShot && MatchPeriod == 0 && MatchStateCur == MATCH_KICK_OFF) {
                seen.kickOffShot = true;
                seen.kickOffBanner = Banner();
                Key(kPrintScreen);
            }
            if (playing && !seen.secondHalfShot && MatchPeriod == 1 && MatchStateCur == MATCH_NORMAL) {
                seen.secondHalfShot = true;
                seen.secondHalfBanner = Banner();
                Key(kPrintScreen);
            }
            seen.goals = TeamStats[0].goals + TeamStats[1].goals;
            if (cur == &GoalReplayScreen) {
                if (entered) ++seen.goalReplays;
                seen.maxGoalShows = std::max(seen.maxGoalShows, GoalReplayCount);
                if (!seen.goalShot && GoalReplayCount == 1) {
                    seen.goalShot = true;
                    Key(kPrintScreen);
                }
            }
            if (last == &MatchViewerScreen && seen.goalReplays > 0) GameOptions.replayOnGoal = 0;
            if (cur == &ScreenMatchStats && entered) {
                if (seen.statsScreens < 2) seen.statsStates[seen.statsScreens] = StatsMatchState;
                ++seen.statsScreens;
                After(10, [this] { Key(kEscape); });
            }
            if (cur == &PauseScreen) {
                if (entered) {
                    ++seen.pauses;
                    pauseFrames = 0;
                }
                // Once the menu may be used: resume at half time, leave at the end.
                if (++pauseFrames == 15) ClickRow(this, MatchStateCur == MATCH_END ? 7 : 0);
            }
            if (cur == &ScreenConfirm3d && entered) {
                ++seen.confirms;
                After(15, [this] { Click(360, 280); });
            }
            if (cur == &MatchPageScreen && MatchPage::returned && !seen.backShot) {
                seen.backShot = true;
                Key(kPrintScreen);
            }
        },
        20000);
    const std::string& out = PlatDebugCapture();
    EXPECT_EQ(MatchPage::returned, 1) << "the match came back to the page that started it";
    EXPECT_EQ(seen.statsScreens, 2);
    EXPECT_EQ(seen.statsStates[0], MATCH_END_HALF_TIME);
    EXPECT_EQ(seen.statsStates[1], MATCH_END);
    EXPECT_EQ(seen.pauses, 2);
    EXPECT_EQ(seen.confirms, 1);
    EXPECT_GE(seen.goals, 1) << "this run's match has a goal";
    EXPECT_EQ(seen.goalReplays, 1);
    EXPECT_EQ(seen.maxGoalShows, 3) << "the goal is shown three times";
    EXPECT_NE(out.find("ReplayOnGoal Process"), std::string::npos);
    EXPECT_EQ(seen.kickOffBanner.substr(0, 2), "1H") << seen.kickOffBanner;
    EXPECT_EQ(seen.secondHalfBanner.substr(0, 2), "2H") << seen.secondHalfBanner;
    EXPECT_EQ(Shots().size(), 4u);
    EXPECT_EQ(FpsSummaries(), 1u) << ReadFile("qrxfps.log");
}

// Escape in play opens the pause menu over the still match: its nine rows
// captioned, a row lit while the pointer holds it (the second row, the
// instant replay, which escape leaves again), and the first row resumes the
// match, whose clock then moves on. The quit row ends the program once the
// question is answered yes.
TEST_F(ViewerGameTest, EscapeOpensThePauseMenuOverTheStillMatchAndItsFirstRowResumes) {
    struct Seen {
        bool escaped = false, litShot = false, resumed = false, quitAsked = false;
        int32_t litRow = -1, captions = 0, replays = 0, resumedPasses = 0, shots = 0;
        uint32_t clockAtPause = 0, clockAtShot[2] = {0, 0};
        std::string bannerAtShot[2];
    } seen;
    ScreenRecord* last = nullptr;
    int32_t pauseFrames = 0, playFrames = 0;
    auto clockMs = [] { return uint32_t(MatchClock.minutes * 60000 + MatchClock.seconds * 1000) + MatchClock.milliseconds; };
    const int rc = Run(
        [&] {
            ScreenRecord* cur = CurScreen;
            const bool entered = cur != last;
            last = cur;
            const bool playing = cur == &MatchViewerScreen && DevicesAssigned && PresentationDone && !PlaySuspended &&
                                 MatchStateCur == MATCH_NORMAL;
            if (playing && !seen.escaped && ++playFrames == 25) {
                seen.escaped = true;
                Key(kEscape);
            }
            if (cur == &PauseScreen) {
                if (entered) {
                    pauseFrames = 0;
                    seen.clockAtPause = clockMs();
                }
                ++pauseFrames;
                if (!seen.litShot && pauseFrames == 10) Click(320, 102 + 36, 4);
                if (!seen.litShot && PauseMenuStates[1].On) {
                    seen.litShot = true;
                    seen.litRow = 1;
                    for (int32_t b = 0; b <= PAUSE_MENU_ITEMS; ++b) seen.captions += PauseMenuText.Text[b][0] != 0;
                    EXPECT_EQ(clockMs(), seen.clockAtPause) << "the match stands still";
                    Key(kPrintScreen);
                }
                if (seen.replays > 0 && !seen.resumed && pauseFrames == 15) ClickRow(this, 0);
                if (seen.resumed && !seen.quitAsked && pauseFrames == 15) {
                    seen.quitAsked = true;
                    ClickRow(this, 8);
                }
            }
            if (cur == &InstantReplayScreen && entered) {
                ++seen.replays;
                After(20, [this] { Key(kEscape); });
            }
            if (seen.replays > 0 && cur == &MatchViewerScreen && !PlaySuspended && !seen.quitAsked) {
                seen.resumed = true;
                ++seen.resumedPasses;
                // Two pictures a second apart, then the pause menu again to quit.
                for (int k = 0; k < 2; ++k)
                    if (seen.resumedPasses == 10 + 25 * k) {
                        seen.clockAtShot[k] = clockMs();
                        seen.bannerAtShot[k] = Banner();
                        Key(kPrintScreen);
                    }
                if (seen.resumedPasses == 50) Key(kEscape);
            }
            if (cur == &ScreenConfirm3d && entered) After(15, [this] { Click(360, 280); });
        },
        3000);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(seen.litShot);
    EXPECT_EQ(seen.captions, 10) << "the title and nine rows";
    EXPECT_EQ(seen.replays, 1);
    EXPECT_TRUE(seen.resumed);
    EXPECT_GT(seen.clockAtShot[1], seen.clockAtShot[0]);
    EXPECT_NE(seen.bannerAtShot[0].substr(8, 2), seen.bannerAtShot[1].substr(8, 2))
        << seen.bannerAtShot[0] << " " << seen.bannerAtShot[1];
    EXPECT_TRUE(seen.quitAsked);
    EXPECT_EQ(Shots().size(), 3u);
    EXPECT_NE(PlatDebugCapture().find("test entry: match page at frame 5"), std::string::npos);
}

}  // namespace
