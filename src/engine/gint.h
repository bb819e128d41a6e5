// The scene interface through which the match, the replay and the 3D menus
// drive the 3D scene.
#pragma once
#include <cstdint>

#include "platform/d3d.h"

struct SceneFrame;
struct TexAnimation;

void SceneInit();
void SceneExit();
void SceneMarkBase();

// The rectangle cleared each frame: the whole screen.
extern D3DRECT ViewportRect;

// The scene frames addressed by index.
constexpr int32_t MAX_RFRAMES = 100;
extern SceneFrame* RFrames[MAX_RFRAMES];
extern int32_t NRFrames;
// Set while a scene runs (between SceneStart and its teardown).
extern int32_t SceneStarted;
int32_t SceneFindFrame(const char* name);

// The texture animations addressed by index (handles, recorder).
constexpr int32_t MAX_TEXANIM_ENTRIES = 200;
extern TexAnimation* TexAnimEntries[MAX_TEXANIM_ENTRIES];
extern int32_t NTexAnimEntries;

// Animation queries.
float ScenePlayerAnimDuration(int32_t i);
float ScenePlayerAnimLastKeyTime(int32_t i);
float SceneObjAnimLastKeyTime(int32_t i);
