// Moved to the simulation with the assignment it holds.
#pragma once
#include "match/devsel_internal.h"
#include "present/devsel.h"
