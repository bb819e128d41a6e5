// Ball control: the one ball record, who holds the ball, and the words the
// players and the ball exchange each frame.
#pragma once
#include <cstdint>

#include "BallMote/ballmote.h"
#include "BallMote/ballpath.h"

// Ball states: 0-4 in play along its path (0 shot, 1 driven kick, 2 pass or
// cross, 3 in flight or deflected, 4 rolling), 5 dead, 6 held by BallOwner.
constexpr uint32_t BALL_STATE_FLIGHT = 3;
constexpr uint32_t BALL_STATE_ROLLING = 4;
constexpr uint32_t BALL_STATE_DEAD = 5;
constexpr uint32_t BALL_STATE_HELD = 6;
constexpr uint32_t BALL_STATE_NONE = 8;  // no requested state

// Where a released ball starts: above the centre spot, so that it falls and
// bounces.
constexpr float BALL_DROP_HEIGHT = 151.391f;
// A held ball stays inside the boards.
constexpr float BALL_HELD_LIMIT_X = 619.5f;
constexpr float BALL_HELD_LIMIT_Z = 432.0f;

struct BallRecord {
    uint32_t state;
    float vel[3];
    float spin[3];
    float prevPos[3];
    uint32_t rollFromMove;  // 1: the ball turns by its displacement, 0: by spin
    float rollFactor;
    float pos[4];
    int32_t orientation;
    uint32_t pendingState;  // BALL_STATE_NONE: no request
    BallLaunch launch;
    uint32_t rebuilt;      // the path was rebuilt this frame (a mid-segment hit, a restart)
    uint32_t belowFast;    // horizontal speed below 1020
    uint32_t lowApex;      // the highest point ahead is below 35
    uint32_t nearlyStill;  // horizontal speed below 4
    // A loose ball (dead or along a path) that has not moved since the last
    // frame: still, whatever its state word says (against the boards a ball
    // can flip between flight and dead and go nowhere).
    uint32_t lyingStill;
    float lastFramePos[3];  // where the last frame left the ball
    uint32_t launched;      // a kick request was served; cleared by its consumers
    uint32_t skipAdvance;   // the path was just built: skip one advance
    const float* hitPoint;
    int32_t effect;      // running ball-effect animation handle, -1 none
    int32_t effectNext;  // handle to start next, -1 none
    uint32_t effectStop;
    uint32_t pauseRequest;
};

extern BallRecord Ball;
// The kick under way: 0 none (the ball is held or dead), 1 a kicker's ball
// request waits to be served, 3 the kicked ball is in play. The touch rules
// read it; the shot mode they read beside it is the launch's source.
constexpr int32_t BALL_KICK_NONE = 0;
constexpr int32_t BALL_KICK_REQUESTED = 1;
constexpr int32_t BALL_KICK_SERVED = 3;

// How far from a limb of the keeper's body the ball may be for his catch to
// take it: his hands hold it, and it comes to them as he holds it.
constexpr float BALL_HANDS_REACH = 30.0f;

// Ball control's state beside the ball itself.
struct BallControlState {
    // The slot holding the ball; -1 (stored as 255) nobody.
    int8_t BallOwner = -1;
    // A keeper whose catch the player frame decided (-1 none): it is his
    // once his body, posed for this frame, reaches the ball (BallCatchConfirm).
    int8_t BallCatchPending = -1;
    // How far the confirmed catch brought the ball along its path in this
    // frame: the held ball's step toward the hands takes the rest of the
    // frame's step.
    float BallCatchMoved = 0.0f;
    // The player code touched the ball this frame with a contact move or
    // tackle.
    int32_t BallContactTouch = 0;
    // What the ball struck this frame: the slot (-1 none) and the body part
    // (0 none, 1-3).
    int32_t BallContactSlot = -1;
    int32_t BallContactPart = 0;
    // The strength (0-2) of what the ball struck this frame.
    int32_t BallContactStrength = 0;
    // Cleared by the player frame before the ball state is committed.
    int32_t BControlFrameWord = 0;
    // The point under the ball that its shadow and the follow camera use.
    float BallGroundPoint[3] = {};
    // Two offsets added to the ball's height each moving frame (zero unless
    // an effect sets them).
    float BallHeightOffset[2] = {};
    // A restart is to be served at the start of the next frame.
    int32_t BControlRestartPending = 0;
    // Raised by BControlRequest: the next restart re-initialises the ball.
    int32_t BControlRestartFlag = 0;
    // Kick sounds to play this frame.
    int32_t BallShotSound = 0;
    int32_t BallPassSound = 0;
    // The state whose entry ran last.
    uint32_t BallLastState = BALL_STATE_DEAD;
    // The command of the last launch served (LAUNCH_NONE before the first).
    uint32_t BallLastLaunch = LAUNCH_NONE;
    // Counts the new paths the ball was given (a kick, a touch, a body or
    // the stands turning it; not a kick's re-aim): a path waited for is gone
    // when the count has moved.
    uint32_t BallPathServed = 0;
    int32_t BControlKickPhase = BALL_KICK_NONE;
    // Where the last kick's own path left the pitch when it was served (the
    // path's exit kind and point, x, height, z), before anything in the same
    // frame turned it: a shot blocked in its frame has no way of the frame
    // before to judge the block by.
    int32_t KickExitKind = -2;
    float KickExitPoint[3] = {};
};
extern BallControlState BallControl;
// A kicker has made his ball request at the contact instant.
void BControlKickRequested();

void BControlInit();
void BControlMatchReset();
void BallPlaceCentre();
void BControlRequest();
void BControlRelease();
// Applies the ball state the players and the rules requested. atEnd: the
// commit after the ball's scene step, where a scenery hit or a touch by the
// player code serves the kick request again.
void BControlCommitState(int32_t atEnd = 0);
void BControlFrame();
void BControlUpdate();
void BControlHold();
void BControlRestart();
// What ball control asks of the players, the rules and the AI, which stand
// above it: the simulation's top registers them (SimulationRegister); each
// left null does nothing (and takes or finds nothing).
struct BallControlHooks {
    // The players: a receiver whom the ball meets where his reception meets
    // it takes it there, and a player coming onto a still ball takes it over
    // where he may (1 taken); the world point of a player's ball bone (null
    // none); the holder lets the ball go.
    int32_t (*TakeAtTouch)(int32_t slot, const float* at);
    int32_t (*TakeOver)(int32_t slot);
    // A player his own side's pass meets, untaken, cushions it (1): it drops
    // off him rather than springing back.
    int32_t (*Cushions)(int32_t slot);
    float* (*BonePosition)(int32_t slot, float* out);
    void (*Release)();
    // A restart served: the players' frame starts afresh; the rules' set-up
    // of a kick-off and the teams changing ends, or the keepers, ball and
    // taker put in place for another restart; the AI's reset, called once
    // the ends are set.
    void (*PlayersInit)();
    void (*KickOffSetup)();
    void (*SwapEnds)();
    void (*PlaceForRestart)();
    void (*AiReset)();
};
extern BallControlHooks BControlHooks;
// Recomputes belowFast, nearlyStill, lyingStill and lowApex from vel and pos.
void BControlFlagsUpdate();
// The kick-sound bands (bit b for band b: 160, 600, 1200) a ball of this
// velocity sounds.
uint32_t BallKickSoundBands(const float* vel);
// Back to no ball and no owner (tests).
void BControlReset();
