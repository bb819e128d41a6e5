// The records of the eight players on the pitch that the scene engine and the
// player simulation share: the body (position, animation, heading) and the
// match record (action state and what the scene update reports back).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t NUM_PLAYER_SLOTS = 8;

// A player's state as the scene applies and the recorder stores it (the
// type-1 record of the replay). The position is kept as z, y, x.
struct SceneRecord {
    float Time;          // animation time, ms
    uint8_t Row;         // player-animation row
    uint8_t FrameIndex;  // scene frame index (RFrames)
    uint8_t Pad[2];
    float Z, Y, X;
    float Heading;
    float Heading2;  // second heading
};
static_assert(sizeof(SceneRecord) == 28);
static_assert(offsetof(SceneRecord, Row) == 4 && offsetof(SceneRecord, FrameIndex) == 5);
static_assert(offsetof(SceneRecord, Z) == 8 && offsetof(SceneRecord, Y) == 12 && offsetof(SceneRecord, X) == 16);
static_assert(offsetof(SceneRecord, Heading) == 20 && offsetof(SceneRecord, Heading2) == 24);

// Position check left by the player logic: called once with this frame's
// world root motion, and it pushes the player back inside the walls itself.
using PosCheckFn = int32_t (*)(int32_t slot, float x, float z);

// Bits of PlayerBody::BodyFlags.
constexpr uint32_t BODY_FIRST_FRAME = 1;      // the animation has just started: its time does not advance
constexpr uint32_t BODY_FORCED_HEADING = 2;   // ForcedHeading is pending

struct PlayerBody {
    uint32_t BodyFlags;
    SceneRecord* SceneObject;  // the record last applied (its recorded copy)
    float ForcedHeading;
    float LookAngle;
    int32_t LookAtBall;
    SceneRecord Rec;
    float CurPos[4];
    float CentrePos[4];
    int32_t Lifted;
    int32_t CentreLow;
    float MotionAccX;
    float MotionAccZ;
    int32_t PendingAnim;       // 0 none, row + 1 (turn), row + 10001 (keep the heading)
    int32_t PendingImmediate;
    const int32_t* PendingKeys;
    PosCheckFn PosCheck;
    float CheckMotion[3];
    // Used by the player animation step.
    float PrevPos[3];
    float Velocity[3];
    int8_t Footballer;  // index into FootballerProfiles
};

struct PlayerMatch {
    uint32_t State;  // action state
    int32_t Moving;
    int32_t Pushed;
    float AnimHeading;
    float TopPoint[4];
    float BottomPoint[4];
    int32_t ForcedTurnFlag;
    int32_t CollideMark;  // takes part in the collision pass
};

extern PlayerBody PlayerBodies[NUM_PLAYER_SLOTS];
extern PlayerMatch PlayerMatches[NUM_PLAYER_SLOTS];

// Control mode per slot (2: set-piece taker, held on RestartSpot).
constexpr int32_t CONTROL_SET_PIECE = 2;
extern int32_t ControlMode[NUM_PLAYER_SLOTS];
// Scale of the horizontal rotation of each slot's marker frame.
extern float MarkerScale[NUM_PLAYER_SLOTS];
// Input channel per slot, -1 none.
extern int32_t SlotChannel[NUM_PLAYER_SLOTS];

// Collisions between players.
void CollideReset();
void CollidePrepare();
int32_t CollideResolve(int32_t slot, int32_t flag, int32_t* out);
// Maps a special move to the footballer's own version of it.
void SpecialMoveRemap(int32_t slot, uint8_t* move);
