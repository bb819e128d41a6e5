// The scene interface through which the match, the replay and the 3D menus
// drive the 3D scene: the venue with its ball and animation lists, the table
// of scene frames addressed by index, the collision table, the frame
// brackets, the player update applied from the 28-byte records, and the
// queries of the match logic.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/d3d.h"

struct LimbPose;  // engine/convrender.h

struct SceneFrame;
struct Visual;
struct TexAnimation;
struct Animation;

constexpr int32_t MAX_RFRAMES = 100;
constexpr int32_t MAX_COLL_FUN = 20;

// The scene frames addressed by index by the match, the recorder and the menus.
extern SceneFrame* RFrames[MAX_RFRAMES];
extern int32_t NRFrames;
// The texture animations addressed by index (handles, recorder).
constexpr int32_t MAX_TEXANIM_ENTRIES = 200;
extern int32_t NTexAnimEntries;

extern int32_t SceneRootIndex;
extern int32_t BallFrameIndex;
// The slot whose body the player update applies.
extern int32_t UpdateSlot;
// Set by the viewers. Non-zero while play is suspended (pause, in-match
// menus): the animations stand still and the players neither collide nor
// move.
extern int32_t PlaySuspended;
// Non-zero while a replay plays back: the scene shows recorded poses only.
extern int32_t ReplayMode;

using CollFn = void (*)();
struct CollEntry {
    Visual* CollOb;
    CollFn CollFun;
};
extern CollEntry TabColl[MAX_COLL_FUN];
extern int32_t NCollFun;

// The replay records of the ball and other posed objects (type 4).
struct PoseRecord {
    float Pos[3];
    float Pad0;
    float Angles[3];
    float Pad1;
    uint32_t Frame;
};
static_assert(sizeof(PoseRecord) == 36);

void SceneInit();
void SceneMarkBase();
void SceneExit();
void SceneFreeToBase();
void SceneStart();

void SceneLoad(const char* name);
int32_t SceneFindFrame(const char* name);
// Enters a frame made in code into the scene-object table (several frames
// may share a name); its index.
int32_t SceneRegisterFrame(SceneFrame* frame);
void SceneFindSoundSource(const char* name, float** out);
void SceneSetFramePos(int32_t index, const float* position);
void SceneRenderRoot();
void SceneRegisterCollision(const char* name, CollFn fn);
void SceneCollisionClear();

// The frame brackets. Every 3D frame opens with SceneMenuFrameBegin and is
// closed either by SceneRecordFrame (the match and the replays) or, on the
// 3D menus drawn over the venue, by SceneMenuClear, SceneMenuFrameEnd and
// SceneMenuRender in that order around the menu's own drawing.
//
// Opens a frame, before anything is drawn or moved: forgets last frame's
// pick results, starts the frame's render lists, and writes the frame time
// as the recorder's first record of the frame (not while a replay plays).
void SceneMenuFrameBegin();
// On a 3D menu, after the venue is queued and before the menu's boxes:
// clears the depth buffer and begins the device's scene, so that the menu
// draws over the venue.
void SceneMenuClear();
// On a 3D menu, after its drawing: builds the render lists, draws the
// scene, and starts the lists again for the next frame.
void SceneMenuFrameEnd();
// Closes a 3D menu's frame: ends the device's scene, flips, and closes the
// recorder's frame.
void SceneMenuRender();
// Closes a match or replay frame after everything moved: builds the render
// lists, clears the depth buffer, draws the scene in one device scene,
// flips, and closes the recorder's frame (its records written since
// SceneMenuFrameBegin).
void SceneRecordFrame();
// Closes a match frame as SceneRecordFrame does, without drawing it: gathers
// what the ball can strike in the stands as the draw's walk does (walking
// only when a root asks for it), takes the driven clock's frame step as a
// flip does, and closes the recorder's frame. A match closed so plays as one
// that is drawn.
void SceneFrameClose();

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

// The players' part of the scene. The bodies, their animation step and the
// update that applies a player's record are the match's: it registers them
// (match/playerscene.h) as soon as any of its code is in the program. A
// program without the match has no players: with the members null the
// animation step and the player records leave them out.
constexpr int32_t SCENE_PLAYER_SLOTS = 8;
struct ScenePlayerHooks {
    // AnimResetPlayers: every body back to its start.
    void (*Reset)();
    // AnimStepAll outside a replay: every player advanced, updated and recorded.
    void (*Step)();
    // The type-1 record handler (registered by SceneInit): applies one
    // player's record; and the checks of a recorded player record.
    void (*Update)(void* record);
    const char* (*LoadCheck)(const void* record, const void* first);
    const char* (*SceneCheck)(const void* record, const void* first);
    // The record of a player slot (0 to SCENE_PLAYER_SLOTS - 1).
    SceneRecord* (*Record)(int32_t slot);
};
extern ScenePlayerHooks ScenePlayers;

// The scene frame and the player animation at an index, checked: a fatal
// error when nothing is there. A loader asks for the length of the
// animation it is entering (index NPlayerObjects, entering) before it
// counts it.
SceneFrame* SceneFrameAt(int32_t index);
Animation* ScenePlayerObjectAt(int32_t i, bool entering = false);

float ScenePlayerAnimDuration(int32_t i);
float ScenePlayerAnimLastKeyTime(int32_t i);
float SceneObjAnimLastKeyTime(int32_t i);
float ScenePlayerAnimLength(int32_t i);
float ScenePlayerAnimLength2(int32_t i);
void ScenePlayerPlaceFrame(int32_t slot);
void ScenePlayerSetTrail(int32_t slot, int32_t on);
// The special-shot look of the slot's model: 1 on, 0 off.
void ScenePlayerSetAnim(int32_t slot, int32_t on);
void ScenePlayerPlaced(int32_t slot);
float* SceneObjectQuery(int32_t i, float time, float* out);
float* SceneObjectMatrix(int32_t i);
float* SceneObjectData(int32_t i);
float FrameHeading(SceneFrame* frame);
float ScenePlayerAnimEndPose(float* out, int32_t i);
int32_t ScenePlayerHitTest(int32_t slot, float x, float y, float z);
// The ball (radius 5.5) centred at `centre` against the slot's posed body:
// 0 when it touches no limb, else 1 with outPoint the nearest point of the
// nearest limb it touches and outDist the centre's distance from it (0 when
// the centre lies inside that limb).
int32_t ScenePlayerBallNearest(int32_t slot, const float* centre, float* outPoint, float* outDist);
// The ball (radius 5.5) moving from `from` to `to` over a frame against the
// slot's posed body: -1 when it touches no limb, else the part as above.
// outT receives the moment of the first touch along the move (0 when the ball
// already overlaps the body, or a limb came onto it), outPoint where the
// ball's centre is then (one radius off the limb), outNormal the unit
// direction from the limb to it. Given the body's pose of the frame before
// (ScenePlayerPoseCopy), each limb first sweeps from that pose to this one
// against the ball where it starts (outArrived 1 when one met it there), then
// the ball's move is taken relative to each limb's; outLimbMove receives how
// far the limb's touching point moved over the frame. A ball whose centre
// starts inside a limb touches it at once: outPoint is then the centre put
// out through the limb's nearest face, outNormal that face's, and outInside
// is set to 1.
int32_t ScenePlayerHitTest(int32_t slot, const float* from, const float* to, float* outT, float* outPoint,
                           float* outNormal, const LimbPose* before = nullptr, float* outLimbMove = nullptr,
                           int32_t* outInside = nullptr, int32_t* outArrived = nullptr);
// Whether a point moving from `from` to `to` comes within reach of a limb of
// the slot's body as posed now (its limbs standing still): -1 when it does
// not, else the part as above, outT the first moment along the move (0 when
// the point starts within reach).
int32_t ScenePlayerReachTest(int32_t slot, const float* from, const float* to, float reach, float* outT);
// Copies the slot's pose as the body test reads it: the body's world matrix
// (16 floats) and the joint block of the key last applied (12 floats for the
// root, then 12 per joint). The joint count, 0 for a body without joints, -1
// when the body has no model in the scene or more than maxJoints joints.
int32_t ScenePlayerPoseCopy(int32_t slot, float* world, float* joints, int32_t maxJoints);
// The world box around the slot's posed body: its pose's box of all limbs
// (the model space box of the animation key last applied) turned into the
// world. false when the body has no model in the scene or its pose no box.
bool ScenePlayerBounds(int32_t slot, float* lo, float* hi);
void SceneAnimSoundStart(int32_t i);
void SceneTexAnimSoundStart(int32_t i);

// The camera vector kept for the camera controllers (type 6).
extern float SceneCameraVector[3];

// The joints of the player model that the hit test reports as head (3) and
// chest (2): the player model set-up finds them by name, -1 none.
extern int32_t PlayerHitPartHead, PlayerHitPartChest;

// The name of a scene's list: everything after the first '.' replaced by
// ext, or ext appended when the name has no '.'.
void SceneListName(const char* name, const char* ext, char* out, size_t size);
