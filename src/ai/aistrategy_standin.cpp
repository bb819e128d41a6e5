// Provisional: the team strategy replaces this. The graph is linked as it
// will stay; the strategy pass only designates the ball owner (or the last
// holder, or the restart taker) and his team, then rebuilds the pass records
// and the keepers' busy flags.
#include <cstring>

#include "BallMote/BControl.h"
#include "ai/aistrategy.h"
#include "ai/passrec.h"
#include "ai/shooter.h"
#include "match/match.h"
#include "rules/match_state.h"
#include "rules/restart.h"

namespace {
// The slot that last held the ball, or -1 for none. It outlives the holding itself, so a loose
// ball still counts as the possession of the team that last had it.
int32_t gLastHolder = -1;
// The states before a kick-off, in which nobody is in possession.
bool KickOffState(uint32_t s) { return s == 2 || s == 3 || s == 4 || s == 20; }
}  // namespace

bool PlanInPossession::IsApplicable(int32_t team) { return team == AiPossessionTeam; }

// Only plans that get children are emptied here; the leaves have no child list to clear. With the
// root pointers null, neither team has a graph to walk until the next build.
void StrategyUnlinkGraph() {
    for (TeamPlanSet& p : TeamPlans) {
        Plan* parents[] = {&p.root, &p.noPossession, &p.inPossession, &p.keeperHolds, &p.supportGroup, &p.defence};
        for (Plan* x : parents) x->childCount = 0;
    }
    TeamRootPlan[0] = TeamRootPlan[1] = nullptr;
}

bool StrategyBuildGraph() {
    // PlanAddNext appends, so building on a graph that is still linked would give each parent its
    // children twice.
    StrategyUnlinkGraph();
    for (int32_t t = 0; t < 2; ++t) {
        TeamPlanSet& p = TeamPlans[t];
        TeamRootPlan[t] = &p.root;
        PlanAddNext(&p.root, &p.noPossession);
        PlanAddNext(&p.root, &p.inPossession);
        PlanAddNext(&p.root, &p.defence);
        PlanAddNext(&p.noPossession, &p.kickOff);
        PlanAddNext(&p.inPossession, &p.penaltyKick);
        PlanAddNext(&p.inPossession, &p.keeperHolds);
        PlanAddNext(&p.inPossession, &p.supportGroup);
        PlanAddNext(&p.inPossession, &p.reservedA);
        PlanAddNext(&p.inPossession, &p.reservedB);
        PlanAddNext(&p.inPossession, &p.reservedC);
        PlanAddNext(&p.keeperHolds, &p.keeperRestartA);
        PlanAddNext(&p.keeperHolds, &p.keeperRestartB);
        PlanAddNext(&p.supportGroup, &p.supportRun);
        // The four marking plans must keep the order of the TACTIC_ constants, 0 to 3. The penalty
        // defence comes fifth, at index 4, outside TACTIC_COUNT.
        PlanAddNext(&p.defence, &p.markMan);
        PlanAddNext(&p.defence, &p.zoneMarking);
        PlanAddNext(&p.defence, &p.doubleMarking);
        PlanAddNext(&p.defence, &p.attackMarking);
        PlanAddNext(&p.defence, &p.penaltyDefence);
    }
    return true;
}

void AiStrategyFrame() {
    AiBallPlayer = BallOwner >= 0 ? BallOwner : -1;
    if (AiBallPlayer >= 0) gLastHolder = AiBallPlayer;
    if (KickOffState(MatchStateCur)) {
        // Forgetting the last holder too makes the possession team come out as -1 below; otherwise
        // the side that had the ball before the kick-off would still count as attacking.
        AiBallPlayer = gLastHolder = -1;
    } else if (MatchStateCur != MATCH_NORMAL && RestartSpot.Slot >= 0 && RestartSpot.Slot < NUM_PLAYER_SLOTS) {
        // Outside normal play the restart taker replaces whoever owns the ball. He is remembered
        // as last holder as well, so his team stays in possession once play resumes and the ball
        // has no owner.
        AiBallPlayer = gLastHolder = RestartSpot.Slot;
    }
    // While the ball is loose AiBallPlayer is -1, but the team still comes from the last holder: a
    // valid possession team does not imply a holder.
    const int32_t p = AiBallPlayer >= 0 ? AiBallPlayer : gLastHolder;
    AiPossessionTeam = p >= 0 ? SlotTeam(p) : -1;
    AiOtherPlayer = -1;
    // The rebuild reads the possession team, the ball player and the other player, so it has to
    // follow all three assignments. With the other player at -1 it touches only the possession
    // team's record.
    PassRecordsRebuild();
    KeeperBusyUpdate();
}

void AiStrategyReset() {
    gLastHolder = -1;
    AiPossessionTeam = -1;
    AiBallPlayer = AiOtherPlayer = -1;
    AiCandidateToucher = -1;
    AiAlternation = 1;
    for (int32_t t = 0; t < 2; ++t) {
        TeamRerollClock[t] = -100.0f;
        TeamInterceptorCandidate[t] = TeamChosenInterceptor[t] = -1;
        for (TackleWatch& w : TackleWatches[t]) w.Reinit();
    }
    PassRecordsReset();
    ShooterReset();
}
