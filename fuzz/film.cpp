// Films: the input is a film file, opened by the player onto a small 16-bit
// surface (a film larger than the surface is cut), its frames shown in turn,
// then a jump back and one far ahead, at normal size and doubled. Whatever
// the file holds, nothing may be written outside the surface or the frame
// buffer, and an opened film keeps within the accepted size.
#include <string>

#include "fuzz.h"
#include "platform/ddraw.h"
#include "platform/mmsystem.h"
#include "platform/smack.h"
#include "ui2d/menu_util.h"
#include "ui2d/smack_func.h"

namespace {

struct Target {
    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* surface = nullptr;
};

Target MakeTarget() {
    Target t;
    if (DirectDrawCreate(nullptr, &t.dd, nullptr) != DD_OK) std::abort();
    if (t.dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_NOWINDOWCHANGES) != DD_OK ||
        t.dd->SetDisplayMode(640, 480, 16, 0, 0) != DD_OK)
        std::abort();
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = 48;
    d.dwHeight = 36;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (t.dd->CreateSurface(&d, &t.surface, nullptr) != DD_OK) std::abort();
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Target target = [] {
        FuzzHome();
        PlatClockUseDriven(1000, 0);
        return MakeTarget();
    }();
    static const std::string path = FuzzHome() + "/film.smk";
    if (size > (1u << 18)) return -1;
    FuzzWrite(path, data, size);
    for (uint32_t flags : {SMACKBLIT1X, SMACKBLIT2XINTERLACE}) {
        FuzzRun([&] {
            ScreenRect rect{};
            rect.cx = 20;
            rect.cy = 10;
            SmackHandle* h = SmackPlayerOpen(path.c_str(), target.surface, &rect, 0, flags);
            if (!h) return;
            const Smack* smk = h->Smack;
            FUZZ_CHECK(smk->Width >= 1 && smk->Width <= kSmackMaxWidth);
            FUZZ_CHECK(smk->Height >= 1 && smk->Height <= kSmackMaxHeight);
            FUZZ_CHECK(smk->Frames >= 1 && smk->Frames <= kSmackMaxFrames);
            // A few frames in turn (the film ends at a frame it cannot decode).
            VideoEnded = 0;
            for (uint32_t n = 0; n < 12 && !VideoEnded; ++n) SmackPlayerStep(h);
            FUZZ_CHECK(h->CurrentFrame >= 0 && uint32_t(h->CurrentFrame) < smk->Frames);
            SmackPlayerShowFrameAt(0, h);
            SmackPlayerShowFrameAt(1000, h);
            SmackPlayerClose(h);
        });
    }
    VideoEnded = 0;
    return 0;
}
