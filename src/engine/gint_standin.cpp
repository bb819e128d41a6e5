// Provisional: the scene interface replaces this. Start-up and shut-down
// announce themselves on the debug output; start-up also fills the maths
// tables and the viewport rectangle. The frame table, the texture-animation table and the animation
// queries do what the animation loaders need.
#include <cstring>

#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/maths.h"
#include "engine/mblare.h"
#include "engine/settings.h"
#include "engine/texanim.h"
#include "platform/win32.h"

SceneFrame* RFrames[MAX_RFRAMES];
int32_t NRFrames = 0;
int32_t SceneStarted = 0;
TexAnimation* TexAnimEntries[MAX_TEXANIM_ENTRIES];
int32_t NTexAnimEntries = 0;
D3DRECT ViewportRect{};

void SceneInit() {
    OutputDebugString("SceneInit\n");
    ViewportRect = {0, 0, ScreenWidth, ScreenHeight};
    MathTablesInit();
    EulerScratchInit();
    // The trail-texture queue lives from here: the player animations loaded
    // at start-up queue into it and every scene load resolves it.
    MBlareReset();
}
void SceneExit() { OutputDebugString("SceneExit\n"); }
void SceneMarkBase() { OutputDebugString("SceneMarkBase\n"); }

int32_t SceneFindFrame(const char* name) {
    SceneFrame* frame = FrameFind(name);
    if (frame == nullptr) FatalError("lpTFrame!=NULL", "gint", __LINE__, "Wrong FrameName:", name);
    if (frame->Flags & FRAME_REGISTERED) {
        for (int32_t i = 0; i < NRFrames; ++i)
            if (RFrames[i] && RFrames[i]->Name && std::strcmp(RFrames[i]->Name, name) == 0) return i;
    }
    if (NRFrames >= MAX_RFRAMES) FatalError("NRFrames<MAX_RFRAMES", "gint", __LINE__, "Too Many Frames", name);
    frame->Flags |= FRAME_REGISTERED;
    RFrames[NRFrames] = frame;
    return NRFrames++;
}

namespace {
float KeyCount(const Animation* an) {
    if (an->NMileStones > 0 && !(an->Flags & ANIM_SPLINE)) return static_cast<float>(an->MileStones[an->NMileStones - 1].From);
    return static_cast<float>(an->NKeys);
}
}  // namespace

float ScenePlayerAnimDuration(int32_t i) {
    const Animation* an = PlayerObjects[i];
    return an->KeyTime * KeyCount(an);
}

float ScenePlayerAnimLastKeyTime(int32_t i) {
    const Animation* an = PlayerObjects[i];
    return an->KeyTime * (KeyCount(an) - 1.0f);
}

float SceneObjAnimLastKeyTime(int32_t i) {
    const TexAnimation* t = TexAnimEntries[i];
    return t->DeltaT * static_cast<float>(t->NFrames - 1);
}
