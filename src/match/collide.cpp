// Player collisions. The mover's local frame has x along his motion; the
// players ahead of and behind him are pushed along that axis, each possibly
// pushing the ones beyond him. Nothing reaches a body until the whole chain
// has found room: a failed chain is rolled back and the mover is blocked.
#include "match/collide.h"

#include <algorithm>
#include <cmath>

#include "BallMote/BControl.h"
#include "engine/gint.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/match.h"
#include "match/match_internal.h"
#include "match/position.h"
#include "match/slots.h"
#include "match/tackle.h"
#include "matchstate/match_state.h"

// Separates overlapping players, one mover at a time. CollideReset copies the bodies' positions
// into the collision records, and CollideResolve then works in those records: the mover steps
// clear himself when the overlap is on one side only, otherwise he pushes the others outward in
// chains. An accepted move reaches the body through CollideApply, either at that player's own
// resolve or in CollideApplyAll. Later resolves see the positions left by earlier ones, so the
// calls have to run in the order reset, resolves, apply; the next reset drops any move not yet
// applied.
CollideState Collide;

namespace {

constexpr float kRadiusSq = COLLIDE_RADIUS * COLLIDE_RADIUS;
constexpr float kHeightLimit = 15.0f;
constexpr float kAllowLow = 5.0f, kAllowHigh = 10.0f;
// A pushed body goes 20% beyond the point of touching: a push distance of 10 puts it 12 from the
// pusher, so the pair does not sit on the edge of the overlap test.
constexpr float kPushFactor = 1.2f;
constexpr float kResidualLimit = 40.0f;
// Distance along the mover's axis within which StepOut looks for overlaps; the push chains go
// through the whole side.
constexpr float kNearBand = 20.0f;
constexpr float kHalfStep = 20.0f;
constexpr int32_t kDepthLimit = 7;

// Per resolution.
int32_t Behind[8], Ahead[8];
// Counts for the two lists above. The near counts are prefixes of them, which works only because
// the lists are sorted nearest first.
int32_t NBehind = 0, NAhead = 0, NearBehind = 0, NearAhead = 0;
int32_t Mover = -1;
float Sin = 0.0f, Cos = 1.0f, OriginX = 0.0f, OriginZ = 0.0f;
float HalfStep = kHalfStep;
int32_t Turn = 0;

float Height(int32_t s) { return PlayerBodies[s].CurPos[1]; }

// Turns local coordinates back to world ones with the same sine and cosine terms that
// BuildCandidates uses the other way. With heading 0 (sine 0, cosine 1) local (12, 3) becomes a
// world offset of x 3, z 12.
void ToWorld(CollisionRecord& c) {
    c.worldX = OriginX + c.localX * Sin + c.localZ * Cos;
    c.worldZ = OriginZ + c.localX * Cos - c.localZ * Sin;
}

// A set piece's taker is held at the restart spot every frame: a push
// would only show until the next, the ball laid at his feet following it.
// He has no room to give, and whoever presses on him is blocked instead.
bool HeldAtSpot(int32_t s) { return PlayerFrame.ControlMode[s] == CONTROL_SET_PIECE; }

// A ball laid for a set piece keeps the others off (the rules put them at
// its clearance): a push that would carry a body nearer to it than that, and
// nearer than he was, cannot be made. Bodies that overlap when play is
// stopped (the restricted square refuses every push) are shoved apart in
// one frame when it restarts, by as much as a body's width.
bool IntoLaidBall(int32_t s, float x, float z) {
    const int32_t owner = BallControl.BallOwner;
    if (owner < 0 || owner >= NUM_PLAYER_SLOTS || owner == s || Ball.state != BALL_STATE_HELD || !HeldAtSpot(owner))
        return false;
    const float nx = x - Ball.pos[0], nz = z - Ball.pos[2];
    const float d2 = nx * nx + nz * nz;
    if (!(d2 < LAID_BALL_CLEAR * LAID_BALL_CLEAR)) return false;
    const float ox = PlayerBodies[s].Rec.X - Ball.pos[0], oz = PlayerBodies[s].Rec.Z - Ball.pos[2];
    return d2 < ox * ox + oz * oz;
}

bool ChallengePair(int32_t a, int32_t b) {
    return PlayerFrame.PlayerMatches[a].state == PS_CHALLENGE && Tackles.TackleRecords[a].target == b;
}

// Tests c against p and caches the distances in c's record alone, not per pair. Whoever changes p
// must clear c's overlapPrepared first, or the answer still belongs to the previous p.
bool Overlap(int32_t c, int32_t p) {
    CollisionRecord& rc = Collide.Collisions[c];
    const CollisionRecord& rp = Collide.Collisions[p];
    if (!rc.overlapPrepared) {
        const float dx = rc.localX - rp.localX, dz = rc.localZ - rp.localZ;
        rc.dxSq = dx * dx;
        rc.dzSq = dz * dz;
        // Doubling the squares lets a challenger and his target come to about 0.71 of the usual
        // radius before they collide. PreparePush reads the doubled dzSq too, so their push is
        // also shorter.
        if (ChallengePair(c, p) || ChallengePair(p, c)) {
            rc.dxSq *= 2.0f;
            rc.dzSq *= 2.0f;
        }
        rc.distSq = rc.dxSq + rc.dzSq;
        rc.overlapPrepared = 1;
    }
    // Written as negated comparisons so that a NaN distance or height counts as no overlap.
    if (!(rc.distSq < kRadiusSq) || !(std::fabs(Height(c) - Height(p)) < kHeightLimit)) return false;
    // A tackler in contact is noted with the man he meets even if the push later fails; Blocked
    // reads this to leave the ball alone. If both are tackling, p is taken as the hitter.
    if (PlayerFrame.PlayerMatches[p].state == PS_TACKLE && TackleInContact(p)) {
        Collide.CollideHitPlayer = c;
        Collide.CollideHitter = p;
    } else if (PlayerFrame.PlayerMatches[c].state == PS_TACKLE && TackleInContact(c)) {
        Collide.CollideHitPlayer = p;
        Collide.CollideHitter = c;
    }
    return true;
}

// Finds how far along the axis c must be from his pusher for the circles just to touch. It needs
// dzSq, so Overlap must have run for c first. With a radius of 20, a lateral offset of 12 and a
// height gap of 7: sqrt(400 - 144) = 16, less 7 is 9, stored as -9 for a player behind.
void PreparePush(int32_t c) {
    CollisionRecord& rc = Collide.Collisions[c];
    if (rc.pushPrepared) return;
    float d = std::sqrt(std::max(0.0f, kRadiusSq - rc.dzSq));
    // The height gap is taken to the mover, not to the direct pusher. Below 5 it is ignored, and
    // above 10 it counts as 10.
    float h = std::fabs(Height(c) - Height(Mover));
    if (h < kAllowLow) h = 0.0f;
    else if (h > kAllowHigh) h = kAllowHigh;
    d = std::max(0.0f, d - h);
    rc.pushDist = rc.behind ? -d : d;
    rc.pushPrepared = 1;
}

// Puts back the players pushed in this attempt; prevWorldX and prevWorldZ still hold their last
// accepted place because only Commit changes them.
void Rollback(const int32_t* list, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        CollisionRecord& c = Collide.Collisions[list[i]];
        if (!c.pushedNow) continue;
        c.localX = c.localXSaved;
        c.worldX = c.prevWorldX;
        c.worldZ = c.prevWorldZ;
        c.pushedNow = 0;
    }
}

// Pushes everyone in the list who overlaps p, then lets each of them push those farther out. False
// means no room somewhere in the chain; the records stay half changed and the caller must roll
// them back.
bool Push(int32_t p, const int32_t* list, int32_t count, int32_t depth) {
    if (depth >= kDepthLimit) return false;
    int32_t pushed[8];
    int32_t n = 0;
    const bool pMoving = PlayerFrame.PlayerMatches[p].moving != 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t c = list[i];
        // A standing player does not push a moving one; such an overlap is passed over and does
        // not make the chain fail.
        if (!Overlap(c, p) || !(pMoving || !PlayerFrame.PlayerMatches[c].moving)) continue;
        CollisionRecord& rc = Collide.Collisions[c];
        // A player already resolved this frame has his final place, so pushing into him fails the
        // whole chain.
        if (rc.resolved || HeldAtSpot(c)) return false;
        PreparePush(c);
        // Cleared from the pusher: for the mover himself (at 0) this is the
        // plain push distance; deeper in a chain it clears the one who pushed.
        rc.localX = Collide.Collisions[p].localX + rc.pushDist * kPushFactor;
        ToWorld(rc);
        // Set before the checks below, so that Rollback also restores the player whose push was
        // refused.
        rc.pushedNow = 1;
        if (!PlayerDirFree(c, rc.worldX - rc.prevWorldX, rc.worldZ - rc.prevWorldZ)) return false;
        if (IntoLaidBall(c, rc.worldX, rc.worldZ)) return false;
        pushed[n++] = i;
    }
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = pushed[k];
        // The cached distances of the players farther out were measured from p and must be taken
        // again from the new pusher. If a man was pushed to 12, one at 20 is now 8 from him, not
        // 20.
        for (int32_t j = i + 1; j < count; ++j) {
            Collide.Collisions[list[j]].overlapPrepared = 0;
            Collide.Collisions[list[j]].pushPrepared = 0;
        }
        if (!Push(list[i], list + i + 1, count - i - 1, depth + 1)) return false;
    }
    return true;
}

// Orders at most seven slots (one side of the mover) by the given order.
template <typename Less>
void SortSlots(int32_t* slots, int32_t n, Less less) {
    for (int32_t i = 1; i < n; ++i) {
        const int32_t v = slots[i];
        int32_t j = i;
        for (; j > 0 && less(v, slots[j - 1]); --j) slots[j] = slots[j - 1];
        slots[j] = v;
    }
}

// Sets up the mover's frame and sorts the others into the two sides. The mover's place comes from
// his body, the others' from their records, which may hold pushes not yet applied to their bodies.
void BuildCandidates(int32_t m) {
    PlayerBody& b = PlayerBodies[m];
    CollisionRecord& rm = Collide.Collisions[m];
    HalfStep = kHalfStep;
    float heading = b.Rec.Heading;
    if (PlayerFrame.PlayerMatches[m].moving) {
        if (b.Steered) {
            heading = HumanCtl.ControlSlots[m].heading;
        } else {
            // An unsteered mover's axis is the step he really made since PrevPos, and half that
            // step limits how far StepOut may move him. A step too short to give a direction keeps
            // the body's heading and the default limit.
            const float dx = b.Rec.X - b.PrevPos[0], dz = b.Rec.Z - b.PrevPos[2];
            const float len = std::sqrt(dx * dx + dz * dz);
            if (len > 1e-4f && std::isfinite(len)) {
                heading = TabHeading(dz, dx);
                HalfStep = 0.5f * len;
            }
        }
    }
    if (!std::isfinite(heading)) heading = 0.0f;
    rm.frameHeading = heading;
    rm.worldX = rm.prevWorldX = b.Rec.X;
    rm.worldZ = rm.prevWorldZ = b.Rec.Z;
    Sin = std::sin(heading);
    Cos = std::cos(heading);
    OriginX = b.Rec.X;
    OriginZ = b.Rec.Z;
    NBehind = NAhead = 0;
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        CollisionRecord& c = Collide.Collisions[s];
        // Clears the caches and flags left by the previous mover's resolve, since they were
        // measured in another frame.
        c.behind = c.pushPrepared = c.overlapPrepared = c.pushedNow = 0;
        if (s == m) {
            c.localX = c.localZ = 0.0f;
        } else {
            const float dx = c.worldX - OriginX, dz = c.worldZ - OriginZ;
            c.localX = dx * Sin + dz * Cos;
            c.localZ = dx * Cos - dz * Sin;
        }
        c.localXSaved = c.localX;
        c.localZSaved = c.localZ;
        if (s == m) continue;
        // A player level with the mover, at exactly 0, counts as ahead, so everyone is on one side
        // and has a push direction.
        if (c.localX >= 0.0f) {
            Ahead[NAhead++] = s;
        } else {
            c.behind = 1;
            Behind[NBehind++] = s;
        }
    }
    // Nearest first on each side; the slot number breaks ties.
    SortSlots(Behind, NBehind, [](int32_t a, int32_t c) {
        return Collide.Collisions[a].localX != Collide.Collisions[c].localX
                   ? Collide.Collisions[a].localX > Collide.Collisions[c].localX
                   : a < c;
    });
    SortSlots(Ahead, NAhead, [](int32_t a, int32_t c) {
        return Collide.Collisions[a].localX != Collide.Collisions[c].localX
                   ? Collide.Collisions[a].localX < Collide.Collisions[c].localX
                   : a < c;
    });
    NearBehind = NearAhead = 0;
    while (NearBehind < NBehind && std::fabs(Collide.Collisions[Behind[NearBehind]].localX) < kNearBand) ++NearBehind;
    while (NearAhead < NAhead && std::fabs(Collide.Collisions[Ahead[NearAhead]].localX) < kNearBand) ++NearAhead;
}

// Tries to move only the mover. True means he is clear, also when nothing overlapped and he did
// not move; false leaves him where he started and sends CollideResolve on to the push chains.
bool StepOut(int32_t m) {
    CollisionRecord& rm = Collide.Collisions[m];
    bool ovBehind = false, ovAhead = false;
    float d = -1.0f, setter = 0.0f;
    auto scan = [&](const int32_t* list, int32_t n, bool& any) {
        for (int32_t i = 0; i < n; ++i) {
            const int32_t c = list[i];
            if (!Overlap(c, m)) continue;
            any = true;
            PreparePush(c);
            // The depth of the overlap along the axis; the deepest one decides the step and is
            // remembered as setter.
            const float v = std::fabs(Collide.Collisions[c].pushDist) - std::fabs(Collide.Collisions[c].localX);
            if (v > d) {
                d = v;
                setter = Collide.Collisions[c].localX;
            }
        }
    };
    scan(Behind, NearBehind, ovBehind);
    scan(Ahead, NearAhead, ovAhead);
    if (!ovBehind && !ovAhead) return true;
    // Overlapped from both sides, a step away from one would go into the other.
    if (ovBehind && ovAhead) return false;
    // With a step of 10 this frame the limit is 5, so an overlap 8 deep ahead gives d = 5 and a
    // move to -6 after the factor.
    d = std::min(d, HalfStep);
    const float sign = ovBehind ? 1.0f : -1.0f;
    rm.localXSaved = rm.localX;
    const float savedWX = rm.worldX, savedWZ = rm.worldZ;
    // Push reuses the distances cached by the scan, which were measured from the mover's starting
    // point, so he must be back on it before returning false.
    auto restore = [&] {
        rm.localX = rm.localXSaved;
        rm.worldX = savedWX;
        rm.worldZ = savedWZ;
    };
    rm.localX = rm.localXSaved + sign * kPushFactor * d;
    ToWorld(rm);
    if (!PlayerDirFree(m, rm.worldX - rm.prevWorldX, rm.worldZ - rm.prevWorldZ)) {
        // With the way out closed, the opposite direction is used only if this distance reaches
        // 40. For a setter at 18 and a tried place of -6 it is |36 + 6| = 42; limited to a half
        // step of 5, the mover goes to +5.
        float e = std::fabs(2.0f * setter - rm.localX - rm.localXSaved);
        if (!(e < kResidualLimit)) {
            restore();
            return false;
        }
        e = std::min(e, HalfStep);
        rm.localX = rm.localXSaved - sign * e;
        ToWorld(rm);
    }
    if (IntoLaidBall(m, rm.worldX, rm.worldZ)) {
        restore();
        return false;
    }
    const int32_t* other = ovBehind ? Ahead : Behind;
    const int32_t nOther = ovBehind ? NAhead : NBehind;
    const float at = sign * d;
    // Checks the whole far side, not just the near band: a player within the radius of the point d
    // along the way out cancels the step.
    for (int32_t i = 0; i < nOther; ++i) {
        const CollisionRecord& c = Collide.Collisions[other[i]];
        const float x = c.localX - at;
        if (x * x + c.localZ * c.localZ < kRadiusSq) {
            restore();
            return false;
        }
    }
    rm.turnToMotion = 1;
    rm.moved = 1;
    return true;
}

// Accepts the pushes in the records only. The pushed bodies move when CollideApply runs for them,
// and may turn only if this mover's turn argument allowed it.
void Commit(int32_t m) {
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        CollisionRecord& c = Collide.Collisions[s];
        if (!c.pushedNow) continue;
        c.localXSaved = c.localX;
        c.prevWorldX = c.worldX;
        c.prevWorldZ = c.worldZ;
        c.moved = 1;
        c.turnToMotion = 1;
        c.pushedNow = 0;
        Collide.TurnAllowed[s] = Turn;
    }
    (void)m;
}

// In normal play a blocked outfield player loses mayChaseNow and, if he owns the ball, releases
// it, except during a tackle contact or in the states listed.
void Blocked(int32_t m) {
    if (MatchFlow.MatchStateCur != MATCH_NORMAL || MatchFlow.MatchPeriod == MATCH_PERIOD_SHOOTOUT || SlotIsKeeper(m))
        return;
    PlayerMatch& pm = PlayerFrame.PlayerMatches[m];
    pm.mayChaseNow = 0;
    if (BallControl.BallOwner == m && Collide.CollideHitPlayer < 0 && pm.state != PS_STATE11 && pm.state != PS_TACKLE &&
        pm.state != PS_FALLEN)
        BallRelease();
}

}  // namespace

void CollideStateReset() {
    Collide = CollideState{};
    Mover = -1;
    NBehind = NAhead = NearBehind = NearAhead = 0;
    Turn = 0;
}

// Takes the bodies' places as the new starting point and makes everyone pushable again. A move
// still waiting in a record is lost here.
void CollideReset() {
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        CollisionRecord& c = Collide.Collisions[s];
        c.resolved = c.moved = c.turnToMotion = 0;
        c.worldX = c.prevWorldX = PlayerBodies[s].Rec.X;
        c.worldZ = c.prevWorldZ = PlayerBodies[s].Rec.Z;
        Collide.TurnAllowed[s] = 0;
    }
}

void CollideApply(int32_t slot) {
    CheckSlot(slot);
    CollisionRecord& c = Collide.Collisions[slot];
    if (!c.moved) return;
    PlayerBody& b = PlayerBodies[slot];
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    pm.pushed = 1;
    // Cleared before the finite check, so a bad displacement is dropped and not tried again.
    c.moved = 0;
    const float dx = c.worldX - b.Rec.X, dz = c.worldZ - b.Rec.Z;
    if (!std::isfinite(dx) || !std::isfinite(dz)) return;
    // The three positions shift by the same amount and keep their offsets from each other; the
    // scene frame is then placed anew to follow them.
    b.Rec.X += dx;
    b.Rec.Z += dz;
    b.CurPos[0] += dx;
    b.CurPos[2] += dz;
    b.CentrePos[0] += dx;
    b.CentrePos[2] += dz;
    if (b.Rec.FrameIndex < NRFrames && RFrames[b.Rec.FrameIndex]) ScenePlayerPlaceFrame(slot);
    if (c.turnToMotion && !b.Steered && Collide.TurnAllowed[slot] && (dx != 0.0f || dz != 0.0f)) {
        const float e = WrapAngle(TabHeading(dz, dx) - b.Rec.Heading);
        // Limits the turn towards the shove by frame time: with FrameMs at 20 it is at most 0.2
        // radians.
        const float limit = 0.01f * FrameMs;
        b.Rec.Heading = WrapAngle(b.Rec.Heading + std::clamp(e, -limit, limit));
    }
    // A player standing at the controls staggers when he is shoved.
    if (PlayerFrame.SlotChannel[slot] >= 0 && pm.state == PS_STAND && !b.Steered && !pm.inHands) {
        b.PendingAnim = 74 + 1;
        b.PendingKeys = nullptr;
        pm.state = PS_RECOVER;
        PlayerFrame.SlotFlags[slot].acted = 1;
    }
}

void CollideApplyAll() {
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) CollideApply(s);
}

// Returns 1 if the mover found room and 0 if he was blocked. When given, out is nonzero only if he
// got clear without pushing, turn was set and his record asks for a turn.
int32_t CollideResolve(int32_t m, int32_t turn, int32_t* out) {
    if (out) *out = 0;
    CheckSlot(m);
    Collide.CollideHitPlayer = Collide.CollideHitter = -1;
    Turn = turn;
    Mover = m;
    // A push he received from an earlier mover must be in his body first, because BuildCandidates
    // reads the origin and the step from there.
    CollideApply(m);
    BuildCandidates(m);
    CollisionRecord& rm = Collide.Collisions[m];
    if (PlayerFrame.PlayerMatches[m].moving && StepOut(m)) {
        Collide.TurnAllowed[m] = turn;
        if (out && turn) *out = int32_t(rm.turnToMotion);
        CollideApply(m);
        // From here until the next CollideReset nobody can push him. A blocked mover is not marked
        // and can still be pushed.
        rm.resolved = 1;
        return 1;
    }
    bool ok = Push(m, Behind, NBehind, 0);
    if (ok) ok = Push(m, Ahead, NAhead, 0);
    if (ok) {
        Commit(m);
        CollideApply(m);
        rm.resolved = 1;
        return 1;
    }
    // Both sides are undone, since the chain behind may have succeeded before the one ahead
    // failed.
    Rollback(Behind, NBehind);
    Rollback(Ahead, NAhead);
    CollideApply(m);
    Blocked(m);
    return 0;
}
