// Who touched the ball last, and the touch events the players record.
#pragma once
#include <cstdint>

// Slots, -1 none.
extern int32_t lastContact;
extern int32_t lastKicker;
extern int32_t lastToucher;
// Seconds since the ball last had an owner; 0 at each kick.
extern float looseSeconds;
// The last kick: its class word (the low half is the touch kind), the ball's
// position and the match state at the kick.
extern uint32_t lastKickClass;
extern float kickPos[4];
extern uint32_t stateAtKick;

// Records the slot's holding of the ball this frame.
void MatchRecordHoldEvent(int32_t slot);
// Records a won body check or tackle.
void MatchRecordTackle(int32_t checker, int32_t target, int32_t targetOwnedBall, int32_t kind);
// The slots of the hold events since the last reset (provisional: the touch
// events replace it).
constexpr int32_t HOLD_EVENT_LOG = 64;
extern int32_t HoldEventSlots[HOLD_EVENT_LOG];
extern int32_t HoldEventCount;
// Back to no touch (tests).
void MatchTouchReset();
