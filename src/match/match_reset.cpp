// The match folder's one reset: each module's own reset, and the one table
// that has none. A file of its own because it reaches every module of the
// folder.
#include <cstring>

#include "match/actionreq.h"
#include "match/collide.h"
#include "match/humanctl.h"
#include "match/keeper.h"
#include "match/kick.h"
#include "match/match.h"
#include "match/movesearch.h"
#include "match/movetable.h"
#include "match/passhelp.h"
#include "match/reception.h"
#include "match/tackle.h"

void MatchReset() {
    // The player frame, with the positions and the keepers.
    MatchPlayReset();
    HumanCtlReset();
    CollideStateReset();
    // The kicks, and the requests with their target slots cleared.
    KickReset();
    ActionRequestsReset();
    TackleStateReset();
    ReceptionReset();
    PassHelpReset();
    MoveHooksReset();
    std::memset(MoveSearches.MoveSearchRecords, 0, sizeof MoveSearches.MoveSearchRecords);
}
