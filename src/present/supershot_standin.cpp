// Provisional: the special shots replace this.
#include "frontend/profile.h"
#include "match/match.h"

// A footballer's own version of a special move: the remap keyed on his
// character kind.
void SpecialMoveRemap(int32_t slot, uint8_t* move) {
    if (slot < 0 || slot >= NUM_PLAYER_SLOTS || !move) return;
    const int32_t f = PlayerBodies[slot].Footballer;
    if (f < 0 || f >= NUM_FOOTBALLERS) return;
    const int32_t kind = FootballerProfiles[f].CharacterKind;
    if (kind == 1) {
        if (*move == 43) *move = 1;
        else if (*move == 44) *move = 7;
    } else if (kind == 2) {
        if (*move == 99 || *move == 100 || *move == 101) *move = 8;
    }
}
