// Provisional: the AI runtime's role execution replaces this. Every outfield
// player counts as in position and clear of the restricted area, so restarts
// proceed without a team AI.
#include "ai/ai.h"
#include "rules/touch.h"

void AiRestartFlagsStandin() {
    for (int32_t s = 0; s < 8; ++s)
        if (s != 3 && s != 7) TouchEvents[s].flags |= SIT_CLEAR_OF_AREA | SIT_IN_POSITION;
}
