// Ball control: commits the ball states the players and the rules request,
// moves the ball along its path or with its holder, serves kicks, restarts
// and releases, and publishes the summary flags the players read.
#include "BallMote/BControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BallMote/BallMote_internal.h"
#include "BallMote/ballobject.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmpitch.h"
#include "BallMote/plinter.h"
#include "engine/conv.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/recorder.h"
#include "engine/timer.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "matchstate/players.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"

BallRecord Ball;
BallControlState BallControl;

namespace {

// A held ball goes to where its holder's clip holds it at most this far a
// frame: a ball just taken, or one whose holder's clip changed, travels to his
// hands or feet over a few frames instead of jumping there.
constexpr float kHeldStepMax = 28.0f;

constexpr float kFastSq = 1020.0f * 1020.0f;
constexpr float kStillSq = 4.0f * 4.0f;
// A ball that moved less than this along every axis in a frame lies still.
constexpr float kLyingStillStep = 0.01f;
constexpr float kLowApex = 35.0f;
// The path bits that end a running ball effect: frame, board, ground-line and
// net hits.
constexpr uint32_t kEffectStopBits = 0x13002;

void Copy3(float* d, const float* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// A held ball is solid to the other bodies: where its holder's clip puts it
// into another player's limb, it is kept against that limb, on its outside,
// the way the ball would be squeezed between the two players. The body only
// stops it; taking it away is for a tackle or a challenge.

// A ball this far from where a player stands touches none of his limbs, lying
// or diving as well as on his feet (a lying man's foot lies well beyond the
// reach of a standing one's).
constexpr float kHeldClearReach = 200.0f;
constexpr int32_t kHeldClearPasses = 3;
// Where limbs close round the ball, it is walked out along one line, this far
// a step, at most kHeldClearSteps steps.
constexpr float kHeldClearStep = 1.0f;
constexpr int32_t kHeldClearSteps = 40;

// The slot other than the holder whose limb the ball at p reaches into, -1
// none; near and dist as ScenePlayerBallNearest gives them.
int32_t HeldBallInBody(int32_t owner, const float* p, float* near, float* dist) {
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        if (s == owner) continue;
        const float ox = p[0] - PlayerBodies[s].Rec.X, oz = p[2] - PlayerBodies[s].Rec.Z;
        if (ox * ox + oz * oz > kHeldClearReach * kHeldClearReach) continue;
        if (ScenePlayerBallNearest(s, p, near, dist) && *dist < BALL_RADIUS) return s;
    }
    return -1;
}

// The horizontal way from the body's middle to the ball at p; from it to the
// holder when the ball stands over its middle. false when neither shows one.
bool AwayFrom(int32_t slot, int32_t owner, const float* p, float* dir) {
    const PlayerBody& b = PlayerBodies[slot];
    const PlayerBody& o = PlayerBodies[owner];
    const float ways[2][2] = {{p[0] - b.Rec.X, p[2] - b.Rec.Z}, {o.Rec.X - b.Rec.X, o.Rec.Z - b.Rec.Z}};
    for (const auto& w : ways) {
        const float h = std::sqrt(w[0] * w[0] + w[1] * w[1]);
        if (h > 1e-3f && std::isfinite(h)) {
            dir[0] = w[0] / h;
            dir[1] = w[1] / h;
            return true;
        }
    }
    return false;
}

// Moves the point where the holder's clip holds the ball out of the other
// bodies, along the ground.
void HeldBallClear(int32_t owner, float* p) {
    float near[3], dist = 0.0f;
    const int32_t first = HeldBallInBody(owner, p, near, &dist);
    if (first < 0) return;
    const float at[3] = {p[0], p[1], p[2]};
    // Out of the limb touched the shortest way, sideways, a pass at a time:
    // one limb's way out can lead into the next.
    int32_t s = first;
    for (int32_t pass = 0; pass < kHeldClearPasses && s >= 0; ++pass) {
        const float dx = p[0] - near[0], dz = p[2] - near[2], dy = p[1] - near[1];
        const float h = std::sqrt(dx * dx + dz * dz);
        if (!(dist > 1e-3f && h > 1e-3f)) break;
        // A hair past touching, so that the limb is found clear again.
        const float shift = std::sqrt(std::max(0.0f, BALL_RADIUS * BALL_RADIUS - dy * dy)) - h + 0.01f;
        p[0] += dx / h * shift;
        p[2] += dz / h * shift;
        s = HeldBallInBody(owner, p, near, &dist);
    }
    if (s < 0) return;
    // Limbs about the ball on several sides, or its centre inside one: out
    // along the way from the first body's middle, at the nearest clear point.
    p[0] = at[0];
    p[2] = at[2];
    float dir[2];
    if (!AwayFrom(first, owner, p, dir)) return;
    for (int32_t k = 1; k <= kHeldClearSteps; ++k) {
        const float q[3] = {at[0] + dir[0] * kHeldClearStep * float(k), at[1],
                            at[2] + dir[1] * kHeldClearStep * float(k)};
        if (HeldBallInBody(owner, q, near, &dist) < 0) {
            p[0] = q[0];
            p[2] = q[2];
            return;
        }
    }
}

// A ball that cannot go round a body within a step stops short of it: the
// furthest clear point on its way from `from` to p, p itself when none is.
void HeldBallStopShort(int32_t owner, const float* from, float* p) {
    constexpr int32_t kParts = 8;
    float near[3], dist = 0.0f;
    if (HeldBallInBody(owner, p, near, &dist) < 0) return;
    for (int32_t i = kParts - 1; i >= 0; --i) {
        const float t = float(i) / float(kParts);
        const float q[3] = {from[0] + (p[0] - from[0]) * t, from[1] + (p[1] - from[1]) * t,
                            from[2] + (p[2] - from[2]) * t};
        if (HeldBallInBody(owner, q, near, &dist) < 0) {
            for (int k = 0; k < 3; ++k) p[k] = q[k];
            return;
        }
    }
}

void PlaySound(uint32_t scene, uint32_t id, uint32_t volume) {
    SndPlay(SndScnGetSound(scene, id), 0, nullptr, volume, 0);
}

void DropPoint(float* p) {
    p[0] = 0.0f;
    p[1] = BALL_DROP_HEIGHT;
    p[2] = 0.0f;
    p[3] = 1.0f;
}

// Serving the kick request when a state 0-4 begins.
void ServeKick() {
    Ball.rollFactor = 1.0f;
    BallLaunch& l = Ball.launch;
    // A ball that had no path (dead or held) enters play only with a launch;
    // any way in without one goes on as a free ball from where it is, so
    // the path can always be evaluated.
    const bool noPath = BallMotePath.count == 0;
    if (l.command == LAUNCH_NONE && noPath) {
        l.command = LAUNCH_FREE;
        Copy3(l.freeBall.pos, Ball.pos);
        l.freeBall.pos[3] = 1.0f;
        Copy3(l.freeBall.vel, Ball.vel);
        l.targetVel = nullptr;
    } else if (Ball.state >= BALL_STATE_FLIGHT && !BallObject.BallSceneryHit && !BallControl.BallContactTouch &&
               !noPath) {
        return;
    }
    if (l.command == LAUNCH_NONE) return;
    const uint32_t command = l.command;
    // A kick's own launch (a rebound off a body or the scenery is a free
    // ball): where its way leaves is kept.
    const bool kick = command != LAUNCH_REAIM && command != LAUNCH_FREE;
    if (command != LAUNCH_REAIM) {
        Ball.launched = 1;
        if (BallControl.BControlKickPhase == BALL_KICK_REQUESTED) BallControl.BControlKickPhase = BALL_KICK_SERVED;
        if (l.source == 1) BallControl.BallShotSound = 1;
        if (l.source == LAUNCH_SOURCE_SUPER) BallControl.BallPassSound = 1;
        if (l.source != LAUNCH_SOURCE_SUPER) Ball.effectStop = 1;
    }
    BallControl.BallLastLaunch = command;
    if (command != LAUNCH_REAIM) ++BallControl.BallPathServed;
    BallLaunchPath(&l);
    if (kick) {
        BallControl.KickExitKind = BallMotePath.exitKind;
        Copy3(BallControl.KickExitPoint, BallMotePath.exitPoint);
    }
    if (command != LAUNCH_REAIM) {
        float pos[3];
        BallMoteGetState(0.0f, 0, pos, Ball.vel, nullptr, Ball.spin);
    }
    l.command = LAUNCH_NONE;
}

void EnterState(uint32_t state) {
    if (state <= BALL_STATE_ROLLING) {
        ServeKick();
    } else if (state == BALL_STATE_DEAD) {
        Ball.vel[0] = Ball.vel[1] = Ball.vel[2] = 0.0f;
        Ball.spin[0] = Ball.spin[1] = Ball.spin[2] = 0.0f;
        Copy3(Ball.prevPos, Ball.pos);
        Ball.skipAdvance = 0;
        Ball.effectStop = 1;
        BallControl.BControlKickPhase = BALL_KICK_NONE;
    } else if (state == BALL_STATE_HELD) {
        Ball.effectStop = 1;
        Ball.skipAdvance = 0;
        BallControl.BControlKickPhase = BALL_KICK_NONE;
    }
}

void GroundPoint() {
    if (Ball.state == BALL_STATE_HELD && BallControl.BallOwner >= 0 && BallControl.BallOwner < NUM_PLAYER_SLOTS) {
        const uint32_t s = PlayerFrame.PlayerMatches[BallControl.BallOwner].state;
        // The shadow of a carried ball lies under the ball bone; nothing marks
        // a carry, so the foot point of a carrying stand is never asked for.
        if (s < PS_KICK && s != PS_STAND) {
            BallControl.BallGroundPoint[0] = Ball.pos[0];
            BallControl.BallGroundPoint[1] = 0.0f;
            BallControl.BallGroundPoint[2] = Ball.pos[2];
            return;
        }
    }
    Copy3(BallControl.BallGroundPoint, Ball.pos);
}

void EffectStep() {
    if (Ball.effect < 0 && Ball.effectNext < 0) Ball.effectStop = 0;
    if (Ball.effectNext >= 0) {
        if (Ball.effect >= 0) AnimStop(Ball.effect);
        Ball.effect = Ball.effectNext;
        Ball.effectNext = -1;
        AnimStart(Ball.effect);
    }
    if (Ball.effect >= 0) {
        AnimHandleSetPosition(Ball.effect, Ball.pos);
        if (Ball.effectStop) {
            AnimStop(Ball.effect);
            Ball.effect = -1;
            Ball.effectStop = 0;
        }
    }
}

void KickSounds() {
    if (BallControl.BallShotSound) {
        static constexpr uint32_t kSound[3] = {6, 5, 4};
        static constexpr uint32_t kVolume[3] = {100, 100, 90};
        const uint32_t bands = BallKickSoundBands(Ball.vel);
        for (int32_t b = 2; b >= 0; --b)
            if (bands & (1u << b)) PlaySound(3, kSound[b], kVolume[b]);
        BallControl.BallShotSound = 0;
    }
    if (BallControl.BallPassSound) {
        PlaySound(3, 4, 100);
        PlaySound(3, 9, 100);
        BallControl.BallPassSound = 0;
    }
}

void RecordBall() {
    if (BallFrameIndex < 0 || BallFrameIndex >= NRFrames || !RFrames[BallFrameIndex]) return;
    PoseRecord r{};
    Copy3(r.Pos, Ball.pos);
    MatrixToEuler(&RFrames[BallFrameIndex]->Local[0][0], r.Angles);
    r.Frame = uint32_t(BallFrameIndex);
    RecWriteObjectOfType(&r, 4);
}

}  // namespace

void BControlFlagsUpdate() {
    const float h = Ball.vel[0] * Ball.vel[0] + Ball.vel[2] * Ball.vel[2];
    Ball.belowFast = h < kFastSq;
    Ball.nearlyStill = h < kStillSq;
    bool same = true;
    for (int k = 0; k < 3; ++k) same = same && std::fabs(Ball.pos[k] - Ball.lastFramePos[k]) < kLyingStillStep;
    Ball.lyingStill = same && Ball.state <= BALL_STATE_DEAD && BallControl.BallOwner < 0;
    Copy3(Ball.lastFramePos, Ball.pos);
    // Only a rising ball has a highest point above where it is.
    const float vy = Ball.vel[1];
    const float apex = Ball.pos[1] + (vy > 0.0f ? vy * vy / (2.0f * BALL_GRAVITY) : 0.0f);
    Ball.lowApex = apex < kLowApex;
}

uint32_t BallKickSoundBands(const float* vel) {
    // The faster the kick, the more layers: the bands compare the speed.
    static constexpr float kLimit[3] = {160.0f, 600.0f, 1200.0f};
    const float speed = std::sqrt(vel[0] * vel[0] + vel[1] * vel[1] + vel[2] * vel[2]);
    uint32_t bands = 0;
    for (int32_t b = 0; b < 3; ++b)
        if (kLimit[b] <= speed) bands |= 1u << b;
    return bands;
}

void BControlReset() {
    std::memset(&Ball, 0, sizeof Ball);
    Ball.state = BALL_STATE_DEAD;
    Ball.pendingState = BALL_STATE_NONE;
    Ball.rollFactor = 1.0f;
    Ball.effect = Ball.effectNext = -1;
    BallControl = BallControlState{};
}

void BControlInit() {
    BControlReset();
    InterceptClearCandidates();
    BControlMatchReset();
}

void BControlMatchReset() {
    Ball.state = BALL_STATE_DEAD;
    BallControl.BallLastState = BALL_STATE_DEAD;
    BallControl.BallLastLaunch = LAUNCH_NONE;
    BallControl.BallPathServed = 0;
    BallControl.BControlKickPhase = BALL_KICK_NONE;
    Ball.pendingState = BALL_STATE_NONE;
    BallControl.BControlRestartPending = 0;
    BallControl.BallShotSound = BallControl.BallPassSound = 0;
    Ball.rebuilt = 0;
    Ball.effect = Ball.effectNext = -1;
    Ball.effectStop = 0;
    Ball.skipAdvance = 0;
    Ball.launched = 0;
    Ball.pauseRequest = 0;
    BallControl.BControlRestartFlag = 0;
    Ball.orientation = 0;
    Ball.rollFactor = 1.0f;
    Ball.launch.command = LAUNCH_NONE;
    PlayPhaseWord = 4;
    BallPlaceCentre();
}

void BallPlaceCentre() {
    if (MatchStarted.gameMode == GAME_MODE_PENALTY) {
        Ball.pos[0] = MatchFlow.TeamEnd[0] ? -60.0f : 60.0f;
        Ball.pos[1] = 5.5f;
        Ball.pos[2] = 0.0f;
        Ball.pos[3] = 1.0f;
    } else {
        DropPoint(Ball.pos);
    }
    Copy3(BallControl.BallGroundPoint, Ball.pos);
}

void BControlRequest() { BallControl.BControlRestartFlag = 1; }

void BControlKickRequested() { BallControl.BControlKickPhase = BALL_KICK_REQUESTED; }

void BControlRelease() {
    BallLaunch& l = Ball.launch;
    l.command = LAUNCH_FREE;
    DropPoint(l.freeBall.pos);
    l.freeBall.vel[0] = l.freeBall.vel[1] = l.freeBall.vel[2] = 0.0f;
    l.targetVel = nullptr;
    l.source = 0;
    Ball.pendingState = 0;
    PlayPhaseWord = 4;
}

void BControlCommitState(int32_t atEnd) {
    if (Ball.pendingState != BALL_STATE_NONE) {
        const uint32_t next = Ball.pendingState;
        if (next > BALL_STATE_HELD) {
            // Not a state: the request is dropped rather than followed.
            Ball.pendingState = BALL_STATE_NONE;
        } else {
            if (Ball.state == BALL_STATE_HELD && next != BALL_STATE_HELD) BallControl.BallOwner = -1;
            if (next >= BALL_STATE_DEAD) BallMoteClear();
            Ball.state = next;
            Ball.pendingState = BALL_STATE_NONE;
        }
    }
    const bool touched = atEnd && (BallObject.BallSceneryHit || BallControl.BallContactTouch);
    if (Ball.state != BallControl.BallLastState || touched) {
        BallControl.BallLastState = Ball.state;
        EnterState(Ball.state);
    }
}

void BControlUpdate() {
    Copy3(Ball.prevPos, Ball.pos);
    if (Ball.skipAdvance) {
        Ball.skipAdvance = 0;
        return;
    }
    uint32_t bits = 0;
    if (!BallMoteGetState(FrameSeconds, 1, Ball.pos, Ball.vel, &bits, Ball.spin)) {
        Ball.pendingState = BALL_STATE_DEAD;
        FatalError("FALSE", "BControl", __LINE__, "Unpredictable Error!!", "In Ball Control");
    }
    if (bits & BALL_ROLLING) {
        Ball.pendingState = BALL_STATE_ROLLING;
    } else if (bits & BALL_KICKED) {
        if (Ball.launch.command == LAUNCH_REAIM) {
            BallLaunchPath(&Ball.launch);
            Ball.launch.command = LAUNCH_NONE;
        }
    } else if (bits & BALL_AT_REST) {
        Ball.pendingState = BALL_STATE_DEAD;
    } else if (bits & BALL_FLYING) {
        Ball.pendingState = BALL_STATE_FLIGHT;
    }
    if (bits & BFRAME_MID_HIT) Ball.rebuilt = 1;
    if (bits & kEffectStopBits) Ball.effectStop = 1;
}

void BControlHold() {
    const int32_t owner = BallControl.BallOwner;
    if (owner < 0 || owner >= NUM_PLAYER_SLOTS) {
        // A held ball without a holder: it stays where it is.
        Ball.vel[0] = Ball.vel[1] = Ball.vel[2] = 0.0f;
        return;
    }
    if (PlayerFrame.ControlMode[owner] == CONTROL_SET_PIECE) {
        Ball.spin[0] = Ball.spin[1] = Ball.spin[2] = 0.0f;
        Ball.rollFromMove = 0;
    } else {
        Ball.rollFromMove = 1;
    }
    Ball.rollFactor = 1.0f;
    Copy3(Ball.prevPos, Ball.pos);
    float bone[4];
    if (BControlHooks.BonePosition && BControlHooks.BonePosition(owner, bone)) {
        // A set piece's taker is handed the ball where it lies; any other
        // holder's ball goes where his clip holds it, outside the other
        // bodies, at most kHeldStepMax a frame. A bone under the ground
        // holds it on the ground, and it is kept out of the bodies there: a
        // ball cleared below the ground and lifted after it rose into a foot.
        if (!(bone[1] >= BALL_RADIUS)) bone[1] = BALL_RADIUS;
        if (PlayerFrame.ControlMode[owner] != CONTROL_SET_PIECE) HeldBallClear(owner, bone);
        const float d[3] = {bone[0] - Ball.pos[0], bone[1] - Ball.pos[1], bone[2] - Ball.pos[2]};
        const float gap = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A ball caught in flight came part of the frame's step along its
        // path: the step toward the hands is the rest.
        const float most = std::fmax(0.0f, kHeldStepMax - BallControl.BallCatchMoved);
        if (PlayerFrame.ControlMode[owner] != CONTROL_SET_PIECE && gap > most) {
            for (int k = 0; k < 3; ++k) Ball.pos[k] += d[k] * (most / gap);
            // On its way there it goes round a body in between as far as
            // the step allows.
            HeldBallClear(owner, Ball.pos);
            const float e[3] = {Ball.pos[0] - Ball.prevPos[0], Ball.pos[1] - Ball.prevPos[1],
                                Ball.pos[2] - Ball.prevPos[2]};
            const float step = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            if (step > most) {
                for (int k = 0; k < 3; ++k) Ball.pos[k] = Ball.prevPos[k] + e[k] * (most / step);
                HeldBallStopShort(owner, Ball.prevPos, Ball.pos);
            }
        } else {
            Copy3(Ball.pos, bone);
        }
    } else {
        Copy3(Ball.pos, Ball.prevPos);
        if (BControlHooks.Release) BControlHooks.Release();
    }
    BallControl.BallCatchMoved = 0.0f;
    const float held[3] = {Ball.pos[0], Ball.pos[1], Ball.pos[2]};
    ClampSymmetric(&Ball.pos[0], BALL_HELD_LIMIT_X);
    ClampSymmetric(&Ball.pos[2], BALL_HELD_LIMIT_Z);
    // A clip holds the ball where its bone is, which for a player bent to
    // the ground or lying on it can be under the pitch: the ball rests on
    // the ground at the lowest.
    if (!(Ball.pos[1] >= BALL_RADIUS)) Ball.pos[1] = BALL_RADIUS;
    // A clamp that moved it can put it back into a limb: out of it again,
    // along the ground.
    const bool clamped = held[0] != Ball.pos[0] || held[1] != Ball.pos[1] || held[2] != Ball.pos[2];
    if (clamped && PlayerFrame.ControlMode[owner] != CONTROL_SET_PIECE) HeldBallClear(owner, Ball.pos);
    // A keeper diving onto the held ball, whose limbs close round it where
    // it could not be kept out of him, knocks it loose: it was held inside
    // his arm frame after frame. Only a keeper in his dive is looked at.
    if (PlayerFrame.ControlMode[owner] != CONTROL_SET_PIECE && BControlHooks.Release) {
        for (int32_t k = 0; k < NUM_PLAYER_SLOTS; ++k) {
            if (k == owner || PlayerFrame.PlayerMatches[k].state != PS_KEEPER_MOVE) continue;
            float near[3], dist = 0.0f;
            if (ScenePlayerBallNearest(k, Ball.pos, near, &dist) && dist < BALL_RADIUS - 0.5f) {
                BControlHooks.Release();
                break;
            }
        }
    }
    const float dt = FrameSeconds > 0.0f ? FrameSeconds : 1.0f;
    for (int k = 0; k < 3; ++k) Ball.vel[k] = (Ball.pos[k] - Ball.prevPos[k]) / dt;
}

BallControlHooks BControlHooks = {};

void BControlRestart() {
    if (BallControl.BControlRestartFlag) {
        if (BControlHooks.KickOffSetup) BControlHooks.KickOffSetup();
        // Periods 1-3 begin with the teams changing ends.
        if (MatchFlow.MatchPeriod != -1 && MatchFlow.MatchPeriod != 0 && MatchFlow.MatchPeriod != 4 &&
            BControlHooks.SwapEnds)
            BControlHooks.SwapEnds();
        // The controllers take their own goal from the ends just set.
        if (BControlHooks.AiReset) BControlHooks.AiReset();
        DropPoint(Ball.pos);
        Ball.pendingState = BALL_STATE_DEAD;
        BallControl.BControlRestartFlag = 0;
    } else if (MatchFlow.MatchStateCur != MATCH_KICK_OFF && MatchFlow.MatchStateCur != MATCH_BEFORE_KICK_OFF) {
        if (BControlHooks.PlaceForRestart) BControlHooks.PlaceForRestart();
    } else {
        Ball.pendingState = BALL_STATE_DEAD;
    }
    PlayPhaseWord = 4;
}

// What the ball struck is told to the players for one frame only: a ball
// taken or dead the frame after a deflection must not make the struck player
// react again when play goes on.
static void ClearStrikeWords() {
    BallObject.BallSceneryHit = 0;
    BallControl.BallContactSlot = -1;
    BallControl.BallContactPart = 0;
    BallControl.BallContactStrength = 0;
}

void BControlFrame() {
    if (BallControl.BControlRestartPending) {
        BallControl.BallCatchPending = -1;
        BallMoteInit();
        if (BControlHooks.PlayersInit) BControlHooks.PlayersInit();
        BControlRestart();
        Ball.rebuilt = 1;
        BControlCommitState(1);
        BallControl.BControlRestartPending = 0;
        PlaySuspended = 0;
    }
    if (Ball.pauseRequest) {
        PlaySuspended = 1;
        BallControl.BControlRestartPending = 1;
        Ball.effectStop = 1;
        Ball.pauseRequest = 0;
        if (BallControl.BControlRestartFlag) DropPoint(Ball.pos);
    }
    if (PlaySuspended) {
        BallControl.BallCatchPending = -1;
        BallControl.BallCatchMoved = 0.0f;
        ClearStrikeWords();
        GroundPoint();
        Copy3(CameraHost.Target, BallControl.BallGroundPoint);
        EffectStep();
        RecordBall();
        BallBodyPosesKeep();
        return;
    }
    BallCatchConfirm();
    BControlCommitState(0);
    // A loose ball lying dead in open play is still met by a limb moving onto
    // it (at a restart it is the taker's, put down for him).
    const bool deadInPlay = Ball.state == BALL_STATE_DEAD && BallControl.BallOwner < 0 &&
                            MatchFlow.MatchStateCur == MATCH_NORMAL && MatchFlow.PlayRunning;
    if (Ball.state <= BALL_STATE_ROLLING || deadInPlay) BallObjectUpdate();
    else ClearStrikeWords();
    BControlCommitState(1);
    Ball.rebuilt = 0;

    switch (Ball.state) {
    case BALL_STATE_DEAD:
        Ball.vel[0] = Ball.vel[1] = Ball.vel[2] = 0.0f;
        Ball.spin[0] = Ball.spin[1] = Ball.spin[2] = 0.0f;
        Copy3(Ball.prevPos, Ball.pos);
        break;
    case BALL_STATE_HELD: BControlHold(); break;
    default: BControlUpdate(); break;
    }
    // The stands or a body sent the ball off mid-segment: its path is new.
    if (BallObject.BallSceneryHit || BallControl.BallContactSlot >= 0) Ball.rebuilt = 1;
    if (Ball.state == BALL_STATE_ROLLING) {
        Ball.rollFromMove = 1;
        Ball.rollFactor = 1.0f;
    }
    if (Ball.state != BALL_STATE_DEAD) BControlRotate();

    GroundPoint();
    Copy3(CameraHost.Target, BallControl.BallGroundPoint);
    if (Ball.state == BALL_STATE_DEAD) Ball.effectStop = 1;
    else if (!BallObject.BallSceneryHit && !BallControl.BallContactTouch)
        Ball.pos[1] += BallControl.BallHeightOffset[0] + BallControl.BallHeightOffset[1];
    BControlFlagsUpdate();
    KickSounds();
    EffectStep();
    PlInterFrame();
    RecordBall();
    BallControl.BallContactTouch = 0;
    BallBodyPosesKeep();
}
