// The rules folder's one reset: each module's own reset. A file of its own
// because it reaches every module of the folder.
#include "matchstate/match_state.h"
#include "matchstate/prgtrace.h"
#include "rules/comment.h"
#include "rules/crowd.h"
#include "rules/crowdstand.h"
#include "rules/referee.h"
#include "rules/restart.h"
#include "rules/rules.h"
#include "rules/stats.h"
#include "rules/touch.h"

void RulesReset() {
    MatchStateReset();
    MatchTouchReset();
    RestartReset();
    RefReset();
    StatsReset();
    CommentReset();
    CrowdReset();
    CrowdStandReset();
    TraceReset();
}
