// The SDL backend on SDL's dummy video driver: a window that exists only in
// memory, so these tests run on any machine, display or not.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/ddraw.h"
#include "platform/sdl/sdl.h"
#include "platform/win32.h"
#include "support/testutil.h"

#if QUENOR_HAVE_SDL
#include <SDL.h>
#endif

// The default data tree in the folder (the game reads its sound set at
// start-up).
inline bool WriteDefaultData(const TempDir& dir) { return CopyDefaultData(dir.path()); }

// Messages that reached the recording window, as "name wParam".
inline std::vector<std::string>& SdlMessages() {
    static std::vector<std::string> m;
    return m;
}

inline LRESULT SdlRecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    const char* name = m == WM_CLOSE         ? "WM_CLOSE"
                       : m == WM_DESTROY     ? "WM_DESTROY"
                       : m == WM_ACTIVATEAPP ? "WM_ACTIVATEAPP"
                       : m == WM_ACTIVATE    ? "WM_ACTIVATE"
                                             : nullptr;
    if (name) SdlMessages().push_back(std::string(name) + " " + std::to_string(wp));
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProc(w, m, wp, lp);
}

class SdlTest : public ::testing::Test {
protected:
    void Start(bool windowed, const char* driver = "dummy", const char* audioDriver = "dummy") {
#if !QUENOR_HAVE_SDL
        GTEST_SKIP() << "built without SDL";
#endif
        ::setenv("SDL_VIDEODRIVER", driver, 1);
        ::setenv("SDL_AUDIODRIVER", audioDriver, 1);
        PlatWindowsReset();
        PlatDDrawReset();
        SdlMessages().clear();
        SdlOptions opts;
        opts.Windowed = windowed;
        opts.Vsync = false;
        std::string error;
        ASSERT_TRUE(PlatSdlStart(opts, error)) << error;
    }
    void TearDown() override {
        PlatSdlStop();
        PlatWindowsReset();
        PlatDDrawReset();
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_AUDIODRIVER");
    }

    // The game's window, shown.
    HWND GameWindow() {
        WNDCLASS wc{};
        wc.lpfnWndProc = SdlRecordingProc;
        wc.lpszClassName = "SdlTest";
        RegisterClass(&wc);
        HWND w = CreateWindowEx(0, "SdlTest", "Quenor test", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(w, SW_SHOW);
        return w;
    }

    // Pumps the queue until it is empty; true when WM_QUIT came.
    static bool DrainMessages() {
        MSG msg;
        for (int i = 0; i < 100 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (msg.message == WM_QUIT) return true;
            DispatchMessage(&msg);
        }
        return false;
    }
};

// A flipping primary as the game's 2D mode makes it.
struct FlipChain {
    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* back = nullptr;

    bool Make(HWND wnd, DWORD width = 640, DWORD height = 480) {
        if (DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK) return false;
        if (dd->SetCooperativeLevel(wnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE) != DD_OK) return false;
        if (dd->SetDisplayMode(width, height, 16, 0, 0) != DD_OK) return false;
        DDSURFACEDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        d.dwBackBufferCount = 1;
        if (dd->CreateSurface(&d, &primary, nullptr) != DD_OK) return false;
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        return primary->GetAttachedSurface(&caps, &back) == DD_OK;
    }
    ~FlipChain() {
        if (back) back->Release();
        if (primary) primary->Release();
        if (dd) dd->Release();
    }
};

// Writes a test picture on a 16-bit surface: eight colour bars over the top
// half, a horizontal ramp of every red and green level below.
inline void DrawTestPicture(IDirectDrawSurface* s, bool is555) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    if (s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return;
    const uint32_t rMax = 31, gMax = is555 ? 31 : 63, bMax = 31;
    const int gShift = 5, rShift = is555 ? 10 : 11;
    for (DWORD y = 0; y < d.dwHeight; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(d.lpSurface) + size_t(d.lPitch) * y);
        for (DWORD x = 0; x < d.dwWidth; ++x) {
            uint32_t r, g, b;
            if (y < d.dwHeight / 2) {
                const uint32_t bar = x * 8 / d.dwWidth;
                r = (bar & 4) ? rMax : 0;
                g = (bar & 2) ? gMax : 0;
                b = (bar & 1) ? bMax : 0;
            } else {
                r = x * (rMax + 1) / d.dwWidth;
                g = (y * (gMax + 1) / d.dwHeight) % (gMax + 1);
                b = (x + y) % (bMax + 1);
            }
            row[x] = uint16_t(r << rShift | g << gShift | b);
        }
    }
    s->Unlock(nullptr);
}

// A 16-bit pixel as 0xRRGGBB with each channel widened to 8 bits.
inline uint32_t Expand16(uint32_t v, bool is555) {
    const uint32_t r = is555 ? (v >> 10) & 31 : (v >> 11) & 31;
    const uint32_t g = is555 ? (v >> 5) & 31 : (v >> 5) & 63;
    const uint32_t b = v & 31;
    const uint32_t r8 = r * 255 / 31, g8 = is555 ? g * 255 / 31 : g * 255 / 63, b8 = b * 255 / 31;
    return r8 << 16 | g8 << 8 | b8;
}

// Largest channel difference between two 0xRRGGBB colours.
inline int ChannelDiff(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
        worst = std::max(worst, d);
    }
    return worst;
}

// Compares what is shown (rgb, w x h) with the primary: number of pixels off
// by more than the rounding of widening 5 or 6 bits to 8.
inline int CountMismatches(const std::vector<uint32_t>& rgb, int w, int h, bool is555, std::string& first) {
    RasterSurface screen;
    if (!PlatPrimaryPixels(screen) || screen.Width != w || screen.Height != h) {
        first = "the shown picture is " + std::to_string(w) + "x" + std::to_string(h);
        return w * h + 1;
    }
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t want = Expand16(PlatPrimaryPixel(x, y), is555);
            const uint32_t got = rgb[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF;
            if (ChannelDiff(want, got) > 8) {
                if (!bad) {
                    char buf[128];
                    std::snprintf(buf, sizeof buf, "first at %d,%d: shown %06x, primary %06x", x, y, got, want);
                    first = buf;
                }
                ++bad;
            }
        }
    return bad;
}
