// The AI folder's one reset: each module's own reset. A file of its own
// because it reaches every module of the folder.
#include "ai/ai.h"
#include "ai/aigeom.h"
#include "ai/airt.h"
#include "ai/pressing.h"

void AiReset() {
    // The controllers, the plan lists, the heap and the strategy records
    // with the pass records and the shooter.
    AiRuntimeReset();
    AiGeomReset();
    PressingReset();
}
