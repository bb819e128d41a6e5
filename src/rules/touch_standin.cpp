// Provisional: the touch and possession tracking replaces this. Hold events
// are only listed, in the order they came, for the tests of the player frame.
#include "rules/touch.h"

int32_t lastContact = -1;
int32_t lastKicker = -1;
int32_t lastToucher = -1;
float looseSeconds = 0.0f;
uint32_t lastKickClass = 0;
float kickPos[4];
uint32_t stateAtKick = 0;
int32_t HoldEventSlots[HOLD_EVENT_LOG];
int32_t HoldEventCount = 0;

void MatchRecordHoldEvent(int32_t slot) {
    if (HoldEventCount < HOLD_EVENT_LOG) HoldEventSlots[HoldEventCount] = slot;
    ++HoldEventCount;
}
void MatchRecordTackle(int32_t, int32_t, int32_t, int32_t) {}

void MatchTouchReset() {
    lastContact = lastKicker = lastToucher = -1;
    looseSeconds = 0.0f;
    lastKickClass = stateAtKick = 0;
    kickPos[0] = kickPos[1] = kickPos[2] = kickPos[3] = 0.0f;
    HoldEventCount = 0;
}
