// The restart placement: which slot takes a set piece and where it stands.
#pragma once
#include <cstdint>

struct RestartPlacement {
    int32_t Slot;  // -1 none
    float X, Y, Z;
};
extern RestartPlacement RestartSpot;

// Ball control calls these when it serves a restart request: the rules' set-up
// of the restart, the change of ends before a kick-off of periods 1-3, and the
// placement of keepers, ball and taker for a restart other than a kick-off.
void EvRestartSetup();
void EvSwapEnds();
void EvPlaceBallForRestart();
