// The keepers' frame: guarding or playing free, the positioning between the
// goal and the ball, and the distribution of a ball held in the hands.
#include "match/keeper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/ballobject.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmcoll.h"
#include "BallMote/bmpitch.h"
#include "engine/fatal.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/keeperarea.h"
#include "match/kick.h"
#include "match/locomotion.h"
#include "match/match.h"
#include "match/match_internal.h"
#include "match/movesearch.h"
#include "match/passhelp.h"
#include "match/playerparts.h"
#include "match/skill.h"
#include "match/slots.h"
#include "match/supershot.h"
#include "match/teamquery.h"
#include "match/touchwrite.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "matchstate/touches.h"
#include "platform/prand.h"

float KeeperPlacedDistSq[2];
// The field direction of the keeper whose distribution runs.
static float KeeperFieldDir = 0.0f;
// The last mate choice of the distribution was the long one.
static int32_t KeeperLongPass = 0;
// The keeper's acted flag of the previous frame, for his handlers.
static int32_t KeeperActedBefore = 0;

namespace {

// Beyond this along x a mate is worth a throw; beyond the next a long one.
constexpr float kForwardMateX = 437.5f;
constexpr float kThrowMateX = 625.0f;
// A throw this long is not made from the hands: the keeper drops the ball
// to his feet first.
constexpr float kThrowFromHandsMax = 750.0f;
constexpr float kClearanceX = 312.5f;
constexpr float kHoldTurnMs = 1000.0f;
// Animation numbers (row + 1) of the keeper's stances and reactions.
constexpr int32_t kAnimStanceDown = 114;
constexpr int32_t kAnimStanceUp = 115;
constexpr int32_t kAnimRelease = 116;
constexpr int32_t kAnimBallHit = 159;
constexpr int32_t kAnimHoldStand = 110;
constexpr int32_t kAnimHoldWalk = 112;
constexpr int32_t kAnimOwnerStand = 28;
constexpr int32_t kAnimOwnerJog = 29;
// The throw from the hands, and the shot whose length bounds a long pass.
constexpr int32_t kAnimThrow = 121;
constexpr int32_t kAnimLongKick = 49;

float Side(int32_t k) { return PlayerBodies[k].Rec.X >= 0.0f ? 1.0f : -1.0f; }

// The way to the field from the keeper's goal: -x on the +x side.
float FieldDir(int32_t k) { return Side(k) > 0.0f ? -MathHalfPi : MathHalfPi; }

float HeadingTo(int32_t k, float x, float z) {
    const SceneRecord& r = PlayerBodies[k].Rec;
    return WrapAngle(TabHeading(z - r.Z, x - r.X));
}

// A move command written whole: the gait (4 stands) and the heading.
void MoveCommand(int32_t k, uint8_t gait, float heading, uint32_t turnOnly = 0, uint8_t confirmed = 0) {
    ControlSlot& c = HumanCtl.ControlSlots[k];
    c.cmdClass = CMD_MOVE;
    c.gait = gait;
    c.heading = heading;
    c.turnOnly = turnOnly;
    c.confirmed = confirmed;
    c.kickNow = 0;
}

void KeeperStandCommand(int32_t k, uint8_t confirmed = 0) {
    MoveCommand(k, GAIT_STOP, HumanCtl.ControlSlots[k].heading, 0, confirmed);
}

// A ball action aimed at a point.
void BallAction(int32_t k, uint8_t kind, float x, float z, int32_t mate, float power, uint32_t kickNow) {
    ControlSlot& c = HumanCtl.ControlSlots[k];
    c.cmdClass = CMD_BALL_ACTION;
    c.gait = kind;
    c.confirmed = 0;
    c.turnOnly = 0;
    c.kickNow = kickNow;
    c.aimHeading = HeadingTo(k, x, z);
    c.power = power < 0.0f ? 0.0f : (power > 1.0f ? 1.0f : power);
    c.lift = c.curve = c.spin = 0.0f;
    c.altButton = 0;
    c.shortFlag = 0;
    c.targetX = x;
    c.targetZ = z;
    c.targetSlot = mate;
    c.extra1 = 0;
    c.velocityRef = nullptr;
    c.aiWord = 0;
}

bool KickHasTarget(int32_t k) { return Kicks.KickRecords[k].receiver >= 0; }

bool WaitingKick(int32_t k) { return PlayerFrame.PlayerMatches[k].state == PS_KICK && KickHasTarget(k); }

// Length of an animation number in seconds; 0 when it is no loaded row.
float AnimSeconds(int32_t n) {
    const int32_t row = n - 1;
    if (row < 0 || row >= NPAnimations) return 0.0f;
    const float ms = PlayerAnims[row].Duration;
    return std::isfinite(ms) && ms > 0.0f ? ms * 0.001f : 0.0f;
}

float AlongX(int32_t k, int32_t mate) { return std::fabs(PlayerBodies[mate].Rec.X - PlayerBodies[k].Rec.X); }

float GroundDistance(int32_t k, int32_t mate) {
    const SceneRecord& a = PlayerBodies[k].Rec;
    const SceneRecord& b = PlayerBodies[mate].Rec;
    const float dx = b.X - a.X, dz = b.Z - a.Z;
    return std::sqrt(dx * dx + dz * dz);
}

// A channel that has gone away gives no input rather than a read past the
// device tables.
void CopyInputWord(int32_t k) {
    const int32_t channel = PlayerFrame.SlotChannel[k];
    if (channel < 0) return;
    uint32_t word = 0;
    if (channel < MAX_DEVICE_SLOTS) {
        const uint8_t index = DeviceChoice.SlotTable[channel].Indicator;
        if (index < MAX_DEVICE_SLOTS) word = DeviceChoice.IndicatorShown[index];
    }
    PlayerBodies[k].InputWord = word;
}

void Timer700(float& t) {
    if (t < 700.0f) t += FrameMs;
}

// The keeper may go for the loose ball (the chase of both plays).
bool MayChase(int32_t k) {
    const PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
    return BallControl.BallOwner < 0 && Ball.belowFast && (pm.state < PS_START || pm.state == PS_STANCE) &&
           !Reception.BallOutOfPitch && pm.mayChaseNow;
}

// The move from prev to cur reached or crossed t.
bool Passed(float prev, float cur, float t) {
    const float a = prev - t, c = cur - t;
    return (a < 0.0f && c >= 0.0f) || (a > 0.0f && c <= 0.0f);
}

bool Idle(int32_t k) { return !KeeperActedBefore && !PlayerFrame.SlotFlags[k].busy; }

// A low loose ball on its way into his goal whose ground path passes this
// near him is his to step into and gather; a path farther off leaves him on
// his guarding point. One his own side played last has no shooter to cover
// against: he steps into its path wherever it crosses his goal line (a mate's
// pass flew in low beside him, where no save meets a ball on the ground).
constexpr float kIntoGoalReach = 60.0f;
constexpr float kOwnBallIntoGoalReach = 200.0f;

// The last to touch the ball was one of his side.
bool OwnSideBall(int32_t k) {
    return Possession.lastContact >= 0 && Possession.lastContact < NUM_PLAYER_SLOTS &&
           SlotTeam(Possession.lastContact) == SlotTeam(k);
}

// The loose ball's way leaves the pitch into the keeper's own goal (its exit
// point in exit). A way that ends on the goal line's band may end up to 11
// short of the line, where a bounce lands, and the ball moves on from there:
// it is judged where it meets the line. A slow ball bouncing in was not seen
// as one until it was inside 5.5 of the line, and the keeper stood in his
// stance while it rolled past him.
bool ExitIntoOwnGoal(int32_t k, float* exit) {
    const int32_t kind = BallMoteGetExit(exit);
    if (kind != BEXIT_CURVE_GOAL && kind != BEXIT_STRAIGHT_GOAL && kind != BEXIT_GOAL_LINE) return false;
    if (!(exit[0] * Side(k) > 0.0f)) return false;
    float at[3] = {exit[0], exit[1], exit[2]};
    const float line = PITCH_HALF_X - BALL_RADIUS;
    if (kind == BEXIT_GOAL_LINE && std::fabs(at[0]) < line) at[0] = at[0] > 0.0f ? line : -line;
    return GoalInsideBox(at, Side(k) > 0.0f ? 1 : 0);
}

// The point of the loose ball's ground path nearest the keeper, when the ball
// is low and slow enough to gather, its path ends in his own goal and passes
// within his reach.
bool BallIntoGoalNear(int32_t k, float* meet) {
    if (!MatchFlow.PlayActive || BallControl.BallOwner >= 0 || !Ball.lowApex || !Ball.belowFast) return false;
    float exit[4];
    if (!ExitIntoOwnGoal(k, exit)) return false;
    const SceneRecord& r = PlayerBodies[k].Rec;
    const float ax = Ball.pos[0], az = Ball.pos[2];
    const float ux = exit[0] - ax, uz = exit[2] - az;
    const float len2 = ux * ux + uz * uz;
    float t = len2 > 0.0f ? ((r.X - ax) * ux + (r.Z - az) * uz) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float mx = ax + t * ux, mz = az + t * uz;
    const float dx = mx - r.X, dz = mz - r.Z;
    const float reach = OwnSideBall(k) ? kOwnBallIntoGoalReach : kIntoGoalReach;
    if (!(dx * dx + dz * dz < reach * reach)) return false;
    meet[0] = mx;
    meet[1] = mz;
    return true;
}

// A slow loose ball on its way into his goal is his to run to, wherever he
// stands, where he gets to its way before it: as fast as he runs, once he has
// come up from his guarding stance, and from as far as he gathers it. The
// ball is taken at its speed now, which it only loses: it comes no sooner.
constexpr float kSlowIntoGoalSpeed = 400.0f;
constexpr float kKeeperRunSpeed = 300.0f;
// The gait he is sent in for such a ball: the fast run of his field rows.
constexpr uint8_t kGaitSprint = 3;
// His steps along the goal while he guards it.
constexpr float kKeeperShuffleSpeed = 100.0f;
constexpr float kKeeperGatherReach = 30.0f;
constexpr float kWayStep = 10.0f;

// The first point of such a ball's ground way that he reaches in time at
// this speed, after start seconds.
bool SlowBallIntoGoal(int32_t k, float* meet, float run, float start) {
    if (!MatchFlow.PlayActive || BallControl.BallOwner >= 0 || Ball.state >= BALL_STATE_DEAD) return false;
    const float speed = std::sqrt(Ball.vel[0] * Ball.vel[0] + Ball.vel[2] * Ball.vel[2]);
    if (!(speed < kSlowIntoGoalSpeed) || speed < 1.0f) return false;
    float exit[4];
    if (!ExitIntoOwnGoal(k, exit)) return false;
    const SceneRecord& r = PlayerBodies[k].Rec;
    const float ux = exit[0] - Ball.pos[0], uz = exit[2] - Ball.pos[2];
    const float length = std::sqrt(ux * ux + uz * uz);
    const int32_t steps = std::min(100, int32_t(length / kWayStep) + 1);
    for (int32_t i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        const float x = Ball.pos[0] + ux * t, z = Ball.pos[2] + uz * t;
        const float gap = std::sqrt((x - r.X) * (x - r.X) + (z - r.Z) * (z - r.Z));
        const float his = std::fmax(0.0f, gap - kKeeperGatherReach) / run + start;
        if (his <= length * t / speed) {
            meet[0] = x;
            meet[1] = z;
            return true;
        }
    }
    return false;
}

// The same running, once up from his guarding stance.
bool SlowBallIntoGoal(int32_t k, float* meet) {
    const bool down = PlayerBodies[k].Steered || PlayerFrame.PlayerMatches[k].state == PS_STANCE;
    return SlowBallIntoGoal(k, meet, kKeeperRunSpeed, down ? AnimSeconds(kAnimStanceUp) : 0.0f);
}

// A loose ball lying still or rolling slowly in his area (the ring about his
// goal that outfield players keep out of), with no opponent nearer to it than
// he is, is his to gather: he left it lying there while an attacker ran half
// the pitch to take it.
constexpr float kGatherSlow = 300.0f;

bool BallHisToGather(int32_t k) {
    if (!MatchFlow.PlayActive || BallControl.BallOwner >= 0 || Ball.state >= BALL_STATE_HELD ||
        PlayerFrame.SlotChannel[k] >= 0)
        return false;
    const bool still = Ball.state == BALL_STATE_DEAD;
    const float speed2 = Ball.vel[0] * Ball.vel[0] + Ball.vel[2] * Ball.vel[2];
    if (!Ball.lowApex || !Ball.belowFast || !(still || speed2 < kGatherSlow * kGatherSlow)) return false;
    const float bx = Ball.pos[0] - Side(k) * 625.0f, bz = Ball.pos[2];
    if (!(bx * Side(k) <= 0.0f && bx * bx + bz * bz < KEEPER_NEAR_GOAL_SQ)) return false;
    const auto away2 = [](int32_t s) {
        const float dx = PlayerBodies[s].Rec.X - Ball.pos[0], dz = PlayerBodies[s].Rec.Z - Ball.pos[2];
        return dx * dx + dz * dz;
    };
    const float his = away2(k);
    const int32_t first = (1 - SlotTeam(k)) * 4;
    for (int32_t s = first; s < first + 4; ++s)
        if (away2(s) <= his) return false;
    return true;
}

// His own action is over once the ball has left his kick, or once his
// reaction to being struck has shown: its clip then gives way to a loose ball
// that is his to play, one whose way ends in his goal or that comes (or, after
// it struck him, lies) within his reach. Played out, the clip held him a
// second and more beside a ball that rolled into his goal.
constexpr float kBreakOffReach = 150.0f;
constexpr float kBreakOffShownMs = 200.0f;
constexpr float kBreakOffSlow = 300.0f;

bool BallWayIntoOwnGoal(int32_t k) {
    float exit[4];
    return ExitIntoOwnGoal(k, exit);
}

bool ActionOverForBall(int32_t k) {
    const PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
    const PlayerBody& b = PlayerBodies[k];
    const bool kicked = pm.state == PS_KICK && Kicks.KickRecords[k].launched;
    const bool struck = pm.state == PS_BALL_HIT && b.Rec.Time >= kBreakOffShownMs;
    // A dive past its contact key plays on into his getting up: that gives way
    // to a slow ball only (a fast one is past him), as the ball he parried
    // lay beside him or came back off a post while he got up.
    const bool dived = pm.state == PS_KEEPER_MOVE && MoveSearches.MoveSearchRecords[k].contactDone;
    if (!(kicked || struck || dived) || PlayerFrame.SlotChannel[k] >= 0 || !MatchFlow.PlayActive ||
        BallControl.BallOwner >= 0 || Ball.state >= BALL_STATE_HELD)
        return false;
    const bool slow = Ball.vel[0] * Ball.vel[0] + Ball.vel[2] * Ball.vel[2] < kBreakOffSlow * kBreakOffSlow;
    if (dived && !(slow && Ball.lowApex)) return false;
    if (BallWayIntoOwnGoal(k)) return true;
    if (dived && BallHisToGather(k)) return true;
    const float dx = b.Rec.X - Ball.pos[0], dz = b.Rec.Z - Ball.pos[2];
    if (!(dx * dx + dz * dz < kBreakOffReach * kBreakOffReach)) return false;
    const bool coming = dx * Ball.vel[0] + dz * Ball.vel[2] > 0.0f;
    return coming || ((struck || dived) && slow);
}

// A slow loose ball whose way ends in his goal while he is up: going down
// into his stance would only hold him while it rolls in.
bool SlowBallInWhileUp(int32_t k) {
    if (PlayerBodies[k].Steered || PlayerFrame.SlotChannel[k] >= 0 || !MatchFlow.PlayActive ||
        BallControl.BallOwner >= 0 || Ball.state >= BALL_STATE_DEAD || !Ball.lowApex)
        return false;
    const float speed2 = Ball.vel[0] * Ball.vel[0] + Ball.vel[2] * Ball.vel[2];
    return speed2 < kSlowIntoGoalSpeed * kSlowIntoGoalSpeed && BallWayIntoOwnGoal(k);
}

void BreakOffForBall(int32_t k) {
    if (!ActionOverForBall(k)) return;
    // Out of a dive he stands up, not into his guarding stance.
    if (PlayerFrame.PlayerMatches[k].state == PS_KEEPER_MOVE) {
        PlayerBodies[k].Steered = 0;
        PlayerBodies[k].StandAnim = GaitRow(PS_STAND, 0);
    }
    PlayerSlotReset(k);
    Kicks.KickRecords[k].kind = KICK_NONE;
    PlayerFrame.PlayerMatches[k].state = PS_STAND;
    // He stands as a keeper stands, in goal or out of it.
    PlayerWords.CurrentGaitSet = PlayerBodies[k].Steered ? &GaitSets.GaitSetKeeperGoal : &GaitSets.GaitSetKeeperField;
    PlayerBodies[k].PendingAnim = GaitRow(PS_STAND, 0) + 1;
    PlayerBodies[k].PendingKeys = nullptr;
}

void KickInPlayStates(int32_t k) {
    const uint32_t st = PlayerFrame.PlayerMatches[k].state;
    if (st <= PS_STAND || st == PS_KICK) KickUpdate(k);
}

// The running steps of a keeper in states 0 and 4 (the state table for the
// others). A computer keeper asked to turn on the spot turns as a human one
// does; the computer run only turns him while he moves.
void KeeperSteps(int32_t k, int32_t mode) {
    const PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
    const ControlSlot& c = HumanCtl.ControlSlots[k];
    const bool runState = pm.state == PS_GAIT0 || pm.state == PS_STAND;
    if (runState && PlayerFrame.SlotChannel[k] < 0 && c.cmdClass == CMD_MOVE && c.gait == GAIT_STOP && c.turnOnly) {
        KeeperRunHuman(k);
        return;
    }
    PlayerStateDispatch(k, mode, true);
}

}  // namespace

// ------------------------------------------------------------------ the slot update

void KeeperSlotUpdate(int32_t k) {
    QASSERT(SlotIsKeeper(k), "Fatal Error!", "Range Error");
    PlayerFrame.BallActionThisFrame = 0;
    CopyInputWord(k);
    KeeperFrame(k);
    PlayerPostUpdate(k);
    GestureUpdate(k);
    MatchRecordHoldEvent(k);
    KeeperAreaPublish(k);
}

void KeeperFrame(int32_t k) {
    QASSERT(SlotIsKeeper(k), "Fatal Error!", "Range Error");
    PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
    PlayerBody& b = PlayerBodies[k];
    SlotFrameFlags& f = PlayerFrame.SlotFlags[k];
    // 1. The frame flags, the run-choice words and the timer.
    f.actedBefore = f.acted;
    KeeperActedBefore = int32_t(f.acted);
    f.acted = 0;
    f.frameFlag = 0;
    pm.frameWord = 0;
    pm.frameStart = 1;
    PlayerFrame.LostBallFlag = PlayerFrame.GainBallFlag = PlayerFrame.MoveStarted = 0;
    Timer700(pm.timerF);
    // 2. The dive countdown, and whether the ball is near his goal.
    DiveRequestTick(k);
    const float gx = Side(k) * 625.0f;
    const float bx = Ball.pos[0] - gx, bz = Ball.pos[2];
    pm.ballNearOwnGoal = bx * bx + bz * bz < KEEPER_NEAR_GOAL_SQ ? 1 : 0;
    // 3. The goal-angle adjustment and the alternate gait.
    if (pm.goalAngleArmed && pm.goalAngleReady) GoalAngleAdjust(k);
    pm.goalAngleReady = 1;
    if (b.AltGaitRequest && pm.state != PS_GAIT2 && pm.state != PS_GAIT3) b.AltGaitActive = 1;
    // 4. Keepers run in one gait.
    if (pm.state >= PS_GAIT1 && pm.state <= PS_GAIT3) pm.state = PS_GAIT0;
    // 5. Control by mode: off the ball, owner, set-piece taker.
    ControlModeUpdate(k);
    switch (PlayerFrame.ControlMode[k]) {
    case CONTROL_OFF_BALL: KeeperControlAi(k); break;
    case CONTROL_OWNER:
        b.Steered = 0;
        KeeperControlHuman(k);
        break;
    case CONTROL_SET_PIECE:
        b.Steered = 0;
        if (PlayerFrame.SlotChannel[k] < 0) KeeperWithBallAi(k, KEEPER_LIMIT_SET_PIECE_MS);
        PlayerControlSetPiece(k);
        KickUpdate(k);
        break;
    default: FatalError("ControlMode<3", __FILE_NAME__, __LINE__, "Fatal Error!", "Range Error");
    }
    // 6. The lean variant is for gait 0 only.
    if (pm.state != PS_GAIT0) pm.turnSide = 0;
    // 7. The time he has held the ball in play.
    if (BallControl.BallOwner == k && MatchFlow.PlayRunning && (pm.state == PS_CELEBRATE || pm.state < PS_START)) {
        pm.holdMs += FrameMs;
        if (pm.holdMs > KEEPER_HOLD_CAP_MS) pm.holdMs = KEEPER_HOLD_CAP_MS;
    }
    // 8. Body contact; the frame's contact and kick words are spent.
    BodyContactUpdate(k);
    pm.frameContact = 0;
    pm.frameKick = 0;
}

// ------------------------------------------------------------------ without the ball

void KeeperControlAi(int32_t k) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
    PlayerBody& b = PlayerBodies[k];
    float time = 0.0f, point[3] = {0.0f, 0.0f, 0.0f};
    int32_t inCircle = 0;
    const bool stops = BallMoteTimeToStop(&time, point, &inCircle);
    // Where it stops counts by the ring that outfield players may not enter.
    const float rx = point[0] - (point[0] >= 0.0f ? 625.0f : -625.0f), rz = point[2];
    if (rx * rx + rz * rz < KEEPER_NEAR_GOAL_SQ && std::fabs(point[0]) <= 625.0f) inCircle = 1;
    // A ball already lying still comes to rest as much as one still rolling
    // there: it is his to gather before anyone would call it time-wasting.
    PlayerWords.KeeperBallComesToRest = stops && inCircle ? 1 : 0;
    pm.holdMs = 0.0f;
    BreakOffForBall(k);
    if (KeeperNeedsGoalPlay(k)) KeeperGoalPlay(k);
    else KeeperFieldPlay(k);
    // He has taken the ball: the holding stance or walk.
    if (PlayerFrame.ControlMode[k] != CONTROL_OWNER) return;
    if (pm.state == PS_STAND) {
        b.PendingAnim = pm.inHands ? kAnimHoldStand : kAnimOwnerStand;
        b.PendingKeys = nullptr;
    } else if (pm.state <= PS_GAIT3) {
        pm.state = PS_GAIT0;
        b.PendingAnim = pm.inHands ? kAnimHoldWalk : kAnimOwnerJog;
        b.PendingKeys = nullptr;
    }
}

bool KeeperNeedsGoalPlay(int32_t k) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
    PlayerBody& b = PlayerBodies[k];
    const float dx = b.Rec.X - Side(k) * KEEPER_GOAL_POINT_X, dz = b.Rec.Z;
    const float d2 = dx * dx + dz * dz;
    bool guarding;
    // A loose ball lying dead near his goal is his to gather, wherever he
    // stands: left there, the referee would call it time-wasting.
    const bool deadBall = MatchFlow.PlayActive && BallControl.BallOwner < 0 && Ball.state == BALL_STATE_DEAD &&
                          pm.ballNearOwnGoal && PlayerWords.KeeperBallComesToRest;
    // A slow ball into his goal that he cannot step into in time guarding but
    // reaches running takes him up out of his stance. His guarding steps
    // meet only a ball that comes to him: one that has passed him and rolls
    // on away from him into the goal he runs after, from wherever he is.
    float meet[2];
    const float away = (Ball.pos[0] - b.Rec.X) * Ball.vel[0] + (Ball.pos[2] - b.Rec.Z) * Ball.vel[2];
    const bool slowBall = PlayerFrame.SlotChannel[k] < 0 && SlowBallIntoGoal(k, meet) &&
                          !(b.Steered && away < 0.0f && SlowBallIntoGoal(k, meet, kKeeperShuffleSpeed, 0.0f));
    const bool gather = BallHisToGather(k);
    const bool rollingIn = SlowBallInWhileUp(k);
    if (deadBall || slowBall || gather || rollingIn) {
        guarding = false;
    } else if (d2 > KEEPER_GUARD_SQ) {
        guarding = true;
    } else if (!MatchFlow.PlayActive) {
        guarding = false;
    } else if (BallControl.BallOwner < 0 && pm.ballNearOwnGoal && (Ball.lowApex || Ball.state == BALL_STATE_DEAD) &&
               PlayerWords.KeeperBallComesToRest) {
        guarding = false;
    } else if (BallControl.BallOwner >= 0 && SlotTeam(BallControl.BallOwner) == SlotTeam(k) &&
               Ball.pos[0] * Side(k) < 0.0f && d2 < KEEPER_FREE_SQ) {
        // The ball is in the other half: exactly 0 counts as his own.
        guarding = false;
    } else {
        guarding = true;
    }
    // His stance gives way to a ball that is his, and to any loose ball on its
    // way into his goal: he comes out of it at once, guarding or up as the
    // ball wants, instead of playing the clip out beside the ball. His side's
    // pass from the other half came back at his goal while he played out the
    // clip up out of guarding and then the one down into it, a second in all,
    // and went in beside him.
    const bool intoGoal =
        MatchFlow.PlayActive && BallControl.BallOwner < 0 && Ball.state < BALL_STATE_DEAD && BallWayIntoOwnGoal(k);
    if (pm.state == PS_STANCE && PlayerFrame.SlotChannel[k] < 0 && ((!guarding && (gather || slowBall)) || intoGoal)) {
        pm.state = PS_STAND;
        b.Steered = guarding ? 1 : 0;
        const MoveAnimTable& set = guarding ? GaitSets.GaitSetKeeperGoal : GaitSets.GaitSetKeeperField;
        b.PendingAnim = set.rows[PS_STAND * 3].anim + 1;
        b.PendingKeys = nullptr;
        return guarding;
    }
    if (guarding != (b.Steered != 0) && pm.state <= PS_STAND) {
        pm.state = PS_STANCE;
        b.PendingAnim = guarding ? kAnimStanceDown : kAnimStanceUp;
        b.PendingKeys = nullptr;
        b.Steered = guarding ? 1 : 0;
    }
    return b.Steered != 0;
}

void KeeperGoalPlay(int32_t k) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
    PlayerBody& b = PlayerBodies[k];
    const bool ownTouch = OwnSideBall(k);
    PlayerWords.CurrentGaitSet = &GaitSets.GaitSetKeeperGoal;
    pm.inHands = 0;
    if (Idle(k)) {
        // A mate's ball, or any ball he can gather on its way into his goal.
        float meet[2];
        if (MayChase(k) && (ownTouch || BallIntoGoalNear(k, meet))) ReceptionChoose(k);
        if (pm.state != PS_STATE11) KeeperSaveChoose(k);
    }
    pm.mayChaseNow = 1;
    KickInPlayStates(k);
    b.Steered = 1;
    const int32_t mode = PlayerFrame.ControlMode[k];
    if (mode != CONTROL_OWNER) {
        QASSERT(BallControl.BallContactPart >= 0 && BallControl.BallContactPart <= 3, "Fatal Error!", "Range Error");
        if (BallControl.BallContactSlot == k && BallControl.BallContactPart != 0 && pm.state < PS_START) {
            b.PendingAnim = kAnimBallHit;
            b.PendingKeys = nullptr;
            pm.state = PS_BALL_HIT;
            KeeperSaves.MoveSearchHit[k] = 1;
            PlayerFrame.SlotFlags[k].acted = 1;
        }
    }
    if (pm.state == PS_GAIT0 || pm.state == PS_STAND) {
        KeeperPosition(k);
        if (PlayerFrame.SlotChannel[k] < 0 && pm.state != PS_GAIT0 && pm.state != PS_STAND) KeeperStandCommand(k);
        KeeperFaceRun(k);
        return;
    }
    PlayerStateDispatch(k, mode, true);
}

void KeeperFieldPlay(int32_t k) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
    PlayerBody& b = PlayerBodies[k];
    PlayerWords.CurrentGaitSet = &GaitSets.GaitSetKeeperField;
    pm.inHands = 0;
    if (PlayerFrame.SlotChannel[k] < 0) {
        const bool goForBall = MatchFlow.PlayActive && BallControl.BallOwner < 0 && pm.ballNearOwnGoal &&
                               (PlayerWords.KeeperBallComesToRest || (Ball.belowFast && Ball.lowApex));
        float meet[2];
        float exit[4];
        if (SlowBallIntoGoal(k, meet)) {
            // He runs into its way.
            MoveCommand(k, kGaitSprint, HeadingTo(k, meet[0], meet[1]));
        } else if (BallHisToGather(k)) {
            MoveCommand(k, kGaitSprint, HeadingTo(k, Ball.pos[0], Ball.pos[2]));
        } else if (SlowBallInWhileUp(k) && BallMoteGetExit(exit) != BEXIT_STAYS) {
            // Too far to meet it on its way: he runs for where it crosses.
            MoveCommand(k, kGaitSprint, HeadingTo(k, exit[0], exit[2]));
        } else {
            if (goForBall) MoveCommand(k, 0, HeadingTo(k, Ball.pos[0], Ball.pos[2]));
            else KeeperStandCommand(k);
            if (pm.state != PS_GAIT0 && pm.state != PS_STAND) KeeperStandCommand(k);
        }
    }
    if (Idle(k) && MayChase(k)) ReceptionChoose(k);
    pm.mayChaseNow = 1;
    KickInPlayStates(k);
    b.Steered = 0;
    PlayerStateDispatch(k, PlayerFrame.ControlMode[k], true);
}

void KeeperPosition(int32_t k) {
    CheckSlot(k);
    PlayerBody& b = PlayerBodies[k];
    if (PlayerFrame.SlotChannel[k] >= 0 && b.InputWord == 0) return;
    const float gx = Side(k) * KEEPER_GOAL_POINT_X;
    const float h = TabHeading(Ball.pos[2], Ball.pos[0] - gx);
    const float ux = TabSin(h), uz = TabCos(h);
    const float r = KEEPER_POSITION_RADIUS * std::fabs(uz);
    float tx = gx + r * ux, tz = r * uz;
    // A ball rolling into his goal within his reach: he steps into its path.
    float meet[2];
    if (BallIntoGoalNear(k, meet)) tx = meet[0], tz = meet[1];
    const int32_t team = SlotTeam(k);
    // Against a human at level 1 the keeper is not put onto his point and
    // stands once roughly there.
    const bool loose = Skills.SkillLevel != 0 && HumanCtl.TeamWithoutHuman[1 - team] == 0;
    float dx = tx - b.Rec.X, dz = tz - b.Rec.Z;
    if (!loose) {
        if (Passed(b.PrevPos[0], b.Rec.X, tx)) {
            b.CurPos[0] = tx;
            b.Rec.X = tx;
            dx = 0.0f;
        }
        if (Passed(b.PrevPos[2], b.Rec.Z, tz)) {
            b.CurPos[2] = tz;
            b.Rec.Z = tz;
            dz = 0.0f;
        }
    }
    const float d2 = dx * dx + dz * dz;
    PlayerFrame.KeeperPlaced[team] = 1;
    KeeperPlacedDistSq[team] = d2;
    if (d2 < (loose ? 1600.0f : 100.0f)) KeeperStandCommand(k);
    else MoveCommand(k, 0, HeadingTo(k, tx, tz));
}

// ------------------------------------------------------------------ with the ball

void KeeperControlHuman(int32_t k) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
    PlayerBody& b = PlayerBodies[k];
    if (PlayerFrame.SlotChannel[k] >= 0) {
        // Only where the command is served: a drop given while the release
        // plays would clear the hold time and lose the forced release.
        const bool served = pm.state == PS_GAIT0 || pm.state == PS_STAND;
        if (pm.holdMs > KEEPER_HUMAN_HOLD_MS && served) KeeperDrop(k, 0);
    } else {
        KeeperWithBallAi(k, KEEPER_LIMIT_PLAY_MS);
        if (pm.state != PS_GAIT0 && pm.state != PS_STAND) KeeperStandCommand(k);
    }
    PlayerWords.CurrentGaitSet = pm.inHands ? &GaitSets.GaitSetKeeperHolding : &GaitSets.GaitSetOwner;
    pm.mayChaseNow = 1;
    KickInPlayStates(k);
    const ControlSlot& c = HumanCtl.ControlSlots[k];
    if (pm.state == PS_GAIT0 || pm.state == PS_STAND) {
        if (pm.inHands && c.cmdClass == CMD_MOVE && c.confirmed) {
            // The ball leaves the hands and drops to his feet.
            b.PendingAnim = kAnimRelease;
            b.PendingKeys = nullptr;
            PlayerFrame.SlotFlags[k].busy = PlayerFrame.SlotFlags[k].busyAnim = 1;
            pm.state = PS_RELEASE;
            pm.inHands = 0;
            return;
        }
    }
    KeeperSteps(k, CONTROL_OWNER);
}

void KeeperWithBallAi(int32_t k, float limit) {
    CheckSlot(k);
    if (!MatchFlow.PlayRunning) return;
    PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
    const PlayerBody& b = PlayerBodies[k];
    const float side = Side(k);
    KeeperFieldDir = FieldDir(k);
    const float gx = side * 625.0f;
    // 1. In open play with the goal area clear, pass if he can; otherwise wait
    // while a kick is aimed.
    if (MatchFlow.MatchStateCur == MATCH_NORMAL && MatchFlow.MatchPeriod != MATCH_PERIOD_SHOOTOUT &&
        KeeperGoalAreaClear(k)) {
        if (KeeperPass(k, 0, limit)) return;
    } else if (WaitingKick(k)) {
        pm.releaseTurned = 0;
        return;
    }
    // 2. Outside owner control he counts as turned. A set piece's taker does
    // not turn on the spot (his turns aim the kick), and the kick goes where
    // it is aimed whichever way he faces: waiting to face the field, a keeper
    // handed a restart the wrong way round would never take it.
    if (PlayerFrame.ControlMode[k] != CONTROL_OWNER) pm.releaseTurned = 1;
    if (PlayerFrame.ControlMode[k] == CONTROL_SET_PIECE) {
        KeeperPass(k, 1, limit);
        return;
    }
    // 3. Near his goal line (or turned): turn to face the field, then pass.
    const float dx = b.Rec.X - gx, dz = b.Rec.Z;
    if (dx * dx + dz * dz < KEEPER_WALK_BACK_SQ || pm.releaseTurned) {
        pm.releaseTurned = 1;
        if (std::fabs(WrapAngle(b.Rec.Heading - KeeperFieldDir)) >= MathHalfPi) {
            if (WaitingKick(k)) pm.releaseTurned = 0;
            else MoveCommand(k, GAIT_STOP, KeeperFieldDir, 1);
        } else {
            KeeperPass(k, 1, limit);
        }
        return;
    }
    // 4. Otherwise walk back to his goal line.
    MoveCommand(k, 0, HeadingTo(k, gx, 0.0f));
}

bool KeeperPass(int32_t k, int32_t turned, float limit) {
    CheckSlot(k);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
    KeeperFieldDir = FieldDir(k);
    AiMarkFreeMates(k);
    // (a), (b)
    if (!turned && (pm.state == PS_GAIT0 || pm.state == PS_KICK)) return false;
    if (pm.state != PS_GAIT0 && pm.state != PS_STAND && pm.state != PS_CELEBRATE) {
        if (WaitingKick(k)) {
            pm.releaseTurned = 0;
            return true;
        }
        return false;
    }
    // (c) A free, unmarked mate well up the pitch.
    const int32_t forward = AiChooseForwardMate(k);
    if (forward >= 0 && AlongX(k, forward) > kForwardMateX) {
        if (!turned) return false;
        KeeperThrowTo(k, forward, GroundDistance(k, forward));
        return true;
    }
    // (d) At first he only turns to the field.
    if (pm.holdMs < kHoldTurnMs) {
        MoveCommand(k, GAIT_STOP, KeeperFieldDir, 1, 0);
        return true;
    }
    // (e) A near mate the pass reaches safely.
    KeeperLongPass = 0;
    int32_t mate = AiChooseMate(k, AnimSeconds(kAnimThrow));
    if (mate < 0) {
        mate = AiChooseMate(k, AnimSeconds(kAnimLongKick));
        if (mate >= 0) KeeperLongPass = 1;
    }
    if (mate >= 0 && AlongX(k, mate) < kForwardMateX) {
        if (pm.inHands && KeeperLongPass) {
            KeeperStandCommand(k, 1);
            return true;
        }
        float distance = 0.0f, heading = 0.0f;
        AiShotKind(k, mate, &distance, &heading, nullptr);
        const SceneRecord& m = PlayerBodies[mate].Rec;
        BallAction(k, KICK_MATE_PASS, m.X, m.Z, mate, distance / 800.0f, 0);
        HumanCtl.ControlSlots[k].aimHeading = heading;
        pm.holdMs = 0.0f;
        return true;
    }
    if (!turned) return false;
    // (f) A free mate far up the pitch.
    const int32_t wide = AiDecideAction(k);
    if (wide >= 0 && AlongX(k, wide) > kThrowMateX) {
        KeeperThrowTo(k, wide, GroundDistance(k, wide));
        return true;
    }
    // (g) Waited long enough: the farthest mate, or a clearance.
    if (pm.holdMs > limit) {
        const int32_t far = TeamFarthestMate(k);
        if (far >= 0) {
            if (AlongX(k, far) <= kThrowMateX) KeeperDrop(k, 1);
            else KeeperThrowTo(k, far, GroundDistance(k, far));
            return true;
        }
    }
    return false;
}

void KeeperThrowTo(int32_t k, int32_t mate, float distance) {
    CheckSlot(k);
    CheckSlot(mate);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
    if (pm.inHands && distance >= kThrowFromHandsMax) {
        KeeperStandCommand(k, 1);
        return;
    }
    const SceneRecord& m = PlayerBodies[mate].Rec;
    BallAction(k, KICK_CROSS, m.X, m.Z, mate, (distance - 150.0f) / 812.5f, 0);
    pm.holdMs = 0.0f;
    BallObject.lastDeflector = k;
    BallObject.lastDeflectorRadiusSq = KEEPER_GOAL_AREA_SQ;
}

void KeeperDrop(int32_t k, int32_t mark) {
    CheckSlot(k);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
    if (pm.inHands) {
        MoveCommand(k, GAIT_STOP, FieldDir(k), 0, 1);
        return;
    }
    pm.holdMs = 0.0f;
    const float x = PlayerBodies[k].Rec.X < 0.0f ? kClearanceX : -kClearanceX;
    BallAction(k, KICK_CROSS, x, 0.0f, -1, 1.0f, 1);
    Kicks.KickRecords[k].receiver = -1;
    if (mark) {
        BallObject.lastDeflector = k;
        BallObject.lastDeflectorRadiusSq = KEEPER_GOAL_AREA_SQ;
    }
}

bool KeeperGoalAreaClear(int32_t k) {
    CheckSlot(k);
    const float gx = Side(k) * 625.0f;
    // The third outfield player of the other side is not looked at.
    const int32_t first = k == 3 ? 4 : 0;
    for (int32_t s = first; s < first + 2; ++s) {
        const float dx = PlayerBodies[s].Rec.X - gx, dz = PlayerBodies[s].Rec.Z;
        if (dx * dx + dz * dz < KEEPER_GOAL_AREA_SQ) return false;
    }
    return true;
}

// ------------------------------------------------------------------ the keeper area

KeeperAreaRect KeeperAreas[2];

void KeeperAreaReset() {
    for (KeeperAreaRect& a : KeeperAreas) a = KeeperAreaRect{};
}

void KeeperAreaPublish(int32_t k) {
    CheckSlot(k);
    const int32_t team = SlotTeam(k);
    const SceneRecord& r = PlayerBodies[k].Rec;
    const float gx = MatchFlow.TeamEnd[team] ? 625.0f : -625.0f;
    KeeperAreaRect& a = KeeperAreas[team];
    a.valid = 1;
    a.xFrom = std::fmin(gx, r.X - 40.0f);
    a.xTo = std::fmax(gx, r.X + 40.0f);
    a.zFrom = r.Z - 40.0f;
    a.zTo = r.Z + 40.0f;
}

void KeeperReset() {
    PlayerWords.KeeperBallComesToRest = 0;
    KeeperPlacedDistSq[0] = KeeperPlacedDistSq[1] = 0.0f;
    KeeperFieldDir = 0.0f;
    KeeperLongPass = 0;
    KeeperActedBefore = 0;
    KeeperAreaReset();
}

SaveBands KeeperSaveBands(int32_t a, int32_t b, bool easy, bool otherHuman, bool penalty, bool longShot,
                          int32_t difficulty) {
    QASSERT(difficulty >= 0 && difficulty <= 2, "Fatal Error!", "Range Error");
    SaveBands out{};
    if (easy) {
        out.p0 = otherHuman ? 0 : std::min(a / 2, 10);
        out.p1 = otherHuman ? b + a / 2 : (a - out.p0) / 2;
        return out;
    }
    if (otherHuman) {
        static const int32_t kPenalty[3][2] = {{1, 4}, {1, 2}, {0, 1}};  // a x num / den
        static const int32_t kOther[3][2] = {{1, 2}, {2, 3}, {1, 4}};
        const int32_t* f = penalty ? kPenalty[difficulty] : kOther[difficulty];
        out.p0 = a * f[0] / f[1];
        out.p1 = (a - out.p0) / 2;
    } else if (!penalty) {
        out.p0 = a;
        out.p1 = b;
    }
    if (longShot) {
        out.p0 = std::clamp(out.p0 * 2, 50, 80);
        out.p1 = 100 - out.p0;
    }
    return out;
}

int32_t KeeperSaveChoose(int32_t slot) {
    CheckSlot(slot);
    const int32_t team = SlotTeam(slot), other = 1 - team;
    // The dive command is the request human control writes: its side flags,
    // its button bits as the mask, held while it counts down, and the save
    // wanted in the frame it fires.
    DiveRequest& dive = KeeperSaves.DiveRequests[slot];
    // 1. No save while play is stopped, while he owns the ball, or while
    // someone owns it and no dive has fired; a long shot comes from afar.
    if (!MatchFlow.PlayActive || BallControl.BallOwner == slot) return 0;
    if (BallControl.BallOwner >= 0 && !dive.fired) return 0;
    // A computer keeper makes no save at a ball his own side touched last
    // unless it is on its way into his goal: he gathers it or lets it go by.
    // Diving at a mate's cross across his area, or at a slow ball off a
    // mate's shin, parried it into his own goal.
    const bool ai = PlayerFrame.SlotChannel[slot] < 0;
    if (ai && OwnSideBall(slot) && !BallWayIntoOwnGoal(slot)) return 0;
    QASSERT(Possession.lastKicker >= -1 && Possession.lastKicker < NUM_PLAYER_SLOTS, "Fatal Error!", "Range Error");
    const bool kickerTouched = Possession.lastKicker >= 0 && Possession.lastKicker == Possession.lastToucher;
    const bool longShot = kickerTouched && std::fabs(Possession.kickPos[0] - PlayerBodies[slot].Rec.X) > 750.0f;
    const bool otherHuman = HumanCtl.TeamWithoutHuman[other] == 0, ownHuman = HumanCtl.TeamWithoutHuman[team] == 0;
    // 2. A computer keeper: no save while the ball is in the half his team
    // attacks, nor in the first 0.1 s after a human side's kick; up to 0.4 s
    // (or after a special move) the save is an easy one.
    bool easy = false;
    if (ai) {
        const bool inAttackedHalf = MatchFlow.TeamEnd[team] ? Ball.pos[0] < 0.0f : Ball.pos[0] >= 0.0f;
        if (inAttackedHalf) return 0;
        if ((Possession.lastKickClass & 0xFFFF) != 1 && kickerTouched) {
            if (otherHuman) {
                if (Possession.looseSeconds < 0.1f) return 0;
                if (Possession.looseSeconds < 0.4f) easy = true;
            } else if (Possession.looseSeconds < 0.0f) {
                return 0;
            }
        }
        if (SuperShotData.SpecialMoveFlag) easy = true;
    }
    // 3. How well he reacts.
    const FootballerParams& p = SlotParams(slot);
    const bool second = Skills.SkillLevel == 1 || (ownHuman && !otherHuman);
    const int32_t a = second ? p.pctMid : p.pctLow, b = second ? p.pctHigh : p.pctMid;
    const int32_t difficulty = Skills.SkillHard ? 2 : Skills.SkillLevel;
    const SaveBands bands =
        KeeperSaveBands(a, b, easy, otherHuman, Possession.stateAtKick == MATCH_PENALTY, longShot, difficulty);
    const int32_t r = GameRand() % 100;
    const int32_t outcome = r < bands.p0 ? 0 : (r >= bands.p0 + bands.p1 ? 2 : 1);
    static const float kComputerTeam[3] = {1.5f, 3.0f, 6.0f};
    static const float kHumanTeam[3] = {1.0f, 2.0f, 4.0f};
    MoveSearchRecord& rec = MoveSearches.MoveSearchRecords[slot];
    rec.sideFactor = ownHuman ? kHumanTeam[outcome] : kComputerTeam[outcome];
    // 4. Which saves the search may use.
    int32_t mask;
    if (ai) {
        dive.dirNeg = dive.dirPos = dive.dirCentre = 1;
        float exit[4];
        mask = BallMoteGetExit(exit) != BEXIT_STAYS ? 3 : 0;
        if (Ball.vel[0] * Ball.vel[0] + Ball.vel[2] * Ball.vel[2] < 1.44e6f) mask |= 4;
        dive.buttonBits = mask;
    } else {
        mask = (dive.buttonBits | 1) & 7;
        if (!dive.active) {
            // A human keeper who only asked to save may only hold the ball:
            // a short dive to the side he leans to, started at once.
            if (!dive.fired || dive.dirCentre) return 0;
            std::memset(rec.allowed + MOVE_FIRST_KEEPER, 0, NUM_SAVE_MOVES);
            const int32_t m = dive.dirNeg ? 47 : 48;
            rec.allowed[m] = MOVE_ALLOW_DIRECT | MOVE_ALLOW_VARIANT1 | MOVE_ALLOW_INEXACT;
            rec.first = m;
            rec.end = m + 1;
            return MoveSearch(slot) || PlayerFrame.PlayerMatches[slot].state == PS_KEEPER_MOVE ? 1 : 0;
        }
    }
    rec.first = MOVE_FIRST_KEEPER;
    rec.end = NUM_CONTACT_MOVES;
    for (int32_t m = MOVE_FIRST_KEEPER; m < NUM_CONTACT_MOVES; ++m) {
        const int8_t side = ContactMoves[m].sideBias;
        const int32_t bit = side < 0 ? dive.dirNeg : side > 0 ? dive.dirPos : dive.dirCentre;
        rec.allowed[m] = bit ? SaveMaskTable[m - MOVE_FIRST_KEEPER][mask] : 0;
    }
    // 5. Search the allowed saves.
    return MoveSearch(slot) || PlayerFrame.PlayerMatches[slot].state == PS_KEEPER_MOVE ? 1 : 0;
}
