// Provisional: human control replaces this. The records are only kept;
// nobody writes commands.
#include "match/humanctl.h"

#include <cstring>

ControlSlot ControlSlots[8];
uint32_t TeamWithoutHuman[2] = {1, 1};

void HumanCtlReset() {
    std::memset(ControlSlots, 0, sizeof ControlSlots);
    for (ControlSlot& c : ControlSlots) {
        c.gait = GAIT_STOP;
        c.targetSlot = -1;
    }
    TeamWithoutHuman[0] = TeamWithoutHuman[1] = 1;
}
