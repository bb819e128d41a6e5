// The player records shared by the scene and the player simulation.
#include "match/match.h"

PlayerBody PlayerBodies[NUM_PLAYER_SLOTS];
PlayerMatch PlayerMatches[NUM_PLAYER_SLOTS];
int32_t ControlMode[NUM_PLAYER_SLOTS];
float MarkerScale[NUM_PLAYER_SLOTS] = {1, 1, 1, 1, 1, 1, 1, 1};
int32_t SlotChannel[NUM_PLAYER_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};
