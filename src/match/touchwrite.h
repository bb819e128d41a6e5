// The players' touches of the ball, written into the frame's touch record
// (matchstate/touches.h) as their moves make them: kicks, contact moves,
// tackles and the keepers' dives. The rules read them later in the frame.
#pragma once
#include <cstdint>

// Writes a touch of the slot this frame (the class word's high and low
// halves apart): a player has at most one touch a frame, so the first one
// written stays.
void MatchWriteTouch(int32_t slot, uint32_t kind, uint32_t high, uint32_t low, int32_t other, uint32_t withBall,
                     uint32_t gained);
// Writes a contact (tackle or body check) of slot against victim.
void MatchRecordTackle(int32_t slot, int32_t victim, int32_t withBall, int32_t gained);
// Writes the touch of a contact move that hit the ball.
void MatchClassifyMove(int32_t slot);
// Records the kick of a ball owner in the kick state.
void MatchRecordHoldEvent(int32_t slot);
void KeeperDiveEvent(int32_t keeper);

// The slots the player frame asked for hold events, in order, since the
// last reset (the player frame's tests read the order).
constexpr int32_t HOLD_EVENT_LOG = 64;
struct HoldEventLog {
    int32_t HoldEventSlots[HOLD_EVENT_LOG];
    int32_t HoldEventCount = 0;
};
extern HoldEventLog HoldEvents;
