// gint.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (gint.h says that).
#pragma once
#include "engine/gint.h"

extern TexAnimation* TexAnimEntries[MAX_TEXANIM_ENTRIES];
// The rectangle cleared each frame: the whole screen.
extern D3DRECT ViewportRect;
extern SceneFrame* SceneRoot;
extern int32_t SceneStarted;
// Base marks: what survives freeing a match scene.
extern int32_t BaseHAnimations, BasePAnimations;
