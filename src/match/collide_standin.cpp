// Provisional: the player simulation's collisions replace this. Players pass
// through each other; nothing is pushed or turned.
#include "frontend/profile.h"
#include "match/match.h"

void CollideReset() {}
void CollidePrepare() {}
int32_t CollideResolve(int32_t, int32_t, int32_t* out) {
    if (out) *out = 0;
    return 0;
}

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
