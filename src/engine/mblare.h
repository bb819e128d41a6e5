// The trail effect: a luminous ribbon behind one point of an animated model
// (a foot during a kick), sampled along the animation and drawn as a
// two-sided triangle strip.
#pragma once
#include <cstdint>

#include "platform/d3d.h"

struct Visual;
struct Animation;

constexpr int32_t MAX_STRIPS = 200;
constexpr int32_t MAX_MBLARE_TEXTURES = 10;
constexpr int32_t MBLARE_VERTICES = 2 * (MAX_STRIPS + 1);
constexpr int32_t MBLARE_INDICES = 2 * MBLARE_VERTICES - 1;

// Trail states.
constexpr int32_t MBLARE_IDLE = 0, MBLARE_STARTING = 1, MBLARE_SECOND = 2, MBLARE_RUNNING = 3;

struct MBlareRecord {
    int32_t State;
    int32_t CameraFacing;  // the ribbon widens across the view direction
    D3DMATRIXHANDLE Joint;
    float Time;        // the animation time last reported
    float NextSample;  // animation time of the next sample
    float Step;        // animation time between samples
    int32_t FadeInterval;
    int32_t FadeClock;
    float PrevPoint[3];
    float CurPoint[3];
    int32_t Segments;
    int32_t VertexCount;
    D3DLVERTEX Vertices[MBLARE_VERTICES];
    int32_t FirstVertex;
    float VStep;
    uint32_t Colour;
    D3DTEXTUREHANDLE Texture;
    float Width;
    const float* Point;  // the animation's point in joint space
    float Side[3];
    int32_t Driven;  // the animation reported a time in its trail window since the last update
};

// A trail texture and joint waiting for the scene to load.
struct MBlareTextureEntry {
    char Name[32];
    Animation* An;
    char Joint[32];
};

// Gives a visual without one a trail record and installs the trail update
// as one of its draw callbacks.
void MBlareCreate(Visual* visual);
// Frees the visual's trail record.
void MBlareFree(Visual* visual);
void MBlareSetDefaultObj(Visual* visual);
void MBlareStripAdd(Animation* an, float start, float end, int32_t nStrips, D3DMATRIXHANDLE joint, uint32_t colour,
                    D3DTEXTUREHANDLE texture, float width, const float* point);
void MBlareTextureQueue(Animation* an, const char* textureName, const char* jointName);
void MBlareTexturesResolve();
D3DTEXTUREHANDLE MBlareTextureLoad(const char* name);
// Starts and stops the visual's trail as posing applies a key at keyTime.
void MBlareAnimStep(Animation* an, Visual* visual, float keyTime);
// The per-frame draw callback.
void MBlareUpdate(Visual* visual);
// Drops the queued entries of an animation that is being freed.
void MBlareForget(Animation* an);
// Empties the queue (scene-engine start-up).
void MBlareReset();
