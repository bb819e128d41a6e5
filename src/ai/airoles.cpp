// The role classes: the group matching of the positioning roles, reaching a
// formation point or a run point, the penalty positions, the marking roles
// with their tackle request, the interceptor, the tackle and the delay.
#include <cmath>

#include "BallMote/BControl.h"
#include "BallMote/plinter.h"
#include "ai/ai_internal.h"
#include "ai/aigeom.h"
#include "ai/airoles.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "ai/passrec.h"
#include "ai/tasktrack.h"
#include "match/humanctl.h"
#include "match/match.h"
#include "match/playerparts.h"
#include "match/position.h"
#include "match/skill.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "rules/driver.h"
#include "rules/restart.h"

// A penalty taker within this of his path's point (squared) has reached it.
static constexpr float kPenaltyPointReachedSq = 50.0f * 50.0f;
// The longest he runs for one point of his path.
static constexpr float kPenaltyPointSeconds = 1.0f;
// How far out from the goal line he closes in to before he shoots, and the
// time he keeps for the shot.
static constexpr float kPenaltyFinishOut = 180.0f;
static constexpr int32_t kPenaltyFinishMsLeft = 2500;

// Three runs of five (x, z) points, written for a goal on the positive x side.
// PenaltyReachYourPosition::Run turns x round for a team attacking the other way and z round on
// the coin, so one table serves both ends.
static const float PenaltyRunPaths[3][5][2] = {
    {{112.5f, 112.5f}, {175.0f, 0.0f}, {262.5f, -87.5f}, {325.0f, -187.5f}, {412.5f, -281.25f}},
    {{137.5f, -87.5f}, {181.25f, -200.0f}, {262.5f, -125.0f}, {387.5f, -156.25f}, {412.5f, -43.75f}},
    {{93.75f, -112.5f}, {175.0f, -200.0f}, {300.0f, -237.5f}, {325.0f, -112.5f}, {331.25f, 12.5f}},
};

// The track distances of the reach roles' off-ball players: following the
// play, and holding a point.
static const TrackDistances TrackNearTable = {1562500.0f, 2025.0f, 1562500.0f, 3422.25f, 3969.0f};
// The entries are squared lengths, so no root is taken: 2025 is 45 squared. The second one is
// where the ball owner's own track puts arrivalRadiusSq instead.
static const TrackDistances TrackFarTable = {72900.0f, 2025.0f, 29241.0f, 3969.0f, 11664.0f};

namespace {
const TrackDistances kMarkTrack = {22500.0f, 400.0f, 900.0f, 900.0f, 6400.0f};
const TrackDistances kTackleTrack = {19600.0f, 1225.0f, 0.0f, 1764.0f, 1764.0f};
const TrackDistances kInterceptTrack = {14400.0f, 400.0f, 6400.0f, 0.0f, 1156.0f};
// The penalty taker's track once play runs. Before that he gets kPenaltyWaitTrack, whose second
// distance is 50 squared.
const TrackDistances kPenaltyStillTrack = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
const TrackDistances kPenaltyWaitTrack = {0.0f, 2500.0f, 0.0f, 0.0f, 0.0f};

// The height bands of the interception plan.
constexpr int32_t kBandLow = 0;
constexpr int32_t kBandHigh = 1;

// Slot fields hold -1 when there is nobody, so this test comes before such a slot is used as an
// index.
bool ValidSlot(int32_t s) { return s >= 0 && s < NUM_PLAYER_SLOTS; }

void AirolesPos(int32_t s, float* out) {
    out[0] = PlayerBodies[s].Rec.X;
    out[1] = PlayerBodies[s].Rec.Z;
}

// Squared and measured on the ground only. The ball's height plays no part, so a ball high above a
// player still counts as near him.
float BallDistSq(int32_t s) {
    const float dx = Ball.pos[0] - PlayerBodies[s].Rec.X, dz = Ball.pos[2] - PlayerBodies[s].Rec.Z;
    return dx * dx + dz * dz;
}

// The borders are strict: a player exactly on the square's edge is outside it. With no restriction
// on, nobody is inside.
bool InRestrictedArea(int32_t s) {
    if (!AreaRestrict.on) return false;
    const float x = PlayerBodies[s].Rec.X, z = PlayerBodies[s].Rec.Z;
    return x > AreaRestrict.x1 && x < AreaRestrict.x2 && z > AreaRestrict.z1 && z < AreaRestrict.z2;
}

// The AI may move the player: it runs him, or a human does but he stands in
// the restricted square and is not on the ball.
bool Steerable(int32_t s) {
    return AiPlanning.AiControllers[s].aiDriven || (InRestrictedArea(s) && s != AiStrategy.AiBallPlayer);
}

// A human-driven player moved by the AI: his controls hold off this frame.
void RaiseSteering(int32_t s) {
    if (AiPlanning.AiControllers[s].aiDriven) return;
    HumanCtl.ControlSlots[s].aiWord = 1;
    HumanCtl.ControlSlots[s].aiHold = 1;
}

// Null both when the role has no task and when its task is of another class, so callers test the
// result before they use it.
TaskTrack* TrackOf(Role* r) {
    Task* t = r->TaskOf();
    return t && t->IsA(CLASS_TASK_TRACK) ? static_cast<TaskTrack*>(t) : nullptr;
}

bool AirolesIsTrackOfMode(Task* task, int32_t mode) {
    return task && task->IsA(CLASS_TASK_TRACK) && static_cast<TaskTrack*>(task)->mode == mode;
}

// Gives the role a new track task. When AiNew yields none, the role's task stays as it was, and
// Aim copes with that because it goes through TrackOf.
TaskTrack* TrackCreate(Role* r, int32_t mode, const TrackDistances* d, const float* point, int32_t s) {
    TaskTrack* t = AiNew<TaskTrack>(mode, d, point, s);
    if (!t) return nullptr;
    t->role = r;
    LinkAssign(t, &r->task);
    return t;
}

void ReleaseTask(Role* r) {
    if (r->task) r->task->Release();
}

namespace {
// How far outside the restricted square a player's point is put.
constexpr float kSquareClearance = 70.0f;

// A point in the restricted square of a restart, for a player the square
// keeps out, moved to its nearest side within the pitch and clear of it: a
// player who stands in the square holds the restart until the referee's
// patience runs out.
void KeepOutOfSquare(int32_t s, float* p) {
    // The set piece taker and the keepers keep their points even inside the square.
    if (!AreaRestrict.on || s == SetPieceTaker || SlotIsKeeper(s)) return;
    const float m = kSquareClearance;
    const float x1 = AreaRestrict.x1 - m, x2 = AreaRestrict.x2 + m;
    const float z1 = AreaRestrict.z1 - m, z2 = AreaRestrict.z2 + m;
    // The test uses the square already widened by the clearance, so a point just outside the real
    // square moves too. With x1 at 100 the widened side lies at 30, and a point at x = 50 is still
    // pushed out. A point already on the widened side stays, so a second call changes nothing.
    if (!(p[0] > x1 && p[0] < x2 && p[1] > z1 && p[1] < z2)) return;
    constexpr float kPitchX = 600.0f, kPitchZ = 412.5f;
    const float exits[4][2] = {{x1, p[1]}, {x2, p[1]}, {p[0], z1}, {p[0], z2}};
    // A negative best means that no exit has been accepted yet. If all four are refused, out still
    // holds the point as it came.
    float best = -1.0f;
    float out[2] = {p[0], p[1]};
    for (const auto& e : exits) {
        // An exit on or beyond the pitch's lines is no use. A square reaching z = 350 has its far
        // exit at 420, past 412.5, so another side is taken.
        if (std::fabs(e[0]) >= kPitchX || std::fabs(e[1]) >= kPitchZ) continue;
        // Each exit shares one coordinate with the point, so one of the two terms is zero and the
        // sum is the straight distance to that side.
        const float d = std::fabs(e[0] - p[0]) + std::fabs(e[1] - p[1]);
        if (best < 0.0f || d < best) {
            best = d;
            out[0] = e[0];
            out[1] = e[1];
        }
    }
    p[0] = out[0];
    p[1] = out[1];
}
}  // namespace

// The task's target and the controller's run point.
void Aim(Role* r, int32_t s, const float* point) {
    // The caller's point stays untouched. The shifted copy goes to both the task and runPoint,
    // which must agree because Reposition reads the team mates' run points to keep players apart.
    float p[2] = {point[0], point[1]};
    KeepOutOfSquare(s, p);
    if (TaskTrack* t = TrackOf(r)) t->SetTarget(p);
    AiPlanning.AiControllers[s].runPoint[0] = p[0];
    AiPlanning.AiControllers[s].runPoint[1] = p[1];
}

// The human-driven rule of the positioning roles' task keeping.
bool HumanMayKeep(int32_t s) {
    // The same rule as Steerable, with the slot checked first, since KeepTask can be asked before
    // a player has been chosen.
    if (!ValidSlot(s)) return false;
    if (AiPlanning.AiControllers[s].aiDriven) return true;
    return InRestrictedArea(s) && s != AiStrategy.AiBallPlayer;
}

// The interception plan works on (x, y, z) points; the roles on (x, z).
// The player gets to the ball there first (or unopposed).
bool BestInterceptorTest(int32_t s, const float* point) {
    const float q[3] = {point[0], 0.0f, point[1]};
    float target[3];
    return PlInterPlayerStatus(s, q, kBandHigh, target, nullptr, nullptr) >= 1;
}

// The player's first reach point in the band, or the ball's position.
bool InterceptPoint(int32_t s, int32_t band, float* out) {
    float p[3];
    // The plan's point is (x, y, z), so its third value becomes the role's second. Out is filled
    // on both paths; the result only tells whether it is a reach point or the ball's own place.
    if (PlInterPlayerPoint(s, p, band, nullptr)) {
        out[0] = p[0], out[1] = p[2];
        return true;
    }
    out[0] = Ball.pos[0], out[1] = Ball.pos[2];
    return false;
}

bool OnBallPath(const float* point, int32_t band) {
    const float q[3] = {point[0], 0.0f, point[1]};
    return PlInterPointOnPath(q, band);
}

// The ball is out of play before a restart (not a kick-off's set-up).
bool StoppedBall() {
    const uint32_t s = MatchFlow.MatchStateCur;
    return !MatchFlow.PlayActive && s != MATCH_KICK_OFF && s != MATCH_PREPARE_TO_PLAY && s != MATCH_BEFORE_KICK_OFF &&
           s != MATCH_BEFORE_PENALTY_SHOOTOUT;
}
}  // namespace

// ------------------------------------------------------- group matching

int32_t RolePositioning::ChooseController(int32_t team, AiResObj** entry, int32_t remaining) {
    // The first role of a group to be asked matches the whole group and leaves the others their
    // players. When their turn comes, this line hands over the stored slot without matching again.
    if (assigned) return chosenSlot;
    if (team != 0 && team != 1) return -1;
    RolePositioning* members[3];
    int32_t n = 0;
    // Collects up to three roles of the same group and class from this entry onward. The code
    // below treats members[0] as this role, so entry must point at the role itself in the list.
    for (int32_t i = 0; i < remaining && n < 3; ++i) {
        Role* r = static_cast<Role*>(entry[i]);
        if (r && r->group == group && r->classId == classId) members[n++] = static_cast<RolePositioning*>(r);
    }
    if (n == 0) return -1;
    int32_t players[3];
    const float* previous[3];
    for (int32_t i = 0; i < 3; ++i) {
        players[i] = AiLists.TeamOutfield[team][i];
        previous[i] = AiPlanning.AiControllers[players[i]].assignedPoint;
    }
    float points[3][2];
    // With fewer than three members the spare places repeat the first point, so GetTarget is
    // handed three filled points in every case.
    for (int32_t i = 0; i < 3; ++i) {
        const RolePositioning* m = members[i < n ? i : 0];
        points[i][0] = m->point[0], points[i][1] = m->point[1];
    }
    int32_t count = 0;
    AiTeams.TeamMarkingTarget[team] = GetTarget(0, points, &count);
    // GetTarget may have moved the points, so the members take them back before any player is
    // matched to them.
    for (int32_t i = 0; i < n; ++i) members[i]->point[0] = points[i][0], members[i]->point[1] = points[i][1];
    const float* targets[3] = {points[0], points[1], points[2]};
    int32_t result[3] = {-1, -1, -1};
    if (count < 1) {
        int32_t p[3] = {players[0], players[1], players[2]};
        // No point takes precedence: all of them are matched against the three outfield players in
        // one go, and p comes back with the player for point i at index i.
        AssignPositions(targets, n, p, 3, previous, matchWeightA, matchWeightB);
        for (int32_t i = 0; i < n; ++i) result[i] = p[i];
    } else {
        // The point on the marked man first, then the others among the rest.
        int32_t p[3] = {players[0], players[1], players[2]};
        // Only the first point is matched here, with all three players to choose from, so the
        // marking point gets its man before the others can claim him.
        AssignPositions(targets, 1, p, 3, previous, matchWeightA, matchWeightB);
        result[0] = p[0];
        int32_t rest[2];
        const float* restPrev[2];
        int32_t k = 0;
        // The two players left over keep their old points beside them. Both arrays must be filled
        // in step, or a player would be weighed by another man's previous point.
        for (int32_t i = 0; i < 3 && k < 2; ++i)
            if (players[i] != result[0]) rest[k] = players[i], restPrev[k] = previous[i], ++k;
        if (n > 1 && k == 2) {
            AssignPositions(targets + 1, n - 1, rest, 2, restPrev, matchWeightA, matchWeightB);
            for (int32_t i = 1; i < n; ++i) result[i] = rest[i - 1];
        }
    }
    // Settles the other members. Member 0 is this role, whose player is returned at the end.
    for (int32_t i = 1; i < n; ++i) {
        RolePositioning* m = members[i];
        const int32_t s = result[i];
        if (!ValidSlot(s)) {
            // With assigned left at 0, this member does its own matching when it is asked.
            m->chosenSlot = -1;
            m->assigned = 0;
            continue;
        }
        AiController& c = AiPlanning.AiControllers[s];
        m->assigned = 1;
        c.assignedPoint[0] = m->point[0], c.assignedPoint[1] = m->point[1];
        // Set for the members whose point GetTarget counted. With a count of 2, as in double
        // marking, member 1 gets it and member 2 does not.
        c.nearBall = i < count ? 1 : 0;
        // A player who is not free at this priority leaves the member with -1. As assigned is
        // already 1, the member then answers -1 rather than matching again.
        m->chosenSlot = AiControllerIsFree(&c, m->priority1) ? s : -1;
    }
    const int32_t s = result[0];
    if (!ValidSlot(s)) return -1;
    AiController& c = AiPlanning.AiControllers[s];
    c.assignedPoint[0] = point[0], c.assignedPoint[1] = point[1];
    c.nearBall = 1;
    return AiControllerIsFree(&c, priority1) ? s : -1;
}

// Plain positioning leaves the points alone and reports a count of 0, which sends ChooseController
// down the branch that matches all points together.
int32_t RolePositioning::GetTarget(int32_t, float (*)[2], int32_t* count) {
    if (count) *count = 0;
    return 1;
}

// A count of 1 when there is a marked man makes ChooseController match point 0 before the rest.
// Unlike the base version, count is written without a test and must not be null.
int32_t RoleMarkMan::GetTarget(int32_t mode, float (*points)[2], int32_t* count) {
    *count = AiStrategy.AiMarkedPlayer >= 0 ? 1 : 0;
    return MarkPointsMan(AiStrategy.AiMarkedPlayer, mode, limitA, limitB, distance, points);
}

int32_t RoleZoneMarking::GetTarget(int32_t mode, float (*points)[2], int32_t* count) {
    *count = AiStrategy.AiMarkedPlayer >= 0 ? 1 : 0;
    return MarkPointsZone(AiStrategy.AiMarkedPlayer, mode, limitA, limitB, distance, points);
}

// The count of 2 does not change the matching, which still settles point 0 first. It makes the
// second member's player count as near the ball too.
int32_t RoleDoubleMarking::GetTarget(int32_t mode, float (*points)[2], int32_t* count) {
    *count = AiStrategy.AiMarkedPlayer >= 0 ? 2 : 0;
    return MarkPointsDouble(AiStrategy.AiMarkedPlayer, mode, limitA, limitB, distance, points);
}

int32_t RoleAttackMarking::GetTarget(int32_t mode, float (*points)[2], int32_t* count) {
    *count = AiStrategy.AiMarkedPlayer >= 0 ? 1 : 0;
    return MarkPointsAttack(AiStrategy.AiMarkedPlayer, mode, limitA, limitB, distance, points);
}

// ------------------------------------------------------- support point

bool SupportPointFind(float* out, int32_t slot, const float* start) {
    // Looks for a spot to move to from start: the opponents nearby are turned into gaps, the gaps
    // into lanes, and a lane toward the goal is chosen. Each failure drops the farthest opponent
    // and tries again, until fewer than two are left. The gaps, lanes and count stay in AiGeom for
    // the team.
    CheckSlot(slot);
    const int32_t team = SlotTeam(slot);
    const int32_t first = TeamFirstSlot[1 - team];
    float pos[3][2];
    const float* players[3];
    int32_t n = 0;
    // Opponents within 240 units of the player count, as 57600 is 240 squared. With none so close
    // n stays 0 and the search goes on without any.
    for (int32_t o = first; o < first + 3; ++o)
        if (PlayerFrame.PlayerDistSq[slot][o] < 57600.0f) {
            AirolesPos(o, pos[n]);
            players[n] = pos[n];
            ++n;
        }
    AiGeom.OwnerSupportCount[team] = int8_t(n);
    // Dribblers keep a wider berth from the men around them.
    const float margin = SlotParams(slot).bonusQuarter ? 70.0f : 0.0f;
    // The goal attacked mirrors his own: an own goal at x = -625 gives 625 here.
    const float goalX = -AiPlanning.AiControllers[slot].ownGoalX;
    for (;;) {
        // A fresh copy for each try, because OpponentGaps takes the count by pointer. It goes in
        // as the number of opponents and is used afterwards as the number of gaps, while n goes on
        // counting opponents.
        int8_t c = int8_t(n);
        OpponentGaps(players, &c, start, AiGeom.OwnerSupportGaps[team], margin, 0.7f);
        AiGeom.OwnerSupportCount[team] = c;
        LanesFromGaps(start[0], start[1], AiGeom.OwnerSupportGaps[team], AiGeom.OwnerSupportLanes[team], c);
        if (SupportPointChoose(AiGeom.OwnerSupportLanes[team], c, AiGeom.OwnerSupportGaps[team], goalX, start, 100.0f,
                               out))
            return true;
        // The last try uses looser numbers, 0 in place of 0.7 and 70 in place of 100, and its
        // answer is final. Since every other failure lowers n, the loop ends: three opponents give
        // tries with 3, 2 and 1, then this one.
        if (n < 2) {
            c = int8_t(n);
            OpponentGaps(players, &c, start, AiGeom.OwnerSupportGaps[team], margin, 0.0f);
            AiGeom.OwnerSupportCount[team] = c;
            LanesFromGaps(start[0], start[1], AiGeom.OwnerSupportGaps[team], AiGeom.OwnerSupportLanes[team], c);
            return SupportPointChoose(AiGeom.OwnerSupportLanes[team], c, AiGeom.OwnerSupportGaps[team], goalX, start,
                                      70.0f, out);
        }
        // Leave out the farthest opponent and try again.
        int32_t far = 0;
        // Starting below zero lets the first opponent be taken even when he stands exactly on
        // start.
        float farD = -1.0f;
        for (int32_t i = 0; i < n; ++i) {
            const float dx = players[i][0] - start[0], dz = players[i][1] - start[1];
            const float d = dx * dx + dz * dz;
            if (d > farD) farD = d, far = i;
        }
        // Closes the hole by shifting, which keeps the remaining opponents in their order.
        for (int32_t i = far; i + 1 < n; ++i) players[i] = players[i + 1];
        --n;
    }
}

// ------------------------------------------------------ reach position

bool ReachDepthTest(int32_t slot, int32_t holder) {
    // True when the player's depth suits the holder's; with no holder there is nothing to compare.
    if (!ValidSlot(holder)) return true;
    // The sign makes both depths grow toward the opponents' goal, whichever end the team defends.
    const float sign = AiPlanning.AiControllers[slot].ownGoalX < 0.0f ? 1.0f : -1.0f;
    const float h = sign * PlayerBodies[holder].Rec.X;
    const float p = sign * PlayerBodies[slot].Rec.X;
    // Too far behind the play: a holder at 200 and a player at 20 are 180 apart, over 156.25, and
    // the player is short of 156.25 himself.
    if (h - p > 156.25f && p < 156.25f) return false;
    // Too little ahead of the holder: with the holder at 0, a player at 200 fails because 200 is
    // under 312.5, while one at 320 passes. A player at 330 or deeper is left alone.
    if (h > -250.0f && p < 330.0f && p - h < 312.5f) return false;
    return true;
}

// False as soon as one outfield team mate is closer than 218.75 units, whose square is 47851.5625.
static bool SpacingTest(int32_t slot) {
    const int32_t team = SlotTeam(slot);
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t m = AiLists.TeamOutfield[team][i];
        if (m != slot && PlayerFrame.PlayerDistSq[slot][m] < 47851.5625f) return false;
    }
    return true;
}

// Picks a new run point for a player without the ball, but only when there is cause, so that he
// does not change his mind every frame. Force skips the checks and is used when his task has just
// been created.
void RoleReachYourPosition::Reposition(bool force) {
    const int32_t s = chosenSlot;
    if (!ValidSlot(s)) return;
    AiController& c = AiPlanning.AiControllers[s];
    const int32_t team = c.team & 1;
    bool run = force;
    if (!run && !c.targeted && (AiLists.AiClock - c.repositionTime > 0.2f || holdPoint)) {
        const int32_t i = s - TeamFirstSlot[team];
        const PassRecord& pr = PassRecords[team];
        // True when none of the team's pass flags is set for him, so staying put offers the holder
        // nothing. The wall flag counts only for an AI-driven player, and a slot beyond the first
        // three has no flags and passes as clear.
        const bool lanesClear =
            i < 0 || i > 2 || (!pr.loftedOk[i] && !pr.groundOk[i] && (!c.aiDriven || !pr.wallOk[i]));
        // Any one cause is enough: four seconds since the last choice, a held point, no pass open
        // to him, a poor depth or a team mate too close.
        run = AiLists.AiClock - c.repositionTime > 4.0f || holdPoint || lanesClear ||
              !ReachDepthTest(s, AiStrategy.AiBallPlayer) || !SpacingTest(s);
    }
    if (!run) {
        // A targeted player keeps his point, and his run to it is made urgent.
        if (c.targeted)
            if (TaskTrack* t = TrackOf(this)) t->SetUrgent();
        return;
    }
    c.repositionTime = AiLists.AiClock;
    // With the ball loose, the last holder stands in as the man to keep clear of.
    const int32_t holder = AiStrategy.AiBallPlayer >= 0 ? AiStrategy.AiBallPlayer : AiStrategy.AiLastHolder;
    // Places the choice has to respect. With a holder outside the outfield three, an outfield
    // player fills all four: the holder, two mates' run points and his own.
    float spots[4][2];
    int32_t n = 0;
    if (ValidSlot(holder)) AirolesPos(holder, spots[n++]);
    else AirolesPos(s, spots[n++]);
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t m = AiLists.TeamOutfield[team][i];
        if (m == s || m == holder) continue;
        spots[n][0] = AiPlanning.AiControllers[m].runPoint[0], spots[n][1] = AiPlanning.AiControllers[m].runPoint[1];
        ++n;
    }
    // His own current run point goes in right after the n counted spots; n is not raised for it.
    spots[n][0] = c.runPoint[0], spots[n][1] = c.runPoint[1];
    float depth = 0.0f;
    if (ValidSlot(holder)) {
        const float sign = c.ownGoalX < 0.0f ? 1.0f : -1.0f;
        const float hx = PlayerBodies[holder].Rec.X;
        // Only a holder in the opponents' half sets a depth, 206.25 behind him. Attacking toward
        // positive x, a holder at 300 gives 93.75; attacking the other way, one at -300 gives
        // -93.75.
        if (sign * hx > 0.0f) depth = hx - sign * 206.25f;
    }
    const int32_t freeCount = AiGeom.TeamFreeLaneCount[team] > 0 ? AiGeom.TeamFreeLaneCount[team] : 0;
    float out[2] = {point[0], point[1]};
    RunPointChoose(AiGeom.AttackLanesOfTeam[team], ATTACK_LANES, AiGeom.TeamFreeLanes[team], freeCount, point, out,
                   spots, n, 40000.0f, team, depth, c.ownGoalX);
    Aim(this, s, out);
}

// Runs the role each frame. The ball's owner looks for a support point on a short timer, the
// restart's player goes to the ball's spot, and the others either reposition or head for the
// role's own point.
void RoleReachYourPosition::Run() {
    const int32_t s = chosenSlot;
    if (!ValidSlot(s)) return;
    AiController& c = AiPlanning.AiControllers[s];
    if (!Steerable(s)) {
        ReleaseTask(this);
        return;
    }
    RaiseSteering(s);
    const bool owner = s == BallControl.BallOwner;
    bool created = false;
    if (!task) {
        if (owner) {
            // New tasks are shared out over the alternation: the owner's is created while it is
            // clear, the others' while it is set. On the wrong turn the player is not aimed at
            // all.
            if (AiStrategy.AiAlternation) return;
            const TrackDistances d = {0.0f, arrivalRadiusSq, 0.0f, 1600.0f, 0.0f};
            TrackCreate(this, 1, &d, point, s);
        } else {
            if (!AiStrategy.AiAlternation) return;
            TrackCreate(this, 1, holdPoint ? &TrackFarTable : &TrackNearTable, point, s);
        }
        created = true;
    }
    if (owner) {
        // The search is repeated at most every 0.15 seconds, except that a new task gets it at
        // once. runRefreshed is 1 only in a frame where the timer was renewed.
        if (created || AiLists.AiClock - c.ownerRunTime > 0.15f) {
            c.ownerRunTime = AiLists.AiClock;
            c.runRefreshed = 1;
            if (PlayerFrame.ControlMode[s] == CONTROL_SET_PIECE) {
                supportFlag = 0;
            } else {
                // Keeps the timer fresh while he owns the ball, so that Reposition does not find
                // it run out the moment he gives the ball away.
                c.repositionTime = AiLists.AiClock;
                float start[2], out[2];
                AirolesPos(s, start);
                // Out starts at his own position, so it holds a sensible point before the search
                // writes to it.
                out[0] = start[0], out[1] = start[1];
                supportFlag = SupportPointFind(out, s, start) ? 1 : 0;
                Aim(this, s, out);
            }
        } else {
            c.runRefreshed = 0;
        }
    } else if (s == AiStrategy.AiBallPlayer && StoppedBall()) {
        supportFlag = 1;
        const float spot[2] = {RestartSpot.X, RestartSpot.Z};
        Aim(this, s, spot);
    } else if (AiStrategy.AiBallPlayer < 0) {
        Aim(this, s, point);
    } else if (!holdPoint && !SlotIsKeeper(AiStrategy.AiBallPlayer)) {
        // A task created in this frame forces a choice, since its target so far is just the role's
        // point.
        Reposition(created);
    } else {
        Aim(this, s, point);
        if (c.targeted)
            if (TaskTrack* t = TrackOf(this)) t->SetUrgent();
    }
}

// Mode 1 is the one Run creates, so a track left by another kind of role is not kept. A
// human-driven player's controls are held off here as well as in Run.
bool RoleReachYourPosition::KeepTask(Role*, Task* t) {
    const int32_t s = chosenSlot;
    if (!HumanMayKeep(s) || !AirolesIsTrackOfMode(t, 1)) return false;
    RaiseSteering(s);
    return true;
}

// ------------------------------------------------------------- penalty

static int32_t PenaltyTrackMode(int32_t s) {
    // Must agree with the modes Run creates: 6 without the ball, 8 for the owner before play runs,
    // 7 once it does. The owner's waiting task therefore stops matching in KeepTask when play
    // starts.
    if (s != BallControl.BallOwner) return 6;
    return MatchFlow.PlayRunning ? 7 : 8;
}

void PenaltyReachYourPosition::Run() {
    const int32_t s = chosenSlot;
    if (!ValidSlot(s)) return;
    AiController& c = AiPlanning.AiControllers[s];
    const bool holder = s == AiStrategy.AiBallPlayer;
    // Once play runs, a human who has the ball takes his penalty himself, so the AI lets go of
    // him.
    if (holder && MatchFlow.PlayRunning && !c.aiDriven) {
        ReleaseTask(this);
        return;
    }
    if (!c.aiDriven) HumanCtl.ControlSlots[s].aiHold = 1;
    if (!task) {
        if (s == BallControl.BallOwner) {
            if (AiStrategy.AiAlternation) return;
            TrackCreate(this, MatchFlow.PlayRunning ? 7 : 8,
                        MatchFlow.PlayRunning ? &kPenaltyStillTrack : &kPenaltyWaitTrack, point, s);
        } else {
            if (!AiStrategy.AiAlternation) return;
            TrackCreate(this, 6, &TrackNearTable, point, s);
        }
    }
    if (holder && !MatchFlow.PlayRunning) {
        const float spot[2] = {RestartSpot.X, RestartSpot.Z};
        Aim(this, s, spot);
        supportFlag = 1;
    } else if (holder) {
        PenaltyPathState& p = AiGeom.PenaltyPaths[c.team & 1];
        // An index outside the table falls back to path 0 or to the last point, so the lookup
        // below stays inside the array.
        const int32_t path = (p.path >= 0 && p.path < 3) ? p.path : 0;
        const int32_t step = (p.step >= 0 && p.step < 5) ? p.step : 4;
        float q[2] = {PenaltyRunPaths[path][step][0], PenaltyRunPaths[path][step][1]};
        // With both flips, the point (325, -187.5) of the first path becomes (-325, 187.5).
        if (MatchFlow.TeamEnd[c.team & 1]) q[0] = -q[0];
        if (p.coin) q[1] = -q[1];
        // The path's point is aimed at while he runs the path; once it is run
        // the move in below aims every frame (on one shared timer the path's
        // point took every turn of it and he went to and fro around it).
        if (p.step < p.limit && AiLists.AiClock - p.clock > 0.4f) {
            // The clock holds the time of the last aim, and since the time of the first aim at
            // this point. A negative since means that he has not been sent to it yet.
            p.clock = AiLists.AiClock;
            if (p.since < 0.0f) p.since = AiLists.AiClock;
            Aim(this, s, q);
        }
        // He runs his path point by point: the next point once he has reached
        // this one (or run for it a while), and he shoots once he has run the
        // points his plan drew.
        // A point he has run past toward the goal is behind him: going back
        // for it curls his run-up away from the goal, so it counts as run.
        const float goalX = MatchFlow.TeamEnd[c.team & 1] ? -625.0f : 625.0f;
        const float dx = PlayerBodies[s].Rec.X - q[0], dz = PlayerBodies[s].Rec.Z - q[1];
        // The product is positive when he is nearer the goal line than the point, at either end.
        // With the goal at -625, the point at -175 and the player at -200, dx is -25 and the
        // product is positive.
        const bool passed = dx * goalX > 0.0f;
        const bool reached =
            passed || dx * dx + dz * dz < kPenaltyPointReachedSq || AiLists.AiClock - p.since > kPenaltyPointSeconds;
        // A point counts as run only after he has been sent to it at least once, and the step goes
        // no further than index 4.
        if (p.step < p.limit && p.step < 4 && p.since >= 0.0f && reached) {
            ++p.step;
            // Clearing both makes the next point due for aiming without the 0.4 second wait, and
            // its one-second allowance starts with that first aim.
            p.clock = p.since = -1.0f;
        }
        // The flag stays up while points of the path remain, and again below while he closes in.
        // It drops when he is to shoot.
        supportFlag = p.step < p.limit ? 1 : 0;
        // His path run, he closes in on the keeper before he shoots, while
        // his time allows: a shot from far out is one the keeper reaches.
        const float finish[2] = {goalX - std::copysign(kPenaltyFinishOut, goalX), q[1] * 0.3f};
        // For a goal at 625 the finish lies at x = 445, with the path's z cut to three tenths:
        // -281.25 becomes -84.375.
        const float fx = finish[0] - PlayerBodies[s].Rec.X, fz = finish[1] - PlayerBodies[s].Rec.Z;
        // He closes in only if the finish is more than 50 units away, still ahead of him, and over
        // 2500 ms are left. Otherwise the flag stays down.
        if (!supportFlag && fx * fx + fz * fz > kPenaltyPointReachedSq && fx * goalX > 0.0f &&
            PeriodClock.PeriodMsLeft > kPenaltyFinishMsLeft) {
            Aim(this, s, finish);
            supportFlag = 1;
        }
    } else {
        Aim(this, s, point);
    }
}

bool PenaltyReachYourPosition::KeepTask(Role*, Task* t) {
    const int32_t s = chosenSlot;
    if (!ValidSlot(s) || !AirolesIsTrackOfMode(t, PenaltyTrackMode(s))) return false;
    // Matches the release in Run: a human with the ball loses the task once play runs.
    return s != AiStrategy.AiBallPlayer || !MatchFlow.PlayRunning || AiPlanning.AiControllers[s].aiDriven;
}

// ------------------------------------------------------------- marking

void RoleMarkMan::Run() {
    const int32_t s = chosenSlot;
    if (!ValidSlot(s)) return;
    AiController& c = AiPlanning.AiControllers[s];
    // Taken once, because the challenge below is decided for every marker, steered or not, and the
    // task is released only after it.
    const bool steer = Steerable(s);
    if (steer) {
        RaiseSteering(s);
        if (!task) TrackCreate(this, 2, &kMarkTrack, point, s);
        Aim(this, s, point);
    }
    const int32_t owner = BallControl.BallOwner;
    // A challenge needs open play, an opposing outfield player on the ball, the pause since the
    // last one run out, and the ball within 49 units, as 2401 is 49 squared.
    if (ValidSlot(owner) && OpenPlay() && SlotTeam(owner) != team && !SlotIsKeeper(owner) &&
        AiLists.AiClock - c.tackleTime > Skills.SkillTuneA && BallDistSq(s) < 2401.0f) {
        // Only a ball in front of him: a challenge from behind is a foul.
        const float h = PlayerBodies[s].Rec.Heading;
        const float dx = Ball.pos[0] - PlayerBodies[s].Rec.X, dz = Ball.pos[2] - PlayerBodies[s].Rec.Z;
        // The player faces along (sin h, cos h), so the product is positive only for a ball ahead.
        // At heading 0 he looks toward positive z, and a ball 20 units behind gives -20 and no
        // request.
        if (dx * std::sin(h) + dz * std::cos(h) > 0.0f) {
            HumanCtl.TackleRequestBodyCheck[s] = 1;
            // The pause starts only when the other team may not chase. Otherwise the request can
            // be repeated on the next frame.
            if (!TeamMayChase(1 - team)) c.tackleTime = AiLists.AiClock;
        }
    }
    if (!steer) ReleaseTask(this);
}

bool RoleMarkMan::KeepTask(Role*, Task* t) {
    const int32_t s = chosenSlot;
    // Mode 2 is the marking track created by Run.
    if (!HumanMayKeep(s) || !AirolesIsTrackOfMode(t, 2)) return false;
    RaiseSteering(s);
    return true;
}

// --------------------------------------------------------- interceptor

int32_t RoleInterceptor::ChooseController(int32_t t, AiResObj**, int32_t) {
    if (t != 0 && t != 1) return -1;
    team = uint8_t(t);
    // The team's candidate is the starting choice. If he is also the best interceptor of all, the
    // receiver of a pass may still take his place; if not, he gets a first low point to run for.
    const int32_t cand = AiStrategy.TeamInterceptorCandidate[t];
    AiStrategy.TeamChosenInterceptor[t] = cand;
    if (!ValidSlot(cand)) return -1;
    if (cand == AiStrategy.AiBestInterceptor) {
        isBestOfTeam = 1;
        AiStrategy.AiCandidateToucher = cand;
        const int32_t r = AiStrategy.TeamPassReceiver[t];
        if (ValidSlot(r) && SlotTeam(r) == t) {
            // Where the receiver is to meet the ball: his own place, or the pass's target point
            // when it was played to a point.
            float at[2];
            AirolesPos(r, at);
            if (AiStrategy.TeamPassToPoint[t] && ValidSlot(AiStrategy.AiBallPlayer))
                at[0] = AiTeams.PassTargetPoint[AiStrategy.AiBallPlayer][0],
                at[1] = AiTeams.PassTargetPoint[AiStrategy.AiBallPlayer][1];
            // A receiver who gets there first replaces the candidate, so that a team mate does not
            // run across his pass. Committed tells Run to test him where he stands and to leave
            // pointLow alone.
            if (BestInterceptorTest(r, at)) {
                AiStrategy.AiCandidateToucher = r;
                AiStrategy.TeamChosenInterceptor[t] = r;
                committed = 1;
                // A player already offered another role gives -1 here, yet he remains the team's
                // chosen interceptor.
                return AiPlanning.AiControllers[r].offeredRole ? -1 : r;
            }
        }
    } else {
        isBestOfTeam = 0;
        InterceptPoint(cand, kBandLow, pointLow);
    }
    return AiPlanning.AiControllers[cand].offeredRole ? -1 : cand;
}

void RoleInterceptor::Run() {
    const int32_t s = chosenSlot;
    if (!ValidSlot(s)) return;
    AiController& c = AiPlanning.AiControllers[s];
    // Both bands fall back to the ball's position when he has no reach point, so there is always
    // something to run for.
    InterceptPoint(s, kBandHigh, pointHigh);
    float low[2];
    InterceptPoint(s, kBandLow, low);
    AiStrategy.TeamInterceptorTime[team & 1] = AiLists.AiClock;
    if (c.waitForHuman) {
        ReleaseTask(this);
        return;
    }
    // While the team's pass is pending nothing is created or aimed; the time noted above is still
    // renewed.
    if (AiStrategy.TeamPassPending[team & 1]) return;
    if (!task) TrackCreate(this, 4, &kInterceptTrack, pointHigh, s);
    const bool mayChase = TeamMayChase(team);
    const bool pending = ActionRequests.AiRequestPending[s] != 0;
    float at[2];
    AirolesPos(s, at);
    if (AiStrategy.TeamPassToPoint[team & 1] && !committed && ValidSlot(AiStrategy.AiBallPlayer))
        at[0] = AiTeams.PassTargetPoint[AiStrategy.AiBallPlayer][0],
        at[1] = AiTeams.PassTargetPoint[AiStrategy.AiBallPlayer][1];
    if (!isBestOfTeam || (!mayChase && pending) || !BestInterceptorTest(s, at)) {
        // An uncommitted player follows the low point as it changes from frame to frame.
        if (!committed) pointLow[0] = low[0], pointLow[1] = low[1];
        // If his low point lies on the ball's path, he can wait for the ball there: both points
        // become the same and the chase flag is cleared. Otherwise he chases.
        if (!isBestOfTeam && !pending && OnBallPath(pointLow, kBandLow)) {
            pointHigh[0] = pointLow[0], pointHigh[1] = pointLow[1];
            chaseFlag = 0;
        } else {
            chaseFlag = 1;
        }
        Aim(this, s, pointLow);
    } else {
        // The team's best man who still gets there first goes for the high band's point.
        Aim(this, s, pointHigh);
        chaseFlag = 0;
    }
    if (!isBestOfTeam && mayChase && Ball.pos[1] < 15.0f) {
        if (BallDistSq(s) >= 10000.0f) {
            // Coming back beyond 100 units rearms the single chance below.
            c.nearBallChance = 0;
        } else if (!c.nearBallChance) {
            // One roll for each approach, not one for each frame, which would make a slide almost
            // certain. A threshold of 30 passes on 0 to 29.
            if (GameRand() % 100 < SlotParams(s).rollThreshold) HumanCtl.TackleRequestSliding[s] = 1;
            c.nearBallChance = 1;
        }
    }
}

// -------------------------------------------------------------- tackle

int32_t RoleTackle::ChooseController(int32_t team, AiResObj**, int32_t) {
    if ((team != 0 && team != 1) || !ValidSlot(opponent)) return -1;
    // Two choices are kept in one pass: any is the nearest free player, pref the nearest free one
    // who has no tackle asked for or under way.
    int32_t pref = -1, any = -1;
    float prefD = 0.0f, anyD = 0.0f;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t s = AiLists.TeamOutfield[team][i];
        if (!AiControllerIsFree(&AiPlanning.AiControllers[s], priority1)) continue;
        const float d = PlayerFrame.PlayerDistSq[s][opponent];
        if (any < 0 || d < anyD) any = s, anyD = d;
        const bool busy = HumanCtl.TackleRequestStanding[s] || HumanCtl.TackleRequestSliding[s] ||
                          HumanCtl.TackleRequestBodyCheck[s] || PlayerFrame.PlayerMatches[s].state == PS_TACKLE;
        if (!busy && (pref < 0 || d < prefD)) pref = s, prefD = d;
    }
    // With everybody busy the nearest one goes, or -1 if nobody is free. A busy man also goes for
    // kind 0 when pref is over 437.5 away and more than twice as far: at 500 against 200, 40000
    // times 4 is 160000, below 250000.
    if (pref < 0) return any;
    // Twice as near is a quarter of the squared distance.
    if (prefD > 191406.25f && kind == 0 && any >= 0 && anyD * 4.0f < prefD) return any;
    return pref;
}

// Sets holdPriority from the state of the watched plan. The result is true on both paths, so a
// failed plan shows only in the plan itself and in the priority.
bool RoleTackle::Check() {
    if (!watch) {
        holdPriority = 0;
        return true;
    }
    // A plan with a time limit gets two seconds from Start.
    const bool tooLong = watch->timeLimited && AiLists.AiClock - startTime > 2.0f;
    if (tooLong || opponent != BallControl.BallOwner || !OpenPlay()) {
        watch->Fail();
        holdPriority = 0;
    } else {
        // The priority holds only while the plan is unfinished and its id still equals the stamp
        // this role carries.
        holdPriority = (!watch->finished && watch->id == stamp) ? priority1 : 0;
    }
    return true;
}

// Arms the plan for the chosen player and starts the clock that Check measures against. An
// AI-driven player gets a track on his own position, which Run then aims.
void RoleTackle::Start() {
    const int32_t s = chosenSlot;
    if (!ValidSlot(s)) return;
    if (watch) ActivePlanArm(watch, s);
    startTime = AiLists.AiClock;
    if (AiPlanning.AiControllers[s].aiDriven) {
        float p[2];
        AirolesPos(s, p);
        TrackCreate(this, 3, &kTackleTrack, p, s);
    }
}

void RoleTackle::Run() {
    const int32_t s = chosenSlot;
    if (!ValidSlot(s)) return;
    // The opponent is down, so the tackle has done its work. Dropping both priorities leaves the
    // player open to other roles.
    if (ValidSlot(opponent) && PlayerFrame.PlayerMatches[opponent].state == PS_FALLEN) {
        if (watch) watch->Succeed();
        priority1 = 0;
        holdPriority = 0;
    }
    if (!AiPlanning.AiControllers[s].aiDriven) {
        ReleaseTask(this);
        return;
    }
    // Start makes no track for a human-driven player, so one is created here if the AI has taken
    // him over since.
    if (!task) {
        float p[2];
        AirolesPos(s, p);
        TrackCreate(this, 3, &kTackleTrack, p, s);
    }
    if (!watch) return;
    // The plan picks the kind of tackle; any other answer asks for none. He is sent toward
    // tackleRequest in either case, so he keeps closing in until a tackle is chosen.
    switch (watch->TackleChoose(s, tackleRequest)) {
    case 0: HumanCtl.TackleRequestBodyCheck[s] = 1; break;
    case 1: HumanCtl.TackleRequestSliding[s] = 1; break;
    case 2: HumanCtl.TackleRequestStanding[s] = 1; break;
    default: break;
    }
    Aim(this, s, tackleRequest);
}

// --------------------------------------------------------------- delay

int32_t RoleDelay::ChooseController(int32_t team, AiResObj**, int32_t) {
    if (team != 0 && team != 1) return -1;
    // Takes the first suitable player in list order; distance is not weighed.
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t s = AiLists.TeamOutfield[team][i];
        const AiController& c = AiPlanning.AiControllers[s];
        if (!AiControllerIsFree(&c, priority1) || s == AiStrategy.AiBallPlayer || s == AiStrategy.AiOtherPlayer ||
            !c.aiDriven)
            continue;
        const Role* r = c.RoleOf();
        // Only a player whose present role already has a track task will do. One without a role or
        // with another kind of task is passed over.
        if (r && TrackOf(const_cast<Role*>(r))) return s;
    }
    return -1;
}
