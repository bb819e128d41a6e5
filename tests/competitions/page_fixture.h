// The competition pages on the default data: one data tree written by mkdata
// for the whole suite, an open 2D mode with a keyboard and a mouse, and a
// pointer the test places and presses frame by frame.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ui2d/ui2d_fixture.h"

#include "competitions/comp_end.h"
#include "competitions/comp_page.h"
#include "competitions/comp_records.h"
#include "competitions/competitions.h"
#include "competitions/fixture_sched.h"
#include "competitions/handover.h"
#include "competitions/knockout_dispatch.h"
#include "competitions/league_dispatch.h"
#include "competitions/team_select_comp.h"
#include "competitions/worldcup_dispatch.h"
#include "engine/engine.h"
#include "engine/fade.h"
#include "engine/screen.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "frontend/shared_pages.h"
#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "input/Totinput.h"
#include "input/input.h"
#include "platform/ddraw.h"
#include "platform/inputscript.h"
#include "platform/prand.h"
#include "platform/win32.h"
#include "support/catch_fatal.h"
#include "support/exit_hook.h"
#include "support/registry_fixture.h"
#include "support/testutil.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/control_rows.h"
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/menu_util.h"
#include "ui2d/push_button.h"
#include "ui2d/selectable_area.h"
#include "ui2d/trasparency.h"
#include "ui2d/ui2d.h"

class CompPageTest : public ::testing::Test {
protected:
    // Screen pixels in the rectangle whose colour passes the test.
    static int32_t Pixels(int32_t left, int32_t top, int32_t right, int32_t bottom, bool (*test)(const uint16_t*)) {
        int32_t n = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x) {
                uint16_t c[3];
                UnpackRGB(c, uint16_t(PlatPrimaryPixel(x, y)));
                n += test(c);
            }
        return n;
    }
    static void SetUpTestSuite() {
        tree_ = new TempDir;
        ASSERT_TRUE(CopyDefaultData(tree_->path()));
    }
    static void TearDownTestSuite() {
        delete tree_;
        tree_ = nullptr;
    }

    void SetUp() override {
        // Every folder the pages stand on back to its start, the layers
        // below first: the platform before the registry of the test's own,
        // the main window and the random seed below; the engine's settings
        // before the data folder below.
        InputReset();
        PlatformReset();
        EngineReset();
        Ui2dReset();
        FrontendReset();
        CompetitionsReset();
        reg_ = new TestRegistry(dir_);
        PlatSetExitHook(ThrowingExit);
        std::snprintf(DataRoot, sizeof DataRoot, "%s", tree_->path().c_str());
        LanguageIndex = 1;
        MainWnd = PlatMainWindow();
        std::string error;
        ASSERT_TRUE(PlatInputScriptParse("0 devices keyboard mouse\n", error)) << error;
        ASSERT_EQ(Graph2DInit(MainWnd), 1);
        MenuMouseChannel = SetDeviceInput(640, 480, 0);
        ASSERT_GE(MenuMouseChannel, 0);
        LoadMenuTable(0, 1000);
        TeamCountUpdate();
        PendingAction = 4;
        SavedPointerPos = PointerPos{600, 20};  // over no control
        GameSrand(77);
        saveMs_ = FrameMs;
        FrameMs = 100.0f;
    }
    void TearDown() override {
        FrameMs = saveMs_;
        CompetitionsReset();
        // The pages close their films while their surfaces live.
        FrontendReset();
        EngineReset();
        Ui2dReset();
        InputReset();
        PlatformReset();
        delete reg_;
    }
    // base under the screen: the main menu, as in the game.
    void Start(ScreenRecord* screen) {
        ScreenSetFirst(&MainMenuScreen);
        ScreenRunFrame();
        ScreenPush(screen);
        Settle();
    }
    // Frames until the fade has ended and the page has had a quiet frame.
    void Settle() {
        for (int i = 0; i < 20 && (FadeState != 0 || i < 2); ++i) ScreenRunFrame();
    }
    void Pointer(int32_t x, int32_t y, uint8_t buttons) {
        TotInputData d = TotInputCurrent[MenuMouseChannel];
        // The cursor's tip is 5 right of and 8 below the pointer.
        d.X = x - 5;
        d.Y = y - 8;
        d.Action = buttons;
        TotInputSetData(MenuMouseChannel, &d);
    }
    // A press and a release on (x, y): the control there acts on the second
    // frame.
    void Click(int32_t x, int32_t y) {
        Pointer(x, y, 1);
        ScreenRunFrame();
        Pointer(x, y, 0);
        ScreenRunFrame();
    }
    static std::string Report(const std::function<void()>& step) { return FatalReport(step); }

    inline static TempDir* tree_ = nullptr;
    TempDir dir_;
    TestRegistry* reg_ = nullptr;
    float saveMs_ = 0;
};
