// A 3D device in a fresh folder: error tables that name their codes, a
// texture folder, and a throwing exit hook so that reports can be caught.
#pragma once
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/error.h"
#include "engine/material.h"
#include "engine/ppm.h"
#include "engine/setgraph.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/texture.h"
#include "engine/tmdict.h"
#include "engine/tmdict_internal.h"
#include "engine/winmain.h"
#include "match/playermodel.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/ddraw.h"
#include "platform/win32.h"
#include "support/exit_hook.h"
#include "support/testutil.h"

class Device3DTest : public ::testing::Test {
protected:
    // Puts the process-wide graphics state back to its start before each test, since the modules
    // keep it in globals that outlive a test. The folders are made with relative paths, which
    // relies on the temporary folder being the current one.
    void SetUp() override {
        PlatDDrawReset();
        PlatD3DRMReset();
        D3DSetDeviceProfiles(nullptr, 0);
        Graph2DReset();
        Graph3DReset();
        PlatDebugClear();
        PlatSetExitHook(ThrowingExit);
        std::snprintf(DataRoot, sizeof DataRoot, "%s", dir_.path().c_str());
        LanguageIndex = 1;
        ScreenWidth = 640;
        ScreenHeight = 480;
        GameDrive = 0;
        MatEmissive = MatEmissiveOnly = MatPlayerRef = 0;
        ::mkdir("data", 0755);
        ::mkdir("data/Tab_Err", 0755);
        ::mkdir("tex", 0755);
        std::snprintf(TextureDir, sizeof TextureDir, "%s/tex/", dir_.path().c_str());
        // Each table gets ten records such as "code 5000/1", so a logged report shows both the
        // category and the record it came from.
        for (int cat : {5000, 6000, 7000, 9000}) {
            std::vector<std::string> codes;
            for (int i = 1; i <= 10; ++i) codes.push_back("code " + std::to_string(cat) + "/" + std::to_string(i));
            ErrorTableWrite("data/Tab_Err/err" + std::to_string(cat) + ".eng", codes);
        }
        // Taken after the resets as the baseline for the leak check in TearDown.
        surfaces_ = PlatDDrawLiveSurfaces();
    }
    void TearDown() override {
        Graph3DReset();
        D3DSetDeviceProfiles(nullptr, 0);
        PlatSetExitHook(nullptr);
        PlatDDrawReset();
        TextureDir[0] = 0;
        DataRoot[0] = 0;
        // These checks must follow the resets, which release what the engine still holds. Whatever
        // remains then is a reference that was never given back.
        EXPECT_EQ(PlatDDrawLiveSurfaces(), surfaces_);
        EXPECT_EQ(D3DLiveObjects(), 0);
        EXPECT_EQ(PlatD3DRMLiveObjects(), 0);
    }

    // Starts the device on the given profiles. An assertion in here ends only this helper, so a
    // test that cannot go on must check for the failure itself.
    void Open(std::vector<D3DDeviceProfile> profiles = {D3DProfileRGB()}) {
        D3DSetDeviceProfiles(profiles.data(), int(profiles.size()));
        ASSERT_EQ(Graph3DInit(PlatMainWindow()), 1);
    }

    // A texture image in the texture folder: pixel (x, y) is colour(x, y).
    template <typename Colour>
    void Pattern(const std::string& name, int w, int h, Colour colour) {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = colour(x, y);
                // The colour is read as 0xRRGGBB: 0x40A0E0 is stored as the bytes 40, A0, E0.
                rgb.push_back(uint8_t(c >> 16));
                rgb.push_back(uint8_t(c >> 8));
                rgb.push_back(uint8_t(c));
            }
        WriteFile(dir_.file("tex/" + name), PpmEncode(w, h, rgb.data(), false));
    }
    void Texture(const std::string& name, int w = 4, int h = 4, uint32_t rgb = 0x40A0E0) {
        Pattern(name, w, h, [rgb](int, int) { return rgb; });
    }

    static DDSURFACEDESC Desc(IDirectDrawSurface* s) {
        DDSURFACEDESC d;
        EXPECT_EQ(SurfaceDescGet(&d, s), DD_OK);
        return d;
    }
    // The surface's pixel bytes.
    static std::string Pixels(IDirectDrawSurface* s) {
        RasterSurface r;
        if (s->GetRaster(r) != DD_OK || !r.Bits) return {};
        // Whole rows are copied by pitch, so padding at the end of a row is part of the result. An
        // unreadable surface gives an empty string.
        return std::string(static_cast<const char*>(r.Bits), size_t(r.Pitch) * size_t(r.Height));
    }
    std::string Log() const { return ReadFile(dir_.file("errore.log")); }

    TempDir dir_;
    int32_t surfaces_ = 0;
};
