// The player Parts the frame update calls into: keepers, gestures, the
// loose-ball reception, kicks, contact moves, action requests and tackles.
#pragma once
#include <cstdint>

// Keepers.
void KeeperSlotUpdate(int32_t slot);
// Human control: ends any give-and-go.
void OneTwoCancel();
// Gestures and celebrations.
void GestureUpdate(int32_t slot);
// Loose-ball reception.
void ReceptionInit();
void BallLookAheadUpdate();
void ReceptionChoose(int32_t slot);
void ReceptionPlay(int32_t slot);
extern int32_t ReceptionTarget;  // the interception target slot, -1 none
extern int32_t BallOutOfPitch;   // the ball lies beyond the pitch
// Kicks.
void KickInit();
void KickUpdate(int32_t slot);
extern int32_t KickFrameWord;  // cleared at the start of every player frame
// Contact moves.
void MoveInit();
void SaveMaskInit();
void MoveStatePlay(int32_t slot);
// Per slot: the ball has struck the keeper and his reaction is under way.
extern int32_t MoveSearchHit[8];
// Action requests and first-touch decisions.
void AiCommandIssue(int32_t slot);
int32_t KickAiDecide(int32_t slot);
// Tackles and challenges.
void TackleInit();
int32_t TackleDecide(int32_t slot);
void TackleStatePlay(int32_t slot);
void ChallengeStatePlay(int32_t slot);
void BodyContactUpdate(int32_t slot);
