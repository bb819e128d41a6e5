// The shooter decisions of a computer team's player on the ball (or about to
// win it): evaluate the shot here and at the next position, the pass record
// and the unmarked mate, decide, and give the controller its command.
#include "ai/shooter.h"

#include <cmath>
#include <cstring>

#include "BallMote/BControl.h"
#include "ai/ai_internal.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "ai/passrec.h"
#include "engine/fatal.h"
#include "match/humanctl.h"
#include "match/keeper.h"
#include "match/match.h"
#include "match/passhelp.h"
#include "match/skill.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "rules/driver.h"

ShooterState Shooter;
ShooterTeamState ShooterTeams;

// Aim offsets across the goal mouth for a shot without an aimed gap.
static const float ShooterAimOffsets[5] = {66.5f, 33.25f, 0.0f, -66.5f, -33.25f};
const float SetPieceSpots[6][2] = {
    {187.5f, 306.25f}, {187.5f, 0.0f}, {187.5f, -306.25f}, {37.5f, 306.25f}, {37.5f, 0.0f}, {37.5f, -306.25f},
};

namespace {
struct QualityRow {
    float limit, a, b;
};
constexpr QualityRow kQuality[4] = {
    {765625.0f, 0.0f, 0.0f},
    {214334.7f, 0.0f, 0.3f},
    {SHOT_CLOSE_TO_GOAL_SQ, 0.3f, 0.8f},
    {0.0f, 1.0f, 1.0f},
};
constexpr float kQualityFarLimit = 1562500.0f;  // 1250 squared

// Touch bits the shooter raises for the rules' situation flags.
constexpr uint32_t BIT_NO_OPPONENT_NEAR = 0x10;
constexpr uint32_t BIT_FEW_NEAR_AND_CLOSE = 0x40;
constexpr uint32_t BIT_UNMARKED = 0x100;
constexpr uint32_t BIT_CLOSE_TO_GOAL = 0x200;
constexpr uint32_t BIT_MUST_SHOOT = 0x8000000;

void ShooterCheckTeam(int32_t team) { QASSERT(team == 0 || team == 1, "Fatal Error!", "Range Error"); }
void CheckMate(int32_t mate) { QASSERT(mate >= 0 && mate <= 2, "Fatal Error!", "Range Error"); }

float ShooterDistSq(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[1] - b[1];
    return dx * dx + dz * dz;
}

void ShooterGroundPos(int32_t slot, float* out) {
    out[0] = PlayerBodies[slot].Rec.X;
    out[1] = PlayerBodies[slot].Rec.Z;
}

bool ShooterInOpenPlay() {
    return MatchFlow.MatchStateCur == MATCH_NORMAL && MatchFlow.MatchPeriod != MATCH_PERIOD_SHOOTOUT;
}

bool InPenaltySituation() {
    return MatchFlow.MatchStateCur == MATCH_PENALTY ||
           (MatchFlow.MatchStateNextSet && MatchFlow.MatchStateNext == MATCH_PENALTY) ||
           MatchFlow.MatchPeriod == MATCH_PERIOD_SHOOTOUT;
}

// The taker of a free kick, throw-in, corner or goal kick, held past the wait
// for room around him or for a lane to his keeper.
bool SetPieceWaitOver(const ShooterState* st) {
    return !st->notBallOwner && PlayerFrame.ControlMode[st->slot] == CONTROL_SET_PIECE && !ShooterInOpenPlay() &&
           !InPenaltySituation() && AiLists.AiClock - ShooterTeams.TeamCouldNotActTime[st->team] > SET_PIECE_WAIT_LIMIT;
}

AiController* Ctrl(const ShooterState* st) {
    CheckSlot(st->slot);
    return &AiPlanning.AiControllers[st->slot];
}

// The goal the player attacks: the other side of his own.
void TargetGoal(int32_t slot, float* out) {
    out[0] = -AiPlanning.AiControllers[slot].ownGoalX;
    out[1] = 0.0f;
}
}  // namespace

float ShotQuality(float d, float w) {
    float prev = kQualityFarLimit;
    for (const QualityRow& row : kQuality) {
        if (row.limit <= d) {
            float t = (d - row.limit) / (prev - row.limit);
            if (t > 1.0f) t = 1.0f;
            return (row.a + (row.b - row.a) * t) * w;
        }
        prev = row.limit;
    }
    return kQuality[3].a * w;  // a negative distance: as close as it gets
}

bool PeriodEnding() { return PeriodClock.PeriodTimeUp != 0 || PeriodClock.PeriodMsLeft < 2000; }

void KeeperBusyUpdate() {
    for (int32_t t = 0; t < 2; ++t) {
        const int32_t k = t * 4 + 3;
        const PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
        const bool walking = PlayerFrame.KeeperPlaced[t] && KeeperPlacedDistSq[t] > 6006.25f;
        ShooterTeams.KeeperBusy[t] = (pm.motionWord != 0 || pm.state > PS_STAND || walking) ? 1 : 0;
    }
}

bool CanAdvance(ShooterState* st) {
    if (st->canAdvanceDone) return st->canAdvance;
    st->canAdvanceDone = 1;
    bool v = true;
    if (!ShooterInOpenPlay() && AiLists.AiClock - ShooterTeams.TeamCouldNotActTime[st->team] < 1.0f) {
        v = false;
    } else {
        if (InPenaltySituation()) v = !st->nextReachable;
        // A marker standing on a set-piece taker never gives way by himself:
        // past the wait the taker plays the ball with him there.
        if (!st->notBallOwner && !SetPieceWaitOver(st)) {
            const int32_t opp = TeamFirstSlot[1 - st->team];
            for (int32_t k = 0; k < 3; ++k) {
                float o[2];
                ShooterGroundPos(opp + k, o);
                if (ShooterDistSq(o, st->shotPos) < 2500.0f) v = false;
            }
        }
    }
    st->canAdvance = v ? 1 : 0;
    return v;
}

void ShooterUnmarkedMate(ShooterState* st) {
    const PassRecord& r = PassRecords[st->team];
    const int32_t first = TeamFirstSlot[st->team];
    const int32_t limit = st->opponentsNear > 1 ? 1 : 0;
    float goal[2];
    TargetGoal(st->slot, goal);
    st->unmarkedMate = -1;
    float bestDist = 0.0f;
    int32_t bestMarkers = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t m = first + i;
        if (m == st->slot) continue;
        const int32_t markers = r.markersNear[i] + r.markersAtPoint[i];
        const bool free = r.markersNear[i] <= limit && r.markersAtPoint[i] <= limit;
        const float* point = PassLaneOf(&r, i);
        float mpos[2];
        ShooterGroundPos(m, mpos);
        const float d = ShooterDistSq(point ? point : mpos, goal);
        uint32_t& bits = AiSituationBits[m];
        if (markers == 0) bits |= BIT_NO_OPPONENT_NEAR;
        if (free) bits |= BIT_UNMARKED;
        if (d < SHOT_CLOSE_TO_GOAL_SQ) bits |= BIT_CLOSE_TO_GOAL;
        if (markers < 2 && d < 108900.0f) bits |= BIT_FEW_NEAR_AND_CLOSE;
        // A mate without a pass to him cannot be played to.
        if (!free || !point || d > st->shotDistSq) continue;
        if (st->unmarkedMate < 0 || (d < bestDist && markers <= bestMarkers)) {
            st->unmarkedMate = i;
            bestDist = d;
            bestMarkers = markers;
        }
    }
}

void ShooterEvaluate(ShooterState* st, int32_t s) {
    CheckSlot(s);
    const AiController& c = AiPlanning.AiControllers[s];
    st->slot = s;
    st->team = SlotTeam(s);
    st->keeperSlot = (1 - st->team) * 4 + 3;
    st->skillFactor = (PlayerFrame.SlotChannel[s] < 0 && MatchFlow.MatchStateCur == MATCH_PENALTY) ? 0.0f : 1.0f;
    st->role = c.RoleOf();
    st->evaluated = 1;
    st->canAdvanceDone = st->canAdvance = 0;
    st->aimEvaluated = st->aimedShotPossible = 0;
    st->aimBlocked = 0;
    st->mustShootNow = 0;
    st->aimedQuality = st->qualityHere = st->qualityNext = -1.0f;
    st->notBallOwner = s != BallControl.BallOwner ? 1 : 0;
    st->opponentsNear = AiCountOpponentsWithin(s, 8100.0f);
    st->unmarkedMate = -1;
    st->decision = SHOOTER_NO_DECISION;

    // 2. The two positions and how much of the goal each sees.
    ShooterPositions(st);
    float goal[2];
    TargetGoal(s, goal);
    st->shotDistSq = ShooterDistSq(st->shotPos, goal);
    st->nextDistSq = ShooterDistSq(st->nextPos, goal);
    ShotWindowsCompute(&st->shotAll, &st->shotOpp, st->shotScratch, st->shotPos, s);
    ShotWindowsWeigh(&st->shotAll, SlotParams(s).fieldFactorSmall * st->skillFactor);
    st->qualityHere = ShotQuality(st->shotDistSq, st->shotAll.freeFraction);
    ShotWindowsCompute(&st->nextAll, &st->nextOpp, st->nextScratch, st->nextPos, s);
    ShotWindowsWeigh(&st->nextAll, SkillFieldFactor(s, st->nextPos[0]));
    st->qualityNext = ShotQuality(st->nextDistSq, st->nextAll.freeFraction);

    // 3. Passes, the aim and the unmarked mate.
    PassRecordComplete(&PassRecords[st->team], s);
    CanAdvance(st);
    ShotAimEvaluate(st);
    ShooterUnmarkedMate(st);

    // 4. May shoot in this state; the shot area when the next position is out of reach.
    st->shotAllowed = !(st->nextPresent && MatchFlow.MatchStateCur == MATCH_NORMAL) ? 1 : 0;
    st->shotArea = (st->nextPresent && !st->nextReachable) ? 1 : 0;

    // 5. Must shoot now: an aimed shot is possible and the keeper is busy close
    // to goal, or the period is ending; in a penalty, when he can advance.
    if (st->aimedShotPossible &&
        ((ShooterTeams.KeeperBusy[1 - st->team] && st->shotDistSq < 250000.0f) || PeriodEnding()))
        st->mustShootNow = 1;
    if (InPenaltySituation()) st->mustShootNow = st->canAdvance;
    if (st->mustShootNow) AiSituationBits[s] |= BIT_MUST_SHOOT;

    // 6. Unmarked and close to goal (kept per team); an unmarked player far from
    // goal gives up the aimed shot, a marked one close to goal is in the shot area.
    st->unmarked = AiPlayerUnmarked(s, 12100.0f) ? 1 : 0;
    st->closeToGoal = st->shotDistSq < SHOT_CLOSE_TO_GOAL_SQ ? 1 : 0;
    ShooterTeams.TeamShooterUnmarked[st->team] = st->unmarked;
    ShooterTeams.TeamShooterCloseToGoal[st->team] = st->closeToGoal;
    if (st->unmarked && !st->closeToGoal && !st->mustShootNow) st->aimedShotPossible = 0;
    if (!st->unmarked && st->closeToGoal) st->shotArea = 1;

    // 7. The situation bits the roles read.
    uint32_t& bits = AiSituationBits[s];
    if (st->unmarked) bits |= BIT_UNMARKED;
    if (st->closeToGoal) bits |= BIT_CLOSE_TO_GOAL;
    if (st->opponentsNear == 0) bits |= BIT_NO_OPPONENT_NEAR;
    if (st->opponentsNear < 2 && st->shotDistSq < 108900.0f) bits |= BIT_FEW_NEAR_AND_CLOSE;
}

void ShooterDecide(ShooterState* st) {
    const PassRecord& r = PassRecords[st->team];
    const bool passOk = r.bestMate != -1;
    const float passQ = r.bestQuality;
    const bool aimed = st->aimedShotPossible && st->aimedQuality > 0.0f;
    int32_t d = SHOOTER_NO_DECISION;
    if (st->mustShootNow) {
        d = SHOOTER_NOW_POS;
    } else if (st->shotAllowed) {
        if (!st->canAdvance) d = SHOOTER_NO_DECISION;
        else if (passOk) d = (aimed && st->qualityHere * 1.0f > passQ) ? SHOOTER_NOW_POS : SHOOTER_PASS;
        else d = aimed ? SHOOTER_NOW_POS : SHOOTER_NO_DECISION;
    } else if (!st->shotArea) {
        const bool here = aimed && st->qualityHere > st->qualityNext;
        d = here ? SHOOTER_NOW_POS : SHOOTER_NEXT_POS;
        if (passOk && (here ? st->qualityHere : st->qualityNext) < passQ) d = SHOOTER_PASS;
    } else {
        if (passOk && st->qualityHere < passQ) d = SHOOTER_PASS;
        else if (!aimed) d = SHOOTER_NEXT_POS;
        else d = SHOOTER_NOW_POS;
    }
    if (PeriodEnding()) {
        if (d != SHOOTER_NOW_POS) d = SHOOTER_NO_DECISION;
        st->mustShootNow = 1;
    } else if (st->canAdvance && !st->unmarked && st->unmarkedMate >= 0 && st->opponentsNear >= 1 &&
               (d == SHOOTER_NO_DECISION || d == SHOOTER_NEXT_POS)) {
        d = SHOOTER_PASS_TO_UNMARK;
    }
    // Nobody scores from a throw-in: it is thrown to a mate.
    if (MatchFlow.MatchStateCur == MATCH_THROW_IN && d == SHOOTER_NOW_POS)
        d = passOk ? SHOOTER_PASS : SHOOTER_NO_DECISION;
    st->decision = d;
}

void ShooterAct(ShooterState* st) {
    switch (st->decision) {
    case SHOOTER_NOW_POS: ShooterShoot(st); return;
    case SHOOTER_NEXT_POS: return;  // the active role carries him on
    case SHOOTER_PASS:
        if (PassRecords[st->team].bestMate >= 0) ShooterPass(st, PassRecords[st->team].bestMate);
        return;
    case SHOOTER_PASS_TO_UNMARK:
        if (st->unmarkedMate >= 0) ShooterPass(st, st->unmarkedMate);
        return;
    default: break;
    }
    if (InPenaltySituation()) ShooterSetPiece(st);
    else if (MatchFlow.MatchStateCur == MATCH_NORMAL) return;
    else if (AiLists.AiClock - ShooterTeams.TeamCouldNotActTime[st->team] > 2.0f) ShooterSetPiece(st);
}

void ShooterShoot(ShooterState* st) {
    const int32_t s = st->slot;
    const FootballerParams& fp = SlotParams(s);
    const float skill = float(SkillAttribute(SlotFootballer(s), 5)) * 0.3f;
    const float high = 69.0f - (skill + 8.25f);
    float target = high;
    // A penalty shot that found no gap is aimed inside the post away from the
    // keeper, not where an earlier evaluation left the aim.
    if (PenaltyUnderWay() && !st->aimedShotPossible) {
        const float kz = PlayerBodies[st->keeperSlot].Rec.Z;
        st->aimOffset = kz > 0.0f ? -(SHOT_MOUTH_HALF - 16.5f) : SHOT_MOUTH_HALF - 16.5f;
    }
    if (!st->aimBlocked) {
        const int32_t r = GameRand() % 100;
        if (r < fp.pctLow) target = high;
        else if (r < fp.pctLow + fp.pctMid) target = 34.5f;
        else target = skill + 5.5f;
    }
    CommandShoot(Ctrl(st), target, st->aimOffset);
}

void ShooterShootRandomAim(ShooterState* st) {
    st->aimBlocked = 0;
    st->aimOffset = ShooterAimOffsets[GameRand() % 5];
    ShooterShoot(st);
}

void ShooterPass(ShooterState* st, int32_t i) {
    CheckMate(i);
    ShooterCheckTeam(st->team);
    const PassRecord& r = PassRecords[st->team];
    const int32_t mate = TeamFirstSlot[st->team] + i;
    AiController* c = Ctrl(st);
    if (r.groundOk[i]) {
        if (r.running[i]) CommandPass(c, 0, mate, r.groundLead[i][0], r.groundLead[i][1]);
        else CommandPassToMate(c, 0, mate);
    } else if (r.loftedOk[i]) {
        if (r.running[i]) CommandPass(c, 1, mate, r.loftedLead[i][0], r.loftedLead[i][1]);
        else CommandPassToMate(c, 1, mate);
    } else if (r.wallOk[i]) {
        CommandPass(c, 0, mate, r.wallPoint[i][0], r.wallPoint[i][1]);
    }
}

void ShooterSetPiece(ShooterState* st) {
    const float d = std::fabs(st->shotPos[0] - Ctrl(st)->ownGoalX);
    // A throw-in is no shot: thrown at the goal it only reached the keeper.
    // It goes to a mate's spot, or to a mate, at the far end as well, and
    // from anywhere as the period runs out (thrown at the goal from by his
    // own corner, it flew the length of the pitch to the other keeper).
    if (MatchFlow.MatchStateCur == MATCH_THROW_IN && (d > 437.5f || st->mustShootNow)) {
        if (st->canAdvance && !ShooterPassToSpot(st, false, st->shotPos, 62500.0f))
            ShooterPassToSpot(st, false, st->shotPos, 0.0f);
        return;
    }
    if (st->mustShootNow) {
        ShooterShootRandomAim(st);
        return;
    }
    if (d < 437.5f) {
        if (!st->canAdvance) return;
        // Past the wait a lane to the keeper that stays closed no longer
        // holds the taker: he plays the ball into a spot instead.
        if (!st->notBallOwner && (!SetPieceWaitOver(st) || AiKeeperPassFree(st->slot, st->shotPos))) {
            ShooterKeeperPass(st);
            return;
        }
        if (!ShooterPassToSpot(st, true, st->shotPos, 160000.0f)) ShooterShootRandomAim(st);
    } else if (d <= 875.0f) {
        if (!st->canAdvance) return;
        if (ShooterInOpenPlay() && !(st->notBallOwner && st->positionFixed)) return;
        if (!ShooterPassToSpot(st, false, st->shotPos, 62500.0f)) ShooterShootRandomAim(st);
    } else if (st->canAdvance) {
        if (st->aimedShotPossible) ShooterShoot(st);
        else if (ShooterInOpenPlay()) ShooterShootRandomAim(st);
        else if (!ShooterPassToSpot(st, true, st->shotPos, 122500.0f)) ShooterShootRandomAim(st);
    }
}

void ShooterKeeperPass(ShooterState* st) {
    if (PeriodEnding() || !AiKeeperPassFree(st->slot, st->shotPos) || GameRand() % 50 == 0) return;
    const int32_t keeper = st->team * 4 + 3;
    CommandPass(Ctrl(st), 0, keeper, PlayerBodies[keeper].Rec.X, PlayerBodies[keeper].Rec.Z);
}

bool ShooterPassToSpot(ShooterState* st, bool lofted, const float* ref, float minDistSq) {
    AiController* c = Ctrl(st);
    if (GameRand() % 70 != 0) {
        float spot[2];
        if (FreeSpotChoose(SetPieceSpots, 6, st->team, ref, minDistSq, spot) < 0) return false;
        CommandPass(c, lofted ? 1 : 0, -1, spot[0], spot[1]);
        return true;
    }
    const int32_t first = TeamFirstSlot[st->team];
    const int32_t index = (st->slot - first) % 3;
    const int32_t step = (GameRand() & 1) ? 1 : 2;  // +1 or -1 within 0-2
    const int32_t mate = first + (index + step) % 3;
    const bool loft = lofted && PlayerFrame.PlayerDistSq[mate][mate] > 122500.0f;
    CommandPass(c, loft ? 1 : 0, mate, PlayerBodies[mate].Rec.X, PlayerBodies[mate].Rec.Z);
    return true;
}

int32_t FreeSpotChoose(const float (*spots)[2], int32_t count, int32_t team, const float* ref, float minDistSq,
                       float* out) {
    ShooterCheckTeam(team);
    QASSERT(count >= 0 && spots, "Fatal Error!", "Range Error");
    const float sign = MatchFlow.TeamEnd[team] ? -1.0f : 1.0f;
    int32_t best = -1;
    float bestScore = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const float p[2] = {spots[i][0] * sign, spots[i][1] * sign};
        if (ref && ShooterDistSq(p, ref) < minDistSq) continue;
        float m[2];
        for (int32_t t = 0; t < 2; ++t) {
            m[t] = 0.0f;
            for (int32_t k = 0; k < 3; ++k) {
                float q[2];
                ShooterGroundPos(TeamFirstSlot[t] + k, q);
                const float d = ShooterDistSq(p, q);
                if (k == 0 || d < m[t]) m[t] = d;
            }
        }
        const float score = m[1 - team] - m[team];
        if (best < 0 || score >= bestScore) {
            best = i;
            bestScore = score;
            out[0] = p[0];
            out[1] = p[1];
        }
    }
    return best;
}

void ShooterFrame(int32_t team) {
    ShooterCheckTeam(team);
    ShooterTeams.TeamShooterUnmarked[team] = ShooterTeams.TeamShooterCloseToGoal[team] = 0;
    const int32_t p = team == AiStrategy.AiPossessionTeam ? AiStrategy.AiBallPlayer : AiStrategy.AiOtherPlayer;
    if (p < 0 || SlotIsKeeper(p)) return;
    QASSERT(p < NUM_PLAYER_SLOTS, "Fatal Error!", "Range Error");
    // The taker's hold of a restart's ball is timed from the ball's placing,
    // before play runs; past the limit every wait of his is over.
    const bool holds = BallControl.BallOwner == p && PlayerFrame.ControlMode[p] == CONTROL_SET_PIECE &&
                       !ShooterInOpenPlay() && !InPenaltySituation();
    float& since = ShooterTeams.SetPieceHeldSince[team];
    if (!holds) since = -1.0f;
    else if (since < 0.0f) since = AiLists.AiClock;
    if (holds && AiLists.AiClock - since > SET_PIECE_HOLD_LIMIT && MatchFlow.PlayRunning)
        ShooterTeams.TeamCouldNotActTime[team] =
            std::fmin(ShooterTeams.TeamCouldNotActTime[team], AiLists.AiClock - SET_PIECE_WAIT_LIMIT - 1.0f);
    ShooterEvaluate(&Shooter, p);
    // A human side's ball player decides for himself, but for a restart the
    // computer takes for him.
    // A restart taken for a human has waited his ten seconds, longer than
    // any wait of the computer's own: it is played at once.
    if (RestartTakenForHuman(p))
        ShooterTeams.TeamCouldNotActTime[team] =
            std::fmin(ShooterTeams.TeamCouldNotActTime[team], AiLists.AiClock - SET_PIECE_WAIT_LIMIT - 1.0f);
    if ((HumanCtl.TeamWithoutHuman[team] || RestartTakenForHuman(p)) && MatchFlow.PlayRunning) {
        ShooterDecide(&Shooter);
        ShooterAct(&Shooter);
    } else {
        ShooterTeams.TeamCouldNotActTime[team] = AiLists.AiClock;
    }
}

void ShooterReset() {
    std::memset(&Shooter, 0, sizeof(Shooter));
    Shooter.nextPos = Shooter.nextStore;
    Shooter.unmarkedMate = -1;
    Shooter.aimedQuality = Shooter.qualityHere = Shooter.qualityNext = -1.0f;
    ShooterTeams = ShooterTeamState{};
}
