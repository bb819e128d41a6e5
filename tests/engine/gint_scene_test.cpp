// A venue with eight animated players and the ball, drawn headless; the
// pictures go to $QUENOR_SHOTS when it is set.
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/gint_internal.h"
#include "engine/screenshot.h"
#include "platform/d3d.h"
#include "support/gint_fixture.h"

namespace {

void Shot(const char* name) {
    const char* dir = std::getenv("QUENOR_SHOTS");
    if (!dir) return;
    const std::string path = std::string(dir) + "/" + name;
    ScreenshotWrite(DDraw3D, path.c_str(), PrimarySurface);
}

// Where a world point lands on the screen of the last frame.
std::pair<int, int> ScreenOf(const float* p) {
    const float w[4] = {p[0], p[1], p[2], 1.0f};
    float v[4];
    VectorTransform(w, &ViewMatrix[0][0], v);
    const float x = v[0] * ProjMatrix[0][0] / v[2], y = v[1] * ProjMatrix[1][1] / v[2];
    return {int(ScreenWidth / 2 + ScreenWidth / 2 * x), int(ScreenHeight / 2 - ScreenWidth / 2 * y)};
}

TEST_F(GintTest, VenueWithEightPlayersAndTheBallRunsAndFreesEverything) {
    RasterSetSink(nullptr);  // the real rasterizer
    LoadVenue();
    // The venue's own animations: the flag and the bird on their handles
    // (the banners of the match overlay follow them), the board's pictures
    // on a texture-animation handle.
    ASSERT_EQ(NHAnimations, BaseHAnimations + 20);
    ASSERT_EQ(NHTAnimations, 1);
    ASSERT_EQ(NTexAnimEntries, 1);
    SceneFrame* flag = RFrames[SceneFindFrame("flag")];
    SceneFrame* bird = RFrames[SceneFindFrame("bird")];
    const TexAnimation* board = TexAnimEntries[0];
    const float flagRow0[3] = {flag->Local[0][0], flag->Local[0][1], flag->Local[0][2]};
    float birdStart[3] = {};
    // Players by what they do: standing, walking, running (slot 2), the
    // keepers in their stances, a jog, a shot and a celebration.
    const uint8_t rows[8] = {ROW_STAND, ROW_WALK,          ROW_RUN,       ROW_KEEPER_GOAL,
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
        if (frame == 0) {
            Shot("scene_first.ppm");
            std::memcpy(birdStart, bird->Local[3], sizeof birdStart);
            EXPECT_EQ(board->CurFrame, 0);
        }
        if (frame == 29) Shot("scene_last.ppm");
    }
    // The flag swung, the bird flew on, the board shows another picture.
    EXPECT_GT(std::fabs(flag->Local[0][0] - flagRow0[0]) + std::fabs(flag->Local[0][2] - flagRow0[2]), 0.1f);
    EXPECT_GT(std::hypot(bird->Local[3][0] - birdStart[0], bird->Local[3][2] - birdStart[2]), 100.0f);
    EXPECT_EQ(board->CurFrame, 2);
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
    auto rgb = [&](std::pair<int, int> at) {
        uint16_t v;
        std::memcpy(&v, px.data() + at.second * desc.lPitch + at.first * 2, 2);
        return std::array<uint32_t, 3>{channel(v, pf.dwRBitMask), channel(v, pf.dwGBitMask), channel(v, pf.dwBBitMask)};
    };
    // The board's third picture (blue) in the middle of the board.
    const float boardMid[3] = {-60, 30, -470};
    const auto b = rgb(ScreenOf(boardMid));
    EXPECT_GT(b[2], b[0] + 60) << b[0] << " " << b[1] << " " << b[2];
    // The kneeling celebration's raised forearms are drawn where the pose
    // puts them, well above where a standing figure's hands hang.
    const Visual* kneeler = RFrames[PlayerBodies[6].Rec.FrameIndex]->FirstChild->FirstVisual;
    const float* joints = static_cast<const float*>(kneeler->CurrentJoints);
    const float* world = &RFrames[PlayerBodies[6].Rec.FrameIndex]->FirstChild->World[0][0];
    for (int forearm : {4, 6}) {
        const float* t = joints + 12 * (forearm + 1);
        const float local[4] = {t[3] * -7.5f + t[9], t[4] * -7.5f + t[10], t[5] * -7.5f + t[11], 1.0f};
        float w[4];
        VectorTransform(local, world, w);
        EXPECT_GT(w[1], 60.0f) << "raised, joint " << forearm;
        // The forearm is a few pixels wide at this distance: skin in the
        // pixels round its projected centre.
        const auto at = ScreenOf(w);
        int skin = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const auto c = rgb({at.first + dx, at.second + dy});
                if (c[0] > c[1] + 15 && c[0] > c[2] + 30 && c[1] > 60) ++skin;
            }
        EXPECT_GT(skin, 0) << "skin at the forearm " << forearm;
    }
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
