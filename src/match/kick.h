// The kick record of each slot and the two first-time request tables (pass
// and shot requests) the computer players' commands also write.
#pragma once
#include <cstdint>

struct KickRecord {
    int32_t kind;
    int32_t requestedKind;
    int32_t idle;
    int32_t spinPending;
    int32_t spinOpen;
    float bodyHeading;
    float contactHeading;
    float turnRate;
    float contactTime;
    int32_t anim;
    int32_t turnDone;
    int32_t launched;
    int32_t ballAway;
    float spin;
    int32_t oneTwo;
    int32_t lob;
    float aim[4];
    int32_t receiver;
    const float* receiverVel;
    float lead;
    int32_t toPoint;
    int32_t trackReceiver;
    int32_t savedKickNow;
    float power;
};
extern KickRecord KickRecords[8];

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
extern ActionRequest PassRequests[8];
extern ActionRequest ShotRequests[8];

// Every kick record idle, every request empty and done (tests, match start).
void KickRecordsReset();
