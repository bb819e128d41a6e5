// The commands a controller gives its player: a shot, a pass to a point and a
// pass to a team-mate, written into the player's command record and the
// receiver and look-ahead words the kick code reads.
#include <cmath>

#include "BallMote/BControl.h"
#include "ai/ai_internal.h"
#include "ai/airt.h"
#include "ai/passrec.h"
#include "ai/shooter.h"
#include "engine/fatal.h"
#include "match/humanctl.h"
#include "match/kick.h"
#include "match/match.h"
#include "match/passhelp.h"
#include "match/playerparts.h"
#include "match/skill.h"

namespace {
int32_t SlotOf(const AiController* ctrl) {
    const bool inside = ctrl >= AiPlanning.AiControllers && ctrl < AiPlanning.AiControllers + NUM_PLAYER_SLOTS;
    QASSERT(inside, "Fatal Error!", "Range Error");
    return static_cast<int32_t>(ctrl - AiPlanning.AiControllers);
}

void CheckReceiver(int32_t receiver) {
    QASSERT(receiver >= -1 && receiver < NUM_PLAYER_SLOTS, "Fatal Error!", "Range Error");
}

// A kick under way or being prepared takes no new command.
bool Kicking(int32_t slot) {
    const uint32_t st = PlayerFrame.PlayerMatches[slot].state;
    return st == PS_KICK || st == PS_MOVE;
}

void AicommandGroundPos(int32_t slot, float* out) {
    out[0] = PlayerBodies[slot].Rec.X;
    out[1] = PlayerBodies[slot].Rec.Z;
}

// The passer is not the ball owner and is going for the ball as an
// interceptor: his pass is played as it comes, whatever was asked.
bool InterceptorTest(int32_t slot, const AiController* ctrl) {
    if (slot == BallControl.BallOwner) return false;
    Role* r = ctrl->RoleOf();
    return r && r->IsA(CLASS_ROLE_INTERCEPTOR) && static_cast<RoleInterceptor*>(r)->chaseFlag;
}

// A pass carries on past the point it is aimed at. One whose line, carried
// on, enters the passer's own goal within this many of its own lengths past
// that point is not played: a pass to a running mate's lead point went on past
// its keeper into the goal. A pass to the keeper is aimed at his feet and his
// to gather only when it is short: the pass's speed grows with its length,
// and one from halfway came at him too fast to take and went on in.
constexpr float kPassCarriesOn = 1.5f;
constexpr float kOwnGoalMargin = 20.0f;
constexpr float kBackPassReach = 300.0f;

bool PassLineEndsInOwnGoal(const AiController* ctrl, int32_t receiver, float x, float z) {
    const float gx = ctrl->ownGoalX, bx = Ball.pos[0], bz = Ball.pos[2];
    if (receiver >= 0 && SlotIsKeeper(receiver)) {
        const float kx = PlayerBodies[receiver].Rec.X - bx, kz = PlayerBodies[receiver].Rec.Z - bz;
        if (kx * kx + kz * kz <= kBackPassReach * kBackPassReach) return false;
    }
    const float dx = x - bx, dz = z - bz;
    if (!((gx - bx) * dx > 0.0f)) return false;
    const float t = (gx - bx) / dx;
    if (!(t <= 1.0f + kPassCarriesOn)) return false;
    return std::fabs(bz + dz * t) < SHOT_MOUTH_HALF + kOwnGoalMargin;
}

// Where a played mate pass ends: the aim point the pass record holds for an
// outfield mate (the keeper's own place for him), led on by the mate's run
// over the pass's time, as the kick leads it.
void PassToMateAim(const AiController* ctrl, int32_t receiver, float* aim) {
    AicommandGroundPos(receiver, aim);
    const int32_t team = ctrl->team & 1;
    const int32_t index = receiver - TeamFirstSlot[team];
    if (index < 0 || index >= 3) return;
    aim[0] = PassRecords[team].groundAim[index][0];
    aim[1] = PassRecords[team].groundAim[index][1];
    const float ball[2] = {Ball.pos[0], Ball.pos[2]};
    const float t = AiPassTime2D(ball, aim);
    if (!std::isfinite(t)) return;
    const float* v = PlayerFrame.PlayerMatches[receiver].velocityCopy;
    aim[0] += v[0] * t;
    aim[1] += v[2] * t;
}

void SetLookahead(int32_t slot, const float* p) {
    HumanCtl.ControlSlots[slot].velocityRef = p;
    Kicks.KickRecords[slot].receiverVel = p;
    ActionRequests.PassRequests[slot].velocityRef = p;
    ActionRequests.ShotRequests[slot].velocityRef = p;
}
}  // namespace

void ClearLookahead(int32_t slot) {
    CheckSlot(slot);
    SetLookahead(slot, nullptr);
}

void SetReceiver(int32_t slot, int32_t receiver) {
    CheckSlot(slot);
    CheckReceiver(receiver);
    HumanCtl.ControlSlots[slot].targetSlot = receiver;
    Kicks.KickRecords[slot].receiver = receiver;
    ActionRequests.PassRequests[slot].targetSlot = receiver;
    ActionRequests.ShotRequests[slot].targetSlot = receiver;
}

void CommandShoot(AiController* ctrl, float target, float aim) {
    const int32_t s = SlotOf(ctrl);
    if (Kicking(s)) return;
    ctrl->commanded = 1;
    ctrl->passPending = 0;
    ControlSlot& cs = HumanCtl.ControlSlots[s];
    cs.cmdClass = CMD_BALL_ACTION;
    cs.gait = 1;
    cs.aimHeading = aim;
    // A computer player's shot reads its aim across the goal mouth from the
    // curve word and its height from the lift word.
    cs.curve = aim;
    cs.lift = target;
    cs.power = SkillRollFactor(s);
    // Alone with the keeper a taker does not scuff his shot: the roll is
    // drawn all the same, so the match draws as many numbers.
    if (PenaltyUnderWay()) cs.power = 1.0f;
}

void CommandPass(AiController* ctrl, int32_t checkInterceptor, int32_t receiver, float x, float z) {
    const int32_t s = SlotOf(ctrl);
    CheckReceiver(receiver);
    if (Kicking(s) || PassLineEndsInOwnGoal(ctrl, receiver, x, z)) return;
    ctrl->commanded = 1;
    ctrl->passPending = 0;
    ctrl->targetSet = 1;
    ctrl->targetX = x, ctrl->targetZ = z;
    if (receiver >= 0) AiPlanning.AiControllers[receiver].targeted = 1;
    ControlSlot& cs = HumanCtl.ControlSlots[s];
    if (!checkInterceptor || InterceptorTest(s, ctrl)) {
        float own[2];
        AicommandGroundPos(s, own);
        const float to[2] = {x, z};
        if (AiKickKindByRange2D(own, to) == 5 && receiver >= 0) {
            cs.gait = 8;
            cs.targetSlot = receiver;
            cs.extra1 = 0;
        } else {
            cs.gait = 4;
            Kicks.KickRecords[s].receiver = receiver;
        }
    } else {
        cs.gait = 6;
    }
    cs.cmdClass = CMD_BALL_ACTION;
    cs.shortFlag = 0;
    cs.targetX = x, cs.targetZ = z;
    ClearLookahead(s);
    SetReceiver(s, receiver);
}

void CommandPassToMate(AiController* ctrl, int32_t checkInterceptor, int32_t receiver) {
    const int32_t s = SlotOf(ctrl);
    CheckReceiver(receiver);
    if (receiver < 0 || Kicking(s)) return;
    float to[2];
    AicommandGroundPos(receiver, to);
    if (PassLineEndsInOwnGoal(ctrl, receiver, to[0], to[1])) return;
    // A pass played to where he will be is judged there: a mate running
    // toward his own goal was led into it.
    if (!checkInterceptor || InterceptorTest(s, ctrl)) {
        float aim[2];
        PassToMateAim(ctrl, receiver, aim);
        if (PassLineEndsInOwnGoal(ctrl, receiver, aim[0], aim[1])) return;
    }
    ctrl->commanded = 1;
    ctrl->passPending = 1;
    ctrl->targetSet = 0;
    AiPlanning.AiControllers[receiver].targeted = 1;
    Kicks.KickRecords[s].receiver = receiver;
    ClearLookahead(s);
    float target[2];
    AicommandGroundPos(receiver, target);
    ControlSlot& cs = HumanCtl.ControlSlots[s];
    const float* lookahead = nullptr;
    if (!checkInterceptor || InterceptorTest(s, ctrl)) {
        float own[2];
        AicommandGroundPos(s, own);
        const int32_t kind = AiKickKindByRange2D(own, target);
        cs.cmdClass = CMD_BALL_ACTION;
        cs.targetX = target[0], cs.targetZ = target[1];
        if (kind == 5) {
            ctrl->passPending = 0;
            cs.gait = 8;
            cs.targetSlot = receiver;
            cs.shortFlag = 0;
            cs.extra1 = 0;
        } else {
            cs.gait = 4;
            cs.shortFlag = 0;
            Kicks.KickRecords[s].receiver = receiver;
        }
        for (int32_t k = 0; k < 3; ++k) ctrl->receiverPos[k] = PlayerFrame.PlayerMatches[receiver].velocityCopy[k];
        lookahead = ctrl->receiverPos;
        // The pass records hold aim points for the three outfield mates
        // only; a pass back to the keeper keeps his position.
        const int32_t team = ctrl->team & 1;
        const int32_t index = receiver - TeamFirstSlot[team];
        if (index >= 0 && index < 3) {
            target[0] = PassRecords[team].groundAim[index][0];
            target[1] = PassRecords[team].groundAim[index][1];
        }
        ctrl->targetX = target[0], ctrl->targetZ = target[1];
        cs.targetX = target[0], cs.targetZ = target[1];
        ctrl->targetSet = 1;
    } else {
        cs.cmdClass = CMD_BALL_ACTION;
        cs.gait = 6;
        cs.shortFlag = 0;
        cs.targetX = target[0], cs.targetZ = target[1];
        Kicks.KickRecords[s].receiver = receiver;
    }
    SetLookahead(s, lookahead);
    SetReceiver(s, receiver);
    if (SlotIsKeeper(receiver)) cs.velocityRef = nullptr;
}
