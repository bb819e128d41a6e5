// Showing a 640 x 480 x 16 primary surface on the SDL backend: the whole
// present (texture upload, scaling copy, present; no vsync), and the upload
// with its format conversion alone. SDL's dummy video driver unless
// SDL_VIDEODRIVER says otherwise, so it runs anywhere.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/backend.h"
#include "platform/sdl/sdl.h"

#if QUENOR_HAVE_SDL
#include <SDL.h>

namespace {

struct Screen {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(640 * 480);
    RasterSurface raster;
    Screen() {
        unsigned s = 1;
        for (uint16_t& p : pixels) p = uint16_t((s = s * 214013u + 2531011u) >> 16);
        raster.Bits = pixels.data();
        raster.Pitch = 640 * 2;
        raster.Width = 640;
        raster.Height = 480;
        raster.Format = RASTER_FMT_RGB565;
    }
};

bool StartSdl(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    SdlOptions opts;
    opts.Windowed = true;
    opts.Vsync = false;
    std::string error;
    if (!PlatSdlStart(opts, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

void BM_Present640x480(benchmark::State& state) {
    if (!StartSdl(state)) return;
    Screen screen;
    for (auto _ : state) {
        screen.pixels[0] ^= 1;
        PlatPresentSurfaceNow(screen.raster);
    }
    state.SetLabel("us per frame");
    PlatSdlStop();
}
BENCHMARK(BM_Present640x480)->Unit(benchmark::kMicrosecond);

void BM_Upload640x480(benchmark::State& state) {
    if (!StartSdl(state)) return;
    Screen screen;
    SDL_Texture* tex =
        SDL_CreateTexture(PlatSdlRenderer(), SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 640, 480);
    for (auto _ : state) {
        screen.pixels[0] ^= 1;
        SDL_UpdateTexture(tex, nullptr, screen.pixels.data(), 640 * 2);
        benchmark::ClobberMemory();
    }
    SDL_DestroyTexture(tex);
    PlatSdlStop();
}
BENCHMARK(BM_Upload640x480)->Unit(benchmark::kMicrosecond);

}  // namespace
#else
static void BM_NoSdl(benchmark::State& state) {
    for (auto _ : state) state.SkipWithError("built without SDL");
}
BENCHMARK(BM_NoSdl);
#endif

BENCHMARK_MAIN();
