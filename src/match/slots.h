// Slot set-up, the hooks around a change of control mode, the ball's release
// and the small state handlers around the run.
#pragma once
#include <cstdint>

void PlayerSlotReset(int32_t slot);
void PlayerSlotsInit();
void LostBallEnter();
void OwnerEnter(int32_t slot);
void SetPieceEnter(int32_t slot);
void BallRelease();
void StateGestureHandler(int32_t slot);
void CatchHoldCallback(int32_t slot);
void SteerControl(int32_t slot);
