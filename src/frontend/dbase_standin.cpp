// Provisional live tables (see dbase_standin.h).
#include "frontend/dbase_standin.h"

PlayerRecord PlayerTable[NUM_PLAYER_RECORDS];
TeamRecord TeamTable[NUM_TEAM_RECORDS];
TacticSet TeamTacticTable[NUM_TEAM_RECORDS];
