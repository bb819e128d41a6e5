// setgraph2D.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (setgraph2D.h says that).
#pragma once
#include "engine/setgraph2D.h"

extern IDirectDrawSurface* Surf2DBack;
extern IDirectDrawSurface* Surf2DTable[MAX_SURFACES_2D];
extern SurfaceInfo Surf2DInfo[MAX_SURFACES_2D];
