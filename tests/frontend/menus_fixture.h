// The menu pages in the game's own 2D mode over the default data, driven
// frame by frame: the test sets keys, pointer and buttons between frames
// and looks at the screen, the pages and the options in between.
#pragma once
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/fade.h"
#include "engine/screen.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/menus.h"
#include "frontend/options.h"
#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "input/Totinput.h"
#include "platform/ddraw.h"
#include "platform/dinput.h"
#include "platform/inputscript.h"
#include "platform/mmsystem.h"
#include "platform/win32.h"
#include "sound/sndsuppl.h"
#include "support/catch_fatal.h"
#include "support/exit_hook.h"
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
#include "ui2d/ui2d_fixture.h"

class MenusTest : public ::testing::Test {
protected:
    // One default data tree for every test of the program.
    static const std::string& Tree() { return DefaultDataTree(); }

    void SetUp() override {
        PlatDDrawReset();
        Graph2DReset();
        ResetToolkit();
        PlatDebugClear();
        PlatSetExitHook(ThrowingExit);
        std::snprintf(DataRoot, sizeof DataRoot, "%s", Tree().c_str());
        LanguageIndex = 1;
        PlatWindowsReset();
        WNDCLASS wc{};
        wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { return DefWindowProc(w, m, wp, lp); };
        wc.lpszClassName = "MenusTest";
        RegisterClass(&wc);
        MainWnd = CreateWindowEx(0, "MenusTest", "", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(Graph2DInit(MainWnd), 1);
        TotInputShutdown();
        std::string error;
        ASSERT_TRUE(PlatInputScriptParse("0 devices keyboard mouse\n", error)) << error;
        MenuMouseChannel = SetDeviceInput(640, 480, 0);
        SndGroupsInit();
        FrontendReset();
        ScreenStackReset();
        PlatClockUseDriven(100000, 16);
        LoadMenuTable(0, 1000);
    }
    void TearDown() override {
        FrontendReset();  // the pages close their films while their surfaces live
        ScreenStackReset();
        Graph2DReset();
        ResetToolkit();
        TotInputShutdown();
        PlatInputScriptClear();
        PlatClockUseReal();
        PlatSetExitHook(nullptr);
        PlatDDrawReset();
        DataRoot[0] = 0;
    }
    static void ResetToolkit() { Ui2DToolkitReset(); }

    // One frame of the main loop: input read, then the screen run.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            FrameMs = 16.0f;
            FrameSeconds = 0.016f;
            TotInputUpdate();
            ScreenRunFrame();
        }
    }
    // Frames until the current screen's fade is over (at most a second).
    void Settle() {
        Step();
        for (int i = 0; i < 60 && FadeState != 0; ++i) Step();
        Step();
    }
    void Key(uint8_t code) {
        PlatInputKey(code, true);
        Step();
        PlatInputKey(code, false);
        Step();
    }
    static uint8_t KeyCode(char c) {
        static const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        static const uint8_t firsts[] = {0x10, 0x1E, 0x2C};
        if (c >= '1' && c <= '9') return uint8_t(0x02 + (c - '1'));
        if (c == '0') return 0x0B;
        for (int r = 0; r < 3; ++r)
            if (const char* p = std::strchr(rows[r], std::toupper(c))) return uint8_t(firsts[r] + (p - rows[r]));
        return 0;
    }
    void Type(const std::string& text) {
        for (char c : text) Key(KeyCode(c));
    }
    // The pointer's tip onto (x, y).
    static void PointAt(int32_t x, int32_t y) {
        int32_t px = x - 5, py = y - 8;
        SetMousePosition(&px, &py, MenuMouseChannel);
    }
    void Click(int32_t x, int32_t y) {
        PointAt(x, y);
        Step(2);
        PlatInputMouseButton(0, true);
        Step(2);
        PlatInputMouseButton(0, false);
        Step();
    }

    // 16-bit screen pixels near white: text drawn in white.
    static bool Whitish(uint32_t p) { return ((p >> 11) & 31) >= 26 && ((p >> 5) & 63) >= 52 && (p & 31) >= 26; }
    static int WhiteIn(int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += Whitish(PlatPrimaryPixel(x, y));
        return n;
    }
    // The leftmost and rightmost columns with white in the band; -1 when none.
    static std::pair<int, int> WhiteSpan(int left, int top, int right, int bottom) {
        int lo = -1, hi = -1;
        for (int x = left; x < right; ++x)
            for (int y = top; y < bottom; ++y)
                if (Whitish(PlatPrimaryPixel(x, y))) {
                    if (lo < 0) lo = x;
                    hi = x;
                    break;
                }
        return {lo, hi};
    }
    // What a step ends in: the error log when it stopped the program,
    // "<none>" when it returned.
    static std::string Report(const std::function<void()>& step) { return FatalReport(step); }
    static uint32_t GroupVolume(uint32_t g) {
        uint32_t v = 0;
        SndGroupGetVolume(g, &v);
        return v;
    }

    // The start screen, then a click onto the main menu.
    void ToMainMenu() {
        ScreenSetFirst(&StartScreen);
        Settle();
        Click(320, 240);
        ASSERT_EQ(CurScreen, &MainMenuScreen);
        Settle();
    }

    TempDir dir_;
};
