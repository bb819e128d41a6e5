// Surface descriptions by pixel format, as the texture loaders are asked for
// them: shared by the texture tests and the texture fuzz target.
#pragma once
#include <cstring>

#include "platform/ddraw.h"

// An RGB format: bits a pixel and the channel masks (alpha 0: none).
inline DDSURFACEDESC SurfaceDescRgb(DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a = 0) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    d.ddpfPixelFormat.dwFlags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
    d.ddpfPixelFormat.dwRGBBitCount = bits;
    d.ddpfPixelFormat.dwRBitMask = r;
    d.ddpfPixelFormat.dwGBitMask = g;
    d.ddpfPixelFormat.dwBBitMask = b;
    d.ddpfPixelFormat.dwRGBAlphaBitMask = a;
    return d;
}

// A palette format: DDPF_PALETTEINDEXED8 or DDPF_PALETTEINDEXED4.
inline DDSURFACEDESC SurfaceDescPal(DWORD flag) {
    DDSURFACEDESC d = SurfaceDescRgb(0, 0, 0, 0);
    d.ddpfPixelFormat.dwFlags = flag;
    d.ddpfPixelFormat.dwRGBBitCount = flag == DDPF_PALETTEINDEXED8 ? 8 : 4;
    return d;
}
