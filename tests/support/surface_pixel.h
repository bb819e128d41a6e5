// A 16-bit surface's pixels read and written through its lock.
#pragma once
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/ddraw.h"

// The pixel at (x, y); 0 when the surface does not lock.
inline uint16_t SurfacePixel(IDirectDrawSurface* s, int x, int y) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    uint16_t v = 0;
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    if (!d.lpSurface) return v;
    std::memcpy(&v, static_cast<uint8_t*>(d.lpSurface) + d.lPitch * y + 2 * x, 2);
    s->Unlock(nullptr);
    return v;
}

inline void SurfaceSetPixel(IDirectDrawSurface* s, int x, int y, uint16_t v) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    if (!d.lpSurface) return;
    std::memcpy(static_cast<uint8_t*>(d.lpSurface) + d.lPitch * y + 2 * x, &v, 2);
    s->Unlock(nullptr);
}
