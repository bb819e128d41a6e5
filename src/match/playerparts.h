// The player Parts the frame update calls into: keepers, gestures, the
// loose-ball reception, kicks, contact moves, action requests and tackles.
#pragma once
#include <cstdint>

// Keepers.
void KeeperSlotUpdate(int32_t slot);
// Gestures and celebrations.
void GestureUpdate(int32_t slot);
// Loose-ball reception.
void ReceptionInit();
void BallLookAheadUpdate();
int32_t ReceptionChoose(int32_t slot);
void ReceptionPlay(int32_t slot);
// Kicks.
void KickInit();
void KickUpdate(int32_t slot);
// Contact moves.
void MoveInit();
void SaveMaskInit();
void MoveStatePlay(int32_t slot);
// Looks for a contact move of the slot's range that meets the ball; 1 when
// one started.
int32_t MoveSearch(int32_t slot);
// Action requests and first-touch decisions.
void AiCommandIssue(int32_t slot);
int32_t KickAiDecide(int32_t slot);
// Turns a ball-action command into a pending request, or cancels it.
void CommandFilter(int32_t slot);
// A pass or shot given off the ball, kept for a first-time play.
struct ActionRequest {
    int32_t active;
    int32_t charging;
    float countdownMs;
    int32_t kind;
    float aimHeading;
    float lift, curve;
    float power;
    int32_t done;
    float targetX, targetZ;
    int32_t targetSlot;
    float extra1;
    const float* velocityRef;
};
// The pass and shot requests of each slot.
struct ActionRequestsState {
    ActionRequest PassRequests[8] = {};
    ActionRequest ShotRequests[8] = {};
    // Per slot: the controls have started an action that waits for the AI's
    // first-time decision.
    int32_t AiRequestPending[8] = {};
};
extern ActionRequestsState ActionRequests;
// The keeper's dive asked for by human control: it lives 200 ms, then fires
// for one frame.
struct DiveRequest {
    int32_t active;
    float countdownMs;
    int32_t dirNeg, dirPos, dirCentre;
    int32_t buttonBits;
    int32_t fired;
};
// Tackles and challenges.
void TackleInit();
int32_t TackleDecide(int32_t slot);
void TackleStatePlay(int32_t slot);
void ChallengeStatePlay(int32_t slot);
void BodyContactUpdate(int32_t slot);
