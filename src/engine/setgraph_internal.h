// setgraph.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (setgraph.h says that).
#pragma once
#include "engine/setgraph.h"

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
// The description of the primary surface both modes create: a flipping
// chain of one back buffer that the 3D device can draw into.
DDSURFACEDESC PrimaryFlipChainDesc();
