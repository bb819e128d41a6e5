// convrender.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (convrender.h says that).
#pragma once
#include "engine/convrender.h"

extern RenderEntry ZBufferList[MAX_VISUALS];
extern RenderEntry TZBufferList[MAX_VISUALS];
extern RenderEntry TZBufferListB[MAX_BACK];
extern RenderEntry TZBufferListM[MAX_M_BACK];
extern RenderEntry SZBufferList[MAX_SCREEN_VISUALS];
extern RenderEntry TSZBufferList[MAX_SCREEN_VISUALS];
extern RenderEntry SZBufferList3d[MAX_SCREEN_VISUALS];
extern RenderEntry TSZBufferList3d[MAX_SCREEN_VISUALS];
extern int32_t NTZBufferB, NTZBufferM, NSZBuffer, NTSZBuffer, NSZBuffer3d, NTSZBuffer3d;
extern SceneFrame* RenderRoots[MAX_RENDER_ROOTS];
extern int32_t NRenderRoots;
// What the ball can hit this frame: visuals and their frames' World.
extern Visual* CollideVisuals[MAX_COLLIDE];
extern float* CollideMatrices[MAX_COLLIDE];
extern int32_t NCollide;
extern float BillboardFull[4][4];
// Source blend both-source-alpha (the device offers it).
extern int32_t BlendBothSrcAlpha;
