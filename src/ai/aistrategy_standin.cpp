// Provisional: the team strategy replaces this. The graph is linked as it
// will stay; the strategy pass designates nobody, the shooter decides nothing
// and the pass records stay empty.
#include <cstring>

#include "ai/aistrategy.h"
#include "ai/passrec.h"

PassRecord PassRecords[2];

void PassRecordsReset() {
    std::memset(PassRecords, 0, sizeof(PassRecords));
    for (int32_t t = 0; t < 2; ++t) {
        PassRecords[t].team = t;
        PassRecords[t].bestMate = -1;
        PassRecords[t].bestQuality = -1.0f;
    }
}

void StrategyUnlinkGraph() {
    for (TeamPlanSet& p : TeamPlans) {
        Plan* parents[] = {&p.root, &p.noPossession, &p.inPossession, &p.keeperHolds, &p.supportGroup, &p.defence};
        for (Plan* x : parents) x->childCount = 0;
    }
    TeamRootPlan[0] = TeamRootPlan[1] = nullptr;
}

bool StrategyBuildGraph() {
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
        PlanAddNext(&p.defence, &p.markMan);
        PlanAddNext(&p.defence, &p.zoneMarking);
        PlanAddNext(&p.defence, &p.doubleMarking);
        PlanAddNext(&p.defence, &p.attackMarking);
        PlanAddNext(&p.defence, &p.penaltyDefence);
    }
    return true;
}

void AiStrategyFrame() {}

void AiStrategyReset() {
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
}

void ShooterFrame(int32_t) {}
