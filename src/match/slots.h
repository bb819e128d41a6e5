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
int32_t KeeperSaveChoose(int32_t slot);
// The outcome bands of a save: outcome 0 below p0, 1 below p0 + p1, else 2.
// difficulty: 0, 1, or 2 for the hard level.
struct SaveBands {
    int32_t p0, p1;
};
SaveBands KeeperSaveBands(int32_t a, int32_t b, bool easy, bool otherHuman, bool penalty, bool longShot,
                          int32_t difficulty);
