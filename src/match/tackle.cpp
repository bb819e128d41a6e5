// Tackles and challenges. A request from the controls or a computer role
// becomes a move with a fixed animation: the body is steered so that the
// animation's contact point meets the predicted ball (or the man to be
// checked), the contact is tested every frame, and the outcome is decided
// once: the ball won or knocked loose, the other man brought down.
#include "match/tackle.h"

#include <cmath>
#include <cstring>

#include "BallMote/BControl.h"
#include "engine/anim.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/locomotion.h"
#include "match/match.h"
#include "match/match_internal.h"
#include "match/playerparts.h"
#include "match/position.h"
#include "match/skill.h"
#include "match/slots.h"
#include "match/teamquery.h"
#include "match/touchwrite.h"
#include "matchstate/touches.h"
#include "platform/prand.h"

// Runs a challenge from request to outcome. TackleDecide picks the move through StartTackle or
// StartBodyCheck, which fill the slot's record, aim the body once and set the state;
// TackleStatePlay or ChallengeStatePlay then carries that state on frame by frame until the record
// is resolved. TackleInit must have filled the move table beforehand, since lengths, limits and
// reference points come from it. TacklePredicted is one point shared by all slots, so it has to be
// predicted anew for a slot right before TackleMotion steers by it.
TackleState Tackles;

namespace {

constexpr float kRetryWait = 0.8f;
// Measured in animation time: a slide may close its gap to the ball in this first stretch and
// afterwards runs on where it was aimed.
constexpr float kSlideSteerMs = 160.0f;
constexpr float kHalfPi = 1.5707963f;
constexpr float kQuarterPi = 0.78539816f;

struct MoveRow {
    int32_t anim;
    float turnLimit, speedLimit, contactRadius;
};
// The index is the move number used throughout: 0 to 2 are standing tackles, 3 to 5 slides, 6 and
// 7 body checks. Reordering the rows breaks the choices in the start functions and the heading
// set-up in TackleInit.
constexpr MoveRow kRows[TACKLE_MOVES] = {
    {74, 30, 200, 12}, {77, 30, 200, 12}, {78, 30, 200, 12}, {81, 60, 200, 20},
    {82, 60, 200, 20}, {83, 60, 200, 20}, {87, 30, 50, 15},  {86, 30, 50, 15},
};

// Frame length in seconds as TackleDecide last saw it; the predictions add it to look one frame
// further ahead.
float FrameSec = 0.0f;

// Distance here is the larger axis difference, not the straight line: offsets of 3 and 4 give 4,
// not 5.
float BoxXZ(const float* a, const float* b) { return std::fmax(std::fabs(a[0] - b[0]), std::fabs(a[2] - b[2])); }
float BoxXYZ(const float* a, const float* b) { return std::fmax(BoxXZ(a, b), std::fabs(a[1] - b[1])); }
const float* Pos(int32_t s) { return PlayerBodies[s].CurPos; }

// Where tackler t lies as seen from p's facing, -pi..pi.
float Bearing(int32_t t, int32_t p) {
    const float* a = Pos(t);
    const float* b = Pos(p);
    return WrapAngle(TabHeading(a[2] - b[2], a[0] - b[0]) - PlayerBodies[p].Rec.Heading);
}

bool OutOfPlay(int32_t s) { return PlayerBodies[s].CentreLow != 0 || PlayerBodies[s].Lifted != 0; }
bool Down(int32_t s) { return PlayerFrame.PlayerMatches[s].state == PS_FALLEN || OutOfPlay(s); }

// The row is stored plus 1 because 0 means nothing is queued: row 74 is stored as 75.
void Play(int32_t s, int32_t anim) {
    PlayerBodies[s].PendingAnim = anim + 1;
    PlayerBodies[s].PendingKeys = nullptr;
}

void Fall(int32_t s, int32_t anim) {
    PlayerFrame.PlayerMatches[s].state = PS_FALLEN;
    PlayerFrame.SlotFlags[s].acted = 1;
    Play(s, anim);
}

// Sends the ball off from where it is, with a velocity component that is not finite replaced by 0.
// It leaves the owner untouched, so a caller taking the ball from a holder must clear him first.
void KnockLoose(const float* v) {
    Ball.launch.command = 2;
    std::memcpy(Ball.launch.freeBall.pos, Ball.pos, sizeof Ball.launch.freeBall.pos);
    for (int k = 0; k < 3; ++k) Ball.launch.freeBall.vel[k] = std::isfinite(v[k]) ? v[k] : 0.0f;
    Ball.pendingState = BALL_STATE_FLIGHT;
    BallControl.BallContactTouch = 1;
}

// Marks the contact for all slots, not just for the two players involved.
void Resolved() {
    Ball.rebuilt = 1;
    for (PlayerMatch& pm : PlayerFrame.PlayerMatches) pm.frameContact = 1;
}

// A holder a tackle knocks off his stride, brought down or staggering to keep
// his feet, loses the ball even when the tackle did not win it: it runs on
// loose from where it is, at his pace and pushed away from the tackler. Left
// at his feet, a holder who stands still would keep it through every
// challenge for the rest of the match.
constexpr float kFloorLooseSpeed = 150.0f;
void FloorLosesBall(int32_t owner, int32_t from) {
    // Callers do not check who holds the ball; for a man without it this does nothing.
    if (BallControl.BallOwner != owner) return;
    PlayerFrame.ControlMode[owner] = CONTROL_OFF_BALL;
    BallControl.BallOwner = -1;
    const float* o = Pos(owner);
    const float* f = Pos(from);
    float dx = o[0] - f[0], dz = o[2] - f[2];
    const float d = std::sqrt(dx * dx + dz * dz);
    // Scales the offset to length 1, so offsets of 3 and 4 add 90 and 120 to the holder's
    // velocity. When the two stand on the same spot there is no direction and no push.
    if (d > 0.001f) dx /= d, dz /= d;
    else dx = dz = 0.0f;
    const float* v = PlayerBodies[owner].Velocity;
    const float loose[3] = {v[0] + kFloorLooseSpeed * dx, 0.0f, v[2] + kFloorLooseSpeed * dz};
    KnockLoose(loose);
    Resolved();
}

// Just a standing tackle on a man not in PS_GAIT3 rolls for resistance; the other cases use row 81
// without drawing a random number.
int32_t StandingReaction(int32_t tackler, int32_t victim) {
    if (Tackles.TackleRecords[tackler].phase == 0 && PlayerFrame.PlayerMatches[victim].state != PS_GAIT3)
        return SkillTackleResists(tackler, victim) ? 81 : 80;
    return 81;
}

void Begin(int32_t s, uint32_t state) {
    TackleRecord& r = Tackles.TackleRecords[s];
    // TackleMotion reads move, phase, starting and ballInRange from the record, so callers must
    // have filled these before Begin.
    TackleMotion(r.move, Tackles.TackleMoves[r.move].length, s);
    PlayerFrame.PlayerMatches[s].state = state;
    Play(s, Tackles.TackleMoves[r.move].anim);
    PlayerFrame.SlotFlags[s].acted = 1;
}

void PredictBall(float t) { BallPredictPosition(Tackles.TacklePredicted, t); }

int32_t StartTackle(int32_t s, bool sliding) {
    TackleRecord& r = Tackles.TackleRecords[s];
    const int32_t owner = BallControl.BallOwner;
    const bool hasOwner = owner >= 0 && owner < NUM_PLAYER_SLOTS && owner != s;
    r.approach = (hasOwner && std::fabs(Bearing(s, owner)) < kHalfPi) ? 1 : 0;
    r.ballInRange = 1;
    if (!sliding) {
        // A moving player uses move 0; one standing uses move 1 when the ball is 30 or more away
        // and move 2 when it is nearer.
        r.move = PlayerFrame.PlayerMatches[s].moving ? 0 : (BoxXYZ(Pos(s), Ball.pos) >= 30.0f ? 1 : 2);
        PredictBall(Tackles.TackleMoves[r.move].length * 0.001f + FrameSec);
        r.phase = 0;
    } else {
        r.move = 3;
        if (hasOwner) {
            const float b = Bearing(s, owner);
            // A holder within 45 degrees of straight ahead, as the holder sees it, keeps move 3.
            // Beyond that the side decides: a bearing of 1.0 gives move 5, -1.0 gives move 4.
            if (std::fabs(b) >= kQuarterPi) r.move = b >= 0.0f ? 5 : 4;
        }
        PredictBall(Tackles.TackleMoves[r.move].length * 0.001f + FrameSec);
        // The ball will be too far away to aim at. The slide still plays, but TackleMotion returns
        // at once and the body is not steered.
        if (BoxXYZ(Pos(s), Tackles.TacklePredicted) >= 180.0f) {
            r.ballInRange = 0;
            r.move = 3;
        }
        r.phase = 1;
    }
    r.starting = 1;
    r.victim = -1;
    r.resolved = 0;
    r.holdA = r.holdB = 0;
    Begin(s, PS_TACKLE);
    return 1;
}

int32_t StartBodyCheck(int32_t s) {
    TackleRecord& r = Tackles.TackleRecords[s];
    int32_t dist = 0;
    const int32_t t = TeamNearestOpponent(s, &dist);
    // Without an opponent nothing has been changed yet, so the request simply has no effect.
    if (t < 0) return 0;
    // The distance picks the phase as well as the move: from 35 on, contact is tested late in the
    // run-up, nearer than that from the first frame after the start.
    if (dist >= 35) {
        r.phase = 3;
        r.move = 7;
    } else {
        r.phase = 2;
        r.move = 6;
    }
    PlayerPredictPosition(&Tackles.TacklePredicted[0], &Tackles.TacklePredicted[2], t,
                          Tackles.TackleMoves[r.move].length * 0.001f + FrameSec);
    // The prediction gives x and z; the height comes from where the man is now.
    Tackles.TacklePredicted[1] = Pos(t)[1];
    r.target = t;
    r.starting = 1;
    r.ballInRange = 1;
    r.holdA = r.holdB = 0;
    r.resolved = 0;
    Begin(s, PS_CHALLENGE);
    return 1;
}

// After the decision the move holds until it may be left; then a gait the
// controls ask for takes over.
void Leave(int32_t s) {
    const TackleRecord& r = Tackles.TackleRecords[s];
    PlayerBody& b = PlayerBodies[s];
    // Until the leave time has passed, the slot is kept as acted and the controls cannot take
    // over.
    if (b.Rec.Time <= Tackles.TackleMoves[r.move].length2) {
        PlayerFrame.SlotFlags[s].acted = 1;
        return;
    }
    const ControlSlot& c = HumanCtl.ControlSlots[s];
    if (c.cmdClass == CMD_MOVE && c.gait < 4 && PlayerWords.CurrentGaitSet) {
        PlayerFrame.PlayerMatches[s].state = c.gait;
        Play(s, GaitRow(c.gait, 0));
    }
}

// Also ends the starting frame. The state falls back to standing just when nothing is queued, so a
// gait set by Leave or a fall queued in the same frame survives.
void Finish(int32_t s) {
    Tackles.TackleRecords[s].starting = 0;
    if (PlayerBodies[s].AnimEnded && PlayerBodies[s].PendingAnim == 0) PlayerFrame.PlayerMatches[s].state = PS_STAND;
}

void RefreshContact(int32_t s) {
    // Without a scene (the unit tests) the point stays where it was put.
    if (!PlayerAnimsLoaded) return;
    // The bone query writes a whole (x, y, z, w) point.
    float p[4];
    // When the query fails, the last contact point is kept.
    if (BonePositionAt(s, p))
        std::memcpy(Tackles.TackleRecords[s].contactPoint, p, sizeof Tackles.TackleRecords[s].contactPoint);
}

void BodyCheckContact(int32_t s) {
    TackleRecord& r = Tackles.TackleRecords[s];
    const int32_t t = r.target;
    // The challenge handler may call this twice in one frame; once resolved is set, the second
    // call changes nothing.
    if (r.resolved || t == s || t < 0 || t >= NUM_PLAYER_SLOTS) return;
    r.approach = std::fabs(Bearing(s, t)) < kHalfPi ? 1 : 0;
    // Taking the man's own height removes the vertical difference, so the test below is a
    // horizontal one.
    r.contactPoint[1] = Pos(t)[1];
    const uint32_t st = PlayerFrame.PlayerMatches[t].state;
    if (!(BoxXYZ(Pos(t), r.contactPoint) < 15.0f) || st == PS_FALLEN || st == PS_TACKLE || OutOfPlay(t)) return;
    r.resolved = 1;
    PlayerFrame.PlayerMatches[t].state = PS_FALLEN;
    PlayerFrame.SlotFlags[t].acted = 1;
    // Felled either way, a holder loses the ball: it runs on loose from his
    // feet, away from the man who checked him, not left for him to lie on.
    if (SkillDuelWins(s, t)) {
        // Read before FloorLosesBall clears the owner; afterwards the record would say he did not
        // have the ball.
        const bool owned = BallControl.BallOwner == t;
        PlayerFrame.PlayerMatches[t].animMoving = 1;
        MatchRecordTackle(s, t, owned ? 1 : 0, 0);
        FloorLosesBall(t, s);
        // Checked from the front he goes down with row 86. From behind, a roll on keeping his feet
        // decides between 76 and 77.
        Play(t, r.approach ? 86 : (SkillKeepsFeet(t) ? 76 : 77));
    } else {
        FloorLosesBall(t, s);
        Play(t, 89);
        PlayerFrame.PlayerMatches[s].animMoving = 1;
        const float* a = Pos(t);
        const float* b = Pos(s);
        const float ahead = WrapAngle(TabHeading(a[2] - b[2], a[0] - b[0]) - PlayerBodies[s].Rec.Heading);
        // On a lost duel the checker falls as well, and the row depends on whether the man was
        // ahead of him or behind.
        Fall(s, std::fabs(ahead) < kHalfPi ? 86 : 76);
    }
}

}  // namespace

// Turns and shifts the body so that the move's reference point reaches the predicted point in T
// milliseconds. It works all or nothing: a result of 0 leaves heading and place as they were. A
// target marked out of range counts as done without any movement.
int32_t TackleMotion(int32_t move, float T, int32_t s) {
    TackleRecord& r = Tackles.TackleRecords[s];
    if (!r.ballInRange) return 1;
    if (move < 0 || move >= TACKLE_MOVES) return 0;
    const TackleMove& m = Tackles.TackleMoves[move];
    PlayerBody& b = PlayerBodies[s];
    const float savedHeading = b.Rec.Heading;
    const float saved[4] = {b.CurPos[0], b.CurPos[2], b.Rec.X, b.Rec.Z};
    int32_t result = 1;
    // T divides below. Near the end of a move the remaining time can reach zero or less, so it is
    // held at one frame, and at 1 ms if the frame itself has no length.
    if (!(T >= FrameMs)) T = FrameMs;
    if (!(T > 0.0f)) T = 1.0f;
    const float* tgt = Tackles.TacklePredicted;
    float H = b.Rec.Heading;
    // Closer than 10 on all axes the old heading is kept, because the direction to a point that
    // near swings with small movements.
    if (BoxXYZ(b.CurPos, tgt) >= 10.0f)
        H = WrapAngle(TabHeading(tgt[2] - b.CurPos[2], tgt[0] - b.CurPos[0]) - m.heading);
    const float e = WrapAngle(H - b.Rec.Heading);
    // An error of 0.5 radians with 500 ms left asks for 1 radian per second.
    float rate = e * 1000.0f / T;
    const float time = b.Rec.Time;
    // Late in a slide the large turns stop; an error under 0.3 is still closed by the branch
    // below.
    if (r.phase == 1 && !r.starting && time >= kSlideSteerMs) rate = 0.0f;
    ClampSymmetric(&rate, m.turnLimit);
    if (std::fabs(e) >= 0.3f) b.Rec.Heading = WrapAngle(b.Rec.Heading + rate * FrameSeconds);
    else b.Rec.Heading = H;
    // Uses the wanted heading, even when this frame turns just part of the way, so the gap is
    // measured for the pose the body is turning to.
    const float c = std::cos(H), sn = std::sin(H);
    const float px = b.CurPos[0] + m.refPoint[0] * c + m.refPoint[2] * sn;
    const float pz = b.CurPos[2] - m.refPoint[0] * sn + m.refPoint[2] * c;
    const float D[2] = {tgt[0] - px, tgt[2] - pz};
    // Counts as a miss when both axes are off by more than 12; one axis alone is tolerated. An
    // early miss is remembered in holdA even though the movement is undone.
    if (std::fabs(D[1]) > 12.0f && std::fabs(D[0]) > 12.0f) {
        result = 0;
        if (time < kSlideSteerMs) r.holdA = 1;
    }
    float v[2];
    for (int k = 0; k < 2; ++k) {
        if (r.phase == 1) {
            // A slide has to arrive by 160 ms, not by the end: a gap of 16 at time 80 asks for 200
            // per second. After that the speed is 0.
            const float left = kSlideSteerMs - time;
            v[k] = ((r.starting || time < kSlideSteerMs) && left > 0.0f) ? D[k] * 1000.0f / left : 0.0f;
        } else {
            v[k] = D[k] * 1000.0f / T;
        }
    }
    for (int k = 0; k < 2; ++k) {
        // An axis over the speed limit gets no step and fails the whole attempt, which also takes
        // back the step of the other axis.
        if (ClampSymmetric(&v[k], m.speedLimit)) {
            result = 0;
            continue;
        }
        // Gaps under 4 are closed in one step, whatever the speed says, so the body settles on the
        // spot.
        const float step = std::fabs(D[k]) < 4.0f ? D[k] : v[k] * FrameSeconds;
        if (!std::isfinite(step)) continue;
        // The scene takes the body's place from its record: both move.
        b.CurPos[k * 2] += step;
        (k == 0 ? b.Rec.X : b.Rec.Z) += step;
    }
    // Both copies of the place go back together; restoring one alone would let the scene and the
    // match disagree about where he is.
    if (!result) {
        b.Rec.Heading = savedHeading;
        b.CurPos[0] = saved[0];
        b.CurPos[2] = saved[1];
        b.Rec.X = saved[2];
        b.Rec.Z = saved[3];
    }
    return result;
}

// Drops the move table along with the records, so TackleInit has to run again before the next
// tackle.
void TackleStateReset() {
    Tackles = TackleState{};
    FrameSec = 0.0f;
}

void TackleInit() {
    std::memset(Tackles.TacklePredicted, 0, sizeof Tackles.TacklePredicted);
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        Tackles.TackleRecords[s] = TackleRecord{};
        // Lets a player tackle at clock 0: 0 minus -0.8 is 0.8, which is no longer below the wait.
        Tackles.TackleRecords[s].lastTry = -kRetryWait;
        Tackles.TackleRecords[s].victim = Tackles.TackleRecords[s].target = -1;
        HumanCtl.TackleRequestStanding[s] = HumanCtl.TackleRequestSliding[s] = 0;
    }
    for (int32_t i = 0; i < TACKLE_MOVES; ++i) {
        TackleMove& m = Tackles.TackleMoves[i];
        m = TackleMove{};
        m.anim = kRows[i].anim;
        m.turnLimit = kRows[i].turnLimit;
        m.speedLimit = kRows[i].speedLimit;
        m.contactRadius = kRows[i].contactRadius;
        // Without loaded animations the limits are still set, but length and reference point keep
        // their defaults.
        if (!PlayerAnimsLoaded || m.anim >= NPAnimations) continue;
        const int32_t obj = PlayerAnims[m.anim].Anim;
        m.length = ScenePlayerAnimLength(obj);
        m.length2 = ScenePlayerAnimLength2(obj);
        if (const float* b = PlayerAnimRefPointB(obj)) std::memcpy(m.refPoint, b, sizeof m.refPoint);
        // Just the body checks have a heading offset of their own, which TackleMotion subtracts
        // from the direction to the target.
        if (i >= 6)
            if (const float* a = PlayerAnimRefPointA(obj)) m.heading = TabHeading(-a[2], -a[0]);
    }
}

int32_t TackleDecide(int32_t s) {
    CheckSlot(s);
    if (BallControl.BallOwner == s) return 0;
    FrameSec = FrameSeconds;
    const uint32_t st = PlayerFrame.PlayerMatches[s].state;
    // A running move reports 1 and ignores new requests until its state ends.
    if (st == PS_TACKLE || st == PS_CHALLENGE) return 1;
    // Tested ahead of the retry wait, so a body check is not held back by a recent tackle. Among
    // the others, standing wins when both are requested.
    if (HumanCtl.TackleRequestBodyCheck[s]) return StartBodyCheck(s);
    if (PlayerFrame.MatchPlayClock - Tackles.TackleRecords[s].lastTry < kRetryWait) return 0;
    if (HumanCtl.TackleRequestStanding[s]) return StartTackle(s, false);
    if (HumanCtl.TackleRequestSliding[s]) return StartTackle(s, true);
    return 0;
}

int32_t TackleInContact(int32_t s) {
    if (s < 0 || s >= NUM_PLAYER_SLOTS) return 0;
    return Tackles.TackleRecords[s].resolved || Tackles.TackleRecords[s].victim >= 0;
}

int32_t TackleTargetOf(int32_t s) {
    if (s < 0 || s >= NUM_PLAYER_SLOTS) return -1;
    const uint32_t st = PlayerFrame.PlayerMatches[s].state;
    if (st == PS_CHALLENGE) return Tackles.TackleRecords[s].target;
    if (st == PS_TACKLE) return Tackles.TackleRecords[s].victim;
    return -1;
}

// Both space checks run before the answer is formed, so one failing does not skip the other. The
// result is 1 when neither reports anything.
int32_t TackleMoveCheck(int32_t s, float dx, float dz) {
    const int32_t wall = PlayerSpaceCheck(~s, dx, dz);
    const int32_t keeper = KeeperSpaceCheck(~s, Tackles.TackleRecords[s].contactPoint, dx, dz);
    GoalCircleKeep(s, 0.0f);
    return (wall == 0 && keeper == 0) ? 1 : 0;
}

// Works in a fixed order: steer, refresh the contact point, look for men in the way, then wait or
// decide. The decision is made once; later frames just let the move run out.
void TackleStatePlay(int32_t s) {
    CheckSlot(s);
    TackleRecord& r = Tackles.TackleRecords[s];
    if (r.move < 0 || r.move >= TACKLE_MOVES) r.move = 0;
    const TackleMove& m = Tackles.TackleMoves[r.move];
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    PlayerBody& b = PlayerBodies[s];
    const float time = b.Rec.Time;
    // The look-ahead shrinks as the animation advances, so the aim closes in on the ball's place
    // at the move's end.
    PredictBall((m.length - time) * 0.001f + FrameSec);
    // Skipped in the starting frame because Begin has already steered once.
    if (!r.resolved && !r.starting) TackleMotion(r.move, m.length - time, s);
    if (r.starting) {
        PlayerFrame.SlotFlags[s].acted = 1;
        b.PosCheck = CharMoveCheck;
    } else {
        RefreshContact(s);
        b.PosCheck = TackleMoveCheck;
    }
    const int32_t owner =
        (BallControl.BallOwner >= 0 && BallControl.BallOwner < NUM_PLAYER_SLOTS) ? BallControl.BallOwner : -1;
    if (!r.resolved) {
        const float radius = r.approach ? 20.0f : 10.0f;
        for (int32_t p = 0; p < NUM_PLAYER_SLOTS; ++p) {
            if (p == s) continue;
            const float near = BoxXZ(Pos(p), Pos(s));
            const float reach = BoxXZ(Pos(p), r.contactPoint);
            if (p == owner) {
                // The holder counts as reached by body, within 22, or by the contact point, within
                // the radius above.
                if (PlayerBodies[p].Lifted || (near >= 22.0f && reach >= radius)) continue;
                r.victim = p;
                // A 2 means that the contact point alone reached him, not the body; the outcome
                // below treats this like a standing tackle.
                if (near >= 22.0f) r.approach = 2;
                // Hands on an early miss. With holdB set, the wait below ends and the tackle is
                // decided at once, even with the ball out of reach.
                r.holdB = r.holdA;
            } else if (r.phase == 1) {
                const uint32_t st = PlayerFrame.PlayerMatches[p].state;
                // Fallen men are skipped, so a man felled by this slide is not rolled for again in
                // the next frame.
                if (!(near < 22.0f || reach < 10.0f) || st == PS_FALLEN || st == PS_TACKLE || OutOfPlay(p)) continue;
                if (SkillTackleWins(s, p)) {
                    Fall(p, 81);
                } else if (near < 22.0f) {
                    PlayerFrame.PlayerMatches[p].animMoving = 1;
                    Fall(p, SkillKeepsFeet(p) ? 76 : 77);
                    MatchWriteTouch(s, PACT_CONTACT, CONTACT_SLIDINGTACKLE,
                                    r.approach ? CONTACTTYPE_LIGHT : CONTACTTYPE_FROMBACK, p, 0, 0);
                } else {
                    PlayerFrame.PlayerMatches[p].animMoving = 0;
                    Fall(p, 85);
                }
            }
        }
    }
    const bool inReach = BoxXYZ(Ball.pos, r.contactPoint) <= m.contactRadius;
    // Waits while the ball is out of reach and the move has time left. With a length of 400 and
    // frames of 20 ms, a miss is settled once the time passes 420.
    if (!inReach && time <= m.length + FrameMs && !r.holdB) {
        PlayerFrame.SlotFlags[s].acted = 1;
        Finish(s);
        return;
    }
    if (!r.resolved) {
        // The frame in which he meets a loose ball is his play of it, not a
        // body in its way.
        if (inReach && owner < 0) pm.frameStart = 0;
        r.lastTry = PlayerFrame.MatchPlayClock;
        // The holder gets the same wait, so he cannot answer with a tackle of his own straight
        // away.
        if (owner >= 0) Tackles.TackleRecords[owner].lastTry = PlayerFrame.MatchPlayClock;
        if (inReach && owner >= 0) {
            // Even a failed roll costs a standing holder the ball: he is thrown off his stride and
            // it runs loose, but the tackler does not gain it.
            if (!SkillTackleWins(s, owner)) {
                if (!Down(owner)) {
                    PlayerSlotReset(s);
                    PlayerFrame.PlayerMatches[owner].animMoving = 0;
                    Fall(owner, StandingReaction(s, owner));
                    FloorLosesBall(owner, s);
                }
            } else {
                if (!Down(owner)) {
                    PlayerSlotReset(s);
                    int32_t anim = 85;
                    if (r.phase == 0 || r.approach == 2) {
                        PlayerFrame.PlayerMatches[owner].animMoving = 0;
                    } else {
                        PlayerFrame.PlayerMatches[owner].animMoving = 1;
                        MatchWriteTouch(s, PACT_CONTACT, CONTACT_SLIDINGTACKLE,
                                        r.approach ? CONTACTTYPE_LIGHT : CONTACTTYPE_FROMBACK, owner, 1, 1);
                        anim = r.approach ? 77 : 86;
                    }
                    Fall(owner, anim);
                }
                // Happens even when the holder was already down. Both modes, the owner and the
                // ball's state change together, so no frame sees two owners.
                PlayerFrame.ControlMode[owner] = CONTROL_OFF_BALL;
                PlayerFrame.ControlMode[s] = CONTROL_OWNER;
                BallControl.BallOwner = int8_t(s);
                Ball.pendingState = BALL_STATE_HELD;
                Resolved();
            }
        } else if (inReach && r.phase == 1) {
            float v[3];
            // A slide drives a loose ball on: a ball speed of 100 plus a body speed of 200 along
            // the same axis gives 400.
            for (int k = 0; k < 3; ++k) v[k] = Ball.vel[k] + 1.5f * b.Velocity[k];
            KnockLoose(v);
            MatchWriteTouch(s, PACT_SHOT, SHOTINPUT_SHOT, SHOT_SLIDINGTACKLE, -1, 0, 0);
            Resolved();
        } else if (inReach) {
            BallControl.BallOwner = int8_t(s);
            Ball.pendingState = BALL_STATE_HELD;
            PlayerFrame.ControlMode[s] = CONTROL_OWNER;
            Resolved();
        } else {
            // The ball was missed, but a man reached on the way still goes down, and loses the
            // ball if he holds it.
            const int32_t v = r.victim;
            if (v >= 0 && v < NUM_PLAYER_SLOTS && v != s && !Down(v)) {
                PlayerSlotReset(s);
                PlayerFrame.PlayerMatches[v].animMoving = 0;
                Fall(v, StandingReaction(s, v));
                FloorLosesBall(v, s);
            }
        }
    }
    // Leave comes first, so that a gait it queues keeps Finish from setting the standing state
    // over it.
    Leave(s);
    r.resolved = 1;
    Finish(s);
}

void ChallengeStatePlay(int32_t s) {
    CheckSlot(s);
    TackleRecord& r = Tackles.TackleRecords[s];
    // Anything but the two body checks becomes move 6 before the table is indexed.
    if (r.move < 6 || r.move >= TACKLE_MOVES) r.move = 6;
    const TackleMove& m = Tackles.TackleMoves[r.move];
    PlayerBody& b = PlayerBodies[s];
    if (r.target >= 0 && r.target < NUM_PLAYER_SLOTS) {
        // The look-ahead is a full move length in each frame, unlike the shrinking one of a
        // tackle.
        PlayerPredictPosition(&Tackles.TacklePredicted[0], &Tackles.TacklePredicted[2], r.target,
                              m.length * 0.001f + FrameSec);
        Tackles.TacklePredicted[1] = Pos(r.target)[1];
    }
    if (!r.resolved && !r.starting) TackleMotion(r.move, m.length, s);
    b.PosCheck = CharMoveCheck;
    if (r.starting) {
        PlayerFrame.SlotFlags[s].acted = 1;
    } else {
        RefreshContact(s);
        const float time = b.Rec.Time;
        // The near check may hit from the first frame after the start, the far one from 240 ms on.
        if (r.phase == 2 || time >= 240.0f) BodyCheckContact(s);
        if (time > m.length + FrameMs) {
            if (r.phase == 3) BodyCheckContact(s);
            // The contact test just before may have felled the checker himself; Leave must not
            // replace that fall with a gait.
            if (PlayerFrame.PlayerMatches[s].state == PS_CHALLENGE) Leave(s);
            r.resolved = 1;
        } else if (PlayerFrame.PlayerMatches[s].state == PS_CHALLENGE) {
            PlayerFrame.SlotFlags[s].acted = 1;
        }
    }
    Finish(s);
}

void BodyContactUpdate(int32_t s) {
    CheckSlot(s);
    // Applies to a body lying low; a man in his own tackle is handled by TackleStatePlay.
    if (!PlayerBodies[s].CentreLow || PlayerFrame.PlayerMatches[s].state == PS_TACKLE) return;
    for (int32_t k = 0; k < NUM_PLAYER_SLOTS; ++k) {
        if (k == s || !(BoxXZ(Pos(k), Pos(s)) < 22.0f) || PlayerFrame.PlayerMatches[k].state > PS_GAIT3) continue;
        // Clearing the sign bit keeps the remainder between 0 and 99.
        Tackles.BodyContactRoll = (GameRand() & 0x7fffffff) % 100;
        if (Tackles.BodyContactRoll >= 25) continue;
        // Tripped over him, a holder loses the ball as a floored one does.
        if (Tackles.BodyContactRoll >= 10) {
            Fall(k, 81);
            FloorLosesBall(k, s);
            return;
        }
        PlayerFrame.PlayerMatches[k].animMoving = 1;
        Fall(k, SkillKeepsFeet(k) ? 76 : 77);
        FloorLosesBall(k, s);
    }
}
