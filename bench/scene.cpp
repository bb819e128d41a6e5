// One full frame of the venue with eight animated players and the ball at
// 640 x 480: the animation step with the players' scene update, the render
// lists, the draw pass and the flip. The default data is written first by
// the mkdata program beside this one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/material.h"
#include "engine/maths.h"
#include "engine/numsettings.h"
#include "engine/recorder.h"
#include "engine/setgraph.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "engine/tmdict.h"
#include "frontend/frontend.h"
#include "match/match.h"
#include "match/playermodel.h"
#include "match/playerscene.h"
#include "match/profile.h"
#include "mkdata/run_mkdata.h"
#include "platform/win32.h"

namespace {

void BM_VenueFrame(benchmark::State& state) {
    // The process id keeps two runs at the same time from sharing, or removing, one folder.
    const std::string root = "/tmp/quenor_bench_scene_" + std::to_string(::getpid());
    if (!RunMkdata(root)) {
        state.SkipWithError("mkdata failed");
        return;
    }
    ScreenWidth = 640;
    ScreenHeight = 480;
    std::snprintf(DataRoot, sizeof DataRoot, "%s", root.c_str());
    std::snprintf(ModelsDir, sizeof ModelsDir, "%s/data/models/", root.c_str());
    std::snprintf(AnimDatPath, sizeof AnimDatPath, "%s/data/models/anim.dat", root.c_str());
    std::snprintf(TextureDir, sizeof TextureDir, "%s/data/texture_3d/", root.c_str());
    GameDrive = ModelsDir[0];
    SceneInit();
    AnimResetPlayers();
    AnimLoadList(AnimDatPath);
    // The mark is taken once the animation list is loaded and before the venue is. SceneFreeToBase
    // after the loop is its counterpart.
    SceneMarkBase();
    if (Graph3DInit(PlatMainWindow()) != 1) {
        state.SkipWithError("no 3D device");
        return;
    }
    if (!PlayerVenueLoad("park\\park.agt")) {
        state.SkipWithError("no player model");
        return;
    }
    // X, Z and heading in radians for each slot: 1.5708 is a quarter turn. The loop below reads
    // one entry a slot, so this table and rows need at least NUM_PLAYER_SLOTS entries.
    const float lineUp[8][3] = {{-20, 180, -2.3562f}, {250, -140, 1.0472f}, {-150, -150, 1.5708f}, {555, 0, 1.5708f},
                                {10, -100, -1.5708f}, {140, 60, -1.5708f},  {-200, 100, 2.7489f},  {-555, 0, -1.5708f}};
    // Slots 0 and 4 share row 1, and slots 1 and 5 share row 2, so the eight players use six
    // different rows.
    const uint8_t rows[8] = {1, 2, 0, 3, 1, 2, 13, 12};
    for (int i = 0; i < NUM_PLAYER_SLOTS; ++i) {
        TeamSlotAssign(int8_t(i), int8_t(i));
        SceneRecord& r = PlayerBodies[i].Rec;
        r.X = lineUp[i][0];
        r.Z = lineUp[i][1];
        r.Heading = lineUp[i][2];
        r.Row = rows[i];
    }
    float eye[3] = {0.0f, 520.0f, -1250.0f};
    // Added to the eye this gives (0, 0, -50), so the line of sight meets the ground just short of
    // the centre.
    float dir[3] = {0.0f, -520.0f, 1200.0f};
    CameraLookAt(eye, 0, 0, 0, dir);
    ProjectionSet(50.0f, 160000.0f, 0.55f);
    // A fixed step, given in both units, which must agree. Every iteration then advances the same
    // 33 ms however fast the machine draws.
    FrameMs = 33.0f;
    FrameSeconds = 0.033f;
    int frame = 0;
    for (auto _ : state) {
        SceneMenuFrameBegin();
        PoseRecord ball{};
        // The ball crosses from x = -100 to 99 in 200 frames, then jumps back, so it stays near
        // the middle however many iterations run.
        ball.Pos[0] = float(frame % 200) - 100.0f;
        ball.Pos[1] = 5.5f;
        ball.Frame = uint32_t(BallFrameIndex);
        // The ball's record is written afresh in each frame, after SceneMenuFrameBegin and before
        // the scene is rendered.
        RecWriteObjectOfType(&ball, 4);
        AnimStepAll();
        SceneRenderRoot();
        SceneRecordFrame();
        ++frame;
        // Runners that leave the pitch come back to the middle.
        for (PlayerBody& b : PlayerBodies)
            if (b.Rec.X * b.Rec.X + b.Rec.Z * b.Rec.Z > 700.0f * 700.0f) b.Rec.X = b.Rec.Z = 0.0f;
    }
    // Taken before the scene is freed: the list lengths of the last frame.
    state.counters["visuals"] = NZBuffer + NTZBuffer;
    SceneFreeToBase();
    Graph3DRelease();
    SceneExit();
    MaterialsFreeAll();
    TexturesFreeAll();
    const std::string rm = "rm -rf " + root;
    // The timing is over by now, so a folder that stays behind is reported but does not fail the
    // benchmark.
    if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", root.c_str());
}
BENCHMARK(BM_VenueFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
