// Moved to the simulation: the cameras steer human control.
#pragma once
#include "match/cambehave_internal.h"
