// Matches in the game's own main loop, on the default data: a page sets the
// viewer's values as the venue choice does and starts the film and the
// match. Input comes the way a player gives it, keys and the mouse, at the
// screens that ask for it; the screenshot key takes the pictures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BallMote/BControl.h"
#include "engine/fade.h"
#include "engine/screen.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "match/match.h"
#include "matchstate/match_state.h"
#include "platform/dinput.h"
#include "platform/mmsystem.h"
#include "platform/win32.h"
#include "present/camangle.h"
#include "present/confirm3d.h"
#include "present/devsel.h"
#include "present/hud.h"
#include "present/load_time_on_screen_internal.h"
#include "present/match_game.h"
#include "present/matchstats.h"
#include "present/myviewer.h"
#include "present/myviewer_internal.h"
#include "present/pausemenu.h"
#include "present/pausemenu_internal.h"
#include "present/present.h"
#include "present/savereplay.h"
#include "present/savereplay_internal.h"
#include "present/soundopt3d.h"
#include "present/timebanner.h"
#include "present/viewer.h"
#include "rules/driver.h"
#include "rules/stats.h"
#include "support/shot.h"
#include "support/testutil.h"
#include "ui2d/ui2d.h"
#include "ui2d/video_pages.h"

namespace {

constexpr uint8_t kEscape = 0x01, kEnter = 0x1C, kPrintScreen = 0xB7;

// The page the match starts from: the values the venue choice gives a match,
// then the film-then-match page; when the match is back, a few frames of its
// own and the end of the program.
struct MatchPage {
    static inline int32_t returned = 0, framesBack = 0;
    static void Enter() { MatchVenueValues(); }
    static void Run();
    static void Resume() { returned = 1; }
};
ScreenRecord MatchPageScreen = {-1, MatchPage::Run, MatchPage::Enter, nullptr, MatchPage::Resume, nullptr};
void MatchPage::Run() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    // White once the match is back: its picture tells the page from the match.
    if (returned) FillSurface2D(SurfaceInt{Surf2DRender}, 0xFFFF);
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

// Where the eight players and the ball stand on the 640 x 480 screen under
// the current view: a player by his point 20 units above the turf (his body
// is drawn above and round it), the ball by its centre.
struct Places {
    int x[9] = {}, y[9] = {};
    bool seen[9] = {};
};
Places PlacesNow() {
    Places p;
    for (int i = 0; i < 9; ++i) {
        const float w[3] = {i < 8 ? PlayerBodies[i].Rec.X : Ball.pos[0], i < 8 ? 20.0f : Ball.pos[1],
                            i < 8 ? PlayerBodies[i].Rec.Z : Ball.pos[2]};
        float sx = 0, sy = 0;
        if (!ScreenOf(w, &sx, &sy)) continue;
        p.x[i] = int(std::lround(sx));
        p.y[i] = int(std::lround(sy));
        p.seen[i] = true;
    }
    return p;
}

// The pause menu's screens as a player opens them, each shot once it stands:
// the sound screen (and again with its first switch turned off), the
// statistics, the camera angles, the save-replay screen from the tape
// panel's record button, and the quit question, whose "yes" ends the program.
struct ScreenShots {
    int32_t sound = -1, soundOff = -1, stats = -1, camera = -1, save = -1, question = -1;
};

// On every 3D screen a model point (x, y) stands at (320 + 2x, 240 - 2y): a
// pause row k (0-8) spans y 102 + 36 k +- 7, x 168-468; the confirmation's
// "yes" stands at (240, 280), "no" at (360, 280).
class ViewerGameTest : public MatchGameTest {
protected:
    void SetUp() override {
        MatchGameTest::SetUp();
        MatchPage::returned = MatchPage::framesBack = 0;
        TestEntryAt(5, "match page", &MatchPageScreen);
    }
    static void ClickRow(ViewerGameTest* t, int32_t row) { t->Click(320, 102 + 36 * row); }
    // Whether the screen changed since the last look (kept in `last`).
    static bool Entered(ScreenRecord*& last) {
        const bool entered = CurScreen != last;
        last = CurScreen;
        return entered;
    }
    // Whether the match plays on in open play on the viewer's screen.
    static bool InOpenPlay() {
        return CurScreen == &MatchViewerScreen && DevicesAssigned && PresentationDone && !PlaySuspended &&
               MatchFlow.MatchStateCur == MATCH_NORMAL;
    }
    // Escape held for two frames, as a player presses it.
    void PressEscape() {
        PlatInputKey(kEscape, true);
        After(2, [] { PlatInputKey(kEscape, false); });
    }
    ScreenShots ShootThePauseScreens();
};

ScreenShots ViewerGameTest::ShootThePauseScreens() {
    ViewerGameTest* t = this;
    ScreenShots shots;
    int32_t pauseFrames = 0, playFrames = 0, step = 0, taken = 0;
    bool escaped = false;
    ScreenRecord* last = nullptr;
    auto shoot = [&](int32_t* at) {
        *at = taken++;
        t->Key(kPrintScreen);
    };
    const int rc = t->Run(
        [&] {
            ScreenRecord* cur = CurScreen;
            const bool entered = Entered(last);
            const bool playing = InOpenPlay();
            if (playing && !escaped && ++playFrames == 25) {
                escaped = true;
                t->PressEscape();
            }
            if (cur == &PauseScreen) {
                if (entered) pauseFrames = 0;
                static constexpr int32_t kRows[5] = {5, 3, 2, 1, 8};
                if (++pauseFrames == 40 && step < 5) ClickRow(t, kRows[step++]);
            }
            if (!entered) return;
            auto escape = [t] { t->PressEscape(); };
            if (cur == &ScreenSoundOpt3d) {
                // The first row's switch (model point (-95, 66)) turned off and on again.
                // The pointer is taken clear of the buttons for the shots.
                t->After(20, [&] { shoot(&shots.sound); });
                t->After(25, [t] { t->Click(130, 108); });
                t->After(35, [t] { t->PointTo(320, 470); });
                t->After(45, [&] { shoot(&shots.soundOff); });
                t->After(50, [t] { t->Click(130, 108); });
                t->After(65, escape);
            }
            if (cur == &ScreenMatchStats || cur == &ScreenCamAngle || cur == &ScreenSaveReplay) {
                int32_t* at = cur == &ScreenMatchStats ? &shots.stats
                              : cur == &ScreenCamAngle ? &shots.camera
                                                       : &shots.save;
                t->After(20, [&shoot, at] { shoot(at); });
                t->After(25, escape);
            }
            // The tape panel's record button (model point (104, -100)) on
            // the first visit; leave it the second time.
            if (cur == &InstantReplayScreen) {
                if (shots.save < 0) t->After(20, [t] { t->Click(528, 440); });
                else t->After(10, escape);
            }
            if (cur == &ScreenConfirm3d) {
                t->After(20, [&] { shoot(&shots.question); });
                t->After(25, [t] { t->Click(240, 280); });
            }
        },
        4000);
    EXPECT_EQ(rc, 1);
    return shots;
}

// Colours of the default data as the shots show them.
int R(uint32_t c) { return int(c >> 16 & 255); }
int G(uint32_t c) { return int(c >> 8 & 255); }
int B(uint32_t c) { return int(c & 255); }
bool BlueKit(uint32_t c) { return B(c) >= 150 && B(c) > R(c) + 100 && B(c) > G(c) + 80; }
bool RedKit(uint32_t c) { return R(c) >= 150 && R(c) > G(c) + 100 && R(c) > B(c) + 100; }
bool Near(uint32_t c, int r, int g, int b, int tolerance) {
    return std::abs(R(c) - r) <= tolerance && std::abs(G(c) - g) <= tolerance && std::abs(B(c) - b) <= tolerance;
}
bool BannerBlue(uint32_t c) { return Near(c, 24, 56, 160, 8); }
bool Glyph(uint32_t c) { return R(c) >= 240 && G(c) >= 240 && B(c) >= 240; }

// A point of the 640 x 480 picture.
struct Spot {
    int x, y;
};
// Pixels that differ between the (2 hw) x (2 hh) rectangles centred on a and b.
int SameSizeDiffer(const Shot& s, Spot a, Spot b, int hw, int hh) {
    int n = 0;
    for (int dy = -hh; dy < hh; ++dy)
        for (int dx = -hw; dx < hw; ++dx) n += s.at(a.x + dx, a.y + dy) != s.at(b.x + dx, b.y + dy) ? 1 : 0;
    return n;
}
// A 3D screen's title (white letters) stands within its blue band, which
// lies in the model rectangle given (the letters are looked for 40 pixels
// either side of it). The title is the run of letter columns around the
// band's middle, a gap of 24 columns ending it (wider than a word space): the
// match behind the screen (a white line or corner flag beside the band) is no
// letter of it.
void ExpectTitleInBand(const Shot& s, const ModelRect& band, const char* screen) {
    const int t = int(240 - 2 * band.y1), b = int(240 - 2 * band.y0);
    const int l = std::max(0, int(320 + 2 * band.x0) - 40), r = std::min(640, int(320 + 2 * band.x1) + 40);
    int bandL = 640, bandR = -1, textL = 640, textR = -1;
    std::vector<bool> letters(size_t(r), false);
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            const uint32_t c = s.at(x, y);
            if (Near(c, 40, 60, 140, 14)) bandL = std::min(bandL, x), bandR = std::max(bandR, x);
            if (Glyph(c)) letters[size_t(x)] = true;
        }
    constexpr int kGap = 24;
    const int middle = (int(320 + 2 * band.x0) + int(320 + 2 * band.x1)) / 2;
    for (int x = middle, gap = 0; x < r && gap < kGap; ++x) {
        gap = letters[size_t(x)] ? 0 : gap + 1;
        if (letters[size_t(x)]) textR = x;
    }
    for (int x = middle, gap = 0; x >= l && gap < kGap; --x) {
        gap = letters[size_t(x)] ? 0 : gap + 1;
        if (letters[size_t(x)]) textL = x;
    }
    ASSERT_GE(bandR, 0) << screen << ": no band";
    ASSERT_GE(textR, 0) << screen << ": no title";
    EXPECT_GT(textL, bandL) << screen << ": the title starts left of its band";
    EXPECT_LT(textR, bandR) << screen << ": the title ends right of its band";
    // Centred: as much band on either side (the letters' own margins and
    // an odd length's lost half unit aside).
    EXPECT_NEAR(textL - bandL, bandR - textR, 4) << screen << ": the title stands off its band's middle";
}
// The rectangle [l, r) x [t, b) kept on the screen.
int CountIn(const Shot& s, int l, int t, int r, int b, bool (*test)(uint32_t)) {
    return s.count(std::max(l, 0), std::max(t, 0), std::min(r, 640), std::min(b, 480), test);
}

// The overlays every match shot shows: the time banner's box with its
// characters (top left), both power bars' frames (top right) and the radar
// with a dot of each team (bottom left). A bar is its frame's grey and its
// fill, however far the match has filled it: green to yellow while it fills,
// red to orange once the side's special shot is charged.
void ExpectOverlays(const Shot& p, const char* what) {
    EXPECT_GT(CountIn(p, 10, 12, 226, 36, [](uint32_t c) { return Near(c, 16, 16, 32, 10); }), 1500) << what;
    EXPECT_GT(CountIn(p, 10, 12, 226, 36, Glyph), 60) << what;
    for (const int top : {16, 40})
        EXPECT_GT(
            CountIn(p, 504, top, 616, top + 16,
                    [](uint32_t c) { return Near(c, 80, 88, 104, 12) || ((G(c) > 150 || R(c) > 200) && B(c) < 80); }),
            1200)
            << what << ": the power bar at " << top;
    EXPECT_GT(CountIn(p, 20, 396, 116, 462, [](uint32_t c) { return Near(c, 40, 92, 48, 12); }), 3000) << what;
    EXPECT_GT(CountIn(p, 16, 392, 120, 464, [](uint32_t c) { return R(c) >= 200 && G(c) < 100 && B(c) < 100; }), 0)
        << what << ": a red dot on the radar";
    EXPECT_GT(CountIn(p, 16, 392, 120, 464, [](uint32_t c) { return B(c) >= 200 && R(c) < 100; }), 0)
        << what << ": a blue dot on the radar";
}

// Pixel checks of the five shots: kick-off, the goal's banner, its replay,
// the second half, the page again. Each shot comes with the players' and the
// ball's places under the views of the two passes before it.
void ExpectShots(const std::vector<std::string>& names, const std::vector<std::pair<Places, Places>>& places,
                 const float* kickOffBall) {
    Shot shot[5];
    for (int k = 0; k < 5; ++k) shot[k] = ReadShot(names[k]);
    // Kick-off: the players in view wear their team's kit (the first team's
    // outfield players blue, the second's red), both kits on the screen; the
    // ball on the centre spot's line, its dark patches where it stands.
    int kits[2] = {0, 0};
    for (int i = 0; i < 8; ++i) {
        if (i == 3 || i == 7) continue;  // the keepers, out of this view
        const auto kit = i < 4 ? BlueKit : RedKit;
        int inView = 0, best = 0;
        for (const Places* p : {&places[0].first, &places[0].second}) {
            if (!p->seen[i] || p->x[i] < 10 || p->x[i] >= 630 || p->y[i] < 40 || p->y[i] >= 470) continue;
            ++inView;
            best = std::max(best, CountIn(shot[0], p->x[i] - 14, p->y[i] - 70, p->x[i] + 15, p->y[i] + 11, kit));
        }
        if (!inView) continue;
        EXPECT_GT(best, 12) << "slot " << i << " at " << places[0].second.x[i] << "," << places[0].second.y[i];
        if (best > 12) ++kits[i < 4 ? 0 : 1];
    }
    EXPECT_GE(kits[0], 1);
    EXPECT_GE(kits[1], 1);
    EXPECT_NEAR(kickOffBall[0], 0.0f, 1.0f);
    EXPECT_NEAR(kickOffBall[1], 0.0f, 1.0f);
    const Places& b = places[0].second;
    EXPECT_TRUE(b.seen[8] && CountIn(shot[0], b.x[8] - 5, b.y[8] - 5, b.x[8] + 6, b.y[8] + 6,
                                     [](uint32_t c) { return R(c) < 60 && G(c) < 60 && B(c) < 60; }) > 0)
        << "the ball at " << b.x[8] << "," << b.y[8];
    ExpectOverlays(shot[0], "kick-off");
    // The goal's banner: its blue strip with white letters, seen in no other
    // match shot.
    EXPECT_GT(CountIn(shot[1], 0, 0, 640, 480, BannerBlue), 400);
    for (const int k : {0, 2, 3}) EXPECT_LT(CountIn(shot[k], 0, 0, 640, 480, BannerBlue), 40) << k;
    // The second half: the same overlays, and the time banner's first
    // character (the half) drawn differently from kick-off's.
    ExpectOverlays(shot[3], "second half");
    int differ = 0;
    for (int y = 12; y < 36; ++y)
        for (int x = 10; x < 24; ++x) differ += Glyph(shot[0].at(x, y)) != Glyph(shot[3].at(x, y));
    EXPECT_GT(differ, 20);
    // The page again, white all over.
    EXPECT_GT(CountIn(shot[4], 0, 0, 640, 480, Glyph), 640 * 480 * 9 / 10);
}

// The in-match screens' controls as the default data places them (a model
// point (x, y) at (320 + 2x, 240 - 2y)): each picture stands inside its
// rectangle over the plate, which shows round them.
void ExpectStatistics(const Shot& s) {
    ExpectDrawnOverPlate(s, {{"flagmatch_01", {-70, 67, -50, 77}}, {"flagmatch_02", {50, 67, 70, 77}}},
                         "the statistics");
    EXPECT_GT(ModelShare(s, {-95, -75, -75, -40}, PlateColour), 0.9) << "the statistics' plate";
}
void ExpectSoundScreen(const Shot& s) {
    std::vector<std::pair<std::string, ModelRect>> c;
    for (int r = 1; r <= 6; ++r) {
        const float y = 66 - 22.0f * float(r - 1);
        const std::string row = std::to_string(r);
        if (r <= 5) c.push_back({"PushS0_0" + row, {-100, y - 5, -90, y + 5}});
        c.push_back({"DownS0_0" + row, {15, y - 5, 25, y + 5}});
        c.push_back({"UpS0_0" + row, {75, y - 5, 85, y + 5}});
    }
    for (const auto& [name, x] : {std::pair<const char*, float>{"OkS0", -60}, {"ResetS0", 0}, {"BackS0", 60}})
        c.push_back({name, {x - 18, -77, x + 18, -67}});
    ExpectDrawnOverPlate(s, c, "the sound screen");
    EXPECT_GT(ModelShare(s, {-105, -84, -85, -80}, PlateColour), 0.9) << "the sound screen's plate";
}
// The pause menu after full time: the rows that can be chosen (continue,
// which leaves, the statistics and both quits) in white letters, the others
// (replay, camera, controls, sound, save replay) dimmed, no letter white.
void ExpectEndPause(const Shot& s) {
    constexpr bool kUsable[9] = {true, false, false, true, false, false, false, true, true};
    for (int k = 0; k < 9; ++k) {
        const int white = CountIn(s, 168, 102 + 36 * k - 7, 468, 102 + 36 * k + 8, Glyph);
        if (kUsable[k]) EXPECT_GT(white, 60) << "row " << k << " can be chosen";
        else EXPECT_EQ(white, 0) << "row " << k << " cannot";
    }
}
// The question's answers: "yes" a green tick on the left, "no" a red cross
// on the right, as the 2D question has them.
void ExpectAnswers(const Shot& s) {
    constexpr ModelRect kYes{-58, -26, -22, -14}, kNo{22, -26, 58, -14};
    const auto red = [](uint32_t c) { return R(c) >= 180 && G(c) < 120 && B(c) < 120; };
    const auto green = [](uint32_t c) { return G(c) >= 160 && R(c) < 140 && B(c) < 140; };
    ExpectDrawnOverPlate(s, {{"no", kNo}, {"yes", kYes}}, "the question");
    EXPECT_GT(ModelShare(s, kNo, red), 0.05) << "the cross on no";
    EXPECT_GT(ModelShare(s, kYes, green), 0.05) << "the tick on yes";
    EXPECT_EQ(ModelShare(s, kNo, green), 0) << "no is not yes";
    EXPECT_EQ(ModelShare(s, kYes, red), 0) << "yes is not no";
    EXPECT_GT(ModelShare(s, {-85, 20, -65, 26}, PlateColour), 0.9) << "the question's plate";
}

// The computer plays both teams to the final whistle; the halves last 1:30
// of play here, so that the test stays quick (this match scores in them, in
// 1:15 it did not; the goal's replay, shown three times, is most of the test's time), and the replay after a
// goal is kept on for the first goal only. Five shots are taken and checked pixel by pixel: kick-off, the goal's
// banner, its replay, the second half and the page again. At half time the pause menu's sound screen, the statistics
// and, at the end, the leave question are taken too.
TEST_F(ViewerGameTest, AComputerMatchPlaysToTheEndWithItsGoalReplayedAndReturns) {
    struct Seen {
        bool shortened = false, kickOffShot = false, bannerShot = false, goalShot = false, secondHalfShot = false,
             backShot = false;
        float kickOffBall[2] = {};
        int32_t statsScreens = 0, pauses = 0, goalReplays = 0, maxGoalShows = 0, goals = 0, confirms = 0;
        int32_t statsShot = -1, soundShot = -1, endShot = -1;
        // The match's five shots by what they show, whichever half the goal falls in.
        int32_t matchShot[5] = {-1, -1, -1, -1, -1};
        uint32_t statsStates[2] = {0, 0};
        std::string kickOffBanner, secondHalfBanner;
    } seen;
    ScreenRecord* last = nullptr;
    int32_t pauseFrames = 0, screenPasses = 0;
    // The places under the views of the last two passes; for each shot, those
    // of the passes before it was written (the picture on the screen when
    // the key is read was drawn in the pass before).
    Places places[2];
    std::vector<std::pair<Places, Places>> shotPlaces;
    Run(
        [&] {
            if (Shots().size() > shotPlaces.size()) shotPlaces.push_back({places[0], places[1]});
            places[0] = places[1];
            places[1] = PlacesNow();
            ScreenRecord* cur = CurScreen;
            const bool entered = Entered(last);
            if (cur == &MatchViewerScreen && MatchFlow.MatchStateCur == MATCH_KICK_OFF && !seen.shortened) {
                seen.shortened = true;
                MatchSettings.halfLength = GameClock{};
                MatchSettings.halfLength.minutes = 1;
                MatchSettings.halfLength.seconds = 30;
            }
            const bool playing = cur == &MatchViewerScreen && DevicesAssigned && PresentationDone && !PlaySuspended;
            if (playing && !seen.kickOffShot && MatchFlow.MatchPeriod == 0 &&
                MatchFlow.MatchStateCur == MATCH_KICK_OFF && FadeState == 0) {
                seen.kickOffShot = true;
                seen.kickOffBall[0] = Ball.pos[0];
                seen.kickOffBall[1] = Ball.pos[2];
                seen.kickOffBanner = Banner();
                seen.matchShot[0] = int32_t(Shots().size());
                Key(kPrintScreen);
            }
            if (playing && !seen.secondHalfShot && MatchFlow.MatchPeriod == 1 &&
                MatchFlow.MatchStateCur == MATCH_NORMAL) {
                seen.secondHalfShot = true;
                seen.secondHalfBanner = Banner();
                seen.matchShot[3] = int32_t(Shots().size());
                Key(kPrintScreen);
            }
            seen.goals = TeamStats[0].goals + TeamStats[1].goals;
            // The goal's banner over the match, before its replay.
            if (playing && !seen.bannerShot && MatchFlow.MatchStateCur == MATCH_GOAL && !HudBannerDone()) {
                seen.bannerShot = true;
                seen.matchShot[1] = int32_t(Shots().size());
                Key(kPrintScreen);
            }
            if (cur == &GoalReplayScreen) {
                if (entered) ++seen.goalReplays;
                seen.maxGoalShows = std::max(seen.maxGoalShows, GoalReplayCount);
                if (!seen.goalShot && GoalReplayCount == 1) {
                    seen.goalShot = true;
                    seen.matchShot[2] = int32_t(Shots().size());
                    Key(kPrintScreen);
                }
            }
            if (last == &MatchViewerScreen && seen.goalReplays > 0) MatchStarted.options.replayOnGoal = 0;
            // A screen's picture once its half-second fade-in is over, then on.
            screenPasses = entered ? 0 : screenPasses + 1;
            auto shoot = [&](int32_t* shot, std::function<void()> then) {
                if (*shot >= 0 || FadeState != 0 || screenPasses < 40) return;
                *shot = int32_t(Shots().size());
                Key(kPrintScreen);
                After(4, std::move(then));
            };
            if (cur == &ScreenMatchStats && entered) {
                if (seen.statsScreens < 2) seen.statsStates[seen.statsScreens] = ViewerRequests.StatsMatchState;
                ++seen.statsScreens;
                if (seen.statsScreens > 1) After(10, [this] { Key(kEscape); });
            }
            if (cur == &ScreenMatchStats && seen.statsScreens == 1) shoot(&seen.statsShot, [this] { Key(kEscape); });
            if (cur == &ScreenSoundOpt3d) shoot(&seen.soundShot, [this] { Key(kEscape); });
            if (cur == &PauseScreen) {
                if (entered) {
                    ++seen.pauses;
                    pauseFrames = 0;
                }
                // Once the menu may be used: at half time the sound screen
                // first, then resume; at the end its picture, then Enter
                // leaves.
                ++pauseFrames;
                if (MatchFlow.MatchStateCur != MATCH_END && pauseFrames == 15)
                    ClickRow(this, seen.soundShot < 0 ? 5 : 0);
                if (MatchFlow.MatchStateCur == MATCH_END) shoot(&seen.endShot, [this] { Key(kEnter); });
            }
            if (cur == &ScreenConfirm3d && entered) ++seen.confirms;
            if (cur == &MatchPageScreen && MatchPage::returned && !seen.backShot) {
                seen.backShot = true;
                seen.matchShot[4] = int32_t(Shots().size());
                Key(kPrintScreen);
            }
        },
        20000);
    const std::string& out = PlatDebugCapture();
    EXPECT_EQ(MatchPage::returned, 1) << "the match came back to the page that started it";
    EXPECT_EQ(seen.statsScreens, 2);
    EXPECT_EQ(seen.statsStates[0], MATCH_END_HALF_TIME);
    EXPECT_EQ(seen.statsStates[1], MATCH_END);
    EXPECT_EQ(seen.pauses, 3) << "half time, back from the sound screen, the end";
    EXPECT_EQ(seen.confirms, 0) << "a match that is over is left without a question";
    EXPECT_GE(seen.goals, 1) << "this run's match has a goal";
    EXPECT_EQ(seen.goalReplays, 1);
    EXPECT_EQ(seen.maxGoalShows, 3) << "the goal is shown three times";
    EXPECT_NE(out.find("ReplayOnGoal Process"), std::string::npos);
    EXPECT_EQ(seen.kickOffBanner.substr(0, 2), "1H") << seen.kickOffBanner;
    EXPECT_EQ(seen.secondHalfBanner.substr(0, 2), "2H") << seen.secondHalfBanner;
    EXPECT_EQ(FpsSummaries(), 1u) << ReadFile("qrxfps.log");
    // The in-match screens' shots, and the five of the match in their order.
    std::vector<std::string> names = Shots();
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 8u);
    ASSERT_EQ(shotPlaces.size(), 8u);
    for (const int32_t k : {seen.statsShot, seen.soundShot, seen.endShot}) ASSERT_GE(k, 0);
    ExpectStatistics(ReadShot(names[size_t(seen.statsShot)]));
    ExpectSoundScreen(ReadShot(names[size_t(seen.soundShot)]));
    ExpectEndPause(ReadShot(names[size_t(seen.endShot)]));
    std::vector<std::string> match;
    std::vector<std::pair<Places, Places>> matchPlaces;
    for (const int32_t k : seen.matchShot) {
        ASSERT_GE(k, 0);
        match.push_back(names[size_t(k)]);
        matchPlaces.push_back(shotPlaces[size_t(k)]);
    }
    ExpectShots(match, matchPlaces, seen.kickOffBall);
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
    auto clockMs = [] {
        return uint32_t(PeriodClock.MatchClock.minutes * 60000 + PeriodClock.MatchClock.seconds * 1000) +
               PeriodClock.MatchClock.milliseconds;
    };
    const int rc = Run(
        [&] {
            ScreenRecord* cur = CurScreen;
            const bool entered = Entered(last);
            const bool playing = InOpenPlay();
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
            if (cur == &ScreenConfirm3d && entered) After(15, [this] { Click(240, 280); });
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

// "No" on both of the pause menu's questions, clicked as a player clicks (the
// button held for a few passes): each answer closes the question and the
// pause menu is back with nothing chosen, though "no" stands over its sound
// row; "yes" on the second question then ends the program.
TEST_F(ViewerGameTest, NoOnEitherQuestionReturnsToThePauseMenuAndClicksNothingThere) {
    std::vector<ScreenRecord*> afterNo[2];
    int32_t questions = 0, pauseFrames = 0, playFrames = 0;
    bool escaped = false;
    ScreenRecord* last = nullptr;
    const int rc = Run(
        [&] {
            ScreenRecord* cur = CurScreen;
            const bool entered = Entered(last);
            const bool playing = InOpenPlay();
            if (playing && !escaped && ++playFrames == 25) {
                escaped = true;
                Key(kEscape);
            }
            if (questions >= 1 && questions <= 2 && entered) afterNo[questions - 1].push_back(cur);
            if (cur == &PauseScreen) {
                if (entered) pauseFrames = 0;
                // Quit Match first, then Quit Game, each once the menu stood
                // still for a while.
                if (++pauseFrames == 40 && questions < 3) ClickRow(this, questions == 0 ? 7 : 8);
            }
            if (cur == &ScreenConfirm3d && entered) {
                ++questions;
                if (questions <= 2) After(15, [this] { Click(360, 280); });  // no
                else After(15, [this] { Click(240, 280); });                 // yes
            }
        },
        3000);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(questions, 3);
    for (int k = 0; k < 2; ++k) {
        ASSERT_FALSE(afterNo[k].empty()) << k;
        EXPECT_EQ(afterNo[k].front(), &PauseScreen) << "question " << k;
        for (ScreenRecord* s : afterNo[k])
            EXPECT_TRUE(s == &PauseScreen || s == &ScreenConfirm3d) << "question " << k << ": another screen opened";
    }
}

TEST_F(ViewerGameTest, EveryButtonOfThePauseScreensShowsWhatItDoes) {
    const ScreenShots at = ShootThePauseScreens();
    const std::vector<std::string> names = Shots();
    for (const int32_t k : {at.sound, at.soundOff, at.stats, at.camera, at.save, at.question}) {
        ASSERT_GE(k, 0);
        ASSERT_LT(size_t(k), names.size());
    }
    const Shot sound = ReadShot(names[size_t(at.sound)]), soundOff = ReadShot(names[size_t(at.soundOff)]);
    const Shot stats = ReadShot(names[size_t(at.stats)]), camera = ReadShot(names[size_t(at.camera)]);
    const Shot save = ReadShot(names[size_t(at.save)]);
    ExpectAnswers(ReadShot(names[size_t(at.question)]));

    // The sound screen: a switch, the two arrows and Back, OK and Reset each
    // have a picture of their own (row 1's buttons, model points (-95, 66),
    // (20, 66), (80, 66); OK, Reset and Back at (-60, -72), (0, -72), (60, -72)).
    const std::pair<const char*, Spot> small[3] = {{"switch", {130, 108}}, {"down", {360, 108}}, {"up", {480, 108}}};
    const std::pair<const char*, Spot> wide[3] = {{"ok", {200, 384}}, {"reset", {320, 384}}, {"back", {440, 384}}};
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            EXPECT_GT(SameSizeDiffer(sound, small[i].second, small[j].second, 10, 10), 40)
                << small[i].first << " looks like " << small[j].first;
            EXPECT_GT(SameSizeDiffer(sound, wide[i].second, wide[j].second, 30, 14), 100)
                << wide[i].first << " looks like " << wide[j].first;
        }
    // A switch tells its state: green while its sound is on, struck through
    // in red and with no green once turned off.
    const auto green = [](uint32_t c) { return G(c) >= 160 && R(c) < 140 && B(c) < 160; };
    const auto red = [](uint32_t c) { return R(c) >= 180 && G(c) < 120 && B(c) < 120; };
    constexpr ModelRect kSwitch{-101, 60, -89, 72};
    EXPECT_GT(ModelShare(sound, kSwitch, green), 0.1) << "a switch that is on";
    EXPECT_EQ(ModelShare(sound, kSwitch, red), 0) << "a switch that is on";
    EXPECT_GT(ModelShare(soundOff, kSwitch, red), 0.03) << "a switch that is off";
    EXPECT_EQ(ModelShare(soundOff, kSwitch, green), 0) << "a switch that is off";

    // The save-replay screen: every slot, empty as they all are here, tells
    // itself from the others (the numbers, from model x -61 of the columns'
    // -64 and 64, 16 units wide at most), and Back from OK. A number's
    // digits stand a cell apart, each as wide as slot 1's one: the two
    // digits of slot 10 span twice the width of slot 9's one.
    std::vector<Spot> slots;
    for (int k = 0; k < 16; ++k) slots.push_back({k < 8 ? 86 : 342, 92 + 34 * (k % 8)});
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = i + 1; j < slots.size(); ++j)
            EXPECT_GT(SameSizeDiffer(save, slots[i], slots[j], 16, 10), 10) << "slot " << i + 1 << " and " << j + 1;
    const auto digit = [](uint32_t c) { return R(c) >= 200 && G(c) >= 150 && B(c) < 120; };
    const auto inkSpan = [&](int y) {
        const auto runs = save.runs(320 + 2, y - 10, 320 + 2 + 80, y + 10, digit);
        return runs.empty() ? 0 : runs.back().second - runs.front().first + 1;
    };
    EXPECT_GE(inkSpan(92), 8) << "slot 9";
    EXPECT_GE(inkSpan(92 + 34), 16 + inkSpan(92) / 2) << "slot 10's two digits";
    EXPECT_GT(SameSizeDiffer(save, {240, 384}, {400, 384}, 30, 14), 100) << "back looks like OK";

    // Accepting stands on the left in every 3D screen, as in the questions:
    // the green tick left of the red cross (the sound screen's OK (-60, -72)
    // and Back (60, -72), the save screen's (-40, -72) and (40, -72), the
    // camera angles' (-131, -62) and (-31, -62)).
    const struct {
        const Shot* shot;
        float ok[2], back[2];
        const char* screen;
    } kAnswers[] = {{&sound, {-60, -72}, {60, -72}, "the sound screen"},
                    {&save, {-40, -72}, {40, -72}, "the save-replay screen"},
                    {&camera, {-131, -62}, {-31, -62}, "the camera angles"}};
    for (const auto& a : kAnswers) {
        const ModelRect ok{a.ok[0] - 18, a.ok[1] - 6, a.ok[0] + 18, a.ok[1] + 6};
        const ModelRect back{a.back[0] - 18, a.back[1] - 6, a.back[0] + 18, a.back[1] + 6};
        EXPECT_GT(ModelShare(*a.shot, ok, green), 0.05) << a.screen << ": the tick on the left";
        EXPECT_EQ(ModelShare(*a.shot, ok, red), 0) << a.screen;
        EXPECT_GT(ModelShare(*a.shot, back, red), 0.05) << a.screen << ": the cross on the right";
        EXPECT_EQ(ModelShare(*a.shot, back, green), 0) << a.screen;
    }

    // Every title stands inside its band.
    ExpectTitleInBand(stats, {-88, 84, 88, 96}, "the statistics");
    ExpectTitleInBand(sound, {-70, 86, 70, 98}, "the sound screen");
    ExpectTitleInBand(camera, {-156, 94, -6, 106}, "the camera angles");
    ExpectTitleInBand(save, {-70, 90, 70, 102}, "the save-replay screen");
}

// The sound switched off from the pause menu (SOUND, the master's switch,
// OK, yes), two seconds played in silence, then on again the same way, and
// a control match whose sound screen is only opened and left at the same
// times: read from each session's recording where each step stood in it,
// the first is silent while its sound is off, and in the four seconds after
// it is back every 0.4 s is as loud as the control's quietest, within a
// quarter: the crowd's murmur under all of it rises and falls with the play,
// which is not the same moment in the two sessions.
struct SoundTrip {
    std::vector<double> off, back;  // levels (root mean square) of each 0.4 s
    int32_t trips = 0;
};

class ViewerSoundTest : public ViewerGameTest {
protected:
    SoundTrip PlaySoundTrip(const std::string& wavPath, bool switchOff);
};

SoundTrip ViewerSoundTest::PlaySoundTrip(const std::string& wavPath, bool switchOff) {
    ViewerSoundTest* t = this;
    ::setenv("QUENOR_SOUND_OUT", wavPath.c_str(), 1);
    // Where the recording stands now, in ms: it holds the session from its
    // first pass on, on the driven clock.
    uint32_t start = 0;
    bool started = false;
    const auto recorded = [&] { return size_t(timeGetTime() - start); };
    int32_t pauses = 0, playFrames = 0;
    size_t off = 0, on = 0, end = 0;
    SoundTrip trip;
    ScreenRecord* last = nullptr;
    const int rc = t->Run(
        [&] {
            ScreenRecord* cur = CurScreen;
            const bool entered = Entered(last);
            const bool playing = InOpenPlay();
            auto escape = [t] { t->PressEscape(); };
            if (!started) start = timeGetTime() - 40, started = true;
            if (playing) {
                ++playFrames;
                if (pauses == 0 && playFrames == 50) escape();
                if (pauses == 2 && playFrames == 60) off = recorded();
                if (pauses == 2 && playFrames == 100) escape();
                if (pauses == 4 && playFrames == 110) on = recorded();
                if (pauses == 4 && playFrames == 210) end = recorded(), PostQuitMessage(0);
            }
            // The pause menu: the sound screen, and back from it, resume.
            if (cur == &PauseScreen && entered) {
                const int32_t row = ++pauses % 2 ? 5 : 0;
                t->After(15, [t, row] { ClickRow(t, row); });
            }
            if (cur == &ScreenSoundOpt3d && entered) {
                ++trip.trips;
                if (switchOff) {
                    t->After(20, [t] { t->Click(130, 108); });  // the master's switch
                    t->After(30, [t] { t->Click(200, 384); });  // OK
                } else {
                    t->After(20, [t] { t->Click(440, 384); });  // Back
                }
            }
            if (cur == &ScreenConfirm3d && entered) t->After(20, [t] { t->Click(240, 280); });  // yes
        },
        3000);
    ::unsetenv("QUENOR_SOUND_OUT");
    EXPECT_GE(rc, 0);
    EXPECT_EQ(LiveSetup.options.sound[5].on, 1);
    EXPECT_GT(end, on);
    const std::string wav = ReadFile(wavPath);
    if (wav.size() <= 44) return trip;
    const auto word = [&](size_t at) { return uint32_t(uint8_t(wav[at])) | uint32_t(uint8_t(wav[at + 1])) << 8; };
    const uint32_t channels = word(22), rate = word(24) | word(26) << 16, bits = word(34);
    EXPECT_EQ(bits, 16u);
    const size_t stretch = size_t(rate) * 4 / 10 * channels * 2;
    EXPECT_NEAR(double(wav.size() - 44) / (rate * channels * 2), end / 1000.0, 0.1) << "the session's length";
    const auto levels = [&](size_t fromMs, size_t toMs) {
        std::vector<double> out;
        const size_t from = fromMs * rate / 1000 * channels * 2, to = toMs * rate / 1000 * channels * 2;
        for (size_t at = from; at + stretch <= to && 44 + at + stretch <= wav.size(); at += stretch) {
            double sum = 0;
            for (size_t i = at; i < at + stretch; i += 2) {
                const double x = int16_t(word(44 + i));
                sum += x * x;
            }
            out.push_back(std::sqrt(sum / double(stretch / 2)));
        }
        return out;
    };
    trip.off = levels(off, off + 800);
    trip.back = levels(on, end);
    return trip;
}

TEST_F(ViewerSoundTest, TheMatchSoundsAgainWhenItsSoundIsSwitchedBackOn) {
    const SoundTrip control = PlaySoundTrip(dir_.file("control.wav"), false);
    MatchStateReset();
    const SoundTrip switched = PlaySoundTrip(dir_.file("switched.wav"), true);
    EXPECT_EQ(control.trips, 2);
    EXPECT_EQ(switched.trips, 2);
    ASSERT_GE(control.back.size(), 9u);
    ASSERT_EQ(switched.back.size(), control.back.size());
    for (double level : switched.off) EXPECT_EQ(level, 0) << "off";
    const double quietest = *std::min_element(control.back.begin(), control.back.end());
    EXPECT_GT(quietest, 100) << "the crowd murmurs";
    for (size_t i = 0; i < switched.back.size(); ++i)
        EXPECT_GE(switched.back[i], 0.75 * quietest) << "0.4 s stretch " << i << " after the sound is back";
}

}  // namespace
