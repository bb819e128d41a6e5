// The kick record of each slot: the kick under way, its aim and receiver.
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

// Every kick record idle, with no receiver (tests, match start).
void KickRecordsReset();
