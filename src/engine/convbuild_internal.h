// convbuild.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (conv.h says that).
#pragma once
#include "engine/conv.h"

extern int32_t PickPending;
extern Visual* PickHit;
extern Visual* PickedVisual;
extern float PickDepth;
extern D3DRECT PickRect;
extern float ShadowMatrix[4][4];
extern uint32_t SceneModeWord;
// Device objects of the scene engine.
extern D3DMATRIXHANDLE WorldHandleB, WorldHandleA, ViewMatrixHandle, ProjMatrixHandle;
extern IDirect3DExecuteBuffer* TransformExecBuffer;
extern IDirect3DExecuteBuffer* IdentityExecBuffer;
extern CentreQuery* CentreQueryList;
extern BuildObject BuildObjs[MAX_OBJS];
extern int32_t BuildTransparent, BuildColourKeyed;
// Face groups and vertex groups of the visual being built.
extern int32_t NGroups, NVGroups;
