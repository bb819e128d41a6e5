// matchstats.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (matchstats.h says that).
#pragma once
#include "present/matchstats.h"

// The values: the score (boxes 0 and 1), then side A's nine rows (2-10) and
// side B's (11-19); every box centred.
extern TextBox3D StatsValueBlock;
// Where each value box stands: its matrix, size class and whether placed.
extern BoxLayout3D StatsBoxTable[MAX_NUM_BOX_STRING];
// The labels: the title and the nine row names.
extern TextBox3D StatsLabelBlock;
extern int32_t MatchStatsLoaded;
