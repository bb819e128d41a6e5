// Collisions between players: discs of radius 20 on the ground. A mover
// pushes the players he overlaps along his direction of motion (chains up to
// seven deep); a chain that cannot make room rolls back and blocks him.
#pragma once
#include <cstdint>

// The radius of a player's disc: two bodies nearer than this overlap.
constexpr float COLLIDE_RADIUS = 20.0f;

struct CollisionRecord {
    float frameHeading;
    float localXSaved, localZSaved;
    float localX, localZ;
    float worldX, worldZ;
    float prevWorldX, prevWorldZ;
    float distSq, dxSq, dzSq;
    float pushDist;
    uint32_t resolved;
    uint32_t behind;
    uint32_t pushPrepared;
    uint32_t overlapPrepared;
    uint32_t moved;
    uint32_t pushedNow;
    uint32_t turnToMotion;
};
static_assert(sizeof(CollisionRecord) == 20 * 4);

// What the collisions keep from one resolution to the next.
struct CollideState {
    CollisionRecord Collisions[8] = {};
    // The player hit by a tackle in contact during the last resolution and
    // the tackler, -1 none.
    int32_t CollideHitPlayer = -1;
    int32_t CollideHitter = -1;
    // Per slot: the resolution that committed its push allowed turning.
    int32_t TurnAllowed[8] = {};
};
extern CollideState Collide;

// Applies a committed push (or step) to the slot's body.
void CollideApply(int32_t slot);
// Every record back to zero (tests).
void CollideStateReset();
