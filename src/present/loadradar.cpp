// The radar of the match overlay: a marker per player and one for the ball
// over a small pitch, moved every frame and turned with the camera.
#include "present/radar.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "BallMote/BControl.h"
#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/maths.h"
#include "engine/texanim.h"
#include "match/camera.h"
#include "match/match.h"
#include "matchstate/match_state.h"
#include "present/devsel_screens_internal.h"
#include "present/loadradar_internal.h"
#include "present/menu3d.h"
#include "present/overlay_util.h"

SceneFrame* RadarRoot = nullptr;
SceneFrame* ObjFrameToUse[RADAR_MARKERS];
float RadarLoadedMatrix[16];
static float RadarDivX = 25.0f, RadarDivZ = 25.0f;
int32_t RadarLoaded = 0;

namespace {
constexpr float kRadarDepth = 0.81818f;
constexpr float kBallLimitX = 645.0f, kBallLimitZ = 457.5f;
// Team A's markers show frame 5 of the device signs, team B's frame 1.
constexpr int32_t kTeamSign[2] = {5, 1};
int32_t gVisible = 0;

const char* const kMarkerNames[RADAR_MARKERS] = {"Player_1_1", "Player_1_2", "Player_1_3", "Player_1_4", "Player_2_1",
                                                 "Player_2_2", "Player_2_3", "Player_2_4", "BallRadar"};

void Place(SceneFrame* f, float x, float z) {
    f->Local[3][0] = x;
    f->Local[3][2] = z;
}

float Clamp(float v, float limit) { return v < -limit ? -limit : v > limit ? limit : v; }

// The model places the radar with its "Radar" frame's offset, in overlay
// units (two pixels each at 640 x 480, scaled by OVERLAY_SCALE). The turns and
// the overhead view's placement act on the root, so the place moves there,
// converted to the root's screen units: turning then happens about the
// radar's own centre, which keeps it on the picture, instead of swinging it
// about the picture's centre, and an offset set on the root is one in
// overlay units times the scale.
void HoistPlacement() {
    SceneFrame* top = FrameFind("Radar");
    if (!top || top->Parent != RadarRoot) return;
    RadarRoot->Local[3][0] += top->Local[3][0] * OVERLAY_SCALE;
    RadarRoot->Local[3][1] += top->Local[3][1] * OVERLAY_SCALE;
    top->Local[3][0] = top->Local[3][1] = 0.0f;
}
}  // namespace

void RadarFindFrames() {
    for (int32_t i = 0; i < RADAR_MARKERS; ++i) {
        char expression[48], message[48];
        if (i == BALLRADAR) {
            std::snprintf(expression, sizeof expression, "ObjFrameToUse[BALLRADAR]!=NULL");
            std::snprintf(message, sizeof message, "Frame BALLRADAR not found");
        } else {
            std::snprintf(expression, sizeof expression, "ObjFrameToUse[PLAYER_%d]!=NULL", int(i + 1));
            std::snprintf(message, sizeof message, "Frame PLAYER_%d not found", int(i + 1));
        }
        ObjFrameToUse[i] = OverlayFrame(kMarkerNames[i], expression, "loadradar", message);
        if (i != BALLRADAR && ObjFrameToUse[i]->FirstVisual)
            OverlayInstance(DevSelSignAnim, ObjFrameToUse[i]->FirstVisual, kTeamSign[i / 4]);
    }
}

void RadarLoad() {
    ModelLibSession session;
    if (!RadarLoaded) {
        RadarLoaded = 1;
        RadarRoot = ModelLoad("Radar.AGT");
        DevSelLoadIcons();
        RadarFindFrames();
        RadarDivX = RadarDivZ = 25.0f;
        gVisible = 1;
        // Every orientation starts from the radar as placed.
        OverlayPlace(RadarRoot, kRadarDepth);
        HoistPlacement();
        std::memcpy(RadarLoadedMatrix, RadarRoot->Local, sizeof RadarLoadedMatrix);
    }
    // Placed again (a screen over the match returned), the radar keeps the
    // turn of the camera the match is seen through.
    RadarUpdate();
    FrameSetOnScreen(RadarRoot, 0);
    RadarTurnForCamera(CameraHost.Current);
}

void RadarUpdate() {
    if (!RadarLoaded) return;
    for (int32_t i = 0; i < NUM_PLAYER_SLOTS; ++i) {
        // The keepers (slots 3 and 7) take the first marker of their team.
        const int32_t m = i == 0 ? 3 : i == 3 ? 0 : i == 4 ? 7 : i == 7 ? 4 : i;
        const SceneRecord& r = PlayerBodies[i].Rec;
        Place(ObjFrameToUse[m], r.X / RadarDivX, r.Z / RadarDivZ);
    }
    Place(ObjFrameToUse[BALLRADAR], Clamp(Ball.pos[0], kBallLimitX) / RadarDivX,
          Clamp(Ball.pos[2], kBallLimitZ) / RadarDivZ);
}

void RadarDraw() {
    if (!RadarLoaded || !gVisible) return;
    RadarUpdate();
    RenderExtraAdd(RadarRoot);
}

void RadarSetVisible(int32_t on) { gVisible = on; }

int32_t RadarVisible() { return gVisible; }

void RadarSetOrientation(int32_t mode) {
    if (!RadarLoaded) return;
    float angle = 0.0f;
    const bool early = MatchFlow.MatchStateCur == 0 || MatchFlow.MatchStateCur == 2;
    switch (mode) {
    case 1: angle = MathPi; break;
    case 2: angle = 1.5f * MathPi; break;
    case 3:
    case 5: angle = 0.5f * MathPi; break;
    case 4:
    case 6: angle = early ? 0.5f * MathPi : 1.5f * MathPi; break;
    default: break;
    }
    std::memcpy(RadarRoot->Local, RadarLoadedMatrix, sizeof RadarLoadedMatrix);
    if (mode >= 1 && mode <= 6) {
        // Wrapped into -pi..pi, turned about the radar's z axis on top of the
        // loaded placement, its offsets kept.
        angle = std::remainder(angle, 2.0f * MathPi);
        float turn[16];
        MatrixRotationZ(turn, angle);
        float m[16];
        MatrixMultiply(turn, RadarLoadedMatrix, m);
        m[12] = RadarLoadedMatrix[12];
        m[13] = RadarLoadedMatrix[13];
        std::memcpy(RadarRoot->Local, m, sizeof m);
    }
    if (mode == 6) {
        // The overhead view's place, in overlay units: the right-hand edge's middle.
        RadarRoot->Local[3][0] = 120.0f * OVERLAY_SCALE;
        RadarRoot->Local[3][1] = 0.0f;
    }
    RadarUpdate();
    FrameSetOnScreen(RadarRoot, 0);
}

void RadarTurnForCamera(int32_t camera) {
    if (camera >= 2 && camera <= 8) RadarSetOrientation(camera - 2);
}

void RadarReset() {
    RadarLoaded = 0;
    RadarRoot = nullptr;
    for (SceneFrame*& f : ObjFrameToUse) f = nullptr;
    std::memset(RadarLoadedMatrix, 0, sizeof RadarLoadedMatrix);
    RadarDivX = RadarDivZ = 25.0f;
    gVisible = 0;
}
