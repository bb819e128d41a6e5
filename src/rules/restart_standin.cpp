// Provisional: the match rules replace this; no set piece is placed.
#include "rules/restart.h"

RestartPlacement RestartSpot = {-1, 0, 0, 0};
