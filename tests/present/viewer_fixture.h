// The match viewer on the default data as a match starts it: the park, the
// line-up and options of an exhibition, input from a script's devices and
// the driven clock; passes of the main loop.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "competitions/handover.h"
#include "engine/fade.h"
#include "engine/screen.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "input/Totinput.h"
#include "match/camera.h"
#include "match/humanctl.h"
#include "match/lineup.h"
#include "platform/dinput.h"
#include "platform/inputscript.h"
#include "platform/mmsystem.h"
#include "present/confirm3d.h"
#include "present/devsel.h"
#include "present/hud.h"
#include "present/matchstats.h"
#include "present/menu3d.h"
#include "present/myviewer.h"
#include "present/pausemenu.h"
#include "present/present.h"
#include "present/press3d.h"
#include "present/radar.h"
#include "present/savereplay.h"
#include "present/slider.h"
#include "present/soundopt3d.h"
#include "present/timebanner.h"
#include "support/gint_fixture.h"
#include "support/park_files.h"
#include "ui2d/menu_util.h"

// The engine's screens and fade at rest, and the present folder back to its
// start.
inline void ResetPresentation() {
    ScreenStackReset();
    FadeReset();
    PresentReset();
}

class ViewerFixture : public GintTest {
protected:
    static constexpr uint8_t kSpace = 0x39, kLeft = 0xCB;
    explicit ViewerFixture(const char* devices = "0 devices keyboard\n") : devices_(devices) {}
    void SetUp() override {
        GintTest::SetUp();
        // The viewer opens its own device.
        Graph3DRelease();
        MainWnd = PlatMainWindow();
        ResetPresentation();
        FrontendReset();
        LoadMenuTable(0, 1000);
        NameParkFiles();
        Footballers.Ready = 1;
        NumSettingsLoad(FileAGT);
        HumanCtlReset();
        LiveSetup.gameMode = 1;
        MatchLeftEarly = 0;
        std::string error;
        ASSERT_TRUE(PlatInputScriptParse(devices_, error)) << error;
        InputInitParams params = {nullptr, nullptr, 640, 480};
        ASSERT_GT(TotInputInit(1, &params), 0);
        PlatClockUseDriven(1000, 40);
    }
    void TearDown() override {
        // A viewer still up is left as the game leaves it.
        if (D3DDevice) MatchViewerExit();
        TotInputShutdown();
        PlatInputScriptClear();
        PlatClockUseReal();
        ResetPresentation();
        FrontendReset();
        CompReturnScreen = nullptr;
        GintTest::TearDown();
    }
    // Between two matches of one test: the presentation afresh, and the
    // players ready again as the page that starts a match leaves them.
    static void NextMatch() {
        ResetPresentation();
        Footballers.Ready = 1;
    }
    // One pass of the main loop.
    static void Pass() {
        FrameMs = float(FrameTimeDelta());
        FrameSeconds = FrameMs * 0.001f;
        TotInputUpdate();
        ScreenRunFrame();
    }
    // Passes until the match plays (devices assigned, presentation over and
    // the fade-in after it finished); the screens seen on the way. Space,
    // pressed and let go, confirms the device screen (nothing moved: the
    // computer plays both sides) and ends the presentation.
    std::vector<ScreenRecord*> UntilPlaying(int limit = 200) {
        std::vector<ScreenRecord*> seen;
        for (int i = 0; i < limit; ++i) {
            const bool asks = CurScreen == &ScreenDevSelSetup || CurScreen == &ScreenPresentation;
            // In a competition the keyboard first goes to the human side.
            PlatInputKey(kLeft, CurScreen == &ScreenDevSelSetup && DevSel.SideComputer[1] && i % 4 == 0);
            PlatInputKey(kSpace, asks && i % 4 == 2);
            Pass();
            if (seen.empty() || seen.back() != CurScreen) seen.push_back(CurScreen);
            if (CurScreen == &MatchViewerScreen && DevicesAssigned && PresentationDone && ViewerRequests.FadeInFinished)
                break;
        }
        return seen;
    }
    // n passes.
    static void Passes(int32_t n) {
        for (int32_t i = 0; i < n; ++i) Pass();
    }
    // Passes until the current screen is s (at most limit).
    static bool Until(ScreenRecord* s, int32_t limit = 60) {
        for (int32_t i = 0; i < limit && CurScreen != s; ++i) Pass();
        return CurScreen == s;
    }
    // The mouse (a script's device) moved over button b of the screen
    // showing, as the user moves it: relative steps until the pointer stands
    // there.
    static void MoveTo(int32_t b) {
        int32_t x = 0, y = 0;
        Press3d::Spot(b, &x, &y);
        for (int32_t i = 0; i < 8; ++i) {
            const TotInputData& m = TotInputCurrent[CameraHost.PointerChannel];
            if (m.X == x && m.Y == y) return;
            PlatInputMouseMove(x - m.X, y - m.Y, 0);
            Pass();
        }
        ADD_FAILURE() << "the pointer did not reach button " << b;
    }
    // Button b pressed for `held` passes, then released.
    static void Click(int32_t b, int32_t held = 1) {
        MoveTo(b);
        PlatInputMouseButton(0, true);
        Passes(held);
        PlatInputMouseButton(0, false);
        Pass();
    }
    // A pass with escape pressed.
    static void EscapePass() {
        PlatInputKey(0x01, true);
        Pass();
        PlatInputKey(0x01, false);
    }
    const char* devices_;
};
