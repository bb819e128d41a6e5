// The pass records: for the designated passer of each team, whether and
// where each outfield mate can be reached on the ground, lofted or off the
// side wall, and (for the player the shooter judges) which mate is best.
#include <cstring>

#include "BallMote/BControl.h"
#include "ai/ai_internal.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "ai/passrec.h"
#include "ai/shooter.h"
#include "ai/tasktrack.h"
#include "engine/fatal.h"
#include "engine/maths.h"
#include "match/match.h"
#include "match/passhelp.h"
#include "match/skill.h"
#include "matchstate/match_state.h"

// Indexed by team. The functions below go by the record's own team field, which PassRecordsReset
// sets, so that has to run before the first rebuild.
PassRecord PassRecords[2];

namespace {
// Windows of the mates' pass points share one blocker scratch.
ShotBlocker gMateScratch[NUM_PLAYER_SLOTS];

void CheckRecord(const PassRecord* r) { QASSERT(r && r->team >= 0 && r->team <= 1, "Fatal Error!", "Range Error"); }
void CheckIndex(int32_t index) { QASSERT(index >= 0 && index <= 2, "Fatal Error!", "Range Error"); }
void CheckPasser(int32_t passer) { QASSERT(passer >= -1 && passer < NUM_PLAYER_SLOTS, "Fatal Error!", "Range Error"); }

// Points in this file are pairs of X and Z: element 1 is the body's Z, not its height.
void PassrecordGroundPos(int32_t slot, float* out) {
    out[0] = PlayerBodies[slot].Rec.X;
    out[1] = PlayerBodies[slot].Rec.Z;
}

float PassrecordDistSq(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[1] - b[1];
    return dx * dx + dz * dz;
}

void Copy(float* to, const float* from) {
    to[0] = from[0];
    to[1] = from[1];
}

// The mate is on a positioning run: a reach role whose track task has not
// arrived yet.
bool OnRun(int32_t slot) {
    // The class checks come before the cast, since only a track task has the arrived flag. A
    // player with no role or no task counts as not running.
    Role* role = AiPlanning.AiControllers[slot].RoleOf();
    if (!role || !role->IsA(CLASS_ROLE_REACH_YOUR_POSITION)) return false;
    Task* task = role->TaskOf();
    if (!task || !task->IsA(CLASS_TASK_TRACK)) return false;
    return static_cast<TaskTrack*>(task)->arrived == 0;
}

// Where a mate at m running to r stands after covering lead units of it:
// r itself when it is nearer, and r again when the point would leave the
// pitch.
void LeadPoint(const float* m, const float* r, float lead, float* out) {
    const float dx = r[0] - m[0], dz = r[1] - m[1];
    // Comparing squares avoids a root and keeps the point from overshooting the run: with 300
    // units to go a lead of 250 stops 50 short of r, while a lead of 350 gives r.
    if (dx * dx + dz * dz <= lead * lead) {
        Copy(out, r);
        return;
    }
    const float h = TabHeading(dx, dz);
    const float p[2] = {m[0] + lead * TabCos(h), m[1] + lead * TabSin(h)};
    if (p[0] < -625.0f || p[0] > 625.0f || p[1] < -437.5f || p[1] > 437.5f) Copy(out, r);
    else Copy(out, p);
}

void ClearFlags(PassRecord* r, int32_t i) { r->loftedOk[i] = r->groundOk[i] = r->wallOk[i] = 0; }
}  // namespace

void PassRecordsReset() {
    std::memset(PassRecords, 0, sizeof(PassRecords));
    for (int32_t t = 0; t < 2; ++t) {
        PassRecords[t].team = t;
        // Zero would name the first mate, so none is -1; the quality starts below zero for the
        // same reason.
        PassRecords[t].bestMate = -1;
        PassRecords[t].bestQuality = -1.0f;
    }
}

// Treats the mate as not running: both leads become the place where he stands. The cleared running
// flag later makes PassRecordRoutes add his drift to the ground aim.
void PassRecordResetMate(PassRecord* r, int32_t index, int32_t slot) {
    CheckRecord(r);
    CheckIndex(index);
    CheckSlot(slot);
    r->running[index] = 0;
    PassrecordGroundPos(slot, r->groundLead[index]);
    PassrecordGroundPos(slot, r->loftedLead[index]);
}

void PassRecordLeads(PassRecord* r, int32_t passer) {
    CheckRecord(r);
    CheckPasser(passer);
    const int32_t first = TeamFirstSlot[r->team];
    // Without a passer there is nobody to lead: the record is that of a team
    // out of possession.
    if (r->team != AiStrategy.AiPossessionTeam || passer < 0) {
        for (int32_t i = 0; i < 3; ++i) PassRecordResetMate(r, i, first + i);
        return;
    }
    float P[2];
    PassrecordGroundPos(passer, P);
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t m = first + i;
        // The passer's own entry keeps its old leads. PassRecordRoutes clears his flags, so
        // PassLaneOf never hands them out.
        if (m == passer) continue;
        if (!OnRun(m)) {
            PassRecordResetMate(r, i, m);
            continue;
        }
        const float* R = AiPlanning.AiControllers[m].runPoint;
        float M[2];
        PassrecordGroundPos(m, M);
        const float D[2] = {R[0] - M[0], R[1] - M[1]};
        const float* v = PlayerFrame.PlayerMatches[m].velocityCopy;
        // A negative dot product means he is still moving away from his run point, so a lead
        // towards it would be wrong. Zero passes, which lets a mate who has not yet started moving
        // count as running.
        if (v[0] * D[0] + v[2] * D[1] < 0.0f) {
            PassRecordResetMate(r, i, m);
            continue;
        }
        r->running[i] = 1;
        // The travel time is that of a pass to the end of the run, not to the lead point. A pass
        // of 0.8 s gives a lead of 0.8 * 250 = 200 units.
        LeadPoint(M, R, AiPassTime2D(P, R) * PASS_LEAD_SPEED, r->groundLead[i]);
        LeadPoint(M, R, AiCrossTime2D(P, R) * PASS_LEAD_SPEED, r->loftedLead[i]);
    }
}

// Judges the point by who is nearer to it. The factors are squares, 0.7 and 0.95: if the mate is
// 100 units from the point, the passer must be at least 70 away and each opposing outfield player
// at least 95. The passer must also be 100 units or more from it in any case. For a mate already
// on the point the opponents' test cannot fail.
bool PassPointClear(const PassRecord* r, int32_t passer, int32_t mate, const float* Q) {
    CheckRecord(r);
    CheckSlot(passer);
    CheckSlot(mate);
    float P[2], M[2];
    PassrecordGroundPos(passer, P);
    PassrecordGroundPos(mate, M);
    const float a = PassrecordDistSq(Q, P), b = PassrecordDistSq(Q, M);
    if (0.49f * b > a) return false;
    if (a < 10000.0f) return false;
    const int32_t opp = TeamFirstSlot[1 - r->team];
    for (int32_t k = 0; k < 3; ++k) {
        float O[2];
        PassrecordGroundPos(opp + k, O);
        if (PassrecordDistSq(O, Q) < 0.9025f * b) return false;
    }
    return true;
}

void PassRecordRoutes(PassRecord* r, int32_t passer) {
    CheckRecord(r);
    CheckPasser(passer);
    const int32_t team = r->team;
    const int32_t first = TeamFirstSlot[team];
    if (passer < 0) {
        // With every flag clear PassLaneOf answers null for each mate, so leads from
        // PassRecordLeads are not taken for possible passes.
        for (int32_t i = 0; i < 3; ++i) ClearFlags(r, i);
        return;
    }
    float P[2];
    PassrecordGroundPos(passer, P);
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t m = first + i;
        // The state test relies on the order of the PS_ values: a mate in a state numbered above
        // PS_STAND cannot receive.
        if (m == passer || PlayerFrame.SlotFlags[m].acted || PlayerFrame.SlotFlags[m].busy ||
            PlayerFrame.PlayerMatches[m].state > PS_STAND) {
            ClearFlags(r, i);
            continue;
        }
        Copy(r->loftedAim[i], r->loftedLead[i]);
        if (r->running[i]) {
            Copy(r->groundAim[i], r->groundLead[i]);
        } else {
            // A mate not on a run is met where his present velocity takes him during the pass: at
            // 100 units per second and 0.5 s, 50 units ahead. Only the ground aim gets this; the
            // lofted one stays on his position.
            const float* v = PlayerFrame.PlayerMatches[m].velocityCopy;
            const float t = AiPassTime2D(P, r->groundLead[i]);
            r->groundAim[i][0] = r->groundLead[i][0] + v[0] * t;
            r->groundAim[i][1] = r->groundLead[i][1] + v[2] * t;
        }
        r->loftedOk[i] = PassPointClear(r, passer, m, r->loftedAim[i]) && AiCrossRouteFree2D(team, P, r->loftedAim[i]);
        const bool clear = PassPointClear(r, passer, m, r->groundAim[i]);
        r->groundOk[i] = clear && AiPassRouteFree2D(team, P, r->groundAim[i]);
        r->wallOk[i] = 0;
        // The wall is tried only when the aim point is clear but the direct line is not, so
        // groundOk and wallOk are never both set. Both legs, passer to wall and wall to aim, must
        // then be free.
        if (!r->groundOk[i] && clear && AiWallPassCheck2D(team, P, r->groundAim[i], r->wallPoint[i]))
            r->wallOk[i] = AiPassRouteFree2D(team, P, r->wallPoint[i]) &&
                           AiPassRouteFree2D(team, r->wallPoint[i], r->groundAim[i]);
    }
}

// The pointer leads into the record, so its contents change with the next rebuild. For a ground
// pass it is the lead, without the drift that groundAim adds.
const float* PassLaneOf(const PassRecord* r, int32_t index) {
    CheckRecord(r);
    QASSERT(index >= -1 && index <= 2, "Fatal Error!", "Range Error");
    if (index < 0) return nullptr;
    if (r->groundOk[index]) return r->groundLead[index];
    if (r->loftedOk[index]) return r->loftedLead[index];
    if (r->wallOk[index]) return r->wallPoint[index];
    return nullptr;
}

// Needs the route flags of this frame, because the pass point comes from PassLaneOf. An exceptSlot
// of -1 leaves no mate out; a skipped mate keeps his earlier counts.
void CountMarkers(PassRecord* r, int32_t exceptSlot) {
    CheckRecord(r);
    CheckPasser(exceptSlot);
    const int32_t first = TeamFirstSlot[r->team];
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t m = first + i;
        if (m == exceptSlot) continue;
        r->markersNear[i] = AiCountOpponentsWithin(m, 8100.0f);
        const float* lane = PassLaneOf(r, i);
        const float q[3] = {lane ? lane[0] : 0.0f, 0.0f, lane ? lane[1] : 0.0f};
        r->markersAtPoint[i] = AiCountOpponentsNear(m, lane ? q : nullptr, 12100.0f, 10000.0f);
    }
}

void PassRecordChooseMate(PassRecord* r) {
    CheckRecord(r);
    r->bestQuality = -1.0f;
    r->bestMate = -1;
    // The middle of the goal line this team attacks, which is the other team's end.
    const float G[2] = {MatchFlow.TeamEnd[1 - r->team] ? 625.0f : -625.0f, 0.0f};
    const int32_t first = TeamFirstSlot[r->team];
    for (int32_t i = 0; i < 3; ++i) {
        const float* Q = PassLaneOf(r, i);
        // A mate who cannot be reached keeps his old quality and windows, so those are meaningful
        // only where a lane exists.
        if (!Q) continue;
        const int32_t m = first + i;
        // The windows are computed from the pass point, then weighed, and only then is
        // freeFraction read. The scratch is overwritten for each mate, so nothing may be kept in
        // it.
        ShotWindowsCompute(&r->windowsAll[i], &r->windowsOpp[i], gMateScratch, Q, m);
        ShotWindowsWeigh(&r->windowsAll[i], SlotParams(m).fieldFactorSmall);
        float M[2];
        PassrecordGroundPos(m, M);
        r->quality[i] = ShotQuality(PassrecordDistSq(M, G), r->windowsAll[i].freeFraction);
        // The comparison is strict, so on equal quality the lower index wins. bestMate is an index
        // of 0-2, not a slot.
        if (r->quality[i] > r->bestQuality) {
            r->bestMate = i;
            r->bestQuality = r->quality[i];
        }
    }
}

void PassRecordComplete(PassRecord* r, int32_t slot) {
    CountMarkers(r, slot);
    PassRecordChooseMate(r);
}

void PassRecordsRebuild() {
    const int32_t t = AiStrategy.AiPossessionTeam;
    // With nobody in possession both records stay as they were.
    if (t != 0 && t != 1) return;
    PassRecordLeads(&PassRecords[t], AiStrategy.AiBallPlayer);
    // Routes come after leads, because the aims are copied from them.
    PassRecordRoutes(&PassRecords[t], AiStrategy.AiBallPlayer);
    if (AiStrategy.AiOtherPlayer >= 0) {
        // This team is out of possession, so PassRecordLeads gives it plain positions and no
        // running mates.
        PassRecordLeads(&PassRecords[1 - t], AiStrategy.AiOtherPlayer);
        PassRecordRoutes(&PassRecords[1 - t], AiStrategy.AiOtherPlayer);
    }
}
