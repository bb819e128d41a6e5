// The special shots: a team's charge, the shot that turns into one at the
// kick, and the characters' own special moves.
#pragma once
#include <cstdint>

// Non-zero when the slot's team has a special shot ready.
int32_t SuperShotTeamFlag(int32_t slot);
// Turns the pending shot into a special shot when the team's flag is set.
void SuperShotStart(int32_t slot);
// The character's special shot at the contact.
void SuperShotFrame(int32_t slot);
// Non-zero when the slot's footballer has a special move for the move slot.
int32_t SpecialMoveForCharacter(int32_t slot, int32_t moveSlot);
