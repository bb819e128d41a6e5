// The pressing of a defending team: a standing owner is tackled after a
// delay, one who keeps the ball too long again, and the owner is rushed
// while he shoots, stands free or is near goal. Each tackle holds one of the
// team's two tackle slots (its tackle watches): slot A for the rush, slot B
// for the tackles on a standing owner.
#include "ai/pressing.h"

#include <cmath>

#include "BallMote/BControl.h"
#include "ai/ai_internal.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "ai/shooter.h"
#include "engine/fatal.h"
#include "match/humanctl.h"
#include "match/kick.h"
#include "match/match.h"
#include "match/skill.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "rules/stats.h"

PressingState Pressure;

namespace {
constexpr int32_t SLOT_A = 0;
constexpr int32_t SLOT_B = 1;

void PressingCheckTeam(int32_t team) { QASSERT(team == 0 || team == 1, "Fatal Error!", "Range Error"); }

bool InOpenPlay() { return MatchFlow.MatchStateCur == MATCH_NORMAL && MatchFlow.MatchPeriod != MATCH_PERIOD_SHOOTOUT; }

bool SlotFree(const TackleWatch& w) { return w.finished != 0; }

// Takes the slot against the owner: a tackle role that holds it once its
// player starts. Answers whether a role was made.
bool TakeSlot(int32_t team, TackleWatch& w, int32_t owner, int32_t priority) {
    RoleTackle* r = AiNew<RoleTackle>(nullptr, nullptr, priority, 0);
    TeamRoleAdd(team, r);
    if (!r) return false;
    w.failed = w.succeeded = 0;
    w.opponent = owner;
    w.id = AiLists.AiClock;
    r->watch = &w;
    r->opponent = owner;
    r->stamp = w.id;
    return true;
}

void ReleaseSlotA(int32_t team) {
    TackleWatch& w = AiPlanning.TackleWatches[team][SLOT_A];
    if (!SlotFree(w)) w.Fail();
}

bool KeeperRushNow(int32_t team, int32_t owner) {
    const int32_t kind = Kicks.KickRecords[owner].kind;
    return PlayerFrame.PlayerMatches[owner].state == PS_KICK && ShooterTeams.KeeperBusy[team] &&
           (kind == 1 || kind == 3);
}

// How long a human's holder may stand with the ball before he is challenged.
constexpr float kHumanStandWait = 1.0f;

// The team is weaker than its opponent by the line-ups' strengths.
bool Weaker(int32_t team) { return AiTeams.TeamTactics[team].relation == RELATION_WEAKER; }
}  // namespace

void OwnerFreeUpdate() {
    Pressure.gBallPlayerPrev = Pressure.gBallPlayerNow;
    Pressure.gBallPlayerNow = AiStrategy.AiBallPlayer;
    const int32_t owner = BallControl.BallOwner;
    for (int32_t t = 0; t < 2; ++t) {
        Pressure.OwnerFree[t] = 0;
        if (owner < 0 || owner >= NUM_PLAYER_SLOTS || SlotTeam(owner) == t) continue;
        const float gx = -AiPlanning.AiControllers[owner].ownGoalX;
        const float ox = PlayerBodies[owner].Rec.X, oz = PlayerBodies[owner].Rec.Z;
        bool free = true;
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t s = TeamFirstSlot[t] + k;
            const float x = PlayerBodies[s].Rec.X, z = PlayerBodies[s].Rec.Z;
            if (std::fabs(x - gx) > std::fabs(ox - gx)) continue;  // behind the owner
            const float dx = x - ox, dz = z - oz;
            if (PlayerFrame.PlayerDistSq[s][owner] < 160.0f || std::fabs(dz) <= 0.9f * std::fabs(dx)) free = false;
        }
        Pressure.OwnerFree[t] = free ? 1 : 0;
    }
}

void PressingEnter(int32_t team) {
    PressingCheckTeam(team);
    TeamPressingState& p = Pressure.TeamPressing[team];
    p.time1 = p.time2 = p.possessionTimer = p.setSince = AiLists.AiClock;
    p.heldLong = p.pressingDue = 0;
    p.positioningWord = 0;
    p.clearSince = 0.0f;
    p.enterTime = AiLists.AiClock;
}

void PressingRun(int32_t team) {
    PressingCheckTeam(team);
    TeamPressingState& p = Pressure.TeamPressing[team];
    const int32_t o = 1 - team;
    const int32_t oppKeeper = o * 4 + 3;
    const int32_t owner =
        BallControl.BallOwner >= 0 && BallControl.BallOwner < NUM_PLAYER_SLOTS ? BallControl.BallOwner : -1;
    const bool open = InOpenPlay();

    // Just after losing the ball the players carry on for a second.
    if (open && AiLists.AiClock - p.enterTime < 1.0f) {
        Role* first = nullptr;
        for (int32_t i = 0; i < 3; ++i) {
            RoleDelay* r = AiNew<RoleDelay>(first, nullptr, 11, 10);
            if (r && !first) first = r;
            TeamRoleAdd(team, r);
        }
        return;
    }

    // 1. How long the owner has had the ball.
    if (owner < 0 || owner != Pressure.gBallPlayerPrev) p.possessionTimer = AiLists.AiClock;
    p.heldLong = (AiLists.AiClock - p.possessionTimer) > 1.5f * Skills.SkillTuneC ? 1 : 0;

    const uint32_t state = owner >= 0 ? PlayerFrame.PlayerMatches[owner].state : PS_STAND;
    TackleWatch& b = AiPlanning.TackleWatches[team][SLOT_B];
    bool bFree = SlotFree(b);

    // 2. A standing owner is tackled after a while; one who stands with the
    // ball playing with it, or staggering or getting his balance back from a
    // challenge he withstood, stands all the same: the wait is not begun
    // again, so a holder who stays where he is keeps being challenged. A
    // human's holder who stands is challenged after a second: standing, he
    // waits for nothing the computer should wait for.
    const bool stands =
        state == PS_STAND || state == PS_CELEBRATE || state == PS_RECOVER || state == PS_GESTURE || state == PS_FALLEN;
    const float standWait =
        HumanCtl.TeamWithoutHuman[o] ? Skills.SkillTuneB : std::fmin(Skills.SkillTuneB, kHumanStandWait);
    if (owner < 0 || owner == oppKeeper || !stands) {
        p.time1 = AiLists.AiClock;
    } else if (AiLists.AiClock - p.time1 > standWait && bFree && open) {
        if (TakeSlot(team, b, owner, 20)) {
            b.timeLimited = 1;
            bFree = false;
        }
    }

    // 3. One who keeps it too long, again.
    if (owner < 0 || state == PS_FALLEN || owner != Pressure.gBallPlayerPrev || owner == oppKeeper) {
        p.time2 = AiLists.AiClock;
    } else if (p.heldLong && AiLists.AiClock - p.time2 > Skills.SkillTuneB && bFree && open) {
        TakeSlot(team, b, owner, 20);
    }

    // 4. The rush.
    TackleWatch& a = AiPlanning.TackleWatches[team][SLOT_A];
    if (owner >= 0 && open && owner != oppKeeper) {
        // The owner's own evaluation says whether he stands free or near goal.
        const bool wanted = state == PS_KICK || (Pressure.OwnerFree[team] && HumanCtl.TeamWithoutHuman[o]) ||
                            ShooterTeams.TeamShooterUnmarked[o] || ShooterTeams.TeamShooterCloseToGoal[o];
        if (!wanted) {
            ReleaseSlotA(team);
        } else if (SlotFree(a)) {
            const bool rush = KeeperRushNow(team, owner);
            const bool gamble = rush && GameRand() % 100 < 10;
            if (HumanCtl.TeamWithoutHuman[o] || rush || !Skills.SkillHard) {
                if (TakeSlot(team, a, owner, 1000)) {
                    a.keeperRush = rush ? 1 : 0;
                    a.gamble = gamble ? 1 : 0;
                }
            }
        } else if (!a.keeperRush && KeeperRushNow(team, owner)) {
            a.keeperRush = 1;
            a.gamble = GameRand() % 100 < 10 ? 1 : 0;
        }
    } else {
        ReleaseSlotA(team);
    }

    // 5. Pressing high up the pitch.
    p.pressHigh = 0;
    if (p.positioningWord != 0) p.clearSince = AiLists.AiClock;
    else p.setSince = AiLists.AiClock;
    if (AiLists.AiClock - p.setSince > Skills.SkillTuneC) p.pressingDue = 1;
    if (p.pressingDue && AiLists.AiClock - p.clearSince > 3.0f) p.pressingDue = 0;
    if (p.pressingDue) {
        const int32_t d = TeamStats[team].goals - TeamStats[o].goals;
        if (d < 0 || (d == 0 && !Weaker(team))) p.pressHigh = 1;
    }
}

void PressingReset() { Pressure = PressingState{}; }
