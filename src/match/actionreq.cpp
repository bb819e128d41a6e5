// Action requests and first-touch decisions. A ball action given by a player
// who does not hold the ball (or holds it while busy) waits as a request; the
// decision step tries to play it first time with a contact move, and a player
// who gains the ball gets it back as his command.
#include "match/actionreq.h"

#include <cmath>

#include "BallMote/BControl.h"
#include "engine/gint.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/kick.h"
#include "match/match.h"
#include "match/match_internal.h"
#include "match/movesearch.h"
#include "match/movetable.h"
#include "match/playerparts.h"
#include "match/reception.h"
#include "match/skill.h"
#include "match/supershot.h"
#include "match/teamquery.h"
#include "matchstate/match_state.h"

ActionRequestsState ActionRequests;

namespace {

bool Human(int32_t s) { return PlayerFrame.SlotChannel[s] >= 0; }

float BodyHeading(int32_t s) { return PlayerBodies[s].Rec.Heading; }

// Heading from the body's second position to a point.
float HeadingFromBody(int32_t s, float x, float z) {
    const PlayerBody& b = PlayerBodies[s];
    return WrapAngle(TabHeading(z - b.CurPos[2], x - b.CurPos[0]));
}

void SpecialLook(int32_t s, int32_t on) {
    if (PlayerBodies[s].SceneObject) ScenePlayerSetAnim(s, on);
}

void MakeRequest(ActionRequest& r, int32_t kind) {
    r.kind = kind;
    r.countdownMs = REQUEST_LIFE_MS;
    r.active = 1;
}

void PassRequestFromCommand(ActionRequest& r, const ControlSlot& c, int32_t kind) {
    MakeRequest(r, kind);
    r.aimHeading = c.aimHeading;
    if (kind != KICK_MATE_PASS) r.power = c.power;
    r.extra1 = float(c.extra1);
    r.velocityRef = c.velocityRef;
    r.targetX = c.targetX;
    r.targetZ = c.targetZ;
    r.targetSlot = c.targetSlot;
}

void CommandFromPassRequest(ControlSlot& c, const ActionRequest& r) {
    c.cmdClass = CMD_BALL_ACTION;
    c.gait = uint8_t(r.kind);
    c.aimHeading = r.aimHeading;
    if (r.kind != KICK_MATE_PASS) c.power = r.power;
    c.extra1 = r.extra1 > 0.0f ? uint32_t(r.extra1) : 0u;
    c.velocityRef = r.velocityRef;
    c.targetX = r.targetX;
    c.targetZ = r.targetZ;
    c.targetSlot = r.targetSlot;
}

// What a started first-touch move leaves in the kick record.
void MoveFound(int32_t s, ActionRequest& r) {
    KickRecord& k = Kicks.KickRecords[s];
    r.active = 0;
    r.done = 0;
    k.lead = r.extra1;
    k.receiverVel = r.velocityRef;
}

// A lead of 0 leads the receiver by the move's own time to the contact.
void DefaultLead(int32_t s) {
    KickRecord& k = Kicks.KickRecords[s];
    const int32_t m = MoveSearches.MoveSearchRecords[s].move;
    if (k.lead == 0.0f && m >= 0 && m < NUM_CONTACT_MOVES) k.lead = -ContactMoves[m].contactTime * 0.001f;
}

}  // namespace

void CommandFilter(int32_t s) {
    CheckSlot(s);
    ControlSlot& c = HumanCtl.ControlSlots[s];
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    if (s == BallControl.BallOwner && !PlayerFrame.SlotFlags[s].acted) return;
    if (c.cmdClass != CMD_BALL_ACTION) return;
    const uint8_t kind = c.gait;
    if ((pm.state == PS_KICK || pm.state == PS_MOVE) && kind != KICK_SPIN) {
        c.cmdClass = CMD_NONE;
        c.gait = uint8_t(pm.state & 0xFF);
        return;
    }
    switch (kind) {
    case KICK_DRIVE: {
        ActionRequest& r = ActionRequests.ShotRequests[s];
        MakeRequest(r, KICK_DRIVE);
        r.aimHeading = c.aimHeading;
        r.power = c.power;
        break;
    }
    case KICK_SHOT: {
        ActionRequest& r = ActionRequests.ShotRequests[s];
        MakeRequest(r, KICK_SHOT);
        r.lift = c.lift;
        r.curve = c.curve;
        r.power = c.power;
        break;
    }
    case KICK_PASS:
    case KICK_CROSS:
    case KICK_MATE_PASS: PassRequestFromCommand(ActionRequests.PassRequests[s], c, kind); break;
    default: return;
    }
    c.cmdClass = CMD_NONE;
    c.gait = uint8_t(pm.state & 0xFF);
}

void AiCommandIssue(int32_t s) {
    CheckSlot(s);
    const int32_t team = SlotTeam(s);
    const bool computerTeam = HumanCtl.TeamWithoutHuman[team] != 0;
    ActionRequest& pass = ActionRequests.PassRequests[s];
    ActionRequest& shot = ActionRequests.ShotRequests[s];
    ControlSlot& c = HumanCtl.ControlSlots[s];
    // 1. A player who has gained the ball kicks what he asked for.
    if (!computerTeam && s == BallControl.BallOwner && !PlayerFrame.SlotFlags[s].acted) {
        if (pass.active) {
            pass.active = 0;
            if (pass.kind == KICK_PASS || pass.kind == KICK_CROSS || pass.kind == KICK_MATE_PASS)
                CommandFromPassRequest(c, pass);
        } else if (shot.active) {
            c.cmdClass = CMD_BALL_ACTION;
            c.gait = uint8_t(shot.kind);
            c.power = shot.power;
            if (shot.kind == KICK_DRIVE) {
                shot.active = 0;
                c.aimHeading = shot.aimHeading;
            } else {
                // The shot is asked for again every frame until it starts.
                c.lift = shot.lift;
                c.curve = shot.curve;
            }
        }
    }
    // 2. A pending pass: face the ball and count down; a computer team's ends now.
    if (pass.active) {
        RequestFaceBall(s);
        pass.countdownMs -= FrameMs;
        if (computerTeam || pass.countdownMs < 0.0f) pass.active = 0;
    }
    // 3. A pending shot likewise; while it lives it is filtered and nothing more runs.
    if (shot.active) {
        RequestFaceBall(s);
        shot.countdownMs -= FrameMs;
        if (computerTeam || shot.countdownMs < 0.0f) {
            shot.active = 0;
        } else {
            CommandFilter(s);
            return;
        }
    }
    // 4. Filter the command.
    CommandFilter(s);
}

void RequestFaceBall(int32_t s) {
    CheckSlot(s);
    if (PlayerFrame.PlayerMatches[s].state > PS_GAIT3) return;
    const PlayerBody& b = PlayerBodies[s];
    const float dx = Ball.pos[0] - b.CurPos[0], dz = Ball.pos[2] - b.CurPos[2];
    if (!(std::fabs(dx) < 80.0f && std::fabs(dz) < 80.0f)) return;
    const float h = WrapAngle(TabHeading(dz, dx));
    if (std::fabs(WrapAngle(h - BodyHeading(s))) < 2.0f) HumanCtl.ControlSlots[s].heading = h;
}

int32_t KickAiDecide(int32_t s) {
    CheckSlot(s);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    if (pm.state == PS_MOVE) return 1;
    if (!ActionRequests.ShotRequests[s].charging) {
        if (BallControl.BallOwner >= 0) return 0;
        if (RequestTryShot(s) || RequestTryPass(s)) {
            ActionRequests.PassRequests[s].active = ActionRequests.ShotRequests[s].active = 0;
            return 1;
        }
        return 0;
    }
    // The shot button is still held: nothing else is decided, but a ball
    // that runs into the player is taken.
    if (BallControl.BallOwner < 0 && PlayerFrame.MayChaseLoose[s] && (pm.state <= PS_STAND || pm.state == PS_BRAKE) &&
        !Reception.BallOutOfPitch && pm.mayChaseNow)
        BallTakeOver(s);
    return 1;
}

void RequestShotAim(int32_t s) {
    CheckSlot(s);
    float* aim = Kicks.KickRecords[s].aim;
    // A computer penalty taker shooting first time aims twice as well: his
    // scatter stays halved until the skill model draws the next one.
    if (!Human(s) && MatchFlow.MatchStateCur == MATCH_PENALTY) SlotParams(s).fieldFactor *= 0.5f;
    KickShotAim(s, aim);
}

int32_t RequestTryShot(int32_t s) {
    CheckSlot(s);
    ActionRequest& shot = ActionRequests.ShotRequests[s];
    if (!shot.active) return 0;
    MoveSearchRecord& m = MoveSearches.MoveSearchRecords[s];
    ControlSlot& c = HumanCtl.ControlSlots[s];
    float wanted;
    if (shot.kind == KICK_SHOT) {
        c.lift = shot.lift;
        c.curve = shot.curve;
        RequestShotAim(s);
        wanted = HeadingFromBody(s, Kicks.KickRecords[s].aim[0], Kicks.KickRecords[s].aim[2]);
    } else if (shot.kind == KICK_DRIVE) {
        if (shot.aimHeading > AIM_NO_DIRECTION) shot.aimHeading = BodyHeading(s);
        wanted = shot.aimHeading;
    } else {
        return 0;
    }
    m.wantedHeading = wanted;
    m.first = MOVE_FIRST_SHOT;
    m.end = MOVE_CROSS;
    m.allowed[MOVE_FIRST_SHOT] = 1;
    MoveAllowByTurn(s, MOVE_FIRST_SHOT + 1, WrapAngle(wanted - BodyHeading(s)));
    if (!MoveSearch(s)) return 0;
    ActionRequests.PassRequests[s].kind = KICK_DRIVE;
    shot.active = 0;
    shot.done = 0;
    SpecialLook(s, SuperShotTeamFlag(s) || SpecialMoveForCharacter(s, m.move) ? 1 : 0);
    return 1;
}

int32_t RequestTryPass(int32_t s) {
    CheckSlot(s);
    ActionRequest& pass = ActionRequests.PassRequests[s];
    if (!pass.active) return 0;
    MoveSearchRecord& m = MoveSearches.MoveSearchRecords[s];
    KickRecord& k = Kicks.KickRecords[s];
    const bool human = Human(s);
    if (pass.kind == KICK_CROSS) {
        m.first = MOVE_CROSS;
        m.end = MOVE_CROSS + 1;
        m.allowed[MOVE_CROSS] = 1;
        if (!human) {
            m.wantedHeading = HeadingFromBody(s, pass.targetX, pass.targetZ);
            k.toPoint = 1;
        } else {
            m.wantedHeading = pass.aimHeading > AIM_NO_DIRECTION ? BodyHeading(s) : pass.aimHeading;
            k.toPoint = 0;
        }
        if (!MoveSearch(s)) return 0;
        MoveFound(s, pass);
        DefaultLead(s);
        SpecialLook(s, 0);
        return 1;
    }
    int32_t receiver = -1;
    if (pass.kind == KICK_MATE_PASS) {
        if (!human) {
            receiver = k.receiver;
            m.wantedHeading = HeadingFromBody(s, pass.targetX, pass.targetZ);
            k.aim[0] = pass.targetX;
            k.aim[2] = pass.targetZ;
        } else {
            // A heading code asks for the mate in that direction; without
            // one the nearest mate is served.
            if (pass.aimHeading >= 1000.0f && pass.aimHeading <= AIM_NO_DIRECTION)
                receiver = TeamMateInDirection(s, pass.aimHeading - AIM_MATE);
            else receiver = TeamNearestMate(s);
            // Nobody to pass to: the request waits for the ball instead.
            if (receiver < 0 || receiver >= NUM_PLAYER_SLOTS) return 0;
            const PlayerBody& rb = PlayerBodies[receiver];
            m.wantedHeading = HeadingFromBody(s, rb.CurPos[0], rb.CurPos[2]);
            k.aim[0] = rb.CurPos[0];
            k.aim[2] = rb.CurPos[2];
        }
        k.aim[1] = k.aim[3] = 0.0f;
    } else if (pass.kind == KICK_PASS) {
        if (!human) {
            m.wantedHeading = HeadingFromBody(s, pass.targetX, pass.targetZ);
            k.toPoint = 1;
        } else {
            m.wantedHeading = pass.aimHeading;
            k.toPoint = 0;
        }
    } else {
        return 0;
    }
    // First touches: moves 0-3 by gait and turn, then the turned touches.
    m.first = 0;
    m.end = MOVE_FIRST_SHOT;
    const float r = WrapAngle(m.wantedHeading - BodyHeading(s));
    const uint32_t st = PlayerFrame.PlayerMatches[s].state;
    const bool moving = st >= PS_GAIT1 && st <= PS_GAIT3;
    const bool small = std::fabs(r) <= 2.3f;
    m.allowed[0] = m.allowed[1] = m.allowed[2] = m.allowed[3] = 0;
    m.allowed[moving ? (small ? 2 : 3) : (small ? 0 : 1)] = 1;
    MoveAllowByTurn(s, 4, r);
    if (!MoveSearch(s)) return 0;
    MoveFound(s, pass);
    if (pass.kind == KICK_MATE_PASS) {
        k.receiver = receiver;
        if (!k.receiverVel && (human || SlotIsKeeper(s)) && receiver >= 0 && receiver < NUM_PLAYER_SLOTS)
            k.receiverVel = PlayerFrame.PlayerMatches[receiver].velocityCopy;
    }
    DefaultLead(s);
    SpecialLook(s, 0);
    return 1;
}

void ActionRequestsReset() {
    // The fresh record is the zeros of the program's start; after a reset
    // every request is done and aimed at nobody.
    ActionRequests = ActionRequestsState{};
    for (int32_t s = 0; s < 8; ++s) {
        ActionRequests.PassRequests[s].done = ActionRequests.ShotRequests[s].done = 1;
        ActionRequests.PassRequests[s].targetSlot = ActionRequests.ShotRequests[s].targetSlot = -1;
    }
}
