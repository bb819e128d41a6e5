// Moved to the simulation: the bodies the ball meets.
#pragma once
#include "match/playermodel_internal.h"
