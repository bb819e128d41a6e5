// Provisional: the player model set-up of the presentation replaces this; it
// sets the flag around its load of the player reference model.
#include "present/playermodel.h"

#include "engine/gint.h"

int32_t MatPlayerRef = 0;
// The joints of the player figure the ball can strike as head and chest: the
// default figure's "Testa" and "Busto".
int32_t PlayerHitPartHead = 2, PlayerHitPartChest = 1;
