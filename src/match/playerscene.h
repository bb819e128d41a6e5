// The players in the scene: the match's part of the scene's animation step
// and of its player records. The scene calls them through ScenePlayers
// (engine/gint.h); match.h registers them from every file that includes it.
#pragma once
#include <cstdint>

// The type-1 record handler: applies one player's record to his body and
// his scene frame (pose, root motion, walls, overlaps, a pending animation,
// the reference points, the head turn and the marker).
void SceneUpdateObjects(void* record);
// Every player advanced in draw-priority order, updated through his record
// and recorded, with the velocities of the frame.
void AnimStepPlayers();
// Puts footballer into a player slot.
void TeamSlotAssign(int8_t slot, int8_t footballer);

// Registers the players with the scene (ScenePlayers).
void ScenePlayersRegister();
