// The 3D graphics device: a full-screen Direct3D device on a DirectDraw
// display in the registry's display mode, with its primary surface and back
// buffer, render target, z-buffer, viewport and the retained-mode object
// that the model loader uses.
#pragma once
#include <cstdint>

#include "platform/d3d.h"
#include "platform/ddraw.h"
#include "platform/win32.h"

struct IDirect3DRM;
struct IDirect3DRM2;

extern IDirectDraw2* DDraw3D;
extern IDirectDrawSurface* PrimarySurface;
extern IDirect3D2* D3D;
extern IDirect3DDevice* D3DDevice;
extern IDirect3DViewport* Viewport3D;
extern IDirect3DRM* D3DRM;

// What the device enumeration found: the hardware device accepted first and
// the software device accepted last.
struct D3DDeviceListRecord {
    D3DCOLORMODEL ColourModel;  // wanted: RGB
    GUID* HardwareId;           // null when none was accepted
    D3DDEVICEDESC HardwareDesc;
    GUID* SoftwareId;
    D3DDEVICEDESC SoftwareDesc;
    // The identifiers themselves: the enumeration's pointers do not outlive it.
    GUID HardwareGuid, SoftwareGuid;
};

// 1 on success; 0 when no usable device or z-buffer depth was found (a
// failed DirectX call ends the program in the error report instead).
int32_t Graph3DInit(HWND window);
void Graph3DClearBuffers();
void Graph3DFlip();
void Graph3DRelease();

void Graph3DRestoreSurfaces();
void Graph3DReleaseSurfaces();
void Graph3DViewportInit();
int32_t D3DDeviceChoose();
BOOL DDrawEnumCallback(GUID* guid, LPSTR description, LPSTR name, void* context);
HRESULT D3DDeviceEnumCallback(GUID* guid, char* description, char* name, D3DDEVICEDESC* hw, D3DDEVICEDESC* hel,
                              void* context);

// Capability tests on a device description (1 or 0).
int32_t D3DCapAlphaBlend(const D3DDEVICEDESC* desc);
int32_t D3DCapAlphaShade(const D3DDEVICEDESC* desc);
int32_t D3DCapStippleAlpha(const D3DDEVICEDESC* desc);
int32_t D3DCapTextureKind(const D3DDEVICEDESC* desc);
int32_t D3DCapColourKey(const D3DDEVICEDESC* desc);
int32_t D3DCapAlphaTest(const D3DDEVICEDESC* desc);

// Closes the device and forgets every setting, ZBufferDepth back to 16 (tests).
void Graph3DReset();
