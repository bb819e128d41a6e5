// The 2D pages' fades: each frame of the engine's fade machine uncovers more
// of the page background on the render surface, in tenths.
#include "ui2d/fade_in_out_2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/error.h"
#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "platform/ddraw.h"
#include "ui2d/ui2d_internal.h"

static int32_t Fade2DKind = 0;  // 0 cross, 1 slide from bottom right, 2 from bottom left
IDirectDrawSurface* Fade2DSource = nullptr;
float Fade2DLevel = 0.0f;

namespace {

// Copies a rectangle of the source to the same size at (x, y) of the render
// surface. Cut to both surfaces, so a background smaller than the screen
// shows what it has.
void Piece(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y) {
    DDSURFACEDESC s, d;
    std::memset(&s, 0, sizeof s);
    s.dwSize = sizeof s;
    d = s;
    CHECK_ERROR(ERRCAT_DIRECTDRAW, Fade2DSource->GetSurfaceDesc(&s));
    CHECK_ERROR(ERRCAT_DIRECTDRAW, Surf2DRender->GetSurfaceDesc(&d));
    right = std::min({right, int32_t(s.dwWidth), left + int32_t(d.dwWidth) - x});
    bottom = std::min({bottom, int32_t(s.dwHeight), top + int32_t(d.dwHeight) - y});
    if (right <= left || bottom <= top) return;
    RECT r{left, top, right, bottom};
    CHECK_ERROR(ERRCAT_DIRECTDRAW, Surf2DRender->BltFast(DWORD(x), DWORD(y), Fade2DSource, &r, DDBLTFAST_WAIT));
}

void Whole() { Piece(0, 0, 640, 480, 0, 0); }

void Pattern(float f) {
    switch (Fade2DKind) {
    case 0: {  // a cross growing from the centre
        const auto x0 = int32_t(320.0f * (1.0f - f)), x1 = int32_t(320.0f * (1.0f + f));
        const auto y0 = int32_t(240.0f * (1.0f - f)), y1 = int32_t(240.0f * (1.0f + f));
        Piece(x0, 0, x1, y0, x0, 0);
        Piece(0, y0, 640, y1, 0, y0);
        Piece(x0, y1, x1, 480, x0, y1);
        break;
    }
    case 1:  // the top-left part slides in from the bottom right
        Piece(0, 0, int32_t(640.0f * f), int32_t(480.0f * f), int32_t(640.0f * (1.0f - f)),
              int32_t(480.0f * (1.0f - f)));
        break;
    case 2: {  // uncovered from the bottom left
        const auto y0 = int32_t(480.0f * (1.0f - f));
        Piece(0, y0, int32_t(640.0f * f), 480, 0, y0);
        break;
    }
    default: break;
    }
}

void Blacken() {
    FillSurface2D(SurfaceInt{Fade2DSource, 0, 0}, 0);
    Whole();
}

}  // namespace

void Fade2DStart(const SurfaceInt* background, int32_t kind) {
    Fade2DKind = kind;
    Fade2DSource = background ? background->p : nullptr;
}

void Fade2DRestart(const SurfaceInt* background, int32_t kind) { Fade2DStart(background, kind); }

void Fade2DStep(float level) {
    Fade2DLevel = level;
    // Without a source (none given, or gone with the 2D mode) nothing draws.
    if (!Fade2DSource || !Surf2DRender) return;
    float q = std::ceil(10.0f * level + 0.5f) / 10.0f;
    switch (FadeState) {
    case 1:
        if (q < 0.1f) q = 0.01f;
        if (q >= 0.86f) Whole();
        else if (q < 0.85f) Pattern(q);
        break;
    case 2:
        if (q >= 0.2f && q < 0.995f) Pattern(1.0f - q);
        if (q < 0.2f) Blacken();
        break;
    case 3: Blacken(); break;
    default: break;
    }
}

void Fade2DReset() {
    Fade2DKind = 0;
    Fade2DSource = nullptr;
    Fade2DLevel = 0.0f;
}
