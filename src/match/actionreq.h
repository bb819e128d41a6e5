// Action requests and first-touch decisions: a pass or shot given off the
// ball lives 750 ms as a request; it is played first time through a contact
// move when the ball arrives, or turned back into a command when the player
// gains the ball. The request records and the per-frame entry points are in
// match/playerparts.h.
#pragma once
#include <cstdint>

// How long a request made here lives, ms.
constexpr float REQUEST_LIFE_MS = 750.0f;

int32_t RequestTryShot(int32_t slot);
int32_t RequestTryPass(int32_t slot);
// The first-time shot's target into the kick record's aim.
void RequestShotAim(int32_t slot);
void RequestFaceBall(int32_t slot);
// Both request tables empty, nothing pending (tests).
void ActionRequestsReset();
