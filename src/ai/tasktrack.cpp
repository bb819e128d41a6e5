// The track task: distance and target speed, the move, the heading, the
// turn limit, the ball owner's evasion, the border check and giving way.
#include "ai/tasktrack.h"

#include <algorithm>
#include <cmath>

#include "BallMote/BControl.h"
#include "BallMote/bmpitch.h"
#include "ai/ai_internal.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "engine/fatal.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/locomotion.h"
#include "match/match.h"
#include "match/position.h"
#include "match/skill.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"

// Speeds per ms of the four moves, off the ball and with it, and their
// squares; the squared tables have an entry for every move 1-4 (entry m).
static const float MoveSpeedOffBall[4] = {0.075f, 0.2f, 0.25f, 0.3f};
static const float MoveSpeedWithBall[4] = {0.075f, 0.15f, 0.2f, 0.25f};
// Entry m is move m; move 4 (resting) has its own entry, the walking square.
const float MoveSpeed2OffBall[5] = {0.005625f, 0.04f, 0.0625f, 0.09f, 0.005625f};
static const float MoveSpeed2WithBall[5] = {0.005625f, 0.0225f, 0.04f, 0.0625f, 0.005625f};

TrackTuning AiTrack;
// Derived at AiInit from the move speeds and the turn rates.
static float TrackTurnLimitOwner[5];  // with the ball

void TaskTrackInitConstants() {
    const float high = MoveSpeedOffBall[2] + (MoveSpeedOffBall[3] - MoveSpeedOffBall[2]) / 4.0f;
    AiTrack.TrackSpeedHigh2 = high * high;
    AiTrack.TrackSpeedLow2 = 0.6f * MoveSpeed2WithBall[1];
    AiTrack.TrackSpeedMid2 = (AiTrack.TrackSpeedHigh2 + AiTrack.TrackSpeedLow2) / 2.0f;
    AiTrack.TrackTurnLimit[0] = TrackTurnLimitOwner[0] = 0.0f;
    for (int32_t m = 1; m <= 4; ++m) {
        AiTrack.TrackTurnLimit[m] = 0.95f * Turns.TurnRate[m];
        TrackTurnLimitOwner[m] = 0.95f * Turns.OwnerTurnRate[m];
    }
}

namespace {
constexpr float kTimerCap = 100000.0f;

bool TeamAnyMayChase(int32_t team) {
    for (int32_t s = 4 * team; s < 4 * team + 4; ++s)
        if (PlayerFrame.MayChaseLoose[s]) return true;
    return false;
}

float HeadingTo(float fromX, float fromZ, float toX, float toZ) {
    return WrapAngle(TabHeading(toZ - fromZ, toX - fromX));
}

uint8_t ActionMove(uint32_t state) { return static_cast<uint8_t>(state > 4 ? 4 : state); }

// The holder standing at the ball is kept a little beyond the bodies' touch.
constexpr float kHolderClearance = 25.0f;
// How far beyond the ball's clearance a heading starts to be bent round it.
constexpr float kLaidBallLook = 40.0f;

// The headings from (x, z) into a circle of radius r about (cx, cz), as a
// bearing and a half width; inside the circle, every heading that does not
// lead away from its centre.
struct Arc {
    float mid, half;
    bool inside;
};

Arc ArcInto(float x, float z, float cx, float cz, float r) {
    const float d = std::sqrt((cx - x) * (cx - x) + (cz - z) * (cz - z));
    const bool inside = !(d > r);
    const float half = inside ? MathHalfPi + 0.5f * (1.0f - d / r) : std::asin(r / d);
    return {HeadingTo(x, z, cx, cz), half, inside};
}

// With play stopped, a ball another player holds lies at his feet for the
// restart; a player walking off the spot goes round the ball and its holder,
// not through them. A heading into either's clearance (the two joined where
// they meet) is turned to the clearance's edge nearer to it. A body inside a
// clearance whose turn to the heading would walk it across the middle takes
// the edge on the side it faces instead, away from them. A target inside is
// left alone.
float AroundLaidBall(int32_t actor, const float* target, float heading) {
    const int32_t holder = BallControl.BallOwner;
    if (OpenPlay() || Ball.state != BALL_STATE_HELD || holder < 0 || holder >= NUM_PLAYER_SLOTS || holder == actor)
        return heading;
    const SceneRecord& body = PlayerBodies[actor].Rec;
    const SceneRecord& held = PlayerBodies[holder].Rec;
    const float bx = Ball.pos[0], bz = Ball.pos[2];
    auto dist2 = [](float x0, float z0, float x1, float z1) { return (x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0); };
    constexpr float look = LAID_BALL_CLEAR + kLaidBallLook;
    if (!(dist2(body.X, body.Z, bx, bz) < look * look)) return heading;
    if (dist2(target[0], target[2], bx, bz) < LAID_BALL_CLEAR * LAID_BALL_CLEAR ||
        dist2(target[0], target[2], held.X, held.Z) < kHolderClearance * kHolderClearance)
        return heading;
    Arc arc = ArcInto(body.X, body.Z, bx, bz, LAID_BALL_CLEAR);
    const Arc man = ArcInto(body.X, body.Z, held.X, held.Z, kHolderClearance);
    // The holder's arc measured from the ball's bearing; overlapping arcs
    // make one.
    const float at = WrapAngle(man.mid - arc.mid);
    const float lo = std::min(-arc.half, at - man.half), hi = std::max(arc.half, at + man.half);
    if (at - man.half <= arc.half && at + man.half >= -arc.half) {
        if (hi - lo >= 2.0f * MathPi) return WrapAngle(arc.mid + MathPi);
        arc = {WrapAngle(arc.mid + 0.5f * (lo + hi)), 0.5f * (hi - lo), arc.inside || man.inside};
    } else if (std::fabs(WrapAngle(body.Heading - man.mid)) < man.half ||
               std::fabs(WrapAngle(heading - man.mid)) < man.half) {
        arc = man;
    }
    const float off = WrapAngle(heading - arc.mid);
    const float faces = WrapAngle(body.Heading - arc.mid);
    // From inside a clearance, the shorter turn from the body's heading to
    // the wanted one would walk it across the middle of the arc.
    const bool crosses = arc.inside && (faces >= 0.0f) != (off >= 0.0f) && std::fabs(faces) + std::fabs(off) < MathPi;
    float side;
    if (std::fabs(off) < arc.half) side = crosses ? faces : off;
    else if (crosses) side = faces;
    else return heading;
    return WrapAngle(arc.mid + (side >= 0.0f ? arc.half : -arc.half));
}
}  // namespace

TaskTrack::TaskTrack(int32_t trackMode, const TrackDistances* d, const float* point, int32_t actor) : mode(trackMode) {
    classId = CLASS_TASK_TRACK;
    slot = actor;
    if (d) {
        farRadius2 = d->far2, arrivalRadius2 = d->arrival2, walkRadius2 = d->walk2;
        restRadius2 = d->rest2, slowRadius2 = d->slow2;
    }
    slowRadius2Hyst = slowRadius2 + 1600.0f;
    if (point) {
        target[0] = point[0], target[2] = point[1];
    } else if (actor >= 0 && actor < NUM_PLAYER_SLOTS) {
        target[0] = PlayerBodies[actor].Rec.X;
        target[1] = PlayerBodies[actor].Rec.Y;
        target[2] = PlayerBodies[actor].Rec.Z;
    }
}

AiResObj* TaskTrack::MoveInto(void* mem) { return new (mem) TaskTrack(static_cast<TaskTrack&&>(*this)); }

void TaskTrack::Reset(int32_t actor) {
    const float dx = target[0] - PlayerBodies[actor].Rec.X, dz = target[2] - PlayerBodies[actor].Rec.Z;
    startDist2 = dx * dx + dz * dz;
    lastActor = actor;
    followTime = 0.0f;
    followDone = intercepting = slowing = dribbling = evadeIsBehind = arrived = 0;
    moveChangeTime = sinceMoveChange = headingHoldTime = dribbleTurnTime = evadeTime = 0.0f;
    evadedOpponent = -1;
    currMove = wantedMove = ActionMove(PlayerFrame.PlayerMatches[actor].state);
    for (int32_t k = 0; k < 4; ++k) prevTarget[k] = target[k];
    prevDist2 = prevTargetSpeed2 = 0.0f;
}

static uint8_t SpeedMatched(uint8_t m, float speed2) {
    if (speed2 < AiTrack.TrackSpeedLow2) return m;
    if (speed2 >= AiTrack.TrackSpeedHigh2) return 3;
    while (m > 1 && !(MoveSpeed2OffBall[m] < speed2)) --m;
    return m;
}

uint8_t TaskTrack::MoveFromDistances(int32_t actor) {
    const uint32_t state = PlayerFrame.PlayerMatches[actor].state;
    uint8_t m;
    arrived = dist2 < arrivalRadius2 ? 1 : 0;
    if (arrived) {
        if (targetSpeed2 <= AiTrack.TrackSpeedMid2) {
            m = 4;
            slowing = 0;
        } else {
            m = SpeedMatched(2, targetSpeed2);
            slowing = 1;
        }
    } else if (state >= 4 && dist2 < restRadius2 && targetSpeed2 < AiTrack.TrackSpeedLow2) {
        arrived = 1;
        m = 4;
    } else if (slowing && dist2 < slowRadius2Hyst) {
        m = SpeedMatched(2, targetSpeed2);
        slowing = dist2 >= slowRadius2 ? 1 : 0;
    } else if (dist2 < slowRadius2) {
        const bool fast = targetSpeed2 >= AiTrack.TrackSpeedLow2 || (state < 4 && state != 1);
        m = fast ? SpeedMatched(2, targetSpeed2) : 1;
        slowing = 1;
    } else {
        m = (dist2 > farRadius2 || dist2 > startDist2) ? 3 : 2;
        slowing = 0;
    }
    if (m == 3 && dist2 < walkRadius2) m = 2;
    return m;
}

void TaskTrack::Evade(int32_t actor) {
    if (BallControl.BallOwner != actor) {
        dribbling = 0;
        return;
    }
    const PlayerMatch& pm = PlayerFrame.PlayerMatches[actor];
    if (pm.state == PS_OWNER_TURN || dribbling) {
        dribbling = 1;
        return;
    }
    const FootballerParams& fp = SlotParams(actor);
    const int32_t first = actor >= 4 ? 0 : 4;
    float nearest = 1e30f;
    for (int32_t o = first; o < first + 4; ++o) {
        const float d = PlayerFrame.PlayerDistSq[actor][o];
        bool start = false;
        if (d < fp.reachSqNear) {
            start = d < nearest;
        } else if (d < fp.reachSqFar && d < nearest && PlayerFrame.PlayerMatches[o].state == PS_TACKLE &&
                   (HumanCtl.TackleRequestStanding[o] || HumanCtl.TackleRequestSliding[o])) {
            // A standing tackle is dodged at the higher rate, a sliding one
            // at the lower.
            if (o != evadedOpponent)
                start = GameRand() % 100 < (HumanCtl.TackleRequestStanding[o] ? fp.pctHigh : fp.pctLow);
        }
        if (!start) continue;
        nearest = d;
        evadedOpponent = o;
        evadeIsBehind = pm.state > 3 ? 1 : 0;
        dribbleTurnTime = 0.0f;
        dribbling = 1;
        // The side the opponent comes from, against the body's heading.
        const float h = PlayerBodies[actor].Rec.Heading;
        const float ox = PlayerBodies[o].Rec.X - PlayerBodies[actor].Rec.X;
        const float oz = PlayerBodies[o].Rec.Z - PlayerBodies[actor].Rec.Z;
        const float side = std::sin(h) * oz - std::cos(h) * ox;
        HumanCtl.ControlSlots[actor].turn = side >= 0.0f ? 1 : -1;
    }
}

void TaskTrackChooseMove(TaskTrack* t, int32_t actor, uint8_t move, bool justReset) {
    t->sinceMoveChange += FrameMs;
    const bool owner = BallControl.BallOwner == actor;
    if (!owner && !OpenPlay() && move != 4) move = 1;
    if (move != t->currMove && move == t->wantedMove) {
        t->moveChangeTime += FrameMs;
    } else {
        t->wantedMove = move;
        t->moveChangeTime = 0.0f;
    }
    bool change = justReset || (owner && t->dribbling);
    if (!change && move != t->currMove) {
        if (move == 4 || t->mode == 4) {
            change = true;
        } else if (t->sinceMoveChange > 200.0f) {
            const int32_t f = PlayerBodies[actor].Footballer;
            const float react = (f >= 0 && f < NUM_FOOTBALLER_PARAMS) ? FootballerParamsTable[f].reactMs : 0.0f;
            change = t->mode != 2 || move < t->currMove || t->moveChangeTime >= react;
        }
    }
    if (change) {
        t->currMove = move;
        t->sinceMoveChange = 0.0f;
    }
    if (!(t->currMove >= TOTAL_SLOWEST_MOVE && t->currMove <= D_RESTING))
        FatalError("currMove>=TOTAL_SLOWEST_MOVE && currMove<= D_RESTING", "tasktrack", 483, "Fatal Error",
                   "MOVE NOT VALID");
    if (!t->commandedFlag) {
        ControlSlot& cs = HumanCtl.ControlSlots[actor];
        cs.cmdClass = CMD_MOVE;
        cs.gait = t->currMove;
        cs.confirmed = t->currMove == 3 ? 1 : 0;
        cs.sideStep = 0;
        cs.heading = t->heading;
    }
}

void TaskTrack::Run() {
    const int32_t actor = slot;
    bool justReset = false;
    if (resetPending || actor != lastActor) {
        if (!(actor >= 0 && actor < NUM_PLAYER_SLOTS))
            FatalError("Actor>=0 && Actor< PLAYERS_ON_PITCH", "tasktrack", 493, "TRACK TASK", "Actor Not Valid");
        Reset(actor);
        justReset = true;
    }
    const PlayerBody& body = PlayerBodies[actor];
    const PlayerMatch& pm = PlayerFrame.PlayerMatches[actor];
    ControlSlot& cs = HumanCtl.ControlSlots[actor];
    const AiController& ctrl = AiPlanning.AiControllers[actor];
    const float ax = body.Rec.X, az = body.Rec.Z;
    const bool owner = BallControl.BallOwner == actor;
    const bool open = OpenPlay();

    // The target and its speed.
    const float bx = Ball.pos[0] - ax, bz = Ball.pos[2] - az;
    const bool ballFree =
        Ball.state != 3 && Ball.state != BALL_STATE_DEAD && Ball.state != BALL_STATE_HELD && !Ball.nearlyStill;
    intercepting = (mode == 4 && BallControl.BallOwner < 0 && bx * bx + bz * bz < 1600.0f && ballFree) ? 1 : 0;
    if (intercepting) {
        followTime = 0.0f;
        followDone = 0;
        for (int32_t k = 0; k < 4; ++k) prevTarget[k] = target[k];
        const float dx = target[0] - ax, dz = target[2] - az;
        dist2 = dx * dx + dz * dz;
    } else {
        const float mx = target[0] - prevTarget[0], mz = target[2] - prevTarget[2];
        targetSpeed2 = FrameMs > 0.0f ? (mx * mx + mz * mz) / (FrameMs * FrameMs) : 0.0f;
        const bool keeperHolds = BallControl.BallOwner == 3 || BallControl.BallOwner == 7;
        const bool oppMayChase = TeamAnyMayChase(1 - SlotTeam(actor));
        if ((open && !keeperHolds && oppMayChase) || mode != 2 || prevTargetSpeed2 >= AiTrack.TrackSpeedLow2 ||
            targetSpeed2 <= AiTrack.TrackSpeedMid2 || followDone) {
            followTime = 0.0f;
            followDone = 0;
            heading = HeadingTo(ax, az, target[0], target[2]);
            const float dx = target[0] - ax, dz = target[2] - az;
            dist2 = dx * dx + dz * dz;
        } else {
            heading = HeadingTo(ax, az, prevTarget[0], prevTarget[2]);
            const float dx = prevTarget[0] - ax, dz = prevTarget[2] - az;
            dist2 = dx * dx + dz * dz;
            targetSpeed2 = 0.0f;
            followTime += FrameMs;
            const float limit = (!open || !ctrl.nearBall) ? 1000.0f : 0.0f;
            followDone = followTime > limit ? 1 : 0;
        }
    }
    float* timers[] = {&moveChangeTime, &sinceMoveChange, &headingHoldTime, &dribbleTurnTime, &evadeTime};
    for (float* t : timers)
        if (*t > kTimerCap) *t = kTimerCap;

    // The move and heading.
    uint8_t move;
    if (!intercepting) {
        move = MoveFromDistances(actor);
        evadeTime += FrameMs;
        if (evadeTime >= 2000.0f) {
            Evade(actor);
            evadeTime = 0.0f;
        }
        if (owner && dribbling) {
            if (evadedOpponent >= 0 && evadedOpponent < NUM_PLAYER_SLOTS) {
                const PlayerBody& o = PlayerBodies[evadedOpponent];
                heading = HeadingTo(o.Rec.X, o.Rec.Z, ax, az);
            }
            if (pm.state != PS_OWNER_TURN) move = 3;
            dribbleTurnTime += FrameMs;
            if (dribbleTurnTime > 500.0f) dribbling = 0;
        }
    } else {
        heading = HeadingTo(ax, az, Ball.pos[0], Ball.pos[2]);
        move = 2;
    }
    if (pm.ForcedTurnFlag) {
        heading = body.Rec.Heading;
        headingHoldTime += FrameMs;
    } else if (headingHoldTime > 0.0f && headingHoldTime <= 150.0f) {
        heading = body.Rec.Heading;
        headingHoldTime += FrameMs;
    } else {
        headingHoldTime = 0.0f;
    }
    heading = AroundLaidBall(actor, target, heading);
    if (runRequest) move = 3;
    if (move != 4) {
        const float turn = std::fabs(WrapAngle(heading - body.Rec.Heading));
        const float* limit = owner ? TrackTurnLimitOwner : AiTrack.TrackTurnLimit;
        const bool keep = turn < 2.28f && pm.state == move && (owner || move == 3);
        while (!keep && move > 1 && turn > limit[move] * FrameMs) --move;
    }
    if (urgent) {
        heading = body.Rec.Heading;
        // A player in the first gait state keeps the slowest move (there is
        // no move 0).
        move = ActionMove(pm.state);
        if (move < TOTAL_SLOWEST_MOVE) move = TOTAL_SLOWEST_MOVE;
    }
    TaskTrackChooseMove(this, actor, move, justReset);

    // The border check: a dribble or an urgent run must not leave the pitch
    // or enter a goal circle within two frames.
    if ((dribbling || urgent) && cs.cmdClass == CMD_MOVE && !commandedFlag && currMove < 4) {
        const float* sq = owner ? MoveSpeed2WithBall : MoveSpeed2OffBall;
        const float d = 2.0f * FrameMs * sq[currMove];
        float p[3] = {ax + d * std::sin(heading), 0.0f, az + d * std::cos(heading)};
        const bool inside = p[0] > -625.0f && p[0] < 625.0f && p[2] > -437.5f && p[2] < 437.5f;
        if (!inside || GoalCircleCheck(0.0f, p, 0)) {
            currMove = 4;
            cs.gait = 4;
        }
    }

    // Give way to a moving player of higher precedence.
    if (cs.cmdClass == CMD_MOVE && !commandedFlag) {
        const bool teamOnly = open || (MatchFlow.MatchStateCur == MATCH_PENALTY && MatchFlow.PlayRunning);
        const float radius2 = teamOnly ? 4900.0f : 900.0f;
        const int32_t team = SlotTeam(actor);
        for (int32_t o = 0; o < NUM_PLAYER_SLOTS; ++o) {
            if (o == actor) continue;
            if (teamOnly && (SlotTeam(o) != team || SlotIsKeeper(o))) continue;
            if (PlayerFrame.PlayerDistSq[actor][o] >= radius2) continue;
            if (PlayerFrame.PlayerMatches[o].state < 4 && AiPlanning.AiControllers[o].precedence > ctrl.precedence) {
                currMove = 4;
                cs.gait = 4;
                break;
            }
        }
    }

    if (followTime == 0.0f) {
        prevDist2 = dist2;
        for (int32_t k = 0; k < 4; ++k) prevTarget[k] = target[k];
        prevTargetSpeed2 = targetSpeed2;
    }
    resetPending = commandedFlag = runRequest = urgent = 0;
}
