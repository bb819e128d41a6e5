// The loose ball against the players' bodies and the stadium scenery, and the
// ball model's rotation.
#pragma once
#include <cstdint>

// 1 in the frame the loose ball struck scenery; ball control reads it.
extern uint32_t BallSceneryHit;

// Once per frame from ball control, between its two commits, while nobody
// holds the ball and it is in play: bodies first, then the scenery.
void BallObjectUpdate();
// Turns the ball model by its spin or by its displacement.
void BControlRotate();
// Back to no deflector, no hit (tests, match start).
void BallObjectReset();
