// Posing: a player-sized keyframe animation with milestones, a spline path
// with its orientation, and a texture animation's step, per call.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/anim.h"
#include "engine/animfile.h"
#include "engine/conv.h"
#include "engine/maths.h"
#include "engine/settings.h"
#include "engine/texanim.h"

namespace {

// Times single calls of a keyframe bind, a spline bind and a texture animation step. The
// constructor writes two animation files into a fresh temporary folder, points ModelsDir at it and
// loads them back by bare name; the texture animation is filled in directly in memory. The three
// benchmarks share the one Scene that S() returns, and each moves its own time t forward in steps
// of 16.7 and back to 0.
struct Scene {
    SceneFrame* body;
    SceneFrame* cam;
    Animation* kick;
    Animation* path;
    TexAnimation* screen;
    Scene() {
        MathTablesInit();
        char dir[] = "/tmp/quenor_bench_XXXXXX";
        if (!mkdtemp(dir)) std::abort();
        std::snprintf(ModelsDir, sizeof ModelsDir, "%s/", dir);
        GameDrive = 0;

        // 20 joints, 60 keys at 1/30 s, three milestone sections.
        SpaContent c;
        c.NMatrices = 21;
        c.NKeys = 60;
        c.Header.KeyTime = 33.3f;
        c.MileStones = {{0, 0}, {20, 10}, {40, 30}};
        // Twelve floats a matrix: 60 keys * 21 matrices * 12 = 15,120 values. The size must follow
        // NKeys and NMatrices.
        c.Transforms.assign(static_cast<size_t>(c.NKeys) * c.NMatrices * 12, 0.5f);
        c.Boxes.assign(static_cast<size_t>(c.NKeys) * 6, 1.0f);
        SpaWriteFile(std::string(dir) + "/kick.spa", c);
        body = FrameCreate("body");
        Visual* v = VisualCreate("body");
        v->NMatrices = 20;
        FrameAddVisual(v, body);
        kick = AnimationCreate();
        AnimationLoad(kick, "kick.spa");

        cam = FrameCreate("cam");
        FrameAddVisual(VisualCreate("cam"), cam);
        for (int i = 0; i < 4; ++i) cam->Local[i][i] = 1.0f;
        SplineFileContent s;
        s.FrameName = "cam";
        // Ten segments of 500 give a path of 5000. Each starts 100 further along x, the last at
        // 900, and End closes it at 1000; the inner points swing to z 40 and -40, so the path
        // bends.
        for (int i = 0; i < 10; ++i) {
            SplineFileKey k;
            const float x = 100.0f * i;
            k.P0[0] = x;
            k.P1[0] = x + 30;
            k.P1[2] = 40;
            k.P2[0] = x + 70;
            k.P2[2] = -40;
            k.Duration = 500.0f;
            s.Keys.push_back(k);
        }
        s.End[0] = 1000.0f;
        AnimFileWrite(std::string(dir) + "/path.spl", SplineFileMake(s));
        path = AnimationCreate();
        AnimationLoad(path, "path.spl");

        screen = TexAnimationCreate();
        screen->NFrames = 8;
        screen->DeltaT = 80.0f;
        // Static because the animation is stepped long after this constructor has returned.
        static MileStonePair ms[2] = {{0, 0}, {30, 4}};
        screen->MileStones = ms;
        screen->NMileStones = 2;
    }
};
Scene& S() {
    // Built on the first call, which comes before the timed loop, so file work is not measured.
    static Scene s;
    return s;
}

void BM_KeyframeBind(benchmark::State& state) {
    Scene& s = S();
    float t = 0.0f;
    for (auto _ : state) {
        AnimationBind(s.kick, s.body, t);
        // The 60 keys of 33.3 span 1998, so times up to about 2505 also measure binds past the
        // end.
        t = t < 2500.0f ? t + 16.7f : 0.0f;
        benchmark::DoNotOptimize(s.body->Local[3][0]);
    }
}
BENCHMARK(BM_KeyframeBind);

void BM_SplineBind(benchmark::State& state) {
    Scene& s = S();
    float t = 0.0f;
    for (auto _ : state) {
        AnimationBind(s.path, s.cam, t);
        t = t < 5000.0f ? t + 16.7f : 0.0f;
        benchmark::DoNotOptimize(s.cam->Local[0][0]);
    }
}
BENCHMARK(BM_SplineBind);

void BM_TexAnimationStep(benchmark::State& state) {
    Scene& s = S();
    float t = 0.0f;
    for (auto _ : state) {
        TexAnimationStep(s.screen, t);
        t = t < 3000.0f ? t + 16.7f : 0.0f;
        benchmark::DoNotOptimize(s.screen->CurFrame);
    }
}
BENCHMARK(BM_TexAnimationStep);

}  // namespace

BENCHMARK_MAIN();
