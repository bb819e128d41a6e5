// Moved to the simulation: the line-up is what the match is given.
#pragma once
#include "match/profile.h"
