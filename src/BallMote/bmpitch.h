// The six venues' pitch records (the ball's ground physics and impact
// sounds), their set-up, and the pitch geometry the ball, the players and
// the AI share: the clamp box, the goal circles and point-segment measures.
#pragma once
#include <cstddef>
#include <cstdint>

// The playing area, the box the ball's centre is kept in, the goal circles.
constexpr float PITCH_HALF_X = 625.0f;
constexpr float PITCH_HALF_Z = 437.5f;
constexpr float BALL_RADIUS = 5.5f;
constexpr float BALL_CLAMP_X = 619.5f;
constexpr float BALL_CLAMP_Z = 432.0f;
constexpr float GOAL_CIRCLE_RADIUS = 165.0f;

constexpr int32_t NUM_PITCHES = 6;
constexpr int32_t NUM_PITCH_SURFACES = 8;

struct PitchRecord {
    float rollDecel;  // rolling and rolling-pass deceleration, units/s^2
    float bounce;     // restitution of the ground
    float unused;
    float minSpeed;     // a rolling axis stops below this speed
    float bounceLimit;  // a landing ball with a smaller vertical speed rolls
    uint32_t hitSound;  // ground impact sound (scene 3)
    uint32_t hitVolume[3];
    float hitSpeed[3];
    int32_t ambientScene;  // 1-based sound scene of the venue's random ambience, 0 none
    void (*setUp)();
};

struct PitchSurface {
    float bounce;
    uint32_t hitSound;
    uint32_t hitVolume[3];
    float hitSpeed[3];
};

extern const PitchSurface PitchSurfaces[NUM_PITCH_SURFACES];

// The record of the current pitch; null before a match set it up.
extern PitchRecord* CurrentPitch;

// Index of the pitch of that exact name, -1 when none.
int32_t PitchFind(const char* name);
// The record of the chosen venue with its surface copied in, after its
// scenery set-up; an unknown venue is the fatal report.
PitchRecord* PitchLoad();
// Scenery collision of the "vetranm" object: once per match, a sound when
// its texture animation can start.
void BallHitSound();

// Goal circles: whether the point (on the pitch) lies inside the circle of
// radius 165 + margin round its side's goal-line centre; with push it is
// moved radially out onto the circle.
int32_t GoalCircleCheck(float margin, float* point, int32_t push);
int32_t PitchClampBall(float* point);
int32_t PitchClampAll(float* point);
int32_t PitchClampMove(const float* from, float* to);
int32_t GoalCircleMove(float margin, const float* from, float* to);

// Point and segment measures in x and z.
float SegmentParam(const float* p, const float* a, const float* b);
void SegmentClosestPoint(const float* p, const float* a, const float* b, float* out);
float SegmentDistSq(const float* p, const float* a, const float* b);
int32_t SegmentNear(const float* p, const float* a, const float* b, float radiusSq);
int32_t SegmentProject(const float* p, const float* a, const float* b, int32_t allowBefore, int32_t allowAfter,
                       float* distSq, float* alongSq);
int32_t SegmentPointOn(const float* p, const float* a, const float* b, float* param);

// Back to the start state (tests).
void PitchReset();
