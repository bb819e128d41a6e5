// The ball's path: a chain of at most eight closed-form segments built on a
// kick, a touch or a bounce, evaluated at any time by anyone and advanced once
// per frame by ball control. Nothing integrates.
#pragma once
#include <cstddef>
#include <cstdint>

#include "BallMote/ballmote.h"

struct CollisionBox;
struct PitchRecord;

constexpr float BALL_GRAVITY = 392.0f;
constexpr int32_t MAX_BALL_SEGMENTS = 8;
constexpr float BALL_REST_TIME = 4294967296.0f;  // 2^32 s: a ball at rest stays there

// One coordinate as a function of time, valid for 0 <= t <= limit.
struct AxisMotion {
    float origin;
    float speed;
    float accel;
    float limit;
};
static_assert(sizeof(AxisMotion) == 16);

// Value and rate of a motion at t; false when t is past its limit.
bool AxisEval(const AxisMotion& m, float t, float* value, float* rate);

// An impact sound to play when the ball passes a segment end; scene 0 none.
struct BallSound {
    uint32_t scene;
    uint32_t id;
    uint32_t volume;
};

// Horizontal motion of a straight segment: x and z as two motions.
struct BallAxes {
    AxisMotion axisX;
    AxisMotion axisZ;
    float unused[25];
};
// Horizontal motion of a kicked ball: a cubic Bezier in x-z over curveTime.
struct BallCurve {
    float unused;
    float p0[3], p1[3], p2[3];
    float curveTime;
    float scratch[19];
    float p3[3];
};
static_assert(sizeof(BallAxes) == 33 * 4 && sizeof(BallCurve) == 33 * 4);

// What the ball does in a segment.
constexpr uint32_t BALL_ROLLING = 16;
constexpr uint32_t BALL_AT_REST = 32;
constexpr uint32_t BALL_KICKED = 64;
constexpr uint32_t BALL_FLYING = 128;

// What happens at a segment end.
constexpr uint32_t BEV_FRAME = 0x2;
constexpr uint32_t BEV_POST = 0x4;
constexpr uint32_t BEV_BAR = 0x8;
constexpr uint32_t BEV_REST = 0x20;
constexpr uint32_t BEV_OUTSIDE = 0x400;
constexpr uint32_t BEV_AIRBORNE = 0x800;
constexpr uint32_t BEV_BOARD = 0x1000;
constexpr uint32_t BEV_GROUND = 0x2000;
constexpr uint32_t BEV_GOAL_LINE = 0x8000;
constexpr uint32_t BEV_NET = 0x10000;
// Path bits of a full chain.
constexpr uint32_t BPATH_FULL_A = 0x20000;
constexpr uint32_t BPATH_FULL_B = 0x40000;
// Bits of a frame's result only.
constexpr uint32_t BFRAME_PASSED_END = 0x100000;
constexpr uint32_t BFRAME_MID_HIT = 0x200000;

constexpr uint32_t HORIZ_CURVE = 0;
constexpr uint32_t HORIZ_AXES = 1;

struct BallSegment {
    union {
        BallAxes axes;    // horizKind 1
        BallCurve curve;  // horizKind 0
    };
    float spinFrom;
    float spinTo;
    float spinHeading;
    uint32_t swerve;
    float horizTime;
    uint32_t horizKind;
    AxisMotion axisY;
    float spinTilt;
    float duration;
    float endPos[4];
    float endVel[4];
    uint32_t onGround;
    uint32_t stateBits;
    int32_t snapAxis;
    float snapValue;
    uint32_t eventBits;
    BallSound sounds[5];
    CollisionBox* surface;
};

constexpr uint32_t LAUNCH_NONE = 0;
constexpr uint32_t LAUNCH_SHOT = 1;
constexpr uint32_t LAUNCH_FREE = 2;
constexpr uint32_t LAUNCH_REAIM = 3;
constexpr uint32_t LAUNCH_GROUND = 5;
constexpr uint32_t LAUNCH_LOFTED = 6;
constexpr uint32_t LAUNCH_LOB = 7;
// The launch source of the special shot: only its bend input is used.
constexpr uint32_t LAUNCH_SOURCE_SUPER = 2;
// The launch source of a kick from the hands: a keeper's throw.
constexpr uint32_t LAUNCH_SOURCE_HANDS = 5;

struct BallPath {
    BallSegment segments[MAX_BALL_SEGMENTS];
    int32_t count;
    uint32_t pathBits;
    float pathTime;
    int32_t current;
    float localTime;
    uint32_t curState;
    float pos[4];
    float vel[4];
    float spin[3];
    CollisionBox* rollSurface;
    uint32_t frameBits;
    uint32_t lastFrameBits;
    int32_t exitKind;
    float exitPoint[4];
    int32_t exitIndex;
    int32_t depth;
};

extern BallPath BallMotePath;

// Exit kinds of the path.
constexpr int32_t BEXIT_STAYS = -2;
constexpr int32_t BEXIT_OUT = -1;
constexpr int32_t BEXIT_CURVE_GOAL = 0;
constexpr int32_t BEXIT_STRAIGHT_GOAL = 3;
constexpr int32_t BEXIT_GOAL_LINE = 4;

void BallMoteInit();
void BallSetHeight(int32_t band, float value);
void BallMoteClear();
uint32_t BallLaunchPath(BallLaunch* launch);
// advance 0 peeks t seconds ahead, 1 moves the path on by t; outs may be null.
bool BallMoteGetState(float t, int32_t advance, float* pos, float* vel, uint32_t* bits, float* spin);
bool BallMoteTimeToStop(float* time, float* point, int32_t* inCircle);
bool BallMoteTimeToGround(float* time);
int32_t BallMoteGetExit(float* point);
void BallMoteDump(float dt, uint32_t bits);
// The geometry of the last ground pass: x and z offset to the target,
// distance, heading.
void BallGroundPassGeometry(float* dx, float* dz, float* distance, float* heading);
// How far a curved pass of speed v gets toward distance d.
float BallCurveReach(float d, float v);

// Evaluates a segment at local time t; false when t is outside it.
bool BallMoteGetValues(const BallSegment& s, float t, float* pos, float* vel, float* spin);

// Back to the start state (tests).
void BallPathReset();
