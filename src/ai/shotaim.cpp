// Where the evaluated player would strike the ball now and where he could
// carry it next, and the gap of the goal mouth he aims at.
#include <cmath>

#include "BallMote/BControl.h"
#include "ai/ai_internal.h"
#include "ai/airt.h"
#include "ai/shooter.h"
#include "engine/fatal.h"
#include "match/match.h"
#include "match/skill.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"

// ShooterEvaluate calls this before it measures distances and goal windows, since both are taken
// from shotPos and nextPos. Positions are ground pairs: index 0 is x, index 1 is z.
void ShooterPositions(ShooterState* st) {
    const int32_t s = st->slot;
    CheckSlot(s);
    AiController& c = AiPlanning.AiControllers[s];
    st->role = c.RoleOf();
    st->nextPresent = st->nextReachable = st->positionFixed = 0;
    st->shotPos[0] = PlayerBodies[s].Rec.X;
    st->shotPos[1] = PlayerBodies[s].Rec.Z;
    // Without another place the next position is where he stands.
    st->nextStore[0] = st->shotPos[0];
    st->nextStore[1] = st->shotPos[1];
    st->nextPos = st->nextStore;
    // With no role nextPresent stays 0, so the evaluation sets shotAllowed in any match state.
    if (!st->role) return;
    if (s != BallControl.BallOwner) {
        ShooterPositionsOffBall(st);
        return;
    }
    if (st->role->IsA(CLASS_ROLE_REACH_YOUR_POSITION)) {
        st->nextPresent = 1;
        st->nextReachable = static_cast<RoleReachYourPosition*>(st->role)->supportFlag ? 1 : 0;
        // This points at the controller's own run point rather than a copy, so nextStore keeps his
        // standing place.
        st->nextPos = c.runPoint;
        return;
    }
    st->nextPresent = 1;
    // A failed search still leaves nextPresent set; that pair of flags is what makes
    // ShooterEvaluate set shotArea.
    st->nextReachable = SupportPointFind(st->nextStore, s, st->shotPos) ? 1 : 0;
}

// Replaces the body position in shotPos with the place where the ball is expected to be played.
// shotPos must be set before each search, which starts from it.
void ShooterPositionsOffBall(ShooterState* st) {
    const int32_t s = st->slot;
    st->nextPos = st->nextStore;
    Role* role = st->role;
    if (!role || !role->IsA(CLASS_ROLE_INTERCEPTOR)) {
        st->nextPresent = 1;
        st->shotPos[0] = Ball.pos[0];
        st->shotPos[1] = Ball.pos[2];
        st->nextReachable = SupportPointFind(st->nextStore, s, st->shotPos) ? 1 : 0;
        return;
    }
    const RoleInterceptor* in = static_cast<const RoleInterceptor*>(role);
    if (!in->chaseFlag) {
        st->nextPresent = 1;
        st->shotPos[0] = in->pointHigh[0];
        st->shotPos[1] = in->pointHigh[1];
        st->nextReachable = SupportPointFind(st->nextStore, s, st->shotPos) ? 1 : 0;
        return;
    }
    // Going for the ball himself: he strikes it where he meets it.
    st->shotPos[0] = in->pointLow[0];
    st->shotPos[1] = in->pointLow[1];
    st->nextPresent = st->nextReachable = 0;
    st->positionFixed = 1;
}

// Runs once per evaluation, until ShooterEvaluate clears aimEvaluated. It needs shotAll already
// computed and weighed; without a usable gap, aimOffset keeps its earlier value.
void ShotAimEvaluate(ShooterState* st) {
    if (st->aimEvaluated) return;
    st->aimEvaluated = 1;
    st->aimedShotPossible = 0;
    if (CanAdvance(st) && st->shotAll.count >= 1) {
        st->aimedShotPossible = ShotAimSearch(st) ? 1 : 0;
        if (st->aimedShotPossible) ShotAimCheck(st);
    }
}

// Narrower than InPenaltySituation, which also counts a penalty that is only the next state.
bool PenaltyUnderWay() {
    return MatchFlow.MatchStateCur == MATCH_PENALTY || MatchFlow.MatchPeriod == MATCH_PERIOD_SHOOTOUT;
}

bool ShotAimSearch(ShooterState* st) {
    const int32_t s = st->slot;
    CheckSlot(s);
    st->bestKeeperScore = 0.0f;
    int32_t chosen = -1;
    ShotWindowsKeeperScore(st->shotScratch, &st->shotAll, st->shotPos, s);
    const FootballerParams& fp = SlotParams(s);
    const float w = fp.fieldFactorSmall * st->skillFactor;
    for (int32_t i = 0; i < st->shotAll.count && i < SHOT_MAX_GAPS; ++i) {
        const ShotGap& g = st->shotAll.gaps[i];
        // The gap must be wider than the player's weighted field factor plus SHOT_MIN_WIDTH.
        if (!((g.end - g.start) - w - SHOT_MIN_WIDTH > 0.0f)) continue;
        // Starting from 0 with a strict comparison, a gap scoring 0 is never chosen and the first
        // of equal gaps wins.
        if (g.keeperScore > st->bestKeeperScore) {
            st->bestKeeperScore = g.keeperScore;
            chosen = i;
        }
    }
    if (chosen < 0) return false;
    st->aimedQuality = ShotQuality(st->shotDistSq, st->bestKeeperScore);
    const ShotGap& g = st->shotAll.gaps[chosen];
    const float kz = PlayerBodies[st->keeperSlot].Rec.Z;
    const float toStart = std::fabs(kz - g.start), toEnd = std::fabs(kz - g.end);
    const float far = toStart > toEnd ? toStart : toEnd;
    // With the keeper at 0 and a gap from 20 to 60, the far end is 60 away, so the margin is 16.5
    // and the aim 43.5.
    const float margin = far <= 62.0f ? 16.5f : 27.5f;
    // A penalty taker alone with the keeper always picks the side away from
    // him; the draw is kept, so that the match draws as many numbers.
    const bool away = GameRand() % 100 < fp.attr7Limit || PenaltyUnderWay();
    if (away) st->aimOffset = toStart <= toEnd ? g.end - margin : g.start + margin;  // the side away from the keeper
    else st->aimOffset = (g.start + g.end) * 0.5f;
    return true;
}

// Blocked unless the aim lies in a shotOpp gap, ends included; no gaps means blocked. The shot
// stays possible, but ShooterShoot then skips its height draw and keeps the high target.
void ShotAimCheck(ShooterState* st) {
    st->aimBlocked = 1;
    for (int32_t i = 0; i < st->shotOpp.count && i < SHOT_MAX_GAPS; ++i) {
        const ShotGap& g = st->shotOpp.gaps[i];
        if (g.start <= st->aimOffset && st->aimOffset <= g.end) {
            st->aimBlocked = 0;
            return;
        }
    }
}
