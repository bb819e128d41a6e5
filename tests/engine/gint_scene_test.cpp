// A venue with eight animated players and the ball, drawn headless; the
// pictures go to $QUENOR_SHOTS when it is set.
#include <cstdlib>
#include <cstring>

#include "engine/gint_fixture.h"
#include "engine/screenshot.h"
#include "platform/d3d.h"

namespace {

void Shot(const char* name) {
    const char* dir = std::getenv("QUENOR_SHOTS");
    if (!dir) return;
    const std::string path = std::string(dir) + "/" + name;
    ScreenshotWrite(DDraw3D, path.c_str(), PrimarySurface);
}

TEST_F(GintTest, VenueWithEightPlayersAndTheBallRunsAndFreesEverything) {
    RasterSetSink(nullptr);  // the real rasterizer
    LoadVenue();
    // Players by what they do: standing, walking, running (slot 2), the
    // keepers in their stances, a jog, a shot and a celebration.
    const uint8_t rows[8] = {ROW_STAND, ROW_WALK,         ROW_RUN,       ROW_KEEPER_GOAL,
                             ROW_JOG,   ROW_SHOT_STANDING, ROW_CELEBRATE, ROW_KEEPER_FIELD};
    for (int i = 0; i < 8; ++i) PlayerBodies[i].Rec.Row = rows[i];
    float eye[3] = {0.0f, 520.0f, -1250.0f};
    float dir[3] = {0.0f, -520.0f, 1200.0f};
    CameraLookAt(eye, 0, 0, 0, dir);
    ProjectionSet(50.0f, 160000.0f, 0.55f);
    const float start[2] = {PlayerBodies[2].Rec.X, PlayerBodies[2].Rec.Z};
    for (int frame = 0; frame < 30; ++frame) {
        SceneMenuFrameBegin();
        PlaceBall(-40.0f + frame * 4.0f, 5.5f, -20.0f, frame * 0.3f);
        AnimStepAll();
        SceneRenderRoot();
        SceneRecordFrame();
        if (frame == 0) Shot("scene_first.ppm");
        if (frame == 29) Shot("scene_last.ppm");
    }
    // The picture: the pitch fills the middle, the players' shirts show.
    const DDSURFACEDESC desc = Desc(PrimarySurface);
    const std::string px = Pixels(PrimarySurface);
    const auto& pf = desc.ddpfPixelFormat;
    auto channel = [](uint32_t v, uint32_t mask) {
        if (!mask) return 0u;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const uint32_t max = mask >> shift;
        return ((v & mask) >> shift) * 255u / max;
    };
    int green = 0, blue = 0;
    for (uint32_t y = 0; y < desc.dwHeight; ++y)
        for (uint32_t x = 0; x < desc.dwWidth; ++x) {
            uint16_t v;
            std::memcpy(&v, px.data() + y * desc.lPitch + x * 2, 2);
            const uint32_t r = channel(v, pf.dwRBitMask), g = channel(v, pf.dwGBitMask), b = channel(v, pf.dwBBitMask);
            if (g > r + 40 && g > b + 40) ++green;
            // Shirts on the pitch, below the far stand and between the side ones.
            if (b > r + 60 && b > g + 40 && y > 170 && y < 330 && x > 80 && x < 560) ++blue;
        }
    EXPECT_GT(green, int(desc.dwWidth * desc.dwHeight / 4));
    EXPECT_GT(blue, 150);
    // The runner ran, the others are animated where they stand.
    EXPECT_GT(std::hypot(PlayerBodies[2].Rec.X - start[0], PlayerBodies[2].Rec.Z - start[1]), 100.0f);
    // Every body was posed: the centre of its box lies inside the figure.
    for (int i = 0; i < 8; ++i) {
        EXPECT_GT(PlayerBodies[i].CentrePos[1], 10.0f) << i;
        EXPECT_LT(PlayerBodies[i].CentrePos[1], 80.0f) << i;
    }
    SceneFreeToBase();
    Graph3DRelease();
    EXPECT_EQ(ConvLiveVisuals(), 0);
    EXPECT_EQ(ConvLiveFrames(), 0);
    EXPECT_EQ(D3DLiveObjects(), 0);
}

}  // namespace
