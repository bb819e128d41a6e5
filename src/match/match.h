// The player frame that runs each of the eight players on the pitch once per
// frame; their records (the body, the match record and the frame's state)
// are matchstate/players.h, below the ball and the rules. The folder offers the
// players' frame (MatchPlayFrame, match.cpp), their locomotion, kicks,
// receptions and tackles (locomotion*, kick, reception, tackle), the keepers
// (keeper.cpp), human control (humanctl.h) and the folder's reset
// (MatchReset, match_reset.cpp). Start reading at MatchPlayFrame and
// OutfieldSlotUpdate in match.cpp, then reception.cpp and kick.cpp.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/gint.h"
#include "matchstate/players.h"

// The player frame.
void MatchPlayInit();
void MatchPlayFrame();
void ControlModeUpdate(int32_t slot);
void PlayerPostUpdate(int32_t slot);
void PlayerControlOffBall(int32_t slot);
void PlayerControlOnBall(int32_t slot);
void PlayerControlSetPiece(int32_t slot);
void GoalAngleAdjust(int32_t slot);
void LooseBallChaseFlags();
void BallPredictPosition(float* out, float t);
void PlayerPredictPosition(float* x, float* z, int32_t slot, float t);
void PlayerDistSqUpdate();
// Runs the state handler of a slot for its control mode (the off-ball,
// owner and keeper tables).
void PlayerStateDispatch(int32_t slot, int32_t mode, bool keeper);
// Every record of the player frame back to zero (tests).
void MatchPlayReset();

// The shared angle wrap: reduced modulo 2 pi from 2 pi on, then into -pi..pi.
float WrapAngle(float a);
// The slot's commanded gait: the gait byte of a move or of no command, 0-3
// or 4 (stop); a ball action or an out-of-range byte counts as stop.
int32_t PlayerCommandGait(int32_t slot);
// Slot checks: the fatal report for anything outside 0..7.
void CheckSlot(int32_t slot);
// The slot's footballer profile index, checked.
int32_t SlotFootballer(int32_t slot);

// Collisions between players.
void CollideReset();
void CollideApplyAll();
int32_t CollideResolve(int32_t slot, int32_t flag, int32_t* out);
// Maps a special move to the footballer's own version of it.
void SpecialMoveRemap(int32_t slot, uint8_t* move);

// The players' part of the scene (match/playerscene.h), registered by
// SimulationRegister (simulation/simulation.h), so that the scene animates and
// applies the players.
void ScenePlayersRegister();

// The whole folder back to its start (tests): the player frame with the
// positions and the keepers, the human control, the collisions, the kicks and
// their requests, the tackles, the receptions, the pass help, the contact
// moves' hooks and the move searches. The bodies stay with the scene that
// loads them.
void MatchReset();
