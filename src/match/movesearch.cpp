// The search for a contact move that meets the moving ball, the play of the
// move (wind-up, contact, recovery), the move allowance by turn, the keepers'
// save masks and the dive request.
#include "match/movesearch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmpitch.h"
#include "engine/anim.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/kick.h"
#include "match/match.h"
#include "match/match_internal.h"
#include "match/playerparts.h"
#include "match/position.h"
#include "match/teamquery.h"
#include "match/touchwrite.h"
#include "matchstate/match_state.h"
#include "matchstate/touches.h"

MoveSearchState MoveSearches;
uint8_t SaveMaskTable[NUM_SAVE_MOVES][8];
KeeperSaveState KeeperSaves;

namespace {

constexpr float kMovesearchPi = 3.14159265f;
// The farthest the ball may be from a move's contact point (its hands, foot or
// head) at the contact for the move to play it.
constexpr float kHandsReach = BALL_HANDS_REACH;
constexpr float kTwoPi = 6.2831853f;
constexpr float kBallAwaySq = 2500.0f;  // 50 from the body
constexpr float kOwnCircleSq = 181.5f * 181.5f;
constexpr float kKeeperCircleSq = 165.0f * 165.0f;
constexpr float kAllowanceFloor = -25.0f;
constexpr float kInexactDelayMs = 80.0f;

// Per slot: the key map that starts a variant animation at its contact key.
int32_t VariantKeys[8][KEY_MAP_ENTRIES];

// The loaded animation object of a row, null when there is none.
const Animation* RowObject(int32_t row) {
    if (row < 0 || row >= NPAnimations) return nullptr;
    const int32_t a = PlayerAnims[row].Anim;
    return a >= 0 && a < NPlayerObjects ? PlayerObjects[a] : nullptr;
}

bool OnPitch(const float* p) {
    return p[0] >= -PITCH_HALF_X && p[0] <= PITCH_HALF_X && p[2] >= -PITCH_HALF_Z && p[2] <= PITCH_HALF_Z;
}

// A point the slot may meet the ball at.
bool Playable(int32_t slot, const float* p) { return OnPitch(p) && !KeeperBoxTest(slot, p); }

// The ball t seconds ahead; with hit, a frame, board or net hit on the way
// is reported (its point in Ball.hitPoint).
bool Predict(float t, float* pos, float* vel, bool* hit) {
    float spin[3];
    uint32_t bits = 0;
    Ball.hitPoint = nullptr;
    const bool ok = BallMoteGetState(t, 0, pos, vel, &bits, spin);
    if (hit) *hit = Ball.hitPoint != nullptr;
    return ok && std::isfinite(pos[0]) && std::isfinite(pos[1]) && std::isfinite(pos[2]);
}

void Copy3(float* d, const float* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// Moves the body on the ground: its position and its second position.
void ShiftBody(PlayerBody& b, float dx, float dz) {
    b.Rec.X += dx;
    b.Rec.Z += dz;
    b.CurPos[0] += dx;
    b.CurPos[2] += dz;
}

const ContactMove& MoveOf(const MoveSearchRecord& r) {
    return ContactMoves[std::clamp(r.move, int32_t(0), NUM_CONTACT_MOVES - 1)];
}

int32_t VariantOf(const MoveSearchRecord& r) { return std::clamp(r.variant, int32_t(0), int32_t(2)); }

// The side reach of a variant box, the long side scaled by the reaction
// factor: true when (x, z) lies inside it (strictly or not).
bool InBox(const ContactMove& m, int32_t v, float x, float z, float factor, bool strict) {
    const float lo = m.sideBias < 0 ? factor * x : x;
    const float hi = m.sideBias > 0 ? factor * x : x;
    if (strict) return std::fabs(z) < m.reachExt[v] && lo > m.sideMinExt[v] && hi < m.sideMaxExt[v];
    return std::fabs(z) <= m.reachExt[v] && lo >= m.sideMinExt[v] && hi <= m.sideMaxExt[v];
}

// What a fitting move leaves for its start.
struct Match {
    int32_t move;
    int32_t variant;
    bool exact;
    bool direct;
    float h;  // heading the contact point is turned by
    float factor;
    float need[4];  // the spot the body must stand on
    float dx, dz;   // the step still to make (world)
    float lx;       // its side part in the body's frame
};

// One move of the search; false when it does not fit. On a fit the body has
// made its trial step.
bool TryMove(int32_t slot, int32_t m, Match* out) {
    MoveSearchRecord& r = MoveSearches.MoveSearchRecords[slot];
    const ContactMove& cm = ContactMoves[m];
    PlayerBody& b = PlayerBodies[slot];
    const bool variants = cm.variants > 0;
    const int32_t mode = variants ? r.allowed[m] : 7;
    float factor = variants ? r.sideFactor : 1.0f;
    // A reaction factor of 0 (or worse) would divide the side reach away.
    if (!(factor > 0.0f) || !std::isfinite(factor)) factor = 1.0f;
    *out = Match{};
    out->move = m;
    out->factor = factor;
    if (mode & MOVE_ALLOW_DIRECT) {
        out->exact = out->direct = true;
        return true;
    }
    const float f = FrameSeconds, p = PlayerFrame.MatchLastFrameMs * 0.001f;
    const float c = cm.contactTime * 0.001f;
    float p1[3], v1[3], p0[3], v0[3];
    bool hit = false;
    if (!Predict(c + f + p, p1, v1, &hit)) return false;
    if (hit) Copy3(p1, Ball.hitPoint);
    if (!Predict(c + p, p0, v0, &hit) || hit) return false;
    // The heading the contact point is turned by.
    float h;
    if (cm.faceWanted) {
        h = r.wantedHeading - cm.contactHeading;
    } else if (v0[0] * v0[0] + v0[2] * v0[2] >= cm.minSpeedSq) {
        h = TabHeading(-v0[2], -v0[0]) - cm.contactHeading;
    } else {
        h = TabHeading(p0[2] - b.CurPos[2], p0[0] - b.CurPos[0]) - cm.contactHeading;
    }
    h = WrapAngle(h);
    const float sn = TabSin(h), cs = TabCos(h);
    const float* cp = cm.contactPoint;
    const float k[3] = {cp[0] * cs + cp[2] * sn, cp[1], -cp[0] * sn + cp[2] * cs};
    const float q[3] = {b.CurPos[0] + k[0], k[1], b.CurPos[2] + k[2]};
    float x[3];
    SegmentClosestPoint(q, p0, p1, x);
    if (!Playable(slot, x)) return false;
    const float need[3] = {x[0] - k[0], x[1] - k[1], x[2] - k[2]};
    const float dy = x[1] - k[1];
    if (dy >= 0.0f ? dy > cm.above : -dy > cm.below) return false;
    // The trial step: the body goes on by one frame of its velocity where
    // that brings it nearer the spot.
    const float saved[4] = {b.Rec.X, b.Rec.Z, b.CurPos[0], b.CurPos[2]};
    auto restore = [&] {
        b.Rec.X = saved[0];
        b.Rec.Z = saved[1];
        b.CurPos[0] = saved[2];
        b.CurPos[2] = saved[3];
    };
    float d[2] = {need[0] - b.CurPos[0], need[2] - b.CurPos[2]};
    for (int a = 0; a < 2; ++a) {
        const float v = b.Velocity[a * 2] * f;
        float move = 0.0f;
        if (std::fabs(v) <= std::fabs(d[a]) && std::fabs(d[a] - v) < std::fabs(d[a])) move = v;
        else if (std::fabs(v) > std::fabs(d[a])) move = d[a];
        d[a] -= move;
        ShiftBody(b, a == 0 ? move : 0.0f, a == 0 ? 0.0f : move);
    }
    // The step still to make, in the body's frame at contact.
    const float lx = d[0] * cs - d[1] * sn, lz = d[0] * sn + d[1] * cs;
    if (!InBox(cm, 0, lx, lz, 1.0f, false)) {
        restore();
        return false;
    }
    out->h = h;
    out->need[0] = need[0];
    out->need[1] = need[1];
    out->need[2] = need[2];
    out->need[3] = 1.0f;
    out->dx = d[0];
    out->dz = d[1];
    out->lx = lx;
    if (!variants) {
        out->exact = true;
        return true;
    }
    int32_t kv = cm.variants;
    if (kv == 2 && !(mode & MOVE_ALLOW_VARIANT2)) kv = 1;
    if (InBox(cm, kv, lx, lz, factor, true)) {
        if (kv == 1 && !(mode & MOVE_ALLOW_VARIANT1)) {
            out->variant = 0;
        } else {
            out->variant = kv;
            out->exact = true;
        }
    } else {
        // Would a frame's wait bring the meeting nearer? Then search on.
        float p2[3], v2[3];
        bool hit2 = false;
        if (Predict(c + 2.0f * f + p, p2, v2, &hit2)) {
            if (hit2) Copy3(p2, Ball.hitPoint);
            float y[3];
            SegmentClosestPoint(need, p1, p2, y);
            const float ex = y[0] + d[0] - x[0], ez = y[2] + d[1] - x[2];
            if (Playable(slot, y) && ex * ex + ez * ez < d[0] * d[0] + d[1] * d[1]) {
                restore();
                return false;
            }
        }
        if (kv == 2 && (mode & MOVE_ALLOW_VARIANT1) && InBox(cm, 1, lx, lz, factor, true)) {
            out->variant = 1;
            out->exact = true;
        }
    }
    if (out->exact || (mode & MOVE_ALLOW_INEXACT)) return true;
    restore();
    return false;
}

void MovesearchWantAnim(PlayerBody& b, int32_t word) {
    b.PendingAnim = word;
    b.PendingKeys = nullptr;
    b.Started = 1;
}

void Start(int32_t slot, const Match& mt) {
    MoveSearchRecord& r = MoveSearches.MoveSearchRecords[slot];
    const ContactMove& cm = ContactMoves[mt.move];
    PlayerBody& b = PlayerBodies[slot];
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    r.variant = mt.variant;
    if (!mt.direct) {
        const int32_t k = mt.variant;
        float s = cm.reach[k];
        const float w = std::max(-cm.sideMin[k], cm.sideMax[k]);
        s = std::fabs(s - w) >= 2.0f ? std::max(s, w) * 1.4f : std::max(s, w);
        float dx = mt.dx, dz = mt.dz;
        ClampSymmetric(&dx, s);
        ClampSymmetric(&dz, s);
        const float sn = TabSin(mt.h), cs = TabCos(mt.h);
        if (mt.exact) {
            r.target[0] = mt.need[0];
            r.target[1] = mt.need[1];
            r.target[2] = mt.need[2];
        } else {
            // Not quite in reach: slide to the side the ball passes, as far
            // as the move's widest box goes.
            const int32_t last = cm.variants == 2 ? 2 : 1;
            const float side = mt.lx >= 0.0f ? cm.sideMax[last] : cm.sideMin[last];
            dx = side * cs / mt.factor;
            dz = -side * sn / mt.factor;
            r.target[0] = b.CurPos[0] + dx;
            r.target[1] = 0.0f;
            r.target[2] = b.CurPos[2] + dz;
        }
        r.target[3] = 1.0f;
        float turn = WrapAngle(mt.h - (b.Rec.Heading + pm.AnimHeading));
        if (cm.longTurn && turn > 2.0f) turn -= kTwoPi;
        // A move without its animation turns and slides within one frame.
        const float turnMs = cm.turnTime > 0.0f ? cm.turnTime : std::max(FrameMs, 1.0f);
        const float slideMs = cm.contactTime > 0.0f ? cm.contactTime : std::max(FrameMs, 1.0f);
        r.heading = WrapAngle(mt.h - pm.AnimHeading);
        r.turnRate = turn * 1000.0f / turnMs;
        r.slide[0] = dx * 1000.0f / slideMs;
        r.slide[1] = 0.0f;
        r.slide[2] = dz * 1000.0f / slideMs;
    }
    r.move = mt.move;
    r.arrivedX = r.arrivedZ = r.turnDone = 0;
    r.arrivalOff = 0;
    r.contactDone = 0;
    PlayerFrame.MoveStarted = 1;
    r.recoveryDone = cm.recoveryAnim[0] < 0 ? 1 : 0;
    r.noTouch = (!mt.exact || cm.noContact) ? 1 : 0;
    pm.state = uint32_t(cm.actionState);
    pm.circleAllowance = -10.0f;
    pm.moveInnerWalls = 0;
    PlayerFrame.SlotFlags[slot].acted = 1;
    r.ballAway = r.keyPassed = r.touched = r.direct = 0;
    MoveSearches.MoveTouchLock[slot] = 0;
    Copy3(MoveSearches.MoveContactPoint[slot], Ball.pos);
    MoveSearches.MoveContactPoint[slot][3] = 1.0f;
    // A first-time kick has made no ball request yet.
    if (mt.move < MOVE_FIRST_KEEPER) Kicks.KickRecords[slot].launched = 0;
    if (mt.exact) {
        MovesearchWantAnim(b, cm.animEntry + 1);
        r.deferredAnim = 0;
        r.deferMs = 0.0f;
    } else {
        r.deferredAnim = cm.animEntry + 1;
        r.deferMs = kInexactDelayMs;
    }
    if (mt.direct) r.direct = 1;
}

// Turns and slides the body toward the contact spot.
void WindUp(MoveSearchRecord& r, const ContactMove& cm, PlayerBody& b) {
    const float turnStep = r.turnRate * FrameSeconds;
    const float rest = WrapAngle(r.heading - b.Rec.Heading);
    if (std::fabs(1.5f * turnStep) < std::fabs(rest)) {
        if (!r.turnDone) b.Rec.Heading = WrapAngle(b.Rec.Heading + turnStep);
    } else {
        b.Rec.Heading = r.heading;
        r.turnDone = 1;
    }
    const float margin = cm.margin[VariantOf(r)];
    for (int a = 0; a < 2; ++a) {
        const int32_t axis = a * 2;
        int32_t& arrived = a == 0 ? r.arrivedX : r.arrivedZ;
        const float step = r.slide[axis] * FrameSeconds;
        const float left = r.target[axis] - b.CurPos[axis];
        float move;
        if (std::fabs(1.5f * step) < std::fabs(left)) {
            move = arrived && !(std::fabs(left - step) < std::fabs(left)) ? 0.0f : step;
        } else {
            move = left;
        }
        ShiftBody(b, a == 0 ? move : 0.0f, a == 0 ? 0.0f : move);
        if (std::fabs(r.target[axis] - b.CurPos[axis]) < margin + std::fabs(1.5f * step)) arrived = 1;
    }
}

// The move has met the ball.
void Touch(int32_t slot, MoveSearchRecord& r, const ContactMove& cm) {
    r.touched = 1;
    // He plays the ball in this frame: his body does not turn it.
    PlayerFrame.PlayerMatches[slot].frameStart = 0;
    Ball.rebuilt = 1;
    BallControl.BallContactTouch = 1;
    for (int32_t& lock : MoveSearches.MoveTouchLock) lock = 1;
    const int32_t v = VariantOf(r);
    // A catch takes the ball into the hands: only a ball within their reach,
    // else the move only plays it where it meets it.
    // It is his once his body, posed for this frame, reaches the ball: ball
    // control confirms it after the animations' step.
    if (cm.takesBall && v == cm.variants && MoveSearches.MoveContactGap[slot] <= kHandsReach) {
        BallControl.BallCatchPending = int8_t(slot);
        return;
    }
    // The small box of a move that has wider ones only brushes the ball.
    if (v == 0 && cm.variants > 0) return;
    PlayerFrame.PendingRelease = 1;
    float at[4];
    Copy3(at, MoveSearches.MoveContactPoint[slot]);
    at[3] = 1.0f;
    PitchClampBall(at);
    Copy3(Ball.pos, at);
    Ball.skipAdvance = 1;
    if (cm.onContact) cm.onContact(slot);
    MatchClassifyMove(slot);
}

// Whether a point is within the move's reach of the part that plays the
// ball: a box about it, and no higher or lower than the move reaches.
bool WithinContactReach(const MoveSearchRecord& r, const ContactMove& cm, const float* bone, const float* x) {
    const float reach = 1.5f * cm.margin[VariantOf(r)];
    if (!(std::max(std::fabs(x[0] - bone[0]), std::fabs(x[2] - bone[2])) < reach)) return false;
    const float dy = x[1] - bone[1];
    return dy >= 0.0f ? dy < cm.above : -dy < cm.below;
}

// Where the move meets the ball, and how far that is from the part that
// plays it.
void KeepContactPoint(int32_t slot, const float* bone, const float* x) {
    Copy3(MoveSearches.MoveContactPoint[slot], x);
    MoveSearches.MoveContactPoint[slot][3] = 1.0f;
    const float gap[3] = {x[0] - bone[0], x[1] - bone[1], x[2] - bone[2]};
    MoveSearches.MoveContactGap[slot] = std::sqrt(gap[0] * gap[0] + gap[1] * gap[1] + gap[2] * gap[2]);
}

// Past the move's contact: the inner walls hold his body again and its
// collision allowance runs down.
void ContactMade(MoveSearchRecord& r, const ContactMove& cm, PlayerMatch& pm) {
    pm.circleAllowance = std::max(pm.circleAllowance + cm.decay, kAllowanceFloor);
    pm.moveInnerWalls = 1;
    r.contactDone = 1;
}

}  // namespace

int32_t KeeperBoxTest(int32_t slot, const float* point) {
    CheckSlot(slot);
    const float gx = PlayerBodies[slot].CurPos[0] >= 0.0f ? PITCH_HALF_X : -PITCH_HALF_X;
    const float dx = point[0] - gx, dz = point[2];
    const float d2 = dx * dx + dz * dz;
    return SlotIsKeeper(slot) ? (d2 >= kKeeperCircleSq ? 1 : 0) : (d2 < kOwnCircleSq ? 1 : 0);
}

int32_t MoveSearch(int32_t slot) {
    CheckSlot(slot);
    if (!MatchFlow.PlayRunning) return 0;
    MoveSearchRecord& r = MoveSearches.MoveSearchRecords[slot];
    const int32_t first = std::max(r.first, int32_t(0));
    const int32_t end = std::min(r.end, NUM_CONTACT_MOVES);
    for (int32_t m = first; m < end; ++m) {
        if (!r.allowed[m]) continue;
        Match mt;
        if (!TryMove(slot, m, &mt)) continue;
        Start(slot, mt);
        return 1;
    }
    return 0;
}

int32_t MoveContactTest(int32_t slot) {
    CheckSlot(slot);
    const MoveSearchRecord& r = MoveSearches.MoveSearchRecords[slot];
    const ContactMove& cm = MoveOf(r);
    PlayerBody& b = PlayerBodies[slot];
    if (b.Rec.Row >= NPAnimations) return 0;
    float bone[4];
    if (!BonePosition(slot, bone, b.Rec.Time + FrameMs)) return 0;
    float p1[3], v1[3];
    bool hit = false;
    if (!Predict(FrameSeconds, p1, v1, &hit)) return 0;
    if (hit) Copy3(p1, Ball.hitPoint);
    float x[3];
    SegmentClosestPoint(bone, Ball.pos, p1, x);
    KeepContactPoint(slot, bone, x);
    if (BallControl.BallOwner >= 0 || !Playable(slot, x)) return 0;
    return WithinContactReach(r, cm, bone, x) ? 1 : 0;
}

int32_t MoveTouchAtBody(int32_t slot, const float* at) {
    CheckSlot(slot);
    MoveSearchRecord& r = MoveSearches.MoveSearchRecords[slot];
    const ContactMove& cm = MoveOf(r);
    PlayerBody& b = PlayerBodies[slot];
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    // Only a field player's move that is to play the ball and has not yet,
    // in the frame whose step has brought its animation to the contact key:
    // posed to play it, not yet playing it (the move plays the ball at the
    // key in the frame after). Before the key his leg is not where it plays
    // the ball: a pass made from a touch at his hip went through him and
    // back into his own goal. The keeper's moves meet the ball as it comes
    // by their own early contact.
    if (pm.state != PS_MOVE || r.move >= MOVE_FIRST_KEEPER || r.contactDone || r.noTouch || r.deferredAnim ||
        b.Rec.Row != uint32_t(cm.animEntry) || b.Rec.Row >= NPAnimations || b.Rec.Time < cm.contactTime ||
        BallControl.BallOwner >= 0 || !at || !std::isfinite(at[0]) || !std::isfinite(at[1]) || !std::isfinite(at[2]) ||
        !Playable(slot, at))
        return 0;
    // The animation has stepped: the part that plays the ball is where this
    // frame's pose holds it.
    float bone[4];
    if (!BonePosition(slot, bone, b.Rec.Time)) return 0;
    if (!WithinContactReach(r, cm, bone, at)) return 0;
    KeepContactPoint(slot, bone, at);
    Touch(slot, r, cm);
    ContactMade(r, cm, pm);
    return 1;
}

void MoveStatePlay(int32_t slot) {
    CheckSlot(slot);
    MoveSearchRecord& r = MoveSearches.MoveSearchRecords[slot];
    const ContactMove& cm = MoveOf(r);
    PlayerBody& b = PlayerBodies[slot];
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    PlayerFrame.SlotFlags[slot].acted = 1;
    pm.ballAway = uint32_t(r.ballAway);
    if (Ball.rebuilt || r.noTouch || r.direct || MoveSearches.MoveTouchLock[slot]) {
        r.arrivalOff = 1;
        r.ballAway = 1;
        pm.ballAway = 1;
    }
    // An inexact match starts its animation late.
    if (r.deferredAnim) {
        if (r.deferMs > 0.0f) {
            r.deferMs -= FrameMs;
            return;
        }
        MovesearchWantAnim(b, r.deferredAnim);
        r.deferredAnim = 0;
        PlayerFrame.MoveStarted = 1;
    }
    b.PosCheck = CharMoveCheckMove;
    if (!r.contactDone && !r.direct) WindUp(r, cm, b);
    int32_t hit = 0;
    if (!r.contactDone && !PlayerFrame.MoveStarted) hit = MoveContactTest(slot);
    const bool keyNow = !PlayerFrame.MoveStarted && b.Rec.Time > cm.contactTime;
    const bool contactNow = !r.contactDone && (keyNow || (cm.earlyContact && hit));
    if (contactNow) {
        // Arrived where the move meets the ball, he plays it only within the
        // reach of the contact point: a ball that flies by farther is missed.
        const bool reached =
            hit || (!r.arrivalOff && r.arrivedX && r.arrivedZ && MoveSearches.MoveContactGap[slot] <= kHandsReach);
        if (!r.noTouch && reached) {
            Touch(slot, r, cm);
        } else {
            r.ballAway = 1;
            pm.ballAway = 1;
        }
    }
    // The recovery, then the move's end.
    if (r.contactDone) {
        if (!r.recoveryDone) {
            const int32_t rec = cm.recoveryAnim[VariantOf(r)];
            if (rec < 0) {
                r.recoveryDone = 1;
            } else if (b.AnimEnded) {
                // The recovery has taken over: its own end is what counts now.
                r.recoveryDone = 1;
                b.AnimEnded = 0;
            } else {
                b.SecondAnim = rec + 1;
            }
        }
        if (r.recoveryDone && cm.onEnd) cm.onEnd(slot);
    }
    // At the contact key the move goes on in the animation of its outcome.
    if (keyNow && !r.keyPassed) {
        r.keyPassed = 1;
        int32_t next = -1;
        if (!r.touched) {
            if (cm.variantAnim[0] >= 0 && b.Rec.Row != cm.variantAnim[0]) {
                next = cm.variantAnim[0];
                r.variant = 0;
            }
        } else if (VariantOf(r) != cm.variants) {
            next = cm.variantAnim[VariantOf(r)];
        }
        if (next >= 0 && next < NPAnimations) {
            MovesearchWantAnim(b, next + 1 + ANIM_KEEP_HEADING);
            // From its own contact key on, in half keys of the running clip.
            const Animation* running = RowObject(b.Rec.Row);
            const float from = RowObject(next) ? ScenePlayerAnimLength(PlayerAnims[next].Anim) : 0.0f;
            int32_t key = 0;
            if (running && running->KeyTime > 0.0f) key = int32_t(from / (2.0f * running->KeyTime));
            for (int32_t& e : VariantKeys[slot]) e = key;
            b.PendingKeys = VariantKeys[slot];
        }
    }
    if (contactNow || r.contactDone) {
        ContactMade(r, cm, pm);
        const float dx = Ball.pos[0] - b.Rec.X, dz = Ball.pos[2] - b.Rec.Z;
        if (dx * dx + dz * dz > kBallAwaySq) {
            r.ballAway = 1;
            pm.ballAway = 1;
        }
    }
}

void MoveAllowByTurn(int32_t slot, int32_t base, float turn) {
    CheckSlot(slot);
    if (base < 0 || base + 16 >= NUM_CONTACT_MOVES) return;
    uint8_t* a = MoveSearches.MoveSearchRecords[slot].allowed + base;
    const float t = std::fabs(turn);
    const uint8_t pos = turn >= 0.0f ? 1 : 0;
    a[0] = a[2] = uint8_t(1 - pos);
    a[1] = a[3] = pos;
    std::memset(a + 4, 0, 13);
    if (t < 1.0f) {
        a[4] = a[7] = a[10] = a[13] = 1;
    } else if (t <= 2.3f) {
        const int32_t side = pos ? 5 : 6;
        a[side] = a[side + 3] = a[side + 6] = 1;
        if (t < 1.5707964f) a[side + 9] = 1;
    } else {
        a[16] = 1;
    }
}

void SaveMaskInit() {
    KeeperSaves = KeeperSaveState{};
    for (int32_t i = 0; i < NUM_SAVE_MOVES; ++i) {
        const ContactMove& m = ContactMoves[MOVE_FIRST_KEEPER + i];
        for (int32_t mask = 0; mask < 8; ++mask) {
            // The catches answer the catch bit, the others the parry bit.
            const bool wanted = (mask & (m.takesBall ? 4 : 2)) != 0;
            uint8_t v = 0;
            if (m.variants == 0) v = wanted ? 1 : 0;
            else if (m.variants == 2) v = uint8_t(mask);
            else v = wanted ? uint8_t((mask & 1) + 2) : 0;
            SaveMaskTable[i][mask] = v;
        }
    }
}

void DiveRequestTick(int32_t slot) {
    CheckSlot(slot);
    DiveRequest& d = KeeperSaves.DiveRequests[slot];
    d.fired = 0;
    if (!d.active) return;
    if (d.countdownMs < 0.0f) {
        d.active = 0;
        d.fired = 1;
    } else {
        d.countdownMs -= FrameMs;
    }
}
