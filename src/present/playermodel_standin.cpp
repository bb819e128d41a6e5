// Provisional: the player model set-up of the presentation replaces this; it
// sets the flag around its load of the player reference model.
#include "present/playermodel.h"

int32_t MatPlayerRef = 0;
