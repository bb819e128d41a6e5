// Keyframe and spline animations of the scene: the table of all animations,
// the player objects the scene and the handle tables address by index, the
// ".spa" and spline loaders, posing a frame at an animation time, the root
// displacement within a key and the reference points of the match logic.
#pragma once
#include <cstdint>

#include "engine/animfile.h"
#include "engine/spline.h"

struct SceneFrame;
struct Visual;

constexpr int32_t MAX_ANIMATIONS = 300;
constexpr uint32_t ANIM_SPLINE = 0x1;  // Animation::Flags: a spline animation

struct Animation {
    uint32_t Flags;
    int32_t RootMoves;     // wrapping to key 0 moves the root by key 0's translation
    int32_t Tag;           // low byte read by the scene (2: the animation moves the player's root)
    uint32_t TrailParamA;  // trail colour
    uint32_t TrailParamB;  // trail texture handle
    uint32_t TrailParamC;  // trail joint matrix handle, 0 = the visual's own
    int32_t TrailStrips;   // 0 = no trail
    float TrailStart, TrailEnd;
    float InitKey;  // time of key 0
    float KeyTime;  // milliseconds between keys
    int32_t NKeys;
    int32_t KeyMarkA, KeyMarkB;
    int32_t NMatrices;  // the model frame and its joints
    union {
        MileStonePair* MileStones;  // keyframe animation
        SplineKey* Splines;         // spline animation (NMileStones keys and a closing one)
    };
    int32_t CurMileStone;  // spline: first key in use
    int32_t NMileStones;   // spline: number of keys
    float* Data;           // NKeys x NMatrices transforms of 12 floats; spline: optional 4x4 start orientation
    float* Ref;            // NKeys reference blocks of 12 floats, or null
    float* BBoxes;         // NKeys boxes of 6 floats
    float TrailParamD;     // trail half-width
    float TrailData[4];    // the trail point in joint space, w = 1
    int32_t SndAnim;       // sound animation id, 0 = none
    int32_t LengthMode;    // mode word of a hierarchical animation
};

extern Animation* PlayerObjects[MAX_ANIMATIONS];
extern int32_t NPlayerObjects;

// Root displacement within the current key interval (written by posing).
extern float AnimDeltaX, AnimDeltaZ;

Animation* AnimationCreate();
void AnimationLoad(Animation* an, const char* name);
void AnimationBind(Animation* an, SceneFrame* frame, float time);
const float* AnimationRefAt(const Animation* an, float time);
const float* PlayerAnimRefPointA(int32_t i);
const float* PlayerAnimRefPointB(int32_t i);
const float* PlayerAnimRefPointBAt(int32_t i, float time);
void VisualSetTrail(Visual* visual, int32_t on);
void AnimationFree(Animation* an);
void AnimationFreeFrom(int32_t n);

void SplineAnimationLoad(Animation* an, const char* name);
void SplineAnimationBind(Animation* an, SceneFrame* frame, float time);

// The milestone walk shared with the texture animations: k on the unlooped
// line becomes the key (or frame) to show; hold when past the last
// milestone. *cur is kept between calls.
int32_t MileStoneWalk(const MileStonePair* ms, int32_t n, int32_t* cur, int32_t k, int32_t hold);
// True when the walk is sound on the table: increasing From, the first at
// most firstFromMax, increasing Loop values within 0 .. limit.
bool MileStonesValid(const MileStonePair* ms, int32_t n, int32_t firstFromMax, int32_t limit);

// Key index of a time, clamped to 0 .. NKeys - 1.
int32_t AnimationKeyAt(const Animation* an, float time);

// Frees every animation and empties the tables (tests).
void AnimReset();
