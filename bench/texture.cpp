// Reading a 256 x 256 texture into a 5-6-5 surface (plain and scrambled),
// and writing a 640 x 480 screenshot of a 5-6-5 screen.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/ppm.h"
#include "engine/screenshot.h"
#include "engine/texreader.h"
#include "platform/ddraw.h"

namespace {

// What the benchmarks share through F(): a folder with the two test textures, a DirectDraw object
// and the 5-6-5 format that textures are read into.
struct Fixture {
    std::string dir;
    IDirectDraw2* dd = nullptr;
    DDSURFACEDESC fmt{};
    Fixture() {
        char tmpl[] = "/tmp/quenor_bench_XXXXXX";
        dir = ::mkdtemp(tmpl) ? tmpl : "/tmp";
        std::vector<uint8_t> rgb(256 * 256 * 3);
        unsigned s = 1;
        // A linear congruential generator with a fixed seed, so every run reads the same noise.
        // Each byte is bits 16 to 23 of the state: the first state is 2745024, which gives 41. The
        // unsigned product wraps, as intended.
        for (uint8_t& b : rgb) b = uint8_t((s = s * 214013u + 2531011u) >> 16);
        PpmWrite((dir + "/plain.ppm").c_str(), 256, 256, rgb.data(), false);
        // The same pixels as the plain file, so the two loading benchmarks differ only in how the
        // file is stored.
        PpmWrite((dir + "/scrambled.ppm").c_str(), 256, 256, rgb.data(), true);
        IDirectDraw* first = nullptr;
        DirectDrawCreate(nullptr, &first, nullptr);
        first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd));
        // QueryInterface gave dd a reference of its own, so the first interface can go.
        first->Release();
        fmt.dwSize = sizeof fmt;
        fmt.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        fmt.ddpfPixelFormat.dwFlags = DDPF_RGB;
        fmt.ddpfPixelFormat.dwRGBBitCount = 16;
        // Five bits of red from bit 11, six of green from bit 5 and five of blue from bit 0.
        fmt.ddpfPixelFormat.dwRBitMask = 0xF800;
        fmt.ddpfPixelFormat.dwGBitMask = 0x07E0;
        fmt.ddpfPixelFormat.dwBBitMask = 0x001F;
    }
    // The files go first because rmdir removes only an empty folder. A screenshot that was never
    // written makes its remove fail, which does no harm.
    ~Fixture() {
        dd->Release();
        std::remove((dir + "/plain.ppm").c_str());
        std::remove((dir + "/scrambled.ppm").c_str());
        std::remove((dir + "/sshot00.ppm").c_str());
        ::rmdir(dir.c_str());
    }
};

Fixture& F() {
    // Built on the first call and destroyed at program exit. Callers reach it before their timed
    // loop, so the set-up is not measured.
    static Fixture f;
    return f;
}

void Load(benchmark::State& state, const char* name) {
    const std::string path = F().dir + "/" + name;
    for (auto _ : state) {
        IDirectDrawSurface* s = TextureReadPPM(F().dd, path.c_str(), &F().fmt, DDSCAPS_SYSTEMMEMORY);
        benchmark::DoNotOptimize(s);
        // The release is inside the loop, so its cost is part of the figure, and surfaces do not
        // pile up.
        s->Release();
    }
    // Items are texels: 65,536 for each load.
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}

void BM_TextureLoad565(benchmark::State& state) { Load(state, "plain.ppm"); }
void BM_TextureLoad565Scrambled(benchmark::State& state) { Load(state, "scrambled.ppm"); }

void BM_Screenshot640x480(benchmark::State& state) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = 640;
    d.dwHeight = 480;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface* screen = nullptr;
    F().dd->CreateSurface(&d, &screen, nullptr);
    // The descriptor is used twice: first to ask for the surface, then, cleared, to receive the
    // pitch and address from Lock.
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    screen->Lock(nullptr, &d, 0, nullptr);
    for (DWORD y = 0; y < 480; ++y)
        for (DWORD x = 0; x < 640; ++x) {
            // The sum can pass 16 bits and wraps: the last pixel's 76832 is stored as 11296.
            const uint16_t v = uint16_t(x * 97 + y * 31);
            // Rows are lPitch bytes apart, which may be more than the 1280 bytes of pixels. Two
            // bytes are written a pixel, so the surface must be a 16-bit one.
            std::memcpy(static_cast<uint8_t*>(d.lpSurface) + d.lPitch * LONG(y) + 2 * x, &v, 2);
        }
    screen->Unlock(nullptr);
    const std::string path = F().dir + "/sshot00.ppm";
    for (auto _ : state) {
        // The game writes each shot to a new file; rewriting one file would
        // time the file system's flush of a truncated file instead.
        state.PauseTiming();
        std::remove(path.c_str());
        state.ResumeTiming();
        ScreenshotWrite(F().dd, path.c_str(), screen);
    }
    screen->Release();
    // A copy of the file for comparing two builds' output.
    if (const char* keep = std::getenv("QUENOR_KEEP_SHOT"))
        if (std::system(("cp " + path + " " + keep).c_str()) != 0) state.SkipWithError("could not keep the shot");
}

}  // namespace

BENCHMARK(BM_TextureLoad565)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextureLoad565Scrambled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Screenshot640x480)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
