// Moved to the simulation: the cameras steer human control.
#pragma once
#include "match/camera.h"
