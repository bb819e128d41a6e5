// The loose ball against the players' bodies and the stadium scenery, and the
// ball model's rotation.
#pragma once
#include <cstdint>

struct Visual;

// The radius a body deflection frees its deflector at.
constexpr float DEFLECT_CLEAR_SQ = 3600.0f;

// The ball object's state: the scenery it struck and its last deflector.
struct BallObjectState {
    // 1 in the frame the loose ball struck scenery; ball control reads it.
    uint32_t BallSceneryHit = 0;
    // Where the ball's centre was when it struck the scenery, and the struck
    // face's unit normal (valid while BallSceneryHit is set).
    float BallSceneryPoint[3] = {};
    float BallSceneryNormal[3] = {};
    // The slot whose body deflected the ball last, -1 none, until the ball
    // is farther from him (squared x-z distance) than lastDeflectorRadiusSq.
    // He is still tested: a ball coming into him again is turned again. A
    // keeper's throw names himself with a wider radius, and the thrower is
    // left out of the body test until the ball is that far from him.
    int32_t lastDeflector = -1;
    float lastDeflectorRadiusSq = DEFLECT_CLEAR_SQ;
};
extern BallObjectState BallObject;

// The matrix the ball is turned in: the ball's scene frame (what the replay
// records), or a matrix of its own while no scene is loaded. Rows for row
// vectors; the rotation step leaves its translation row alone.
float* BallOrientation();

// Plays the ball's impact sounds (scene, sound, volume 0-100); the default
// plays them on the sound system. Tests may put a recorder in its place.
using BallSoundFn = void (*)(uint32_t scene, uint32_t sound, uint32_t volume);

// Once per frame from ball control, between its two commits, while nobody
// holds the ball and it is in play (also lying dead in open play, where only
// a limb moving onto it meets it): bodies first, then the scenery.
void BallObjectUpdate();
// The body test: a loose ball, a sphere swept over the frame's move, moving
// into a player glances off the first of his limbs it touches, from where it
// touches it. The move is taken relative to each limb from its pose of the
// frame before (BallBodyPosesKeep), so that a limb moving onto the ball meets
// it too, and the ball leaves him by their speed relative to each other.
void BallDeflectPlayers();
// A catch decided by the player frame, which saw the keeper as the frame
// before left him, stands where his body posed for this frame reaches the
// ball on its move (within BALL_HANDS_REACH of a limb): the ball is his from
// the first point of its move within that reach. Out of reach he has not
// caught it: his body meets the ball as any other's does. Once per frame of
// ball control, after the animations' step and before the ball moves.
void BallCatchConfirm();
// Keeps every body's pose of this frame for the next frame's body test; once
// per frame of ball control, after the test.
void BallBodyPosesKeep();
// Turns the ball model by its spin or by its displacement.
void BControlRotate();
// Runs the scenery collision functions registered for the object; 1 when one
// ran, 0 when none is registered for it.
int32_t SceneCollisionCall(Visual* object);
// The pick matrix of a ball moving from `from` along `dir` (need not be unit
// length): world space into a rigid frame at `from` whose z axis is the
// travel. False when dir has no length.
bool BallRayMatrix(const float* from, const float* dir, float* out);
// Back to no deflector, no hit, an unturned ball (tests, match start).
void BallObjectReset();
