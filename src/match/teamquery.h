// Small queries over the eight player bodies: mates and opponents by
// distance and direction, facing tests and body-part positions. A returned
// slot of -1 means none.
#pragma once
#include <cstdint>

int32_t TeamFarthestMate(int32_t slot);
int32_t TeamNearestMate(int32_t slot);
int32_t TeamNearestOutfieldMate(int32_t slot);
int32_t TeamMateInDirection(int32_t slot, float heading);
int32_t TeamNearestOpponent(int32_t slot, int32_t* distance);
bool PlayerFacesPlayer(int32_t a, int32_t b);
bool PlayerFacesOwnEnd(int32_t slot);
float PlayerSecondDistSq(int32_t a, int32_t b);
// The reference point of the slot's running animation at its time, in the
// world, written to out[0..2]; null when the animation has none.
float* BonePositionAt(int32_t slot, float* out);
// Reference point B of the running animation at time t, in the world; null
// when the animation has none.
float* BonePosition(int32_t slot, float* out, float t);
