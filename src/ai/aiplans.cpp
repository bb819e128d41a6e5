// The plan classes: what each plan of a team's graph tests, which roles it
// creates every frame it runs, and what it resets when it is entered.
#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "BallMote/BControl.h"
#include "ai/ai_internal.h"
#include "ai/aiclass.h"
#include "ai/aigeom.h"
#include "ai/airoles.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "ai/pressing.h"
#include "ai/tasktrack.h"
#include "match/humanctl.h"
#include "match/match.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"

namespace {
const TrackDistances kKickOffTrack = {360000.0f, 400.0f, 250000.0f, 400.0f, 40000.0f};

// Table points are laid out for a team attacking the goal at +625. A team whose TeamEnd is set
// attacks -625, and callers multiply both x and z by this factor. That is a half turn about the
// centre spot, so (100, 50) becomes (-100, -50) and a player keeps his own wing.
float Mirror(int32_t team) { return MatchFlow.TeamEnd[team & 1] ? -1.0f : 1.0f; }

// Three roles of one group, one per outfield player: the first has no group,
// the other two the first. make(i, first) creates role i.
template <class Make>
void ThreeRoles(int32_t team, Make make) {
    // The first role that is really created leads the group. If make returns null for role 0, role
    // 1 is again called with a null first and takes its place, and TeamRoleAdd is handed the null
    // as well.
    Role* first = nullptr;
    for (int32_t i = 0; i < 3; ++i) {
        Role* r = make(i, first);
        if (r && !first) first = r;
        TeamRoleAdd(team, r);
    }
}

// Builds a role whose goal is one of a player's four formation points, turned to the team's
// playing direction. It answers null when AiNew gives no role, and ThreeRoles passes that on.
template <class R>
R* ReachRole(Role* first, int32_t p1, int32_t p2, const FormationTable* table, int32_t player, int32_t choice,
             int32_t team, uint8_t hold) {
    R* r = AiNew<R>(first, nullptr, p1, p2);
    if (!r) return nullptr;
    // The mask keeps the column within 0 to 3 whatever the stored choice holds.
    const float* p = table->points[player][choice & 3];
    const float m = Mirror(team);
    // tablePoint keeps the unturned table entry, while point holds the real pitch position.
    r->tablePoint = p;
    r->point[0] = m * p[0];
    r->point[1] = m * p[1];
    r->arrivalRadiusSq = table->arrivalRadiusSq[player];
    r->holdPoint = hold;
    return r;
}

// The variant for points already in pitch coordinates. Nothing is mirrored, and tablePoint and
// arrivalRadiusSq are left as the role's constructor set them.
template <class R>
R* ReachRoleAt(Role* first, int32_t p1, int32_t p2, const float* at, uint8_t hold) {
    R* r = AiNew<R>(first, nullptr, p1, p2);
    if (!r) return nullptr;
    r->point[0] = at[0];
    r->point[1] = at[1];
    r->holdPoint = hold;
    return r;
}

// Fills every choice of the plan, even where a plan reads only the first. n must not be 0, and an
// n below 4 leaves the last table columns out of the draw.
void DrawChoices(Plan* plan, int32_t n) {
    for (int32_t& c : plan->choice) c = GameRand() % n;
}

// The support and keeper-restart formations' second priority by player.
constexpr int32_t kSecondPriority[3] = {10, 9, 8};

// Shared body of the four marking plans. Both limit lines get the same value, which is also stored
// per team in TeamMarkLimits. team indexes that store unmasked, so callers pass 0 or 1. Only
// RoleAttackMarking takes extra; the other plans pass 0.
template <class R>
void MarkingRoles(int32_t team, float distance, float limit, float extra) {
    AiTeams.TeamMarkLimits[team][0] = AiTeams.TeamMarkLimits[team][1] = limit;
    ThreeRoles(team, [&](int32_t, Role* first) -> Role* {
        R* r = AiNew<R>(first, nullptr, 10, 10);
        if (!r) return nullptr;
        r->distance = distance;
        r->limitA = r->limitB = limit;
        r->team = uint8_t(team);
        if constexpr (std::is_same_v<R, RoleAttackMarking>) r->extra = extra;
        return r;
    });
}

// The result indexes the plans' three-entry tables, so a parameter out of range falls back to 0.
int32_t MarkingParameter(int32_t team) {
    const int32_t m = AiTeams.TeamTactics[team & 1].parameter;
    return (m >= 0 && m < TACTIC_PARAMS) ? m : 0;
}

// Places the outfield players while their keeper has the ball: by formation table when no opponent
// is near the goal, otherwise in the gaps between those opponents. With variant 2 the second
// player may take a gap too, with variant 1 only the first. The choices are kept in the parent
// plan when there is one, so sibling plans under it share them.
void KeeperRestart(Plan* plan, int32_t team, int32_t variant) {
    Plan* holds = plan->parent ? plan->parent : plan;
    int32_t* choice = holds->choice;
    const FormationTable* table = plan->table;
    const float goalX = AiPlanning.AiControllers[TeamFirstSlot[team]].ownGoalX;
    const int32_t first = TeamFirstSlot[1 - team];
    float pos[3][2];
    const float* players[3];
    int32_t n = 0;
    for (int32_t o = first; o < first + 3; ++o) {
        const float dx = PlayerBodies[o].Rec.X - goalX, dz = PlayerBodies[o].Rec.Z;
        // 191406.25 is 437.5 squared: only opponents within 437.5 units of the goal-line centre
        // count.
        if (dx * dx + dz * dz < 191406.25f) {
            pos[n][0] = PlayerBodies[o].Rec.X, pos[n][1] = PlayerBodies[o].Rec.Z;
            players[n] = pos[n];
            ++n;
        }
    }
    if (n == 0) {
        // The choices stand for 4 s between draws, but the roles themselves are made again on
        // every run.
        if (AiLists.AiClock - AiStrategy.TeamRerollClock[team] > 4.0f) {
            AiStrategy.TeamRerollClock[team] = AiLists.AiClock;
            DrawChoices(holds, 4);
        }
        ThreeRoles(team, [&](int32_t i, Role* f) -> Role* {
            return ReachRole<RoleReachYourPosition>(f, 10, kSecondPriority[i], table, i, choice[i], team,
                                                    i < 2 ? 1 : 0);
        });
        return;
    }
    // Opponents near the goal: the players spread into the gaps between
    // them, re-placed every 2 s only.
    if (!(AiLists.AiClock - AiStrategy.TeamRerollClock[team] > 2.0f)) return;
    // The table branch above uses the same clock, so a draw made there also holds back the first
    // gap placement for up to 2 s. Runs inside the wait return before any role is added.
    AiStrategy.TeamRerollClock[team] = AiLists.AiClock;
    const float ref[2] = {goalX, 0.0f};
    // The count goes in and out by pointer, so the stored value has to be taken from c after the
    // call, not from n.
    int8_t c = int8_t(n);
    OpponentGaps(players, &c, ref, AiGeom.KeeperBallGaps[team], 0.0f, 0.349f);
    AiGeom.KeeperBallCount[team] = c;
    float points[MAX_GAP_PLAYERS + 1][2];
    // The points come out around the team's own goal already: no mirroring.
    const bool found =
        KeeperBallPoints(AiGeom.KeeperBallGaps[team], &AiGeom.KeeperBallCount[team], goalX, 250.0f, points);
    // Read only after KeeperBallPoints, which also gets the count by pointer.
    const int32_t count = found ? AiGeom.KeeperBallCount[team] : 0;
    ThreeRoles(team, [&](int32_t i, Role* f) -> Role* {
        if (i == 0 && count > 0) {
            const int32_t k = GameRand() % count;
            // Must be stored before role 1 is made, since that role avoids this gap. The entry now
            // holds a gap index; if the table branch reads it later, ReachRole's mask keeps it in
            // range.
            choice[0] = k;
            return ReachRoleAt<RoleReachYourPosition>(f, 10, 10, points[k], 1);
        }
        if (i == 1 && variant == 2 && count > 1) {
            // Draws from one gap fewer and steps over the one already taken. With count 3 and
            // choice[0] 1, a draw of 0 stays 0 and a draw of 1 becomes 2, so the two players never
            // share a gap.
            int32_t k = GameRand() % (count - 1);
            if (k >= choice[0]) ++k;
            return ReachRoleAt<RoleReachYourPosition>(f, 10, 9, points[k], 1);
        }
        // Without a usable gap the player goes back to his table point, using the choice already
        // stored.
        if (i == 0) return ReachRole<RoleReachYourPosition>(f, 10, 10, table, 0, choice[0], team, 1);
        if (i == 1 && variant == 2) return ReachRole<RoleReachYourPosition>(f, 10, 9, table, 1, choice[1], team, 1);
        // Reached by the third player, and by the second when variant is 1. They draw a new table
        // point at each placement.
        choice[i] = GameRand() % 4;
        return ReachRole<RoleReachYourPosition>(f, 10, 8, table, i, choice[i], team, 0);
    });
}
}  // namespace

// ----------------------------------------------------------------- root

void PlanRoot::Run(int32_t team) {
    // An interceptor is wanted only while play is active, nobody owns the ball and the team has a
    // candidate. In all other cases the team's chosen interceptor is cleared, so that no old
    // choice outlives the loose ball.
    if (MatchFlow.PlayActive && BallControl.BallOwner < 0 && AiStrategy.TeamInterceptorCandidate[team] >= 0) {
        RoleInterceptor* r = AiNew<RoleInterceptor>(nullptr, nullptr, 10000, 0);
        if (r) r->team = uint8_t(team);
        TeamRoleAdd(team, r);
    } else {
        AiStrategy.TeamChosenInterceptor[team] = -1;
    }
}

bool PlanNoPossession::IsApplicable(int32_t) { return AiStrategy.AiPossessionTeam < 0; }

void PlanKickOff::Enter(int32_t team) { TeamReplanMarkSet(team); }

void PlanKickOff::Run(int32_t team) {
    const float m = Mirror(team);
    // Kick-off places are fixed: each player uses column 0 of his table row, with no draw.
    ThreeRoles(team, [&](int32_t i, Role* first) -> Role* {
        RoleKickOff* r = AiNew<RoleKickOff>(first, nullptr, 9000, 10);
        if (!r) return nullptr;
        r->index = i;
        r->point[0] = m * table->points[i][0][0];
        r->point[1] = m * table->points[i][0][1];
        return r;
    });
}

void RoleKickOff::Run() {
    // The slot indexes the controllers below, so a role that has not been given a player does
    // nothing.
    if (chosenSlot < 0 || chosenSlot >= 8) return;
    // The roles walk every player to his place, human players too, while
    // the kick-off waits. Once the whistle has released the ball a human
    // plays his own player, although the kick-off state lasts until the
    // next frame takes up open play.
    if (MatchFlow.PlayRunning && !AiPlanning.AiControllers[chosenSlot].aiDriven) {
        // Returning here also leaves the run point alone.
        if (task) task->Release();
        return;
    }
    // The tracking task is created once; later runs only give it the target again.
    if (!task) {
        TaskTrack* t = AiNew<TaskTrack>(5, &kKickOffTrack, point, chosenSlot);
        if (t) {
            t->role = this;
            LinkAssign(t, &task);
        }
    }
    // The class is checked before the cast because the role's task may be of another kind.
    if (Task* t = TaskOf(); t && t->IsA(CLASS_TASK_TRACK)) static_cast<TaskTrack*>(t)->SetTarget(point);
    AiPlanning.AiControllers[chosenSlot].runPoint[0] = point[0];
    AiPlanning.AiControllers[chosenSlot].runPoint[1] = point[1];
}

// ------------------------------------------------------------ possession

bool PlanInPossession::IsApplicable(int32_t team) {
    if (team != AiStrategy.AiPossessionTeam) return false;
    // This test also writes. For a team with a human player, the tactic and parameter are copied
    // from the chosen preset each time the team is found in possession, which replaces any
    // parameter a marking plan has adjusted. A choice outside 0 to 2 uses preset 0.
    if (!HumanCtl.TeamWithoutHuman[team & 1]) {
        const int32_t i = (AiTeams.TeamTacticChoice[team & 1] >= 0 && AiTeams.TeamTacticChoice[team & 1] < 3)
                              ? AiTeams.TeamTacticChoice[team & 1]
                              : 0;
        AiTeams.TeamTactics[team & 1].tactic = AiTeams.TeamPresets[team & 1][i][0];
        AiTeams.TeamTactics[team & 1].parameter = AiTeams.TeamPresets[team & 1][i][1];
    }
    return true;
}

void PlanInPossession::Enter(int32_t team) {
    TeamReplanMarkSet(team);
    // The time of entry, which Run compares with the clock.
    classWord = AiLists.AiClock;
}

void PlanInPossession::Run(int32_t team) {
    const int32_t holder = AiStrategy.AiBallPlayer;
    if (holder >= 0 && holder < NUM_PLAYER_SLOTS) {
        // The lanes are rebuilt on every second run that has a valid ball holder; the stored ones
        // serve in between.
        AiStrategy.AiAlternation ^= 1;
        if (AiStrategy.AiAlternation) {
            const float at[2] = {PlayerBodies[holder].Rec.X, PlayerBodies[holder].Rec.Z};
            const int32_t first = TeamFirstSlot[1 - team];
            float pos[3][2];
            const float* players[3];
            int32_t n = 0;
            for (int32_t o = first; o < first + 3; ++o) {
                const float dx = PlayerBodies[o].Rec.X - at[0], dz = PlayerBodies[o].Rec.Z - at[1];
                // 12100 is 110 squared. Opponents within 110 units of the holder are left out of
                // the lane building.
                if (dx * dx + dz * dz > 12100.0f) {
                    pos[n][0] = PlayerBodies[o].Rec.X, pos[n][1] = PlayerBodies[o].Rec.Z;
                    players[n] = pos[n];
                    ++n;
                }
            }
            int8_t c = int8_t(n);
            FreeLanesBuild(at, players, &c, 20.0f, 0.52f, AiGeom.TeamFreeLanes[team]);
            // The order matters: the free-lane count sizes the attacking lanes, and both sets must
            // exist before they are intersected. Each free lane has two border lines, hence twice
            // the count: three lanes give 6, within the 9 vertex slots of a line.
            AiGeom.TeamFreeLaneCount[team] = c > 0 ? c : 0;
            AttackLanesBuild(team, AiGeom.AttackLanesOfTeam[team], 2 * AiGeom.TeamFreeLaneCount[team]);
            LanesIntersect(AiGeom.TeamFreeLanes[team], AiGeom.TeamFreeLaneCount[team], AiGeom.AttackLanesOfTeam[team],
                           ATTACK_LANES);
        }
    }
    // Only in the first second after entry, in open play and while the opponents may not chase,
    // the players also get delay roles. Their first priority of 11 is one above the 10 of the
    // support roles.
    if (AiLists.AiClock - classWord < 1.0f && !TeamMayChase(1 - team) && OpenPlay())
        ThreeRoles(team, [&](int32_t, Role* first) -> Role* { return AiNew<RoleDelay>(first, nullptr, 11, 10); });
}

bool PlanPenaltyKick::IsApplicable(int32_t) { return PenaltySituation(); }

void PlanPenaltyKick::Enter(int32_t team) {
    TeamReplanMarkSet(team);
    PenaltyPathState& p = AiGeom.PenaltyPaths[team & 1];
    p.path = GameRand() % 3;
    p.coin = GameRand() % 2;
    // He runs at least three of his path's points before he shoots.
    p.limit = 3 + GameRand() % 2;
    p.step = 0;
    p.clock = p.since = -1.0f;
    DrawChoices(this, 4);
}

void PlanPenaltyKick::Run(int32_t team) {
    ThreeRoles(team, [&](int32_t i, Role* f) -> Role* {
        // All three players use choice[0], so they take the same column of the table and stand in
        // one matching formation.
        return ReachRole<PenaltyReachYourPosition>(f, 100000, 10, table, i, choice[0], team, 0);
    });
}

bool PlanKeeperHolds::IsApplicable(int32_t team) {
    // The keeper is the fourth slot of his team, 3 or 7. The test for an owner comes first because
    // a free ball has a negative owner.
    return BallControl.BallOwner >= 0 && BallControl.BallOwner == TeamFirstSlot[team & 1] + 3;
}

// Setting the clock far back makes the waits in KeeperRestart count as over, so the first run
// draws or places at once.
void PlanKeeperHolds::Enter(int32_t team) { AiStrategy.TeamRerollClock[team & 1] = -100.0f; }

bool PlanKeeperRestartA::IsApplicable(int32_t team) {
    const int32_t k = AiTeams.TeamTactics[team & 1].tactic;
    return k == TACTIC_DOUBLE_MARKING || k == TACTIC_ATTACK_MARKING;
}

void PlanKeeperRestartA::Run(int32_t team) { KeeperRestart(this, team & 1, 1); }
void PlanKeeperRestartB::Run(int32_t team) { KeeperRestart(this, team & 1, 2); }

void PlanSupportRun::Enter(int32_t team) { AiStrategy.TeamRerollClock[team & 1] = -100.0f; }

void PlanSupportRun::Run(int32_t team) {
    team &= 1;
    if (AiLists.AiClock - AiStrategy.TeamRerollClock[team] > 3.0f) {
        AiStrategy.TeamRerollClock[team] = AiLists.AiClock;
        // With n = 3 the draws leave out table column 3. The limit of 831.25 from the own goal
        // line lies 206.25 beyond halfway. It is looked at only when drawing, so an earlier choice
        // of column 3 can stand for up to 3 s more.
        int32_t n = 4;
        const int32_t h = AiStrategy.AiBallPlayer;
        // Far up the pitch the deepest support point is no use.
        if (h >= 0 && h < NUM_PLAYER_SLOTS &&
            std::abs(PlayerBodies[h].Rec.X - AiPlanning.AiControllers[h].ownGoalX) > 831.25f)
            n = 3;
        DrawChoices(this, n);
    }
    ThreeRoles(team, [&](int32_t i, Role* f) -> Role* {
        return ReachRole<RoleReachYourPosition>(f, 10, kSecondPriority[i], table, i, choice[i], team, 0);
    });
}

// --------------------------------------------------------------- defence

bool PlanDefence::IsApplicable(int32_t team) { return StrategyTeamEvaluate(this, team & 1); }

void PlanDefence::Enter(int32_t team) {
    TeamReplanMarkSet(team);
    classWord = AiLists.AiClock;
    PressingEnter(team & 1);
}

void PlanDefence::Run(int32_t team) { PressingRun(team & 1); }

void PlanMarkMan::Run(int32_t team) {
    static constexpr float kDistance[3] = {100.0f, 85.0f, 60.0f};
    // Limit lines are given for the goal at -625, as for the MarkPoints builders: 0 is the halfway
    // line, and 468.75 lies 1093.75 units from the defended goal line.
    static constexpr float kLimit[3] = {468.75f, 0.0f, 0.0f};
    const int32_t m = MarkingParameter(team);
    // In the marking plans classWord holds the marking distance, not an entry time as in
    // PlanDefence.
    classWord = kDistance[m];
    MarkingRoles<RoleMarkMan>(team & 1, kDistance[m], kLimit[m], 0.0f);
}

void PlanZoneMarking::Run(int32_t team) {
    // The adjusted setting is written back to the team's tactics as well, so other readers see the
    // one really played.
    int32_t m = MarkingParameter(team);
    // The tightest zone is the middle one.
    if (m == 2) AiTeams.TeamTactics[team & 1].parameter = m = 1;
    const float distance = m == 0 ? 100.0f : 80.0f;
    classWord = distance;
    MarkingRoles<RoleZoneMarking>(team & 1, distance, m == 0 ? 468.75f : 0.0f, 0.0f);
}

void PlanDoubleMarking::Run(int32_t team) {
    static constexpr float kDistance[3] = {100.0f, 85.0f, 60.0f};
    // The tightest setting moves the line to -156.25, which is 468.75 units from the defended goal
    // line.
    static constexpr float kLimit[3] = {468.75f, 0.0f, -156.25f};
    const int32_t m = MarkingParameter(team);
    classWord = kDistance[m];
    MarkingRoles<RoleDoubleMarking>(team & 1, kDistance[m], kLimit[m], 0.0f);
}

void PlanAttackMarking::Run(int32_t team) {
    // A parameter out of range arrives here as 0 too, and is therefore also stored as 1.
    int32_t m = MarkingParameter(team);
    // High marking has no loose setting.
    if (m == 0) AiTeams.TeamTactics[team & 1].parameter = m = 1;
    const float distance = m == 1 ? 85.0f : 60.0f;
    const float extra = m == 1 ? 62.5f : 312.5f;
    classWord = distance;
    classWord2 = extra;
    MarkingRoles<RoleAttackMarking>(team & 1, distance, m == 1 ? 0.0f : -156.25f, extra);
}

void PlanPenaltyDefence::Enter(int32_t team) {
    TeamReplanMarkSet(team);
    DrawChoices(this, 4);
}

void PlanPenaltyDefence::Run(int32_t team) {
    ThreeRoles(team, [&](int32_t i, Role* f) -> Role* {
        // As at the team's own penalty, one shared choice keeps the three players in the same
        // formation.
        return ReachRole<PenaltyReachYourPosition>(f, 100000, 10, table, i, choice[0], team & 1, 0);
    });
}
