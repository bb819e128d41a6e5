// Provisional live tables (see dbase_standin.h).
#include "frontend/dbase_standin.h"

#include "engine/fatal.h"
#include "frontend/options.h"

// Static storage starts all these tables zeroed, so a row nobody has filled has an empty name.
PlayerRecord PlayerTable[NUM_PLAYER_RECORDS];
TeamRecord TeamTable[NUM_TEAM_RECORDS];
TacticSet TeamTacticTable[NUM_TEAM_RECORDS];
int32_t MatchTeams[2];

int32_t UnlockGet(int32_t flag) {
    // Checked before indexing: 21 is the last flag accepted, -1 and 22 both fail.
    QASSERT(flag >= 0 && flag < 22, "unlock flag outside 0-21", "Range Error");
    return GameOptions.unlock[flag];
}
