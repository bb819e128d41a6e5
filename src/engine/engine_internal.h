// The engine's state shared between its own files and its tests: not part of
// what the engine offers (the headers named in each section do). Only the
// engine's files and the tests include it.
#pragma once

#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/material.h"
#include "engine/maths.h"
#include "engine/mblare.h"
#include "engine/recorder.h"
#include "engine/setgraph.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/spline.h"
#include "engine/texture.h"
#include "engine/timer.h"
#include "engine/tmdict.h"

// ---------------------------------------------------------------- anim.h
// How far posing stands into the current key interval, 0 to 1 (written by
// posing).
extern float AnimFrac;
extern int32_t NAllAnimations;
// The count kept by the scene interface when the permanent animations were
// loaded; a scene start goes back to it.
extern int32_t NAllAnimationsBase;

// ---------------------------------------------------------------- conv.h
extern Visual* AllObjs[MAX_VISUALS];
extern int32_t MatrixShare;
extern Visual* MatrixShareRef;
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

// ---------------------------------------------------------------- convrender.h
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
extern float BillboardYaw[4][4];
// Source blend both-source-alpha (the device offers it).
extern int32_t BlendBothSrcAlpha;
extern D3DLIGHT2 MainLight;
extern int32_t SceneLightOn;
extern int32_t LightAltOn;
extern int32_t LightFlag;
extern float LightHorizLen;
extern uint8_t ForceMatrixLoad;
// Called before and after each translucent list (chosen per frame).
extern void (*TransparentOnHook)();
extern void (*TransparentOffHook)();

// ---------------------------------------------------------------- gint.h
extern TexAnimation* TexAnimEntries[MAX_TEXANIM_ENTRIES];
// The rectangle cleared each frame: the whole screen.
extern D3DRECT ViewportRect;
extern SceneFrame* SceneRoot;
extern int32_t SceneStarted;
// Base marks: what survives freeing a match scene.
extern int32_t BaseHAnimations, BasePAnimations;

// ---------------------------------------------------------------- hanim.h
extern TexAnimHandle TexAnimHandles[MAX_HT_ANIMATIONS];

// ---------------------------------------------------------------- material.h
extern MaterialDictEntry MaterialDict[MAXMATERIALS];
extern int32_t NMat;
// Colour modes, each set only while particular meshes are built: E0 meshes
// (emissive only), E1 meshes (emissive, black diffuse) and the player
// reference model (set by the presentation while it builds that model).
extern int32_t MatEmissiveOnly;
extern int32_t MatEmissive;
extern D3DMATERIAL MatFadeScratch;

// ---------------------------------------------------------------- maths.h
extern float SinTable[SIN_TABLE_SIZE];
extern float CosTable[SIN_TABLE_SIZE];
extern float AtanTable[ATAN_TABLE_SIZE];

// ---------------------------------------------------------------- mblare.h
extern MBlareTextureEntry MBlareTextures[MAX_MBLARE_TEXTURES];
extern int32_t NPendingMBlare;
extern Visual* DefaulTMBlareObj;

// ---------------------------------------------------------------- recorder.h
// Byte offset of the next byte written or read.
extern int32_t Head;
// A recording is running.
extern int32_t Recording;

// ---------------------------------------------------------------- setgraph.h
extern IDirectDrawSurface* BackBuffer;
extern IDirectDrawSurface* RenderSurface;
extern IDirectDrawSurface* ZBuffer;
extern IDirect3DDevice2* D3DDevice2;
extern IDirect3DViewport2* Viewport3D2;
extern IDirect3DRM2* D3DRM2;
extern int32_t Dev3DHardware;
extern int32_t Dev3DSoftware;
extern uint32_t ZBufferDepth;  // bits; 0 = no z-buffer
// Counts the devices opened: device handles are only good on the device
// whose number they were made under.
extern uint32_t Device3DSerial;
extern DDCAPS DDrawDriverCaps;
extern int32_t CapAlphaBlend, CapAlphaTest, CapSquareTextures, CapColourKey;
extern D3DDeviceListRecord D3DDeviceList;

// ---------------------------------------------------------------- setgraph2D.h
extern IDirectDrawSurface* Surf2DBack;
extern IDirectDrawSurface* Surf2DTable[MAX_SURFACES_2D];
extern SurfaceInfo Surf2DInfo[MAX_SURFACES_2D];
extern DDSURFACEDESC Primary2DDesc;

// ---------------------------------------------------------------- settings.h
extern int32_t ScreenBpp;

// ---------------------------------------------------------------- spline.h
// The one shared scratch of the evaluators (with the first and second powers
// that spline.cpp keeps to itself): every evaluation rewrites it.
extern float BezierT3, BezierS3;      // t^3 and (1 - t)^3
extern float BezierB2, BezierB1;      // 3t^2(1 - t) and 3t(1 - t)^2
extern float SplineSegLen, SplineLocalT;

// ---------------------------------------------------------------- texture.h
extern TextureFormatSlot TexFormatMain;    // ordinary opaque textures
extern TextureFormatSlot TexFormatPal8;    // marker C: 8-bit palettized
extern TextureFormatSlot TexFormatPal4;    // marker S: 4-bit palettized
extern TextureFormatSlot TexFormatAlpha1;  // marker T: black transparency, one alpha bit
extern TextureFormatSlot TexFormatAlpha;   // marker O: opacity companion, several alpha bits
extern DDSURFACEDESC RenderSurfaceDesc;

// ---------------------------------------------------------------- timer.h
extern uint32_t FrameTimeLast;

// ---------------------------------------------------------------- tmdict.h
extern SurfaceDictEntry SurfaceDictEntries[MAX_SURFACES];
extern IDirectDrawSurface* SurfaceDictSurfaces[MAX_SURFACES];
extern int32_t NSurfaces;
extern int32_t SurfaceBase;  // NSurfaces at the last reset: the device's own surfaces lie below
extern NameConvEntry NameConvTable[MAXTEXTURES];
extern int32_t NConvTable;
