// Moved to the simulation: the cameras steer human control.
#pragma once
#include "match/CControl_internal.h"
