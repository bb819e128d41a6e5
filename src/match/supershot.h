// The special shots: a team's charge, the shot that turns into one at the
// kick, and the characters' own special moves.
#pragma once
#include <cstdint>

// A team's special-shot charge (team 0: slots 0-3, team 1: slots 4-7): the
// charged flag, the level 0..1 and the team's shots on goal already counted.
struct SuperShotRecord {
    int32_t Charged;
    float Level;
    int32_t Seen;
};

struct SuperShotState {
    // Both teams' charge, which the power bars show.
    SuperShotRecord SuperShots[2];
    // Non-zero while the ball holder performs a special move; written by
    // SpecialMoveQuery once per frame, which also charges the teams for the
    // shots on goal counted since.
    int32_t SpecialMoveFlag = 0;
};
extern SuperShotState SuperShotData;

constexpr float SUPER_SHOT_STEP = 0.125f;
constexpr float SUPER_SHOT_MIN = 0.0625f;
constexpr float SUPER_SHOT_COST = 1.0f / 3.0f;
constexpr float SUPER_SHOT_SPEED = 1600.0f;
constexpr float SUPER_SHOT_FACTOR = 1.1f;

// Non-zero when the slot's team has a special shot ready.
int32_t SuperShotTeamFlag(int32_t slot);
// Turns the pending shot into a special shot when the team's flag is set.
void SuperShotStart(int32_t slot);
// Keeps the special-shot ball settings in flight and snaps the aim of a team
// with a human player.
void SuperShotFrame(int32_t slot);
// The character's special move for the class of a move, 0 when he has none.
int32_t SpecialMoveForCharacter(int32_t slot, int32_t moveSlot);
// The class of a move id: 0 (id 0), 1 (1-23), 2 (24-25), 3 (26-37), 4 (38 on).
int32_t SpecialMoveClass(int32_t move);
// Both teams' special-shot state back to the start (the match modules'
// set-up): no charge, the shots on goal counted so far seen, the bars empty.
void SuperShotReset();
// Writes SpecialMoveFlag once per frame and charges the teams for the
// shots on goal counted since.
void SpecialMoveQuery();
