// A defending team's pressing: when to send players at the opponent on the
// ball, through the team's two tackle slots.
#pragma once
#include <cstdint>

struct TeamPressingState {
    float possessionTimer;  // when the owner got the ball, as the AI sees it
    uint8_t heldLong;
    float time1, time2;  // slot B's first and second tackle clocks
    float setSince, clearSince;
    uint8_t pressingDue;
    uint8_t pressHigh;
    int32_t positioningWord;  // written by the positioning roles; none does yet
    float enterTime;
};

// The strategy pass's part: the owner-free flags, and the designated ball
// player of the frame before.
void OwnerFreeUpdate();
// The defence plan's entry and its per-frame pressing.
void PressingEnter(int32_t team);
void PressingRun(int32_t team);
// Both teams' pressing state back to the match start (tests).
void PressingReset();
