// The geometry half of our Direct3D layer: one execute of a lit model of
// about 2,000 triangles (transform, lighting, clip flags, clipping against
// the view volume), and one pick of the same buffer. Triangles go to a sink
// that only counts them, so the figures are the geometry's alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/d3d.h"

namespace {

// Measures Execute and Pick on a single execute buffer that holds a lit grid. Scene sets up the
// device, viewport, material and light, writes vertices and instructions into the buffer, and
// opens the 3D scene; its destructor closes and releases everything. Each benchmark builds its own
// Scene, so the triangle count in the sink starts at zero for each run. The sink is registered
// globally, so two Scenes must not be alive together.
class CountingSink : public RasterSink {
public:
    long n = 0;
    void Triangle(const RasterTarget&, const RasterState&, const RasterVertex&, const RasterVertex&,
                  const RasterVertex&) override {
        ++n;
    }
};

// Members are initialised in the order declared, so the pixel vectors must stay above the
// RasterSurfaces that take their data pointers, and must not be resized afterwards. The pitch of
// 1280 is 640 pixels of 2 bytes.
struct Scene {
    std::vector<uint16_t> colourBits = std::vector<uint16_t>(640 * 480);
    std::vector<uint16_t> zBits = std::vector<uint16_t>(640 * 480);
    RasterSurface colour{colourBits.data(), 1280, 640, 480, RASTER_FMT_RGB565};
    RasterSurface z{zBits.data(), 1280, 640, 480, RASTER_FMT_Z16};
    CountingSink sink;
    IDirect3D2* d3d = nullptr;
    IDirect3DDevice2* dev2 = nullptr;
    IDirect3DDevice* dev = nullptr;
    IDirect3DViewport2* vp2 = nullptr;
    IDirect3DViewport* vp = nullptr;
    IDirect3DExecuteBuffer* eb = nullptr;
    IDirect3DMaterial2* mat = nullptr;
    IDirect3DLight* light = nullptr;

    Scene() {
        RasterSetSink(&sink);
        Direct3DCreate(nullptr, &d3d);
        D3DCreateDeviceOnSurfaces(d3d, IID_IDirect3DRGBDevice, &colour, &z, &dev2);
        // Execute buffers, Execute and Pick belong to the first device interface, while transforms
        // and light states are set through the second. Both pointers hold a reference and are
        // released separately; the same goes for vp and vp2.
        dev2->QueryInterface(IID_IDirect3DDevice, reinterpret_cast<void**>(&dev));
        d3d->CreateViewport(&vp2, nullptr);
        vp2->QueryInterface(IID_IDirect3DViewport, reinterpret_cast<void**>(&vp));
        dev2->AddViewport(vp2);
        // The clip volume runs from -1 to 1 in x and from -0.75 to 0.75 in y, the 4:3 shape of 640
        // x 480. At depth 20 that is -20 to 20 and -15 to 15, exactly the extent of the grid
        // below.
        D3DVIEWPORT2 v{sizeof(D3DVIEWPORT2), 0, 0, 640, 480, -1.0f, 0.75f, 2.0f, 1.5f, 0.0f, 1.0f};
        vp2->SetViewport2(&v);
        dev2->SetCurrentViewport(vp2);
        D3DMATRIX proj{};
        proj._11 = proj._22 = 1;
        // Near plane at 1, far plane at 1000, with w equal to the view depth: z = 1 gives 1.001 -
        // 1.001 = 0, and z = 1000 gives 1000 / 1000 = 1.
        proj._33 = 1000.0f / 999.0f;
        proj._43 = -proj._33;
        proj._34 = 1;
        dev2->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &proj);
        d3d->CreateMaterial(&mat, nullptr);
        D3DMATERIAL m{};
        m.dwSize = sizeof m;
        m.diffuse = m.ambient = {0.8f, 0.6f, 0.4f, 1};
        mat->SetMaterial(&m);
        D3DMATERIALHANDLE mh = 0;
        mat->GetHandle(dev2, &mh);
        d3d->CreateLight(&light, nullptr);
        D3DLIGHT2 l{};
        l.dwSize = 76;
        l.dltType = D3DLIGHT_DIRECTIONAL;
        l.dcvColor = {1, 1, 1, 1};
        // The grid's normals are (0, 0, -1), so light travelling towards +z strikes the side that
        // faces the eye and the diffuse term is not zero.
        l.dvDirection = {0.3f, -1, 0.5f};
        light->SetLight(&l);
        vp2->AddLight(light);
        dev2->SetLightState(D3DLIGHTSTATE_AMBIENT, 0xFF404040);

        // A 32 x 32 grid of vertices (1,922 triangles) filling the view at
        // depth 20, its near edge crossing the near plane.
        const int n = 32;
        std::vector<uint8_t> bytes;
        // Appends the raw bytes of a structure with no padding between items, so offsets in the
        // buffer are plain sums of sizes.
        auto put = [&](const auto& v) {
            const auto* p = reinterpret_cast<const uint8_t*>(&v);
            bytes.insert(bytes.end(), p, p + sizeof v);
        };
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                put(D3DVERTEX{-20.0f + 40.0f * x / (n - 1), -15.0f + 30.0f * y / (n - 1), y == 0 ? -1.0f : 20.0f, 0, 0,
                              -1, float(x) / n, float(y) / n});
        // Vertices lie at offset 0 and the instructions follow them; this offset is passed to
        // SetExecuteData below.
        const uint32_t insStart = uint32_t(bytes.size());
        D3DSTATE st{};
        st.dwState = D3DLIGHTSTATE_MATERIAL;
        st.dwArg = mh;
        // The material must be selected before the vertices are processed, since lighting uses it,
        // and the vertices must be processed before the triangles that index them.
        put(D3DINSTRUCTION{D3DOP_STATELIGHT, sizeof(D3DSTATE), 1});
        put(st);
        put(D3DINSTRUCTION{D3DOP_PROCESSVERTICES, sizeof(D3DPROCESSVERTICES), 1});
        put(D3DPROCESSVERTICES{D3DPROCESSVERTICES_TRANSFORMLIGHT, 0, 0, uint32_t(n * n), 0});
        const int tris = (n - 1) * (n - 1) * 2;
        put(D3DINSTRUCTION{D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), uint16_t(tris)});
        for (int y = 0; y + 1 < n; ++y)
            for (int x = 0; x + 1 < n; ++x) {
                // Indices reach 32 * 32 - 1 = 1023, well inside 16 bits. The first cell gives (0,
                // 32, 1) and (1, 32, 33).
                auto i = uint16_t(y * n + x);
                put(D3DTRIANGLE{i, uint16_t(i + n), uint16_t(i + 1), 0});
                put(D3DTRIANGLE{uint16_t(i + 1), uint16_t(i + n), uint16_t(i + n + 1), 0});
            }
        put(D3DINSTRUCTION{D3DOP_EXIT, 0, 0});
        D3DEXECUTEBUFFERDESC d{sizeof d, D3DDEB_BUFSIZE, 0, uint32_t(bytes.size()), nullptr};
        dev->CreateExecuteBuffer(&d, &eb, nullptr);
        // Lock fills in d.lpData, which is null until then.
        eb->Lock(&d);
        std::memcpy(d.lpData, bytes.data(), bytes.size());
        eb->Unlock();
        D3DEXECUTEDATA ed{};
        ed.dwSize = sizeof ed;
        ed.dwVertexCount = uint32_t(n * n);
        ed.dwInstructionOffset = insStart;
        ed.dwInstructionLength = uint32_t(bytes.size()) - insStart;
        eb->SetExecuteData(&ed);
        // With culling off, winding cannot remove triangles before they reach the sink.
        dev2->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        // Left open until the destructor, so the timed calls all run inside one scene.
        dev2->BeginScene();
    }
    ~Scene() {
        dev2->EndScene();
        eb->Release();
        vp2->DeleteLight(light);
        light->Release();
        mat->Release();
        vp->Release();
        vp2->Release();
        dev->Release();
        dev2->Release();
        d3d->Release();
        // Unregisters the sink, which is a member and dies with this object.
        RasterSetSink(nullptr);
    }
};

void BM_ExecuteClippedLitGrid(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        HRESULT r = s.dev->Execute(s.eb, s.vp, D3DEXECUTE_CLIPPED);
        benchmark::DoNotOptimize(r);
    }
    // Average per Execute after clipping, so it can differ from the 1,922 triangles submitted.
    state.counters["triangles_out"] = double(s.sink.n) / double(state.iterations());
}
BENCHMARK(BM_ExecuteClippedLitGrid);

void BM_PickLitGrid(benchmark::State& state) {
    Scene s;
    // A single point in the middle of the screen. It maps to x = 0, y = 0, halfway across the
    // grid's 31 cells, so it lies on cell (15, 15).
    D3DRECT centre{320, 240, 320, 240};
    for (auto _ : state) {
        HRESULT r = s.dev->Pick(s.eb, s.vp, 0, &centre);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_PickLitGrid);

}  // namespace

BENCHMARK_MAIN();
