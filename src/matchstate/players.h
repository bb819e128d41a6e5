// The records of the eight players on the pitch that the scene engine, the
// player simulation, ball control and the rules share: the body (position,
// animation, heading), the match record (action state and what the scene
// update reports back) and the player frame's state. The players' code that
// runs them is the match folder's (match/match.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/gint.h"

constexpr int32_t NUM_PLAYER_SLOTS = 8;

// SceneRecord, the player's state as the scene applies and the recorder
// stores it, is the scene's (engine/gint.h).

// Position check left by the player logic: called once with this frame's
// world root motion, and it pushes the player back inside the walls itself.
using PosCheckFn = int32_t (*)(int32_t slot, float x, float z);

// Bits of PlayerBody::BodyFlags.
constexpr uint32_t BODY_FIRST_FRAME = 1;     // the animation has just started: its time does not advance
constexpr uint32_t BODY_FORCED_HEADING = 2;  // ForcedHeading is pending

// Entries of a key map (PendingKeys): the new row starts at key 2 x entry
// (k / 2) of the running row's key k.
constexpr int32_t KEY_MAP_ENTRIES = 20;

// An animation request word: row + 1 switches with the animation's own turn,
// row + 10001 keeps the heading; 0 none.
constexpr int32_t ANIM_KEEP_HEADING = 10000;

struct PlayerBody {
    uint32_t BodyFlags;
    SceneRecord* SceneObject;  // the record last applied (its recorded copy)
    float ForcedHeading;
    float LookAngle;
    int32_t LookAtBall;
    SceneRecord Rec;
    float CurPos[4];     // second position
    float CentrePos[4];  // its reference point
    int32_t Lifted;      // blocked: out of reach of tackles and body checks
    int32_t CentreLow;   // grounded
    float MotionAccX;
    float MotionAccZ;
    int32_t PendingAnim;       // requested animation: 0 none, row + 1, + ANIM_KEEP_HEADING
    int32_t PendingImmediate;  // the request starts at FrameMs instead of a mapped key
    const int32_t* PendingKeys;
    PosCheckFn PosCheck;
    // The wall and edge bytes the position check leaves (-1, 0, +1 per
    // axis) and eight more of its bytes; cleared together when a live
    // update passes without a check.
    int8_t WallX, WallZ, EdgeX, EdgeZ;
    uint8_t CheckMore[8];
    // Used by the player animation step.
    float PrevPos[3];
    float Velocity[3];
    int8_t Footballer;  // index into Footballers.Profiles
    // Set by the animation step when the running row's time passes its
    // length; cleared when a requested row is applied.
    int32_t AnimEnded;
    // Raised by the player logic when it requests a row; cleared when the
    // request is applied.
    int32_t Started;
    // Second-slot request: row + 1, applied when the running row ends a
    // cycle; the byte SecondDone points at is then set.
    int32_t SecondAnim;
    uint8_t* SecondDone;
    // Set to 1 when the next requested row is applied.
    uint8_t* QueuedGesture;
    int32_t StandAnim;   // standing row, -2 turning on the spot
    int32_t ReturnAnim;  // row to return to after a turn-around or braking
    uint8_t AltGaitRequest;
    uint8_t AltGaitActive;
    uint8_t Steered;  // keepers: the guarding stance
    uint32_t InputWord;
    int32_t MotionHold;
    int32_t ApplyMotion;  // kept for the player logic; players move by root motion only
    float PlacedPos[3];
    int32_t GestureVariant;
};
static_assert(offsetof(PlayerBody, WallZ) == offsetof(PlayerBody, WallX) + 1 &&
              offsetof(PlayerBody, CheckMore) == offsetof(PlayerBody, WallX) + 4 &&
              offsetof(PlayerBody, PrevPos) >= offsetof(PlayerBody, WallX) + 12);

// Action states.
enum PlayerState : uint32_t {
    PS_GAIT0 = 0,
    PS_GAIT1 = 1,
    PS_GAIT2 = 2,
    PS_GAIT3 = 3,
    PS_STAND = 4,
    PS_START = 5,
    PS_BRAKE = 6,
    PS_OWNER_TURN = 7,
    PS_REJOIN = 8,
    PS_KICK = 9,
    PS_MOVE = 10,
    PS_STATE11 = 11,
    PS_TACKLE = 12,
    PS_CHALLENGE = 13,
    PS_FALLEN = 14,
    PS_BALL_HIT = 15,
    PS_RECOVER = 16,
    PS_CELEBRATE = 17,
    PS_STANCE = 18,
    PS_RELEASE = 19,
    PS_KEEPER_MOVE = 20,
    PS_GESTURE = 21,
};

struct PlayerMatch {
    uint32_t state;  // PlayerState
    uint32_t moving;
    uint32_t animMoving;
    uint32_t savedGait;
    int8_t side;  // keeper's facing run: -2 backwards, -1/+1 sideways, 0 forward
    int8_t turn;  // reset value -2
    uint32_t locoWord;
    float timerA;  // since the slot last ran in gait 2 or 3
    float timerB;  // since a sprint was last commanded while running fast
    float timerC;  // stop command held
    float timerD;  // since the slot was last in gait 3
    uint32_t turnSide;
    float gaitStep;  // ms waited in gait 1 before stepping up
    float timerE;
    uint8_t nearBall;
    uint32_t steerWord;
    float timerF, timerG;
    uint32_t mayChaseNow;
    uint32_t frameWord;
    uint32_t mayDecideInState11;
    // 1 at each slot update; 0 in the frame in which he takes or plays the
    // ball (the body test leaves him out then).
    uint32_t frameStart;
    uint32_t frameContact;
    uint32_t pushed;
    // The move block: the position checks of receptions and contact moves
    // read the goal-circle allowance, the two reference points they keep on
    // the pitch and the inner-wall flag.
    float circleAllowance;
    float moveRefA[3];
    float moveRefB[3];
    uint32_t moveInnerWalls;
    uint32_t wallContact;  // touched a wall in the last check: the next check's margin widens by 10
    float savedHeading;    // the keeper's facing run: the commanded heading
    uint8_t gesture;
    float gestureIdle;
    int32_t gestureAnim;
    uint32_t goalAngleArmed;
    uint32_t goalAngleReady;
    uint32_t frameKick;
    uint32_t ballNearOwnGoal;
    uint32_t inHands;
    uint32_t motionWord;
    float holdMs;
    uint32_t releaseTurned;
    uint32_t velocityWord;
    float velocityCopy[3];
    float headingCopy;
    // Kept by the scene update.
    float AnimHeading;  // heading offset of the current animation
    float TopPoint[4];
    float BottomPoint[4];
    int32_t ForcedTurnFlag;
    int32_t CollideMark;  // asks the animation step to raise the body's blocked flag
    uint32_t ballAway;    // the kicked ball has left the player
};

struct SlotFrameFlags {
    uint32_t acted;
    uint32_t actedBefore;
    uint32_t frameFlag;
    uint32_t busy;
    uint32_t busyAnim;
};
static_assert(sizeof(SlotFrameFlags) == 20);

extern PlayerBody PlayerBodies[NUM_PLAYER_SLOTS];

// Control modes: 0 without the ball, 1 ball owner, 2 set-piece taker (held on
// RestartSpot).
constexpr int32_t CONTROL_OFF_BALL = 0;
constexpr int32_t CONTROL_OWNER = 1;
constexpr int32_t CONTROL_SET_PIECE = 2;

// The player frame's state: each slot's match state, flags, control mode,
// marker and channel, the distances, and the words of the frame and of one
// slot's update.
struct PlayerFrameState {
    PlayerMatch PlayerMatches[NUM_PLAYER_SLOTS] = {};
    SlotFrameFlags SlotFlags[NUM_PLAYER_SLOTS] = {};
    int32_t ControlMode[NUM_PLAYER_SLOTS] = {};
    int32_t PrevControlMode[NUM_PLAYER_SLOTS] = {};
    // Scale of the horizontal rotation of each slot's marker frame.
    float MarkerScale[NUM_PLAYER_SLOTS] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Input channel per slot, -1 none.
    int32_t SlotChannel[NUM_PLAYER_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Squared ground distances: (i, i) slot i to the ball, (i, j) slot i to
    // slot j.
    float PlayerDistSq[NUM_PLAYER_SLOTS][NUM_PLAYER_SLOTS] = {};
    // Seconds of match play since MatchPlayInit.
    float MatchPlayClock = 0.0f;
    // The previous frame's length, ms.
    float MatchLastFrameMs = 0.0f;
    // Set by a part that wants the ball taken from its owner at the next
    // frame.
    int32_t PendingRelease = 0;
    // Per team: the keeper has placed himself this frame.
    int32_t KeeperPlaced[2] = {};
    // Per slot, this frame: may touch or chase the loose ball.
    int32_t MayTouchLoose[NUM_PLAYER_SLOTS] = {};
    int32_t MayChaseLoose[NUM_PLAYER_SLOTS] = {};
    // Per-slot words of one slot's update.
    int32_t BallActionThisFrame = 0;
    int32_t LostBallFlag = 0;  // a slot entered control mode 0 (its gait is re-animated)
    int32_t GainBallFlag = 0;  // a slot gained the ball (its gait restarts without a jump)
    int32_t MoveStarted = 0;
};
extern PlayerFrameState PlayerFrame;

// The team of a slot (0-3 the first team, 4-7 the second), and its keepers.
inline int32_t SlotTeam(int32_t slot) { return slot >= 4 ? 1 : 0; }
inline bool SlotIsKeeper(int32_t slot) { return slot == 3 || slot == 7; }
// The range report for a slot word outside -1..7.
void CheckSlotOrNone(int32_t slot);
