// Collisions between players: discs of radius 20 on the ground. A mover
// pushes the players he overlaps along his direction of motion (chains up to
// seven deep); a chain that cannot make room rolls back and blocks him.
#pragma once
#include <cstdint>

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

// Applies a committed push (or step) to the slot's body.
void CollideApply(int32_t slot);
// Every record back to zero (tests).
void CollideStateReset();
