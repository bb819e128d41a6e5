// Spline animations: the text file of Bezier keys and posing a frame along
// the path, facing along it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/settings.h"
#include "platform/platfile.h"
#include "sound/sndanim.h"

#define SPLINE_FATAL(expr, message, detail) FatalError(expr, "conv", __LINE__, message, detail)

namespace {

// More keys than this is taken as a broken file.
constexpr int32_t MAX_SPLINE_KEYS = 10000;

struct SplineFile {
    FILE* p;
    const char* path;

    // The next line with at least two numbers: how many it held.
    int NextKeyLine(float* v) {
        char line[201];
        for (;;) {
            if (std::fgets(line, sizeof line, p) == nullptr) SPLINE_FATAL("sTemp!=NULL", "Cannot Load Animation", path);
            const int n = std::sscanf(line, "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]);
            if (n >= 2) return n;
        }
    }
    void Three(float* a, float* b, float* c) {
        if (std::fscanf(p, "%f %f %f", a, b, c) != 3) SPLINE_FATAL("Result==3", "Cannot Load Animation", path);
    }
};

void CopyMatrix(float* dst, const float* src) { std::memcpy(dst, src, 16 * sizeof(float)); }

// Evaluates key's segment at t = 0 (optionally setting its side flip) and
// at t = 1; the second orientation is what the following key starts with.
void StartPose(SplineKey* key, SplineKey* next) {
    float m[16];
    CopyMatrix(m, key->Pose);
    BezierBasis(0.0f);
    SplineEvaluate(key, m, 1);
    BezierBasis(1.0f);
    SplineEvaluate(key, m, 0);
    std::memcpy(next->Pose, m, 12 * sizeof(float));
    next->Pose[12] = next->P0[0];
    next->Pose[13] = next->P0[1];
    next->Pose[14] = next->P0[2];
    next->Pose[15] = 1.0f;
}

}  // namespace

void SplineAnimationLoad(Animation* an, const char* name) {
    an->Flags |= ANIM_SPLINE;
    char path[600];
    std::snprintf(path, sizeof path, "%s%s", ModelsDir, name);
    if (ModelsDir[0] && GameDrive) path[0] = GameDrive;
    FILE* p = PlatFileOpen(path, "r");
    if (p == nullptr) SPLINE_FATAL("p!=NULL", "Cannot Load Animation", PlatFileOpenDetail(path).c_str());
    // Closed however the load ends: a key line or a frame refused on the way
    // reports from below.
    const PlatFileGuard closer(p);
    SplineFile in{p, path};

    char type[32] = "", frameName[64] = "";
    int hier = 0, hierA = 0, hierB = 0, lengthMode = 0, sndAnim = 0;
    const int result =
        std::fscanf(p, "%31s %d %d %d %d %63s %d", type, &hier, &hierA, &hierB, &lengthMode, frameName, &sndAnim);
    const bool closed = std::strcmp(type, "cbspline") == 0;
    const bool open = std::strcmp(type, "mbspline") == 0;
    int n = 0;
    if (result != 7 || !(closed || open) || std::fscanf(p, "%d", &n) != 1 || n < 1 || n > MAX_SPLINE_KEYS) {
        SPLINE_FATAL("((Result==7)&&(SplineType!=WRONG_SPLINE))", "wrong spline animation", path);
    }
    an->SndAnim = sndAnim;
    an->NMileStones = n;
    an->CurMileStone = 0;
    an->Splines = static_cast<SplineKey*>(std::calloc(static_cast<size_t>(n) + 1, sizeof(SplineKey)));
    if (an->Splines == nullptr) SPLINE_FATAL("An->Splines!=NULL", "Out of Memory Error", "");
    SplineKey* keys = an->Splines;

    // Key 0 starts from the pose of the frame it moves.
    const int32_t frameIndex = SceneFindFrame(frameName);
    const float* frameMatrix = &RFrames[frameIndex]->Local[0][0];

    float runningTime = 0.0f;
    // Keys face along the path until a pause key says otherwise.
    int32_t runningSign = 1;
    int32_t facing = 1;
    for (int i = 0; i < n; ++i) {
        SplineKey* key = &keys[i];
        float v[4];
        const int count = in.NextKeyLine(v);
        if (count == 4) {
            key->P0[0] = v[0];
            key->P1[0] = v[1];
            key->P2[0] = v[2];
            in.Three(&key->P0[1], &key->P1[1], &key->P2[1]);
            in.Three(&key->P0[2], &key->P1[2], &key->P2[2]);
            runningTime += v[3];
            key->Time = runningTime;
            key->Turn = static_cast<int8_t>(facing);
            key->FlatFromT = key->FlatToT = SPLINE_UNKNOWN;
            if (i == 0) {
                CopyMatrix(key->Pose, frameMatrix);
            } else {
                // The previous segment ends at this key's start: now its
                // cusp can be found and its end orientation handed on.
                SplineCuspParam(&keys[i - 1]);
                StartPose(&keys[i - 1], key);
            }
            continue;
        }
        // A pause takes its start time from two keys back and swaps with
        // the key before it; a line of three numbers is no key at all.
        if (count != 2 || i < 2 || !(std::fabs(v[1]) <= 127.0f)) {
            SPLINE_FATAL("(i>=2)&&(Result==2)", "wrong spline animation", path);
        }
        const int32_t c = static_cast<int32_t>(v[1]);
        if (c == 0) {
            facing = 0;
        } else {
            runningSign *= c < 0 ? -1 : 1;
            facing = runningSign * (c < 0 ? -c : c);
        }
        key->Pause = 1;
        key->Turn = static_cast<int8_t>(facing);
        std::memcpy(key->P0, keys[i - 1].P0, sizeof key->P0);
        key->CuspT = SPLINE_FLAT;
        key->FlatFromT = key->FlatToT = SPLINE_UNKNOWN;
        key->Time = keys[i - 2].Time + v[0];
        runningTime += v[0];
        keys[i - 1].Time = runningTime;
        keys[i - 1].Turn = static_cast<int8_t>(facing);
        CopyMatrix(key->Pose, keys[i - 1].Pose);
        const SplineKey swap = keys[i - 1];
        keys[i - 1] = *key;
        *key = swap;
    }

    SplineKey* closing = &keys[n];
    if (closed) {
        std::memcpy(closing->P0, keys[0].P0, sizeof closing->P0);
    } else if (std::fscanf(p, "%f %f %f", &closing->P0[0], &closing->P0[1], &closing->P0[2]) != 3) {
        SPLINE_FATAL("sTemp!=NULL", "Cannot Load Animation", path);
    }
    SplineCuspParam(&keys[n - 1]);
    float scratch[16];
    CopyMatrix(scratch, keys[n - 1].Pose);
    BezierBasis(0.0f);
    SplineEvaluate(&keys[n - 1], scratch, 0);

    if (hier) {
        if (NPlayerObjects >= MAX_ANIMATIONS)
            SPLINE_FATAL("NPlayerObjects<MAX_ANIMATIONS", "Maximum number of animations reached", "");
        const int32_t index = NPlayerObjects;
        PlayerObjects[index] = an;
        AnimHandleCreate(hierA, hierB, 0, runningTime, lengthMode, index, frameIndex);
        ++NPlayerObjects;
    }
}

void SplineAnimationBind(Animation* an, SceneFrame* frame, float time) {
    if (an->Splines == nullptr || an->NMileStones <= an->CurMileStone) return;
    SplineKey* key = SplineKeyFind(time, an->Splines + an->CurMileStone, an->NMileStones - an->CurMileStone);

    // The sound animation runs on the animation's own time, once per pose.
    if (an->SndAnim)
        SndAnimStep(SndAnimFind(static_cast<uint32_t>(an->SndAnim)),
                    static_cast<uint32_t>(time > 0.0f ? (time < 4.0e9f ? time : 4.0e9f) : 0.0f));

    float* m = &frame->Local[0][0];
    if (key->Pause) {
        CopyMatrix(m, key->Pose);
        return;
    }
    float pos[4];
    const bool turnOnly = key->Turn == 2 || key->Turn == -2;
    SplineEvalPoint(key, pos, 1);
    if (!turnOnly) {
        m[12] = pos[0];
        m[13] = pos[1];
        m[14] = pos[2];
        m[15] = 1.0f;
    }
    if (key->Turn != 0) {
        // The start orientation replaces the rows only: the position just
        // placed stays.
        if (time < 150.0f && an->Data) std::memcpy(m, an->Data, 12 * sizeof(float));
        SplineEvaluate(key, m, 0);
    }
}
