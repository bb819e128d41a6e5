// A 2D page run by the game's main loop, and the game's first screen: both
// fade their picture in with the cross.
#include <dirent.h>

#include <algorithm>
#include <sstream>

#include "game/gamemain.h"
#include "ui2d/ui2d_fixture.h"

#include "engine/screen.h"
#include "engine/timer.h"
#include "input/Totinput.h"
#include "input/local_input.h"
#include "platform/headless.h"
#include "platform/inputscript.h"
#include "platform/mmsystem.h"
#include "support/registry_fixture.h"
#include "support/shot.h"
#include "support/surface_pixel.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/control_rows.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/push_button.h"
#include "ui2d/push_hot.h"
#include "ui2d/ui2d_internal.h"
#include "ui2d/write_string2.h"

namespace {

// The test page: loads its picture, starts the cross fade and notes what the
// screen shows at two frames.
SurfaceInt gPagePicture{};
int gPageFrames = 0;
std::vector<std::string> gShown;

// '#' where the screen shows a picture pixel, '.' where it is black, on a
// grid symmetric about the screen's centre that no tenth of a fade's edges
// falls on.
std::string ScreenCoverage() {
    std::string s;
    for (int y : {30, 110, 190, 289, 369, 449}) {
        for (int x : {30, 110, 190, 270, 369, 449, 529, 609}) s += PlatPrimaryPixel(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

void PageEnter() {
    gPageFrames = 0;
    LoadBitmap2D("page.ppm", &gPagePicture, -1);
    Fade2DStart(&gPagePicture, 0);
    FadeInStart(500.0f);
}
void PageRun() {
    Graph2DFlip();
    ++gPageFrames;
    if (gPageFrames == 6 || gPageFrames == 38) gShown.push_back(ScreenCoverage());
}
ScreenRecord TestPage = {-1, PageRun, PageEnter, nullptr, nullptr, nullptr};

LRESULT PageProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

// A centred cross on the 8 x 6 grid: the middle rows and columns shown,
// the corners black, symmetric about both axes.
bool IsCross(const std::string& s) {
    std::vector<std::string> rows;
    std::istringstream in(s);
    for (std::string r; std::getline(in, r);) rows.push_back(r);
    if (rows.size() != 6) return false;
    for (size_t y = 0; y < 6; ++y) {
        if (rows[y] != std::string(rows[y].rbegin(), rows[y].rend()) || rows[y] != rows[5 - y]) return false;
        if (rows[y][3] != '#') return false;
    }
    return rows[2] == "########" && rows[0][0] == '.';
}
const char* const kWhole =
    "########\n"
    "########\n"
    "########\n"
    "########\n"
    "########\n"
    "########\n";

TEST_F(Ui2DTest, ATestPageRunByTheMainLoopFadesItsPictureIn) {
    TestRegistry reg(dir_);
    Solid("page.ppm", 640, 480, 0x3060C0);
    PlatWindowsReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = "Ui2DPage";
    RegisterClass(&wc);
    MainWnd = CreateWindowEx(0, "Ui2DPage", "", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    Open();
    gShown.clear();
    ScreenStackReset();
    ScreenSetFirst(&TestPage);
    PlatHeadless().FrameLimit = 40;
    PlatHeadless().FrameStepMs = 16;
    PlatApplyHeadless();
    EXPECT_EQ(MainLoop(), 1);
    PlatHeadless() = HeadlessOptions{};
    PlatClockUseReal();
    ScreenStackReset();
    ASSERT_EQ(gShown.size(), 2u);
    EXPECT_TRUE(IsCross(gShown[0])) << gShown[0];
    EXPECT_EQ(gShown[1], kWhole);
    EXPECT_EQ(gPagePicture.p, nullptr);  // the shut-down closed the 2D mode
}

TEST(Ui2DGame, TheFirstScreenFadesTheLogoIn) {
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(CopyDefaultData(dir.path()));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}});
    WriteFile("shot.txt",
              "0 devices keyboard mouse\n"
              "6 key down SYSRQ\n"
              "7 key up SYSRQ\n"
              "38 key down SYSRQ\n"
              "39 key up SYSRQ\n");
    const std::string cmd = BinaryDir() + "/quenor --frames 40 --step 16 --script shot.txt > out.txt 2>&1";
    ASSERT_EQ(RunBounded(cmd.c_str()), 0) << ReadFile("out.txt");
    const std::vector<uint32_t> cross = ReadShot("sshot00.ppm").px, whole = ReadShot("sshot01.ppm").px;
    auto at = [](const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * 640 + size_t(x)]; };
    // A centred cross with black corners, then the whole logo (which has no
    // black pixel).
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}}) {
        EXPECT_EQ(at(cross, x, y), 0u) << x << "," << y;
        EXPECT_NE(at(whole, x, y), 0u) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{320, 0}, {320, 479}, {0, 240}, {639, 240}, {320, 240}})
        EXPECT_EQ(at(cross, x, y), at(whole, x, y)) << x << "," << y;
    EXPECT_EQ(std::count(whole.begin(), whole.end(), 0u), 0);
}

// The menu page of the default data: the title in the size-15 set in its
// box, hot buttons captioned in the size-10 set, the first one drawn lit
// once the fade is over.
SurfaceInt gMenuBack{};
PushHot gMenuHot[5];
int gMenuFrames = 0;
std::vector<uint16_t> gMenuScreen;

void MenuPageEnter() {
    gMenuFrames = 0;
    LoadMenuTable(0, 1000);
    LoadBitmap2D("logoquenor.ppm", &gMenuBack, -1);
    Fade2DStart(&gMenuBack, 0);
    ReadPixelFormat(&gMenuBack);
    LoadOpacityMaps();
    LoadBlearSurfaces();
    LoadFonts();
    char text[50];
    MenuText(87, 1000, text);
    BlendTint white{255, 255, 255, 85};
    WriteString2(text, &FontSet15, &gMenuBack, ScreenRect{388, 38, 0, 0, 214, 18, 563, 58}, &white);
    const int items[5] = {1, 3, 4, 5, 18};
    for (int i = 0; i < 5; ++i) {
        ScreenRect r{388, 149 + 64 * i, 0, 0, 0, 0, 0, 0};
        PushHotCreate(0, 1, &gMenuHot[i], &r, &gMenuBack);
        MenuText(items[i], 1000, text);
        WriteString2(text, &FontSet10, &gMenuBack, r, &white);
    }
    FadeInStart(500.0f);
}
void MenuPageRun() {
    if (++gMenuFrames == 45) {
        // Lit, then its caption again, as the control rows do.
        PushHotDraw(&gMenuHot[0], nullptr, 1, 0);
        char text[50];
        MenuText(1, 1000, text);
        SurfaceInt render{Surf2DRender, 640, 480};
        BlendTint white{255, 255, 255, 85};
        WriteString2(text, &FontSet10, &render, ScreenRect{388, 149, 0, 0, 0, 0, 0, 0}, &white);
    }
    Graph2DFlip();
    if (gMenuFrames == 45) {
        gMenuScreen.clear();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) gMenuScreen.push_back(uint16_t(PlatPrimaryPixel(x, y)));
    }
}
ScreenRecord MenuPage = {-1, MenuPageRun, MenuPageEnter, nullptr, nullptr, nullptr};

TEST_F(Ui2DTest, AMenuPageShowsItsTitleAndALitButton) {
    TestRegistry reg(dir_);
    ASSERT_TRUE(CopyDefaultData(dir_.path()));
    PlatWindowsReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = "Ui2DMenuPage";
    RegisterClass(&wc);
    MainWnd = CreateWindowEx(0, "Ui2DMenuPage", "", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    Open();
    // The plain picture, to tell what the page drew over it.
    SurfaceInt plain{};
    LoadBitmap2D("logoquenor.ppm", &plain, -1);
    std::vector<uint16_t> logo;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) logo.push_back(SurfacePixel(plain.p, x, y));
    ReleaseSurface2D(&plain);

    ScreenStackReset();
    ScreenSetFirst(&MenuPage);
    PlatHeadless().FrameLimit = 50;
    PlatHeadless().FrameStepMs = 16;
    PlatApplyHeadless();
    EXPECT_EQ(MainLoop(), 1);
    PlatHeadless() = HeadlessOptions{};
    PlatClockUseReal();
    ScreenStackReset();
    ASSERT_EQ(gMenuScreen.size(), logo.size());

    // Where the screen differs from the picture: the title inside its box,
    // and the buttons' bars (as big as the data's highlight) with their
    // captions.
    const PushHot& lit = gMenuHot[0];
    const PushHot& unlit = gMenuHot[1];
    ASSERT_GT(lit.right - lit.left, 4);
    ASSERT_GT(lit.bottom - lit.top, 4);
    const int inner = (lit.right - lit.left - 4) * (lit.bottom - lit.top - 4);
    int title = 0, outside = 0, litBar = 0, unlitBar = 0;
    auto within = [](const PushHot& h, int x, int y, int margin) {
        return x >= h.left + margin && x < h.right - margin && y >= h.top + margin && y < h.bottom - margin;
    };
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const size_t i = size_t(y) * 640 + size_t(x);
            const bool changed = gMenuScreen[i] != logo[i];
            const bool inBox = x >= 214 && x < 563 && y >= 18 && y < 58;
            const bool inBars = x >= lit.left && x < lit.right && y >= lit.top && y < gMenuHot[4].bottom;
            if (inBox) title += changed;
            else if (!inBars) outside += changed;
            if (within(lit, x, y, 2)) litBar += changed;
            if (within(unlit, x, y, 2)) unlitBar += changed;
        }
    EXPECT_GT(title, 100);
    EXPECT_EQ(outside, 0);
    // The lit bar covers its whole row; an unlit row shows only its caption.
    EXPECT_GT(litBar, inner / 2);
    EXPECT_GT(unlitBar, 50);
    EXPECT_LT(unlitBar, inner / 2);
    EXPECT_EQ(gMenuBack.p, nullptr);  // the shut-down closed the 2D mode
    EXPECT_EQ(FontSet15.loaded, 0);
}

// A page on the menus' skeleton: toolbar buttons, hot buttons, the pointer,
// and a text box typed into from the keyboard channel in text mode.
SurfaceInt gSkBack{};
ControlRow gSkRows[10];
PushControl gSkButtons[5];
PushHot gSkHot[5];
TextBox gSkBoxes[10];
int32_t gSkSounds[3][2] = {{1, 4}, {1, 3}, {1, 1}};
MenuPointer gSkPointer{};
int32_t gSkKeyboard = -1;
std::string gSkTyped;
std::vector<int32_t> gSkCodes;
int gSkFrames = 0;
std::vector<std::vector<uint16_t>> gSkShots;
// What the shots should show, read while the page's images exist: the
// hover, pressed and cursor-down pixels.
std::vector<uint16_t> gSkExpected;

void SkeletonEnter() {
    std::memset(gSkRows, 0, sizeof gSkRows);
    std::memset(gSkBoxes, 0, sizeof gSkBoxes);
    SetMenuInputMode(MenuMouseChannel);
    LoadMouseCursor("mouse.ppm", 0);
    LoadBitmap2D("logoquenor.ppm", &gSkBack, -1);
    Fade2DStart(&gSkBack, 0);
    ReadPixelFormat(&gSkBack);
    LoadOpacityMaps();
    LoadBlearSurfaces();
    PushControlsLoadAll();
    LoadFonts();
    const struct {
        int code, set, enabled, cx, cy;
    } toolbar[] = {{1000, 1, 0, 67, 118},
                   {1001, 2, 1, 67, 182},
                   {1002, 3, 0, 67, 246},
                   {1003, 4, 0, 67, 310},
                   {1004, 5, 1, 67, 375}};
    for (int i = 0; i < 5; ++i) {
        ScreenRect r{toolbar[i].cx, toolbar[i].cy, 0, 0, 0, 0, 0, 0};
        PushControlSet(toolbar[i].set, toolbar[i].enabled, &gSkButtons[i], &r, &gSkBack, 0, 0);
        gSkRows[i] = ControlRow{&gSkButtons[i], gSkSounds, 0, toolbar[i].code, r, {}};
    }
    const int items[5] = {1, 3, 4, 5, 18};
    const BlendTint white{255, 255, 255, 85};
    for (int i = 0; i < 5; ++i) {
        ScreenRect r{388, 149 + 64 * i, 0, 0, 0, 0, 0, 0};
        PushHotCreate(0, 1, &gSkHot[i], &r, &gSkBack);
        TextBox& box = gSkBoxes[5 + i];
        MenuText(items[i], 1000, box.text);
        box.font = &FontSet10;
        box.rect = r;
        box.colour = white;
        WriteString2(box.text, &FontSet10, &gSkBack, r, &white);
        gSkRows[5 + i] = ControlRow{&gSkHot[i], gSkSounds, 6, 1050 + i, r, {}};
    }
    MenuResetHover();
    MenuPressState = 0;
    HoverTimerStart();
    int32_t x = 192, y = 190;
    SetMousePosition(&x, &y, MenuMouseChannel);
    gSkKeyboard = SetKeyboardTextMode(0);
    FadeInStart(500.0f);
}
void SkeletonRun() {
    ++gSkFrames;
    SurfaceInt render{Surf2DRender, 640, 480};
    if (FadeState == 0) {
        EraseMouseCursor();
        const uint8_t buttons = GetMousePosition(&gSkPointer.x, &gSkPointer.y, MenuMouseChannel);
        const HitRecord hit = MenuHitTest(&gSkPointer, gSkRows, 10);
        MenuTrackHover(&gSkPointer, gSkRows, 10, gSkBoxes, &render);
        const int32_t code = MenuClickState(gSkRows, hit, buttons, render, gSkBoxes);
        if (code) {
            gSkCodes.push_back(code);
            WriteTextBox(&gSkBoxes[0], 388, 100, 1, std::to_string(code).c_str(), nullptr, &render);
        }
        const uint8_t typed = gSkKeyboard >= 0 ? TotInputCurrent[gSkKeyboard].Char : 0;
        if (typed) {
            gSkTyped += char(typed);
            WriteTextBox(&gSkBoxes[1], 388, 450, 1, gSkTyped.c_str(), nullptr, &render);
            LocalInputLatchChannel(gSkKeyboard, 1);
        }
        DrawMouseCursor(gSkPointer.x, gSkPointer.y, render);
    }
    Graph2DFlip();
    if (gSkFrames == 40 || gSkFrames == 46) {
        const PushControl& b = gSkButtons[1];
        gSkExpected.push_back(
            SurfacePixel(gSkFrames == 40 ? b.hover.p : b.pressed.p, 45 - b.rect.left, 182 - b.rect.top));
        gSkExpected.push_back(SurfacePixel(lpSurfaceMouseAnim.MouseDown.p, 7, 16));
        gSkShots.emplace_back();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) gSkShots.back().push_back(uint16_t(PlatPrimaryPixel(x, y)));
    }
}
void SkeletonLeave() {
    ClearMouseBackground(1);
    MenuFreeControls(gSkRows, 10);
}
ScreenRecord SkeletonPage = {-1, SkeletonRun, SkeletonEnter, nullptr, nullptr, SkeletonLeave};

TEST_F(Ui2DTest, APageAnswersThePointerAndTheKeyboard) {
    TestRegistry reg(dir_);
    ASSERT_TRUE(CopyDefaultData(dir_.path()));
    PlatWindowsReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = "Ui2DSkeleton";
    RegisterClass(&wc);
    MainWnd = CreateWindowEx(0, "Ui2DSkeleton", "", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    TotInputShutdown();
    std::string error;
    ASSERT_TRUE(
        PlatInputScriptParse("0 devices keyboard mouse\n"
                             "36 mouse move -130 -16\n"
                             "42 mouse down 0\n"
                             "48 mouse up 0\n"
                             "52 key down A\n"
                             "53 key up A\n"
                             "55 key down B\n"
                             "56 key up B\n",
                             error))
        << error;
    Open();
    MenuMouseChannel = SetDeviceInput(640, 480, 0);
    ASSERT_EQ(MenuMouseChannel, 2);
    LoadMenuTable(0, 1000);
    gSkCodes.clear();
    gSkTyped.clear();
    gSkShots.clear();
    gSkExpected.clear();
    gSkFrames = 0;
    ScreenStackReset();
    ScreenSetFirst(&SkeletonPage);
    PlatHeadless().FrameLimit = 60;
    PlatHeadless().FrameStepMs = 16;
    PlatApplyHeadless();
    EXPECT_EQ(MainLoop(), 1);
    PlatHeadless() = HeadlessOptions{};
    PlatClockUseReal();
    ScreenStackReset();
    PlatInputScriptClear();

    ASSERT_EQ(gSkShots.size(), 2u);
    // Left of the pointer's tip, inside button 1001: hover, then pressed;
    // the cursor shows its "down" image while the button is held.
    ASSERT_EQ(gSkExpected.size(), 4u);
    auto at = [](const std::vector<uint16_t>& s, int x, int y) { return s[size_t(y) * 640 + size_t(x)]; };
    EXPECT_EQ(at(gSkShots[0], 45, 182), gSkExpected[0]);
    EXPECT_EQ(at(gSkShots[1], 45, 182), gSkExpected[2]);
    EXPECT_EQ(at(gSkShots[1], 69, 190), gSkExpected[3]);
    EXPECT_NE(at(gSkShots[0], 69, 190), at(gSkShots[1], 69, 190));
    EXPECT_EQ(gSkCodes, (std::vector<int32_t>{1001}));
    EXPECT_STREQ(gSkBoxes[0].text, "1001");
    EXPECT_EQ(gSkTyped, "ab");
    EXPECT_STREQ(gSkBoxes[1].text, "ab");
}

}  // namespace
