// A scene engine on a device drawing into memory surfaces, with visuals whose
// execute buffers are assembled here: each draws in its own emissive colour,
// so the triangles that reach the recording sink say which visual drew them.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/conv.h"
#include "engine/convlight_internal.h"
#include "engine/convrender.h"
#include "engine/convrender_internal.h"
#include "engine/gint.h"
#include "engine/gint_internal.h"
#include "engine/maths.h"
#include "engine/setgraph.h"
#include "engine/setgraph_internal.h"
#include "engine/settings.h"
#include "platform/d3d.h"
#include "platform/win32.h"
#include "support/exit_hook.h"
#include "support/testutil.h"

struct SinkTri {
    RasterState state;
    RasterVertex v[3];
    const RasterSurface* texture;
};

class RecordingSink : public RasterSink {
public:
    std::vector<SinkTri> tris;
    void Triangle(const RasterTarget&, const RasterState& s, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c) override {
        tris.push_back({s, {a, b, c}, s.Texture});
    }
    // Colours of the triangles drawn, one per visual (its first triangle).
    std::vector<uint32_t> Colours() const {
        // Only neighbouring triangles of one colour are merged: 0x20, 0x20, 0x30, 0x30 gives
        // {0x20, 0x30}. Two visuals of the same colour drawn in a row would count as one, so tests
        // of the order need distinct colours.
        std::vector<uint32_t> out;
        for (const SinkTri& t : tris)
            if (out.empty() || out.back() != (t.v[0].Colour & 0xFFFFFF)) out.push_back(t.v[0].Colour & 0xFFFFFF);
        return out;
    }
};

// Builds the whole device and scene state anew for each test, because the engine keeps it in
// globals. The fixture owns the surfaces, materials and execute buffers; TearDown gives them back
// and checks that no Direct3D object is left.
class RenderTest : public ::testing::Test {
protected:
    TempDir dir_;
    std::vector<uint16_t> pixels = std::vector<uint16_t>(640 * 480);
    std::vector<uint16_t> zbits = std::vector<uint16_t>(640 * 480);
    RasterSurface colour{}, z{};
    RecordingSink sink;
    std::vector<IDirect3DMaterial2*> materials;

    void SetUp() override {
        MathTablesInit();
        // Makes a fatal exit throw, so that FatalOf can catch it and the test goes on.
        PlatSetExitHook(ThrowingExit);
        ScreenWidth = 640;
        ScreenHeight = 480;
        colour = {pixels.data(), 640 * 2, 640, 480, RASTER_FMT_RGB565};
        z = {zbits.data(), 640 * 2, 640, 480, RASTER_FMT_Z16};
        RasterSetSink(&sink);
        ASSERT_EQ(Direct3DCreate(nullptr, &D3D), D3D_OK);
        ASSERT_EQ(D3DCreateDeviceOnSurfaces(D3D, IID_IDirect3DRGBDevice, &colour, &z, &D3DDevice2), D3D_OK);
        ASSERT_EQ(D3DDevice2->QueryInterface(IID_IDirect3DDevice, reinterpret_cast<void**>(&D3DDevice)), D3D_OK);
        // QueryInterface added a reference. Dropping it at once leaves D3DDevice borrowed from
        // D3DDevice2, so TearDown releases the device once. The viewport pair below works the same
        // way.
        D3DDevice->Release();
        ASSERT_EQ(D3D->CreateViewport(&Viewport3D2, nullptr), D3D_OK);
        ASSERT_EQ(Viewport3D2->QueryInterface(IID_IDirect3DViewport, reinterpret_cast<void**>(&Viewport3D)), D3D_OK);
        Viewport3D->Release();
        ASSERT_EQ(D3DDevice2->AddViewport(Viewport3D2), D3D_OK);
        // The clip volume is 2 wide and 1.5 high over 640 by 480, so one unit is 320 pixels in
        // both directions and squares stay square.
        D3DVIEWPORT2 v{sizeof(D3DVIEWPORT2), 0, 0, 640, 480, -1.0f, 0.75f, 2.0f, 1.5f, 0.0f, 1.0f};
        ASSERT_EQ(Viewport3D2->SetViewport2(&v), D3D_OK);
        ASSERT_EQ(D3DDevice2->SetCurrentViewport(Viewport3D2), D3D_OK);
        D3DDevice2->GetCaps(&D3DDeviceList.SoftwareDesc, &D3DDeviceList.SoftwareDesc);
        // Linear filtering is added by hand because the render state tests expect the engine to
        // choose it.
        D3DDeviceList.SoftwareDesc.dpcTriCaps.dwTextureFilterCaps |= D3DPTFILTERCAPS_LINEAR;
        Dev3DSoftware = 1;
        Dev3DHardware = 0;
        CapAlphaBlend = 1;
        CapAlphaTest = 0;
        ViewportRect = {0, 0, 640, 480};
        NRFrames = 0;
        SceneEngineReset();
        LightAltOn = 0;
        LightFlag = 0;
        SceneLight = nullptr;
        SceneLightOn = 0;
        ProjectionSet(1.0f, 1000.0f, 1.0f);
        CameraSetAngles(0, 0);
        const float origin[3] = {0, 0, 0};
        CameraSetState(origin, 0, 0, 0);
        RenderFrameBegin();
        NCollide = 0;
    }

    void TearDown() override {
        // The scene goes first, while the device its objects were made on still exists; the device
        // and D3D go last.
        SceneFreeAll();
        for (auto* b : buffers_) b->Release();
        buffers_.clear();
        for (auto* m : materials) m->Release();
        TransformBuffersRelease();
        D3DDevice2->DeleteViewport(Viewport3D2);
        Viewport3D2->Release();
        D3DDevice2->Release();
        D3D->Release();
        D3D = nullptr;
        D3DDevice2 = nullptr;
        D3DDevice = nullptr;
        Viewport3D2 = nullptr;
        Viewport3D = nullptr;
        RasterSetSink(nullptr);
        PlatSetExitHook(nullptr);
        EXPECT_EQ(D3DLiveObjects(), 0);
    }

    D3DMATERIALHANDLE Material(uint32_t rgb) {
        IDirect3DMaterial2* m = nullptr;
        D3D->CreateMaterial(&m, nullptr);
        D3DMATERIAL d{};
        d.dwSize = sizeof d;
        // The colour is purely emissive and the diffuse part black, so lights cannot change what
        // the sink records. 0x000010 becomes a blue of 16/255.
        d.emissive = {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f};
        d.diffuse = {0, 0, 0, 1};
        m->SetMaterial(&d);
        D3DMATERIALHANDLE h = 0;
        m->GetHandle(D3DDevice2, &h);
        // The fixture keeps the reference until TearDown, as the execute buffers refer to the
        // material by handle.
        materials.push_back(m);
        return h;
    }

    // An execute buffer of triangles over the given vertices, shaped as the
    // model builder writes them: vertex list, material, processing, texture
    // state, aligned triangle runs (one per entry of runs), exit.
    IDirect3DExecuteBuffer* Buffer(const std::vector<D3DVERTEX>& verts, const std::vector<D3DTRIANGLE>& tris,
                                   uint32_t rgb, D3DTEXTUREHANDLE texture = 0, std::vector<int32_t>* runEnds = nullptr,
                                   std::vector<size_t> runSizes = {}) {
        // Without run sizes, the triangles form a single run.
        if (runSizes.empty()) runSizes = {tris.size()};
        std::vector<uint8_t> b(verts.size() * 32);
        std::memcpy(b.data(), verts.data(), b.size());
        auto put = [&](const void* p, size_t n) {
            const auto* c = static_cast<const uint8_t*>(p);
            b.insert(b.end(), c, c + n);
        };
        auto op = [&](uint8_t o, uint8_t s, uint16_t n) {
            D3DINSTRUCTION i{o, s, n};
            put(&i, 4);
        };
        auto state = [&](uint8_t o, uint32_t st, uint32_t v) {
            op(o, 8, 1);
            D3DSTATE s{};
            s.dwState = st;
            s.dwArg = v;
            put(&s, 8);
        };
        state(D3DOP_STATELIGHT, D3DLIGHTSTATE_MATERIAL, Material(rgb));
        op(D3DOP_PROCESSVERTICES, sizeof(D3DPROCESSVERTICES), 1);
        D3DPROCESSVERTICES pv{D3DPROCESSVERTICES_TRANSFORMLIGHT, 0, 0, uint32_t(verts.size()), 0};
        put(&pv, sizeof pv);
        state(D3DOP_STATERENDER, D3DRENDERSTATE_TEXTUREHANDLE, texture);
        size_t at = 0;
        for (size_t n : runSizes) {
            // Triangle data must start on a multiple of 8, and the instruction before it takes 4
            // bytes. With four vertices the first run finds 172 bytes, and its triangles start at
            // 176. After two triangles the size is 192, so an empty instruction pads it to 196 and
            // the next triangles start at 200.
            if (b.size() % 8 == 0) op(D3DOP_TRIANGLE, 8, 0);
            op(D3DOP_TRIANGLE, 8, uint16_t(n));
            for (size_t i = 0; i < n; ++i) put(&tris[at + i], 8);
            at += n;
            // The offset just past the run's last triangle, counted from the start of the buffer
            // with the vertices included.
            if (runEnds) runEnds->push_back(int32_t(b.size()));
        }
        op(D3DOP_EXIT, 0, 0);
        D3DEXECUTEBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = D3DDEB_BUFSIZE;
        d.dwBufferSize = uint32_t(b.size());
        IDirect3DExecuteBuffer* eb = nullptr;
        EXPECT_EQ(D3DDevice->CreateExecuteBuffer(&d, &eb, nullptr), D3D_OK);
        // Lock fills in d.lpData, the memory the assembled bytes are copied to.
        eb->Lock(&d);
        std::memcpy(d.lpData, b.data(), b.size());
        eb->Unlock();
        D3DEXECUTEDATA ed{};
        ed.dwSize = sizeof ed;
        ed.dwVertexCount = uint32_t(verts.size());
        // Instructions follow the vertices directly: four vertices put them at 128.
        ed.dwInstructionOffset = uint32_t(verts.size() * 32);
        ed.dwInstructionLength = uint32_t(b.size() - verts.size() * 32);
        eb->SetExecuteData(&ed);
        buffers_.push_back(eb);
        return eb;
    }

    // A square of half-size s in the xy plane facing the camera (-z), drawn
    // in colour rgb; with a box when boxed.
    Visual* Square(const char* name, uint32_t rgb, float s = 1.0f, bool boxed = true, uint32_t flags = 0) {
        Visual* v = VisualCreate(name);
        // The corners run clockwise as the camera sees them, starting at the bottom left.
        std::vector<D3DVERTEX> vs = {{-s, -s, 0, 0, 0, -1, 0, 1},
                                     {-s, s, 0, 0, 0, -1, 0, 0},
                                     {s, s, 0, 0, 0, -1, 1, 0},
                                     {s, -s, 0, 0, 0, -1, 1, 1}};
        v->ExecBuffer = Buffer(vs, {{0, 1, 2, 0}, {0, 2, 3, 0}}, rgb);
        // The visual keeps its own copy of the execute data, so a test that replaces ExecBuffer
        // must read it again.
        v->ExecBuffer->GetExecuteData(&v->ExecData);
        v->Flags |= flags;
        if (boxed) {
            // The box is given a thickness of 0.02 because the square itself is flat. Without a
            // box the visual cannot be culled by its extent.
            v->Large = 1;
            v->Box = {{-s, -s, -0.01f}, {s, s, 0.01f}};
        }
        return v;
    }

    SceneFrame* FrameAt(const char* name, float x, float y, float zz, SceneFrame* parent = nullptr) {
        SceneFrame* f = FrameCreate(name);
        std::memset(f->Local, 0, sizeof f->Local);
        // An identity matrix with the position in its last row, as row vectors need. Without a
        // parent the frame is a root, which the test hands to RenderExtraAdd.
        f->Local[0][0] = f->Local[1][1] = f->Local[2][2] = f->Local[3][3] = 1.0f;
        f->Local[3][0] = x;
        f->Local[3][1] = y;
        f->Local[3][2] = zz;
        if (parent) FrameAddChild(f, parent);
        return f;
    }

    SceneFrame* Put(Visual* v, float x, float y, float zz, SceneFrame* parent = nullptr) {
        SceneFrame* f = FrameAt(v->Name, x, y, zz, parent);
        FrameAddVisual(v, f);
        return f;
    }

    // Runs a fatal report and returns its expression (first log line).
    template <class F>
    std::string FatalOf(F&& f) {
        // An empty string means that f returned without a fatal exit.
        if (!EndsInExit(f)) return "";
        std::string log = ReadFile("errore.log");
        // The report may begin with blank lines, so the first line with text is taken.
        size_t a = log.find_first_not_of('\n');
        return log.substr(a, log.find('\n', a) - a);
    }

    // Draws the roots already added. For a further frame the tests call RenderFrameBegin and add
    // their roots again first.
    void DrawFrame() {
        sink.tris.clear();
        RenderListsBuildAll();
        D3DDevice2->BeginScene();
        SceneDraw();
        D3DDevice2->EndScene();
    }

    std::vector<IDirect3DExecuteBuffer*> buffers_;
};
