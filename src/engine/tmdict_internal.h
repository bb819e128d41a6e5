// tmdict.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (material.h and tmdict.h say that).
#pragma once
#include "engine/material.h"
#include "engine/tmdict.h"

extern MaterialDictEntry MaterialDict[MAXMATERIALS];
extern int32_t NMat;
// Colour modes, each set only while particular meshes are built: E0 meshes
// (emissive only), E1 meshes (emissive, black diffuse) and the player
// reference model (set by the presentation while it builds that model).
extern int32_t MatEmissiveOnly;
extern int32_t MatEmissive;
extern D3DMATERIAL MatFadeScratch;
extern SurfaceDictEntry SurfaceDictEntries[MAX_SURFACES];
extern IDirectDrawSurface* SurfaceDictSurfaces[MAX_SURFACES];
extern int32_t NSurfaces;
extern int32_t SurfaceBase;  // NSurfaces at the last reset: the device's own surfaces lie below
extern NameConvEntry NameConvTable[MAXTEXTURES];
extern int32_t NConvTable;
