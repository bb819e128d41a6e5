/*
 * Drives the 2D display mode through the Plat* test hooks, which read back screen pixels, make the
 * next DirectDraw step fail, lose surfaces and count the live ones. The tests share the engine's
 * globals (DDraw2D, the Surf2DTable slots and their counts), so the fixture resets them around
 * each test. Helpers create their surfaces on DDraw2D, so Graph2DInit has to succeed before they
 * are called. The last test runs the mode under the screen stack, where two screen records open it
 * and each own one registered picture.
 */
#include "engine/setgraph2D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/screen.h"
#include "engine/setgraph.h"
#include "engine/setgraph2D_internal.h"
#include "engine/setgraph_internal.h"
#include "platform/ddraw.h"
#include "platform/win32.h"
#include "support/exit_hook.h"
#include "support/surface_pixel.h"
#include "support/testutil.h"

namespace {

class Graph2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatDDrawReset();
        Graph2DReset();
        PlatDebugClear();
        // A fatal end of the program becomes an Exited exception, which the failure tests expect
        // and which keeps the test process running.
        PlatSetExitHook(ThrowingExit);
        // Read after the resets, so TearDown compares with a state in which the mode holds no
        // surface.
        baseline_ = PlatDDrawLiveSurfaces();
    }
    void TearDown() override {
        Graph2DReset();
        PlatSetExitHook(nullptr);
        PlatDDrawReset();
        EXPECT_EQ(PlatDDrawLiveSurfaces(), baseline_);
    }
    // The caller gets an unregistered surface with one reference: it must be registered, so the
    // mode releases it, or released by hand.
    static IDirectDrawSurface* Plain(DWORD w = 8, DWORD h = 8) {
        DDSURFACEDESC d;
        std::memset(&d, 0, sizeof d);
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.dwWidth = w;
        d.dwHeight = h;
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        IDirectDrawSurface* s = nullptr;
        EXPECT_EQ(DDraw2D->CreateSurface(&d, &s, nullptr), DD_OK);
        return s;
    }
    int32_t baseline_ = 0;
};

TEST_F(Graph2DTest, OpensWithPrimaryAndRenderingAndPresents) {
    // Set to 1 beforehand, so the zeros below prove that opening the 2D mode clears both flags.
    Dev3DHardware = Dev3DSoftware = 1;
    ASSERT_EQ(Graph2DInit(PlatMainWindow()), 1);
    EXPECT_EQ(Dev3DHardware, 0);
    EXPECT_EQ(Dev3DSoftware, 0);
    ASSERT_NE(DDraw2D, nullptr);
    EXPECT_EQ(NSurfaces2D, 2);
    EXPECT_EQ(Surf2DTotal, 2);
    EXPECT_EQ(Surf2DTable[0], Surf2DPrimary);
    EXPECT_STREQ(Surf2DInfo[0].Name, "Primary");
    EXPECT_EQ(Surf2DTable[1], Surf2DRender);
    EXPECT_STREQ(Surf2DInfo[1].Name, "Rendering");
    // The rendering surface takes the primary's size.
    DDSURFACEDESC renderDesc{};
    renderDesc.dwSize = sizeof renderDesc;
    ASSERT_EQ(Surf2DRender->GetSurfaceDesc(&renderDesc), DD_OK);
    EXPECT_EQ(renderDesc.dwWidth, 640u);
    EXPECT_EQ(renderDesc.dwHeight, 480u);
    DDSCAPS caps{};
    Surf2DRender->GetCaps(&caps);
    EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);

    // The far corner of 640x480 shows that the flip copies the whole surface; the primary stays 0
    // until then because drawing goes to a separate surface.
    SurfaceSetPixel(Surf2DRender, 639, 479, 0xF81F);
    EXPECT_EQ(PlatPrimaryPixel(639, 479), 0u);
    Graph2DFlip();
    EXPECT_EQ(PlatPrimaryPixel(639, 479), 0xF81Fu);

    FillSurface2D(SurfaceInt{Surf2DRender}, 0x07E0);
    Graph2DFlip();
    EXPECT_EQ(PlatPrimaryPixel(10, 10), 0x07E0u);

    Graph2DRelease();
    EXPECT_EQ(DDraw2D, nullptr);
    EXPECT_EQ(NSurfaces2D, 0);
    EXPECT_EQ(Surf2DTotal, 0);
    EXPECT_EQ(PlatDDrawLiveSurfaces(), baseline_);
    Graph2DRelease();  // harmless
    EXPECT_EQ(DDraw2D, nullptr);
}

TEST_F(Graph2DTest, NoDirectDrawAnswersZero) {
    // A failed creation is answered with 0, while the later steps in the next test end the
    // program.
    PlatDDrawFailNext(DDFAIL_CREATE, DDERR_NODIRECTDRAWHW);
    EXPECT_EQ(Graph2DInit(PlatMainWindow()), 0);
    EXPECT_EQ(DDraw2D, nullptr);
    EXPECT_NE(PlatDebugCapture().find("Error\nin file setgraph2D.cpp\nat line "), std::string::npos);
}

TEST_F(Graph2DTest, FailedStepsEndInTheDirectDrawReport) {
    const DDrawFailPoint points[] = {DDFAIL_QUERY, DDFAIL_COOPERATIVE, DDFAIL_DISPLAYMODE, DDFAIL_CREATESURFACE};
    for (DDrawFailPoint p : points) {
        // Each pass has its own directory, so an errore.log from an earlier failure cannot satisfy
        // this one.
        TempDir dir;
        // The exception left the previous open half done, so its state is cleared before the next
        // attempt.
        Graph2DReset();
        PlatDDrawFailNext(p, DDERR_GENERIC);
        EXPECT_THROW(Graph2DInit(PlatMainWindow()), Exited) << p;
        EXPECT_NE(ReadFile(dir.file("errore.log")).find("setgraph2D.cpp"), std::string::npos);
    }
}

TEST_F(Graph2DTest, LostSurfacesAreRestoredByTheFlip) {
    ASSERT_EQ(Graph2DInit(PlatMainWindow()), 1);
    PlatDDrawLoseSurfaces();
    Graph2DFlip();  // no report: the surfaces come back
    EXPECT_EQ(Surf2DPrimary->IsLost(), DD_OK);
    EXPECT_EQ(Surf2DRender->IsLost(), DD_OK);
    SurfaceSetPixel(Surf2DRender, 1, 1, 0x1234);
    Graph2DFlip();
    EXPECT_EQ(PlatPrimaryPixel(1, 1), 0x1234u);

    // A lost surface is restored at the end of a flip too.
    IDirectDrawSurface* page = Plain();
    Graph2DSurfaceRegister(page, "page");
    PlatDDrawLoseSurface(page);
    Graph2DFlip();
    EXPECT_EQ(page->IsLost(), DD_OK);
}

TEST_F(Graph2DTest, SlotsAreReusedWithoutOverwritingAndLostSurfacesRelease) {
    ASSERT_EQ(Graph2DInit(PlatMainWindow()), 1);
    SurfaceInt a{Plain()}, b{Plain()}, c{Plain()};
    // Slots 0 and 1 belong to the primary and rendering surfaces, so the first free one is 2.
    EXPECT_EQ(Graph2DSurfaceRegister(a.p, "a"), 2);
    EXPECT_EQ(Graph2DSurfaceRegister(b.p, "b"), 3);
    EXPECT_EQ(Graph2DSurfaceRegister(c.p, "c"), 4);
    EXPECT_EQ(Graph2DSurfaceIndex(&b), 3);

    Graph2DSurfaceRelease(&b);
    // Five entries less one; the total counts used slots, so it no longer equals the last index
    // plus one.
    EXPECT_EQ(Surf2DTotal, 4);
    EXPECT_EQ(Surf2DTable[3], nullptr);
    SurfaceInt d{Plain()};
    // With the total at 4, using it as the next index would overwrite c in slot 4; the search has
    // to find the hole at 3.
    EXPECT_EQ(Graph2DSurfaceRegister(d.p, "d"), 3);  // the freed slot, not c's
    EXPECT_EQ(Surf2DTable[4], c.p);
    EXPECT_EQ(Graph2DSurfaceRegister(Plain(), "e"), 5);

    PlatDDrawLoseSurface(c.p);
    // A lost surface has no index to draw with, but release must still find it or its slot and
    // memory would leak.
    EXPECT_EQ(Graph2DSurfaceIndex(&c), -1);
    Graph2DSurfaceRelease(&c);  // lost, still found by its pointer
    EXPECT_EQ(Surf2DTable[4], nullptr);

    SurfaceInt stranger{Plain()};
    TempDir dir;
    EXPECT_THROW(Graph2DSurfaceRelease(&stranger), Exited);
    EXPECT_NE(ReadFile(dir.file("errore.log")).find("ok_to_release!=-1\nsetgraph2D.cpp\nat line"), std::string::npos)
        << ReadFile(dir.file("errore.log"));
    EXPECT_NE(ReadFile(dir.file("errore.log")).find("An error has accour to release the surface from memory"),
              std::string::npos);
    // The refused release left this surface alive, so the test drops the reference itself.
    stranger.p->Release();

    // Surfaces taken out of the table are neither restored nor released by the mode.
    IDirectDrawSurface* bank = Plain();
    Graph2DSurfaceRegister(bank, "");
    Graph2DSurfaceUntrack(bank);
    Graph2DRelease();
    // An answer of 0 means the test held the last reference, so neither untracking nor the mode's
    // release had touched it.
    EXPECT_EQ(bank->Release(), 0u);
}

// A 2D menu with one picture, and a 2D page pushed over it that opens the
// mode again in its enter, as every 2D screen does.
SurfaceInt MenuPicture, PagePicture;
int MenuLeaves = 0;

IDirectDrawSurface* Picture(uint16_t colour) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = 16;
    d.dwHeight = 16;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(DDraw2D->CreateSurface(&d, &s, nullptr), DD_OK);
    FillSurface2D(SurfaceInt{s}, colour);
    Graph2DSurfaceRegister(s, "picture");
    return s;
}

// A void function because ASSERT_EQ returns from the function it stands in; it also fits directly
// as the menu's resume callback.
void Open2D() { ASSERT_EQ(Graph2DInit(PlatMainWindow()), 1); }
// The callbacks given are enter, resume and leave. Resume opens the mode but makes no picture, so
// the one from enter has to survive everything the page does.
ScreenRecord Menu2D{-1,
                    nullptr,
                    [] {
                        Open2D();
                        MenuPicture.p = Picture(0x1234);
                    },
                    nullptr,
                    Open2D,
                    [] {
                        ++MenuLeaves;
                        Graph2DSurfaceRelease(&MenuPicture);
                        MenuPicture.p = nullptr;
                    }};
ScreenRecord Page2D{-1,
                    nullptr,
                    [] {
                        Open2D();
                        PagePicture.p = Picture(0x4321);
                    },
                    nullptr,
                    nullptr,
                    [] {
                        Graph2DSurfaceRelease(&PagePicture);
                        PagePicture.p = nullptr;
                    }};

TEST_F(Graph2DTest, APagePushedOverAMenuLeavesTheMenusPicturesAlive) {
    ScreenStackReset();
    MenuLeaves = 0;
    ScreenSetFirst(&Menu2D);
    ScreenRunFrame();
    ASSERT_NE(MenuPicture.p, nullptr);
    // The total here is 3: two display surfaces and the menu's picture.
    const int32_t total = Surf2DTotal, fill = NSurfaces2D, live = PlatDDrawLiveSurfaces();

    ScreenPush(&Page2D);
    ScreenRunFrame();  // the page opens the mode again
    EXPECT_EQ(SurfacePixel(MenuPicture.p, 5, 5), 0x1234u);
    // Opening again replaces the display surfaces in place and keeps the pictures, so only the
    // page's own picture is added, 3 to 4.
    EXPECT_EQ(Surf2DTotal, total + 1);
    EXPECT_EQ(SurfacePixel(PagePicture.p, 5, 5), 0x4321u);

    ScreenPop(nullptr);  // the page leaves, the menu resumes and opens the mode again
    EXPECT_EQ(SurfacePixel(MenuPicture.p, 5, 5), 0x1234u);
    EXPECT_EQ(Surf2DTotal, total);
    EXPECT_EQ(NSurfaces2D, fill);
    EXPECT_EQ(PlatDDrawLiveSurfaces(), live);
    EXPECT_EQ(Surf2DTable[0], Surf2DPrimary);
    EXPECT_EQ(Surf2DTable[1], Surf2DRender);
    EXPECT_GE(Graph2DSurfaceIndex(&MenuPicture), 2);

    // The display surfaces made anew still present.
    FillSurface2D(SurfaceInt{Surf2DRender}, 0x07E0);
    Graph2DFlip();
    EXPECT_EQ(PlatPrimaryPixel(3, 3), 0x07E0u);

    // Releasing the picture twice would end in the error report, which the exit hook turns into an
    // exception.
    ScreenSwitch(nullptr);  // the menu releases its picture, once, without a report
    EXPECT_EQ(MenuLeaves, 1);
    EXPECT_EQ(Surf2DTotal, 2);
    Graph2DRelease();
    EXPECT_EQ(PlatDDrawLiveSurfaces(), baseline_);
    ScreenStackReset();
}

}  // namespace
