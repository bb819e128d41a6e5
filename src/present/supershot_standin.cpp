// Provisional: the special shots of the presentation replace this. No team
// charges a special shot and no character has a special move, so every shot
// stays an ordinary one.
#include "present/supershot.h"

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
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

int32_t SuperShotTeamFlag(int32_t) { return 0; }
void SuperShotStart(int32_t slot) {
    if (!SuperShotTeamFlag(slot)) return;
    Ball.effectNext = 1;
    Ball.launch.source = LAUNCH_SOURCE_SUPER;
    Ball.launch.shot.speed = 1600.0f;
    Ball.launch.shot.bend = 1.1f;
}
void SuperShotFrame(int32_t) {
    Ball.effectNext = 0;
    Ball.launch.source = LAUNCH_SOURCE_SUPER;
    Ball.launch.shot.speed = 1600.0f;
    Ball.launch.shot.bend = 1.1f;
}
int32_t SpecialMoveForCharacter(int32_t, int32_t) { return 0; }
