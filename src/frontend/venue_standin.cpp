// Provisional venue (see venue_standin.h).
#include "frontend/venue_standin.h"

#include "competitions/handover.h"

namespace {

// Ends the match as soon as it starts: returns to the competition's screen if that record really
// sits in its stack slot, otherwise pops this one.
bool Stacked(const ScreenRecord* s) {
    return s && s->StackIndex >= 0 && s->StackIndex < ScreenDepth && ScreenStack[s->StackIndex] == s;
}

void VenueRun() {
    if (Stacked(CompReturnScreen))
        ScreenReturnTo(CompReturnScreen);
    else
        ScreenPop(nullptr);
}

}  // namespace

ScreenRecord VenueScreen = {-1, VenueRun, nullptr, nullptr, nullptr, nullptr};
