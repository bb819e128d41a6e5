// An open 2D mode over a data folder of the test's own, with reports that
// throw instead of ending the test program.
#pragma once
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/error.h"
#include "engine/fade.h"
#include "engine/ppm.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "platform/ddraw.h"
#include "platform/win32.h"
#include "support/catch_fatal.h"
#include "support/exit_hook.h"
#include "support/surface_pixel.h"
#include "support/testutil.h"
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

// Every toolkit bank, font, table and state forgotten, and the fade at rest
// (tests start clean).
inline void Ui2DToolkitReset() {
    Ui2dReset();
    FadeReset();
}

class Ui2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The layers below first: the platform forgets its surfaces before
        // the engine's 2D mode lets go of its own.
        PlatformReset();
        EngineReset();
        Ui2dReset();
        PlatSetExitHook(ThrowingExit);
        baseline_ = PlatDDrawLiveSurfaces();
        std::snprintf(DataRoot, sizeof DataRoot, "%s", dir_.path().c_str());
        LanguageIndex = 1;
        ::mkdir("data", 0755);
        ::mkdir("data/bitmap_2d", 0755);
        ::mkdir("data/Tab_Err", 0755);
        // Texture reports that name their code.
        std::vector<std::string> codes;
        for (int i = 1; i <= 10; ++i) codes.push_back("texture code " + std::to_string(i * 10));
        ASSERT_TRUE(ErrorTableWrite("data/Tab_Err/err9000.eng", codes));
    }
    void TearDown() override {
        EngineReset();
        Ui2dReset();
        PlatSetExitHook(nullptr);
        PlatDDrawReset();
        EXPECT_EQ(PlatDDrawLiveSurfaces(), baseline_) << "surfaces left behind";
    }
    void Open(bool use555 = false) {
        PlatDDrawUse555(use555);
        ASSERT_EQ(Graph2DInit(PlatMainWindow()), 1);
        SurfaceInt render{Surf2DRender, 640, 480};
        ReadPixelFormat(&render);
    }

    // A picture of the bitmap folder, colour(x, y) as 0xRRGGBB.
    void Picture(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& colour) {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = colour(x, y);
                rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
            }
        WriteFile(dir_.file("data/bitmap_2d/" + name), PpmEncode(w, h, rgb.data(), false));
    }
    void Solid(const std::string& name, int w, int h, uint32_t colour) {
        Picture(name, w, h, [colour](int, int) { return colour; });
    }

    // What a step ends in: the error log when it stopped the program,
    // "<none>" when it returned.
    static std::string Report(const std::function<void()>& step) { return FatalReport(step); }

    // A 16-bit surface of the display's format, listed in the page table.
    static SurfaceInt Make(int w, int h, uint16_t fill) {
        SurfaceInt s = CreateSurfaceLike(SurfaceInt{Surf2DRender, 640, 480}, w, h);
        FillSurface2D(s, fill);
        return s;
    }

    TempDir dir_;
    int32_t baseline_ = 0;
};
