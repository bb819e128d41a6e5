// Input binding, the pointer and the round push buttons.
#include "ui2d/ui2d_fixture.h"

#include "input/Totinput.h"
#include "input/kbread.h"
#include "platform/dinput.h"
#include "platform/inputscript.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/control_rows.h"
#include "ui2d/func_mouse.h"
#include "ui2d/push_button.h"
#include "ui2d/ui2d_internal.h"

namespace {

// Channel bindings and scripted devices are global state, so both are reset on each side of a
// test. To change devices within a test, call TotInputShutdown, then Devices, then SetDeviceInput.
class Ui2DInput : public Ui2DTest {
protected:
    void SetUp() override {
        Ui2DTest::SetUp();
        TotInputShutdown();
        PlatInputScriptClear();
        PlatInputReset();
    }
    void TearDown() override {
        TotInputShutdown();
        PlatInputReset();
        Ui2DTest::TearDown();
    }
    static void Devices(const std::string& list) {
        std::string error;
        ASSERT_TRUE(PlatInputScriptParse("0 devices " + list + "\n", error)) << error;
    }
};

TEST_F(Ui2DInput, TheMenusBindTheirChannelsAndFindThePointer) {
    Devices("keyboard mouse");
    // The answer is the pointer's channel, here 2, which the later calls take as their last
    // argument; without a mouse it is -1.
    EXPECT_EQ(SetDeviceInput(640, 480, 0), 2);
    EXPECT_EQ(MenuChannelCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TotInputCurrent[i].Mode, INPUT_MODE_MENU) << i;
    EXPECT_EQ(SetKeyboardTextMode(0), 1);
    EXPECT_EQ(TotInputCurrent[1].Mode, INPUT_MODE_TEXT);
    SetMenuInputMode(2);
    EXPECT_EQ(TotInputCurrent[1].Mode, INPUT_MODE_MENU);
    int32_t x = 33, y = 44;
    SetMousePosition(&x, &y, 2);
    // Zeroed so that 33 and 44 can only come from the channel and not from what the variables
    // still held.
    x = y = 0;
    GetMousePosition(&x, &y, 2);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);

    // No mouse: no pointer channel, and the pointer calls change nothing.
    TotInputShutdown();
    Devices("keyboard");
    EXPECT_EQ(SetDeviceInput(640, 480, 0), -1);
    // Channel 0 is put in text mode as a marker: if SetMenuInputMode(-1) touched the channels, it
    // would read INPUT_MODE_MENU afterwards.
    TotInputSetChannelMode(0, INPUT_MODE_TEXT);
    SetMenuInputMode(-1);
    EXPECT_EQ(TotInputCurrent[0].Mode, INPUT_MODE_TEXT);
    x = 7, y = 8;
    EXPECT_EQ(GetMousePosition(&x, &y, -1), 0);
    EXPECT_EQ(GetMousePosition(&x, &y, 99), 0);
    SetMousePosition(&x, &y, -1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);

    // Without a keyboard there are no channels: the program ends, saying so.
    TotInputShutdown();
    Devices("none");
    const std::string report = Report([] { SetDeviceInput(640, 480, 0); });
    EXPECT_NE(report.find("the game needs a keyboard"), std::string::npos) << report;
}

// Puts a known page on the screen and the cursor pictures on disk. The page stays loaded in page_
// as the reference for what an erase must bring back.
class Ui2DPointer : public Ui2DTest {
protected:
    void SetUp() override {
        Ui2DTest::SetUp();
        ControlRowsReset();
        Open();
        // Arrows on black (black is see-through), tip at the top left.
        auto arrow = [](uint32_t colour) {
            // Fills column x from row x down to row 19, for x below 12: (5, 6) belongs to the
            // arrow, (9, 1) does not.
            return [colour](int x, int y) { return x <= y && y < 20 && x < 12 ? colour : 0u; };
        };
        Picture("mouseup.ppm", 32, 32, arrow(0xF8F8F8));
        Picture("mousedwn.ppm", 32, 32, arrow(0xF80000));
        // Green follows x and blue follows y in steps of 8, repeating every 256 pixels; red stays
        // 0. Neither the white nor the red arrow can therefore match the page.
        Picture("page.ppm", 640, 480, [](int x, int y) { return uint32_t(x & 0xF8) << 8 | uint32_t(y & 0xF8); });
        LoadBitmap2D("page.ppm", &page_, -1);
        ReloadBitmap2D(0, 0, page_);
    }
    void TearDown() override {
        ReleaseSurface2D(&page_);
        ControlRowsReset();
        Ui2DTest::TearDown();
    }
    // The right and bottom limits are exclusive and rows follow each other, so pixel (x, y) sits
    // at (y - y0) * (x1 - x0) + x - x0.
    std::vector<uint16_t> Screen(int x0, int y0, int x1, int y1) {
        std::vector<uint16_t> v;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) v.push_back(SurfacePixel(Surf2DRender, x, y));
        return v;
    }
    SurfaceInt page_{};
};

TEST_F(Ui2DPointer, TheCursorIsDrawnOverASavedPatchAndErasedExactly) {
    const int32_t total = Surf2DTotal, listed = NSurfaces2D;
    LoadMouseCursor("mouse.ppm", 0);
    LoadMouseCursor("mouse.ppm", 0);
    // Three surfaces in all after two loads: the second call adds none. They count in Surf2DTotal
    // but not in NSurfaces2D.
    EXPECT_EQ(Surf2DTotal, total + 3);
    EXPECT_EQ(NSurfaces2D, listed);
    SurfaceInt render{Surf2DRender, 640, 480};

    // Near the corner only a 10 x 10 part is saved and drawn.
    const auto before = Screen(600, 440, 640, 480);
    DrawMouseCursor(630, 470, render);
    // Image pixel (5, 6). 0xF8 in each channel keeps 31, 62 and 31 in 5-6-5 bits, which is 0xFFDF
    // and not 0xFFFF.
    EXPECT_EQ(SurfacePixel(Surf2DRender, 635, 476), 0xFFDF);                // the arrow
    // Image pixel (9, 1), outside the arrow. The saved block starts at (600, 440) and is 40 wide:
    // row 31, column 39.
    EXPECT_EQ(SurfacePixel(Surf2DRender, 639, 471), before[31 * 40 + 39]);  // black is see-through
    EraseMouseCursor();
    EXPECT_EQ(Screen(600, 440, 640, 480), before);

    // Left of and above the screen the cut part is drawn; beyond the right
    // or bottom nothing.
    DrawMouseCursor(-3, -3, render);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 0, 0), 0xFFDF);  // the image's (3, 3)
    EraseMouseCursor();
    EXPECT_EQ(SurfacePixel(Surf2DRender, 0, 0), SurfacePixel(page_.p, 0, 0));
    const auto edge = Screen(630, 0, 640, 40);
    DrawMouseCursor(640, 5, render);
    DrawMouseCursor(100, 480, render);
    EraseMouseCursor();
    EXPECT_EQ(Screen(630, 0, 640, 40), edge);

    // Held on a control the cursor shows its "down" image.
    MenuPressActive = 1;
    MenuPressState = 1;
    DrawMouseCursor(200, 200, render);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 202, 205), 0xF800);
    EraseMouseCursor();
    // MenuPressState stays 1: clearing MenuPressActive is enough to bring back the "up" image.
    MenuPressActive = 0;
    DrawMouseCursor(200, 200, render);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 202, 205), 0xFFDF);

    // After a page change the patch is black.
    ClearMouseBackground(1);
    // The erase still writes its patch at the last drawn place, so the whole square from (200,
    // 200) to (231, 231) turns black, not just the arrow.
    EraseMouseCursor();
    EXPECT_EQ(SurfacePixel(Surf2DRender, 202, 205), 0);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 231, 231), 0);

    FreeMouseCursor();
    EXPECT_EQ(Surf2DTotal, total);
    // A fresh page makes a leftover patch visible: an erase that still wrote one would change the
    // pixel read below.
    ReloadBitmap2D(0, 0, page_);
    EraseMouseCursor();  // nothing left to put back
    EXPECT_EQ(SurfacePixel(Surf2DRender, 202, 205), SurfacePixel(page_.p, 202, 205));
    // The cursor has been freed, so the next load reads the files again and stops at the missing
    // "down" image.
    std::remove("data/bitmap_2d/mousedwn.ppm");
    const std::string report = Report([] { LoadMouseCursor("mouse.ppm", 0); });
    EXPECT_NE(report.find("lpSurfaceMouseAnim.MouseDown.p!=NULL"), std::string::npos) << report;
}

// Writes seventeen sets of four plain images, each image of a set in its own colour, so that one
// pixel tells which of them a button shows.
class Ui2DButtons : public Ui2DPointer {
protected:
    void SetUp() override {
        Ui2DPointer::SetUp();
        for (int set = 1; set <= 17; ++set) {
            Solid("but_E_" + std::to_string(set) + ".ppm", 32, 32, 0xF8F8F8);
            Solid("but_P_" + std::to_string(set) + ".ppm", 32, 32, 0xF80000);
            Solid("but_S_" + std::to_string(set) + ".ppm", 32, 32, 0x00FC00);
            Solid("but_D_" + std::to_string(set) + ".ppm", 32, 32, 0x0000F8);
        }
        for (const char* name : {"push_64.ppo", "push_64g.ppo", "push_32.ppo", "push_32g.ppo", "row_big.ppo",
                                 "row_sm.ppo", "row_st.ppo", "row_cal.ppo", "row_res.ppo"})
            Solid(name, 32, 32, 0xFFFFFF);
        LoadOpacityMaps();
    }
    // Which of the button's images the screen shows at its centre.
    std::string Shown(const PushControl& c) {
        // The comparison uses the button's own surfaces, not the colours of the files, so it holds
        // whatever the opacity maps do to them. All four surfaces must exist, which rules out a
        // button set with mode 2.
        const uint16_t v = SurfacePixel(Surf2DRender, c.rect.left + 16, c.rect.top + 16);
        if (v == SurfacePixel(c.normal.p, 16, 16)) return "normal";
        if (v == SurfacePixel(c.pressed.p, 16, 16)) return "pressed";
        if (v == SurfacePixel(c.hover.p, 16, 16)) return "hover";
        if (v == SurfacePixel(c.disabled.p, 16, 16)) return "disabled";
        return "page";
    }
};

TEST_F(Ui2DButtons, SetsLoadOnceIntoTheirSlots) {
    const int32_t total = Surf2DTotal;
    PushControlLoad(1);
    // Set n fills slots 4n - 3 to 4n: set 1 has 1 to 4, set 17 has 65 to 68. Slot 0 stays empty.
    for (int slot = 1; slot <= 4; ++slot) EXPECT_NE(PushControlSurfaces[slot].p, nullptr) << slot;
    EXPECT_EQ(PushControlSurfaces[5].p, nullptr);
    PushControlLoad(17);
    for (int slot = 65; slot <= 68; ++slot) EXPECT_NE(PushControlSurfaces[slot].p, nullptr) << slot;
    // Set 40 adds nothing and does not stop the program, and set 1 is already there, so the count
    // rises by 2 x 4 = 8 only.
    PushControlLoad(40);
    PushControlLoad(1);
    EXPECT_EQ(Surf2DTotal, total + 8);
    EXPECT_EQ(PushControlSurfaces[0].p, nullptr);
    PushControlsLoadAll();
    EXPECT_EQ(Surf2DTotal, total + 4 * 14);
    EXPECT_EQ(PushControlSurfaces[4 * 10 - 3].p, nullptr);

    std::string report = Report([] { PushControlLoad(0); });
    EXPECT_NE(report.find("push button set out of range"), std::string::npos) << report;
    std::remove("data/bitmap_2d/but_E_10.ppm");
    report = Report([] { PushControlLoad(10); });
    EXPECT_NE(report.find("PushControlSurfaces[push_control_int_load].p!=NULL"), std::string::npos) << report;
    EXPECT_NE(report.find("I can not load surface but_E_10.ppm"), std::string::npos) << report;
    std::remove("data/bitmap_2d/but_S_11.ppm");
    report = Report([] { PushControlLoad(11); });
    EXPECT_NE(report.find("I can not load blearsurface but_S_11.ppm"), std::string::npos) << report;

    PushButtonReleaseAll();
    EXPECT_EQ(Surf2DTotal, total);
}

TEST_F(Ui2DButtons, ButtonsLightPressAndBlink) {
    PushControlsLoadAll();
    PushControl button;
    ScreenRect rect{100, 100, 0, 0, 0, 0, 0, 0};
    SurfaceInt target{};
    PushControlCreate(15, 1, &button, &rect, &target, 0);  // a set no page loads: loaded now
    EXPECT_EQ(target.p, Surf2DRender);
    EXPECT_NE(PushControlSurfaces[4 * 15 - 3].p, nullptr);
    EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<int>{84, 84, 116, 116}));
    EXPECT_EQ(Shown(button), "normal");
    // With the highlight on, step goes 0, 2, 1 and then stays at 1; the move from 2 to 1 needs a
    // target. Turning it off returns to 0 and the normal image.
    PushControlBltAlt(&button, &target, 1);
    EXPECT_EQ(button.step, 2);
    EXPECT_EQ(Shown(button), "hover");
    PushControlBltAlt(&button, nullptr, 1);  // no target: stays lit
    EXPECT_EQ(button.step, 2);
    PushControlBltAlt(&button, &target, 1);
    EXPECT_EQ(button.step, 1);
    EXPECT_EQ(Shown(button), "pressed");
    PushControlBltAlt(&button, &target, 1);
    EXPECT_EQ(button.step, 1);
    PushControlBltAlt(&button, &target, 0);
    EXPECT_EQ(button.step, 0);
    EXPECT_EQ(Shown(button), "normal");

    // Disabled: its own image, no highlight, until it blinks.
    PushControl off;
    rect = ScreenRect{200, 100, 0, 0, 0, 0, 0, 0};
    PushControlSet(2, 0, &off, &rect, &target, 2, 1);
    EXPECT_EQ(Shown(off), "disabled");
    PushControlBltAlt(&off, &target, 1);
    EXPECT_EQ(Shown(off), "disabled");
    PushControlBltBlink(&off, &target);
    EXPECT_EQ(off.enabled, 1);
    EXPECT_EQ(Shown(off), "normal");
    PushControlBlt(&off, &target, 0);
    EXPECT_EQ(Shown(off), "disabled");

    // Near the left edge: from x = 0 at full width; at the right edge cut.
    PushControl edge, cut;
    rect = ScreenRect{10, 300, 0, 0, 0, 0, 0, 0};
    PushControlCreate(3, 1, &edge, &rect, &target, 0);
    // 10 - 16 would be -6, so the button moves right to 0 and keeps its 32 columns: image column
    // 31 is on screen column 31.
    EXPECT_EQ(edge.rect.left, 0);
    EXPECT_EQ(edge.rect.right, 32);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 31, 300), SurfacePixel(edge.normal.p, 31, 16));
    rect = ScreenRect{630, 470, 0, 0, 0, 0, 0, 0};
    PushControlCreate(3, 1, &cut, &rect, &target, 0);
    // The corner (630 - 16, 470 - 16) stays put while 646 and 486 are cut to 640 and 480. Screen
    // pixel (639, 479) is thus image pixel (25, 25).
    EXPECT_EQ((std::vector<int>{cut.rect.left, cut.rect.top, cut.rect.right, cut.rect.bottom}),
              (std::vector<int>{614, 454, 640, 480}));
    EXPECT_EQ(SurfacePixel(Surf2DRender, 639, 479), SurfacePixel(cut.normal.p, 25, 25));
    PushControlBltAlt(&cut, &target, 1);

    // Mode 2: not built, never drawn.
    PushControl later{};  // the page clears its records
    rect = ScreenRect{300, 300, 0, 0, 0, 0, 0, 0};
    // No surfaces are made, so the two draw calls below meet null images and have to leave them
    // alone.
    PushControlSet(4, 1, &later, &rect, &target, 0, 2);
    EXPECT_EQ(later.mode, 2);
    EXPECT_EQ(later.normal.p, nullptr);
    PushControlBltAlt(&later, &target, 1);
    PushControlBltBlink(&later, &target);

    const int32_t total = Surf2DTotal;
    // Each button owns four surfaces, 4 x 4 = 16 in all. The set images are shared and stay until
    // PushButtonReleaseAll; later holds none and needs no free.
    for (PushControl* c : {&button, &off, &edge, &cut}) PushControlFree(c);
    EXPECT_EQ(Surf2DTotal, total - 16);
    PushButtonReleaseAll();
}

}  // namespace
