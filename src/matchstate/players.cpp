// The players' records (matchstate/players.h).
#include "matchstate/players.h"

#include "engine/fatal.h"

PlayerBody PlayerBodies[NUM_PLAYER_SLOTS];
PlayerFrameState PlayerFrame;

// -1 passes too, so a checked slot still needs a sign test before indexing PlayerBodies.
void CheckSlotOrNone(int32_t slot) { QASSERT(slot >= -1 && slot < NUM_PLAYER_SLOTS, "Fatal Error!", "Range Error"); }
