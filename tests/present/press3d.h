// Presses on a 3D screen's buttons as the user makes them: the menu mouse
// channel held over the button, so that the pointer asks for a pick and the
// engine's picking finds the button's visual while the screen draws.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/conv.h"
#include "engine/fade.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "frontend/save_util.h"
#include "input/Totinput.h"
#include "platform/inputscript.h"
#include "platform/platfile.h"
#include "present/menu3d.h"
#include "present/menu3d_internal.h"
#include "sound/sndsuppl.h"
#include "support/gint_fixture.h"
#include "ui2d/menu_util.h"

struct Press3d {
    int32_t Mouse = -1;

    // A keyboard and a mouse; the mouse in menu mode, as a 3D screen takes it.
    void Open() {
        std::string error;
        ASSERT_TRUE(PlatInputScriptParse("0 devices keyboard mouse\n", error)) << error;
        InputInitParams params = {nullptr, nullptr, 640, 480};
        ASSERT_GT(TotInputInit(1, &params), 0);
        Mouse = PointerChannelAcquire(0);
        ASSERT_LT(Mouse, TotInputChannelCount());
    }
    void Close() {
        if (Mouse < 0) return;
        TotInputShutdown();
        PlatInputScriptClear();
        Mouse = -1;
    }

    // The pixel under the middle of the active button b, from where its
    // frame was last drawn: the pointer's own mapping turned round (both
    // axes scaled by the screen's width).
    static void Spot(int32_t b, int32_t* x, int32_t* y) {
        const Visual* v = b >= 0 && b < Menu3dButtonCount ? Menu3dButtonVisuals[b] : nullptr;
        ASSERT_NE(v, nullptr) << b;
        ASSERT_NE(v->Frame, nullptr) << b;
        const float w = float(ScreenWidth > 0 ? ScreenWidth : 640), h = float(ScreenHeight > 0 ? ScreenHeight : 480);
        const float bx = (v->Box.min.x + v->Box.max.x) * 0.5f, by = (v->Box.min.y + v->Box.max.y) * 0.5f;
        const auto& m = v->Frame->World;
        const float sx = bx * m[0][0] + by * m[1][0] + m[3][0], sy = bx * m[0][1] + by * m[1][1] + m[3][1];
        *x = int32_t((sx + 1.0f) * w * 0.5f);
        *y = int32_t((h - sy * w) * 0.5f);
    }

    // The mouse's first button held over button b (-1: released where it is).
    void Hold(int32_t b) {
        TotInputData d = TotInputCurrent[Mouse];
        if (b >= 0) {
            Spot(b, &d.X, &d.Y);
            d.Action = 1;
        } else {
            d.Action = 0;
        }
        TotInputSetData(Mouse, &d);
    }
    // Frames of the current screen with button b held (-1 released).
    void Frames(int32_t b, int32_t n = 1) {
        for (int32_t i = 0; i < n; ++i) {
            Hold(b);
            ScreenRunFrame();
        }
    }
    // Pressed for one frame, released for the next.
    void Click(int32_t b) {
        Frames(b);
        Frames(-1);
    }
};

// A 3D screen's test on the default data: menu texts, the scene started, the
// sound groups, and a mouse to press with.
class Screen3dTest : public GintTest {
protected:
    void SetUp() override {
        GintTest::SetUp();
        ResetScreens();
        LoadMenuTable(0, 1000);
        SceneStart();
        SndGroupsInit();
        press_.Open();
    }
    void TearDown() override {
        ResetScreens();
        press_.Close();
        GintTest::TearDown();
    }
    static void ResetScreens() {
        ScreenStackReset();
        Menu3dReset();
        FadeReset();
    }
    Press3d press_;
};

// The host path of a replay slot's file.
inline std::string ReplaySlotPath(int32_t slot) {
    char path[600];
    EXPECT_TRUE(SaveFilePath(SAVE_KIND_REPLAY, slot, path, sizeof path));
    return PlatHostPath(path);
}
// A replay slot's file holds a replay (magic 900 at 848) under this name.
inline void ExpectReplaySlot(int32_t slot, const char* name) {
    std::ifstream in(ReplaySlotPath(slot), std::ios::binary);
    const std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(f.size(), 852u) << slot;
    int32_t magic = 0;
    std::memcpy(&magic, f.data() + 848, 4);
    EXPECT_EQ(magic, 900) << slot;
    EXPECT_STREQ(f.c_str(), name) << slot;
}
