// The restart placement: which slot takes a set piece and where it stands.
#pragma once
#include <cstdint>

struct RestartPlacement {
    int32_t Slot;  // -1 none
    float X, Y, Z;
};
extern RestartPlacement RestartSpot;
