// Texture animations: a visual shows one of a numbered series of texture
// images chosen by time (screens, banners, the 3D menus' highlights).
#pragma once
#include <cstdint>

#include "engine/animfile.h"
#include "platform/d3d.h"

struct Visual;

constexpr int32_t MAX_TANIMATIONS = 300;
constexpr uint32_t TANIM_INSTANCE = 0x1;  // shares the tables of the record it was copied from

struct TexAnimation {
    uint32_t Flags;
    int32_t NFrames;
    D3DTEXTUREHANDLE* Frames;  // texture dictionary handles
    Visual* Owner;
    int32_t CurFrame;
    float DeltaT;  // milliseconds per frame; 0 for series driven by their user
    uint32_t Unused;
    int32_t* Cues;  // ascending frame numbers, or null
    int32_t NCues;
    int32_t CueIndex;  // kept by the draw pass
    MileStonePair* MileStones;
    int32_t CurMileStone;
    int32_t NMileStones;
    TexAnimation* Next;  // next animation of the same owner
    int32_t SndAnim;
};

extern TexAnimation* AllTAnimations[MAX_TANIMATIONS];
extern int32_t NAllTAnimations;

TexAnimation* TexAnimationCreate();
TexAnimation* TexAnimationLoad(const char* name);
TexAnimation* TexAnimationFromFrames(const char* baseName, int32_t n);
TexAnimation* TexAnimationInstance(TexAnimation* t);
void TexAnimationAttach(TexAnimation* t, Visual* visual);
void TexAnimationSetFrame(TexAnimation* t, int32_t i);
void TexAnimationStep(TexAnimation* t, float time);
void TexAnimationFree(TexAnimation* t);
void TexAnimationFreeAll();
