// Our Direct3D geometry layer: hand-assembled execute buffers run through the
// device, triangles recorded at the rasterizer sink.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d.h"

namespace {

// One triangle as the sink received it. The vertices and the state are copied, but the surface
// pointers inside target stay pointers, and tests follow them after the draw, so the surface
// descriptions must outlive the call that drew the triangle.
struct Tri {
    RasterState state;
    RasterTarget target;
    RasterVertex v[3];
    RasterSurface texture;  // copied: the state's pointer lives only during the call
};

// Stands in for the rasterizer and keeps the triangles in the order they arrive. The list grows
// over every draw of a test, so a test that counts a second draw on its own clears it first.
class RecordingSink : public RasterSink {
public:
    std::vector<Tri> tris;
    void Triangle(const RasterTarget& t, const RasterState& s, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c) override {
        // An untextured triangle arrives with a null Texture, so an empty surface is stored in
        // place of following the pointer.
        tris.push_back({s, t, {a, b, c}, s.Texture ? *s.Texture : RasterSurface{}});
    }
};

// An execute buffer being assembled: the vertex list, then instructions.
struct Asm {
    // Vertices and instructions are kept apart so that a test may add them in any order. Make
    // joins them later, vertices first.
    std::vector<uint8_t> verts, ins;
    template <class T>
    void Put(std::vector<uint8_t>& to, const T& v) {
        // Appends the raw bytes of the record with no padding between records, so T must be a
        // plain structure laid out exactly as the buffer format wants it.
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        to.insert(to.end(), p, p + sizeof v);
    }
    // Both vertex kinds take 32 bytes, and Make relies on that when it divides the byte count by
    // 32 to get the number of vertices. A buffer may mix the kinds only as far as its processing
    // instructions read them accordingly.
    void Vertex(const D3DVERTEX& v) { Put(verts, v); }
    void LVertex(const D3DLVERTEX& v) { Put(verts, v); }
    // Writes the four-byte header alone: opcode, size of one record, number of records. The caller
    // must follow it with that many records of that size; nothing here checks it, which is how the
    // malformed buffers below are built.
    void Op(uint8_t op, uint8_t size, uint16_t count) { Put(ins, D3DINSTRUCTION{op, size, count}); }
    template <class T>
    void Rec(const T& r) {
        Put(ins, r);
    }
    // Emits a complete instruction that sets one state, 12 bytes in all: the four-byte header and
    // one eight-byte record. The opcode picks which group of states, such as light or render, the
    // number belongs to.
    void State(uint8_t op, uint32_t state, uint32_t value) {
        Op(op, sizeof(D3DSTATE), 1);
        D3DSTATE s{};
        s.dwState = state;
        s.dwArg = value;
        Rec(s);
    }
    // Emits a 20-byte instruction that reads count vertices from index start of the vertex list
    // and writes the results from index dest on. Triangles name the processed vertices, so this
    // has to come before the triangles that use them.
    void Process(uint32_t flags, uint16_t start, uint16_t dest, uint32_t count) {
        Op(D3DOP_PROCESSVERTICES, sizeof(D3DPROCESSVERTICES), 1);
        Rec(D3DPROCESSVERTICES{flags, start, dest, count, 0});
    }
    // Returns the offset of the first triangle from the instruction start.
    uint32_t Triangles(std::initializer_list<D3DTRIANGLE> tris) {
        Op(D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), static_cast<uint16_t>(tris.size()));
        // Taken after the header is written, so the offset names the first triangle record and not
        // its instruction. It counts from this assembler's own instructions; in a buffer from Make
        // the bytes in prefix come on top.
        auto at = static_cast<uint32_t>(ins.size());
        for (const auto& t : tris) Rec(t);
        return at;
    }
    void Exit() { Op(D3DOP_EXIT, 0, 0); }
};

// The braces zero the matrix first, so only the diagonal needs setting. Tests change single
// elements of the result to get a translation or a scale.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1;
    return m;
}

// The game's projection: near 1, far 100, scale 1.
D3DMATRIX Projection() {
    D3DMATRIX m{};
    m._11 = m._22 = 1;
    // With these two elements depth runs from 0 at the near plane to 1 at the far one: z = 1 gives
    // (1 - 1) x 100/99 = 0, and z = 100 gives 99 x 100/99 = 100, which divided by w = 100 is 1.
    m._33 = 100.0f / 99.0f;
    m._43 = -m._33;
    // Copies z into w, so the later division by w is the perspective: a point at x = 5, z = 10
    // ends at 0.5.
    m._34 = 1;
    return m;
}

// Gives each test a device on plain memory with a viewport, three matrices and an open scene. The
// tests draw through execute buffers or direct calls and read the result from the sink, and
// TearDown then checks that every object was released.
class D3DTest : public ::testing::Test {
protected:
    // The colour and depth surfaces point straight into these two vectors, so neither may be
    // resized while the device exists.
    std::vector<uint16_t> pixels = std::vector<uint16_t>(640 * 480);
    std::vector<uint16_t> zbits = std::vector<uint16_t>(640 * 480);
    RasterSurface colour{}, z{};
    RecordingSink sink;
    IDirect3D2* d3d = nullptr;
    IDirect3DDevice2* dev2 = nullptr;
    IDirect3DDevice* dev = nullptr;
    IDirect3DViewport2* vp2 = nullptr;
    IDirect3DViewport* vp = nullptr;
    // Handles of the device's matrices, not matrices themselves. Zero names none: reading matrix 0
    // is an error.
    D3DMATRIXHANDLE world = 0, view = 0, proj = 0;

    void SetUp() override {
        // The second value is the pitch in bytes: 640 pixels of two bytes each, 1280 a row. The
        // depth surface uses the same layout.
        colour = {pixels.data(), 640 * 2, 640, 480, RASTER_FMT_RGB565};
        z = {zbits.data(), 640 * 2, 640, 480, RASTER_FMT_Z16};
        RasterSetSink(&sink);
        ASSERT_EQ(Direct3DCreate(nullptr, &d3d), D3D_OK);
        ASSERT_EQ(D3DCreateDeviceOnSurfaces(d3d, IID_IDirect3DRGBDevice, &colour, &z, &dev2), D3D_OK);
        ASSERT_EQ(dev2->QueryInterface(IID_IDirect3DDevice, reinterpret_cast<void**>(&dev)), D3D_OK);
        // QueryInterface added a reference, which is given back at once. dev is then a borrowed
        // second view of the device that lives as long as dev2, so TearDown must not release it;
        // vp is borrowed from vp2 in the same way.
        dev->Release();
        ASSERT_EQ(d3d->CreateViewport(&vp2, nullptr), D3D_OK);
        ASSERT_EQ(vp2->QueryInterface(IID_IDirect3DViewport, reinterpret_cast<void**>(&vp)), D3D_OK);
        vp->Release();
        ASSERT_EQ(dev2->AddViewport(vp2), D3D_OK);
        // The game's viewport: the clip volume keeps the screen's aspect.
        D3DVIEWPORT2 v{sizeof(D3DVIEWPORT2), 0, 0, 640, 480, -1.0f, 0.75f, 2.0f, 1.5f, 0.0f, 1.0f};
        // The clip volume is 2 wide and 1.5 high, so both axes scale by 320 pixels: sx = 320 + 320
        // x/w and sy = 240 - 320 y/w. The screen positions expected in the tests come from these
        // two formulas.
        ASSERT_EQ(vp2->SetViewport2(&v), D3D_OK);
        ASSERT_EQ(dev2->SetCurrentViewport(vp2), D3D_OK);
        // World and view are never filled in here. The expected positions count on a new matrix
        // being the identity, so vertices given by a test are already in view space until it sets
        // a matrix.
        dev->CreateMatrix(&world);
        dev->CreateMatrix(&view);
        dev->CreateMatrix(&proj);
        D3DMATRIX p = Projection();
        // This fills the matrix but does not make it the projection in force. That happens when a
        // buffer from Make runs its binding instruction; tests that draw without such a buffer
        // call SetTransform themselves.
        dev->SetMatrix(proj, &p);
        // Execute is refused outside a scene, so one is opened here for the whole test. A test
        // that ends it opens it again before returning.
        ASSERT_EQ(dev2->BeginScene(), D3D_OK);
    }

    void TearDown() override {
        dev2->EndScene();
        vp2->Release();
        dev2->Release();
        d3d->Release();
        // The sink is a member of the fixture, so the rasterizer must let go of it before the
        // fixture is destroyed.
        RasterSetSink(nullptr);
        // The count covers every object of the layer, not just the fixture's own, so a light,
        // material or execute buffer that a test forgets to release fails here.
        EXPECT_EQ(D3DLiveObjects(), 0);
    }

    // Makes a buffer from the assembled parts, with the transform states
    // bound first.
    IDirect3DExecuteBuffer* Make(const Asm& a, bool bindTransforms = true) {
        // The finished buffer holds the vertices, then the optional transform binding, then the
        // caller's instructions. The caller's Asm is left unchanged.
        Asm full;
        full.verts = a.verts;
        if (bindTransforms) {
            // One instruction with three records binds the three matrix handles. It runs before
            // the caller's instructions, because processing uses whatever transforms are in force
            // at that moment.
            full.Op(D3DOP_STATETRANSFORM, sizeof(D3DSTATE), 3);
            D3DSTATE s[3]{};
            s[0].dwState = D3DTRANSFORMSTATE_WORLD;
            s[0].dwArg = world;
            s[1].dwState = D3DTRANSFORMSTATE_VIEW;
            s[1].dwArg = view;
            s[2].dwState = D3DTRANSFORMSTATE_PROJECTION;
            s[2].dwArg = proj;
            for (auto& x : s) full.Rec(x);
        }
        full.ins.insert(full.ins.end(), a.ins.begin(), a.ins.end());
        // The binding takes a four-byte header and three eight-byte states, 28 bytes. Each call to
        // Make overwrites the value, so it describes the latest buffer only.
        prefix = bindTransforms ? 4 + 3 * 8 : 0;
        D3DEXECUTEBUFFERDESC d{sizeof d, D3DDEB_BUFSIZE, 0, uint32_t(full.verts.size() + full.ins.size()), nullptr};
        IDirect3DExecuteBuffer* eb = nullptr;
        // The checks here are EXPECT and not ASSERT because a fatal gtest check returns without a
        // value, which a function that returns a pointer does not allow.
        EXPECT_EQ(dev->CreateExecuteBuffer(&d, &eb, nullptr), D3D_OK);
        EXPECT_EQ(eb->Lock(&d), D3D_OK);
        // An empty vector may hand out a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (!full.verts.empty()) std::memcpy(d.lpData, full.verts.data(), full.verts.size());
        std::memcpy(static_cast<uint8_t*>(d.lpData) + full.verts.size(), full.ins.data(), full.ins.size());
        EXPECT_EQ(eb->Unlock(), D3D_OK);
        D3DEXECUTEDATA ed{};
        ed.dwSize = sizeof ed;
        ed.dwVertexCount = uint32_t(full.verts.size() / 32);
        // The instructions begin right after the vertices, while the vertex offset stays at the
        // zero the braces gave it. With three vertices the instructions start at byte 96.
        ed.dwInstructionOffset = uint32_t(full.verts.size());
        ed.dwInstructionLength = uint32_t(full.ins.size());
        EXPECT_EQ(eb->SetExecuteData(&ed), D3D_OK);
        // The caller owns the one reference and must release it before the test ends.
        return eb;
    }
    uint32_t prefix = 0;  // bytes of the transform binding put before the caller's instructions

    // Creates a material with these three colours, leaving specular at zero, and fetches its
    // handle for dev2. The caller owns the returned material, while the handle is what a light
    // state in a buffer refers to.
    IDirect3DMaterial2* Material(D3DCOLORVALUE diffuse, D3DCOLORVALUE ambient, D3DCOLORVALUE emissive,
                                 D3DMATERIALHANDLE* h) {
        IDirect3DMaterial2* m = nullptr;
        EXPECT_EQ(d3d->CreateMaterial(&m, nullptr), D3D_OK);
        D3DMATERIAL d{};
        // The size has to be filled in: a record that leaves it at zero is refused, as the
        // validation test further down shows.
        d.dwSize = sizeof d;
        d.diffuse = diffuse;
        d.ambient = ambient;
        d.emissive = emissive;
        EXPECT_EQ(m->SetMaterial(&d), D3D_OK);
        EXPECT_EQ(m->GetHandle(dev2, h), D3D_OK);
        return m;
    }
};

// Colours are packed as 0xAARRGGBB, so 0xFF112233 splits into red 0x11, green 0x22 and blue 0x33.
// Alpha is read with a plain shift by 24 where it is needed.
uint8_t Red(uint32_t c) { return (c >> 16) & 0xFF; }
uint8_t Green(uint32_t c) { return (c >> 8) & 0xFF; }
uint8_t Blue(uint32_t c) { return c & 0xFF; }

TEST(D3DLayoutTest, DeviceEnumerationOffersTheProfilesInOrder) {
    D3DDeviceProfile list[2] = {D3DProfileHardware(), D3DProfileRGB()};
    D3DSetDeviceProfiles(list, 2);
    IDirect3D2* d3d = nullptr;
    ASSERT_EQ(Direct3DCreate(nullptr, &d3d), D3D_OK);
    struct Seen {
        std::vector<GUID> ids;
        std::vector<uint32_t> hwModel, helModel, sizes;
    } seen;
    // The lambda captures nothing, so it converts to the plain function pointer the enumeration
    // wants, and the results travel through the context pointer. It copies the values out during
    // the call and returns the code that asks for the next device.
    auto cb = [](GUID* g, char*, char*, D3DDEVICEDESC* hw, D3DDEVICEDESC* hel, void* ctx) -> HRESULT {
        auto* s = static_cast<Seen*>(ctx);
        s->ids.push_back(*g);
        s->hwModel.push_back(hw->dcmColorModel);
        s->helModel.push_back(hel->dcmColorModel);
        s->sizes.push_back(hw->dwSize);
        return D3DENUMRET_OK;
    };
    ASSERT_EQ(d3d->EnumDevices(cb, &seen), D3D_OK);
    ASSERT_EQ(seen.ids.size(), 2u);
    EXPECT_TRUE(seen.ids[0] == IID_IDirect3DHALDevice);
    EXPECT_EQ(seen.hwModel[0], D3DCOLOR_RGB);
    // A device fills in the colour model of one half only: the hardware profile leaves the
    // software half at zero, and the RGB profile does the reverse. Choice code tells the two apart
    // by this.
    EXPECT_EQ(seen.helModel[0], 0u);
    EXPECT_EQ(seen.hwModel[1], 0u);
    EXPECT_EQ(seen.helModel[1], D3DCOLOR_RGB);
    EXPECT_EQ(seen.sizes[0], 204u);
    // The list of profiles is shared by the whole program, so it is withdrawn for the tests that
    // follow. The fixture's tests expect the RGB device to be on offer and the hardware one not to
    // be.
    D3DSetDeviceProfiles(nullptr, 0);
    d3d->Release();
}

// The hardware half of the game's device-choice rule, applied over our
// enumeration: each profile that lacks one capability the rule reads is
// passed over, and the first complete hardware device wins.
TEST(D3DLayoutTest, ProfilesLackingOneCapabilityAreRefusedByTheChoiceRule) {
    // A name for failure messages and a function that takes one capability away from an otherwise
    // complete hardware description.
    struct Case {
        const char* what;
        void (*strip)(D3DDEVICEDESC&);
    };
    const Case cases[] = {
        {"gouraud", [](D3DDEVICEDESC& d) { d.dpcTriCaps.dwShadeCaps &= ~D3DPSHADECAPS_COLORGOURAUDRGB; }},
        {"alpha",
         [](D3DDEVICEDESC& d) {
             // All four bits go, because the rule accepts either blended or stippled alpha shading
             // and any bit left over would let the profile through.
             d.dpcTriCaps.dwShadeCaps &= ~(D3DPSHADECAPS_ALPHAFLATBLEND | D3DPSHADECAPS_ALPHAGOURAUDBLEND |
                                           D3DPSHADECAPS_ALPHAFLATSTIPPLED | D3DPSHADECAPS_ALPHAGOURAUDSTIPPLED);
         }},
        {"texture kind",
         [](D3DDEVICEDESC& d) {
             // Either of the two bits satisfies the rule, so both have to be cleared.
             d.dpcTriCaps.dwTextureCaps &= ~(D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_TRANSPARENCY);
         }},
        {"z depth", [](D3DDEVICEDESC& d) { d.dwDeviceZBufferBitDepth = DDBD_8; }},
    };
    for (const auto& c : cases) {
        D3DDeviceProfile lacking = D3DProfileHardware();
        // The changed identifier tells the stripped profile from the complete one, so choosing the
        // wrong device shows up in the final comparison. It must not be zero, since the rule reads
        // zero as nothing chosen yet.
        lacking.Guid.Data1 = 0x1234;
        c.strip(lacking.Hardware);
        // The stripped profile comes first. The rule keeps the first device it accepts, so a
        // missing capability that went unnoticed would make this one win.
        D3DDeviceProfile list[2] = {lacking, D3DProfileHardware()};
        D3DSetDeviceProfiles(list, 2);
        IDirect3D2* d3d = nullptr;
        ASSERT_EQ(Direct3DCreate(nullptr, &d3d), D3D_OK);
        GUID chosen{};
        auto rule = [](GUID* g, char*, char*, D3DDEVICEDESC* hw, D3DDEVICEDESC*, void* ctx) -> HRESULT {
            auto* out = static_cast<GUID*>(ctx);
            // A choice already made stands, and a device without an RGB hardware half is passed
            // over. Both cases return OK so that the enumeration goes on to the end.
            if (out->Data1 != 0 || !(hw->dcmColorModel & D3DCOLOR_RGB)) return D3DENUMRET_OK;
            const D3DPRIMCAPS& t = hw->dpcTriCaps;
            // Blending counts when the source side offers the combined source-alpha mode, or when
            // source alpha and inverse source alpha are offered on the source and destination
            // sides.
            bool blend =
                (t.dwSrcBlendCaps & D3DPBLENDCAPS_BOTHSRCALPHA) ||
                ((t.dwSrcBlendCaps & D3DPBLENDCAPS_SRCALPHA) && (t.dwDestBlendCaps & D3DPBLENDCAPS_INVSRCALPHA));
            bool alphaShade =
                blend && (t.dwShadeCaps & (D3DPSHADECAPS_ALPHAFLATBLEND | D3DPSHADECAPS_ALPHAGOURAUDBLEND));
            bool stipple = t.dwShadeCaps & (D3DPSHADECAPS_ALPHAFLATSTIPPLED | D3DPSHADECAPS_ALPHAGOURAUDSTIPPLED);
            bool kind = t.dwTextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_TRANSPARENCY);
            // The depth field is a set of bits, not a number of bits, so one mask accepts 16, 24
            // and 32. The case that sets it to the 8-bit flag alone fails here.
            bool zOk = hw->dwDeviceZBufferBitDepth & (DDBD_16 | DDBD_24 | DDBD_32);
            if ((t.dwShadeCaps & D3DPSHADECAPS_COLORGOURAUDRGB) && (alphaShade || stipple) && kind && blend && zOk)
                *out = *g;
            return D3DENUMRET_OK;
        };
        ASSERT_EQ(d3d->EnumDevices(rule, &chosen), D3D_OK);
        EXPECT_TRUE(chosen == IID_IDirect3DHALDevice) << c.what;
        d3d->Release();
    }
    D3DSetDeviceProfiles(nullptr, 0);
}

TEST_F(D3DTest, DevicesAreCreatedOnlyForOfferedProfiles) {
    IDirect3DDevice2* other = nullptr;
    // The fixture installs no profile list, and hardware is not offered by default. The refusal
    // must also leave the output pointer null.
    EXPECT_NE(D3DCreateDeviceOnSurfaces(d3d, IID_IDirect3DHALDevice, &colour, &z, &other), D3D_OK);
    EXPECT_EQ(other, nullptr);
    D3DDEVICEDESC hw{}, hel{};
    ASSERT_EQ(dev2->GetCaps(&hw, &hel), D3D_OK);
    EXPECT_EQ(hel.dcmColorModel, D3DCOLOR_RGB);
    // SetUp has already opened a scene, and scenes do not nest.
    EXPECT_EQ(dev2->BeginScene(), D3DERR_SCENE_IN_SCENE);
    EXPECT_EQ(dev2->EndScene(), D3D_OK);
    // The scene was closed through dev2, and dev sees it closed, so both interfaces share one
    // scene state. The next line opens it again for TearDown.
    EXPECT_EQ(dev->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(dev->BeginScene(), D3D_OK);
}

TEST_F(D3DTest, TransformsAndLightsVerticesWithMaterialDirectionalAndAmbient) {
    D3DMATERIALHANDLE mh = 0;
    IDirect3DMaterial2* mat = Material({1, 0.5f, 0, 0.5f}, {0, 0, 1, 1}, {0, 0.25f, 0, 1}, &mh);
    IDirect3DLight* light = nullptr;
    ASSERT_EQ(d3d->CreateLight(&light, nullptr), D3D_OK);
    D3DLIGHT2 l{};
    l.dwSize = D3DLIGHT_SIZE_V1;  // the game's lights are the first-version record
    l.dltType = D3DLIGHT_DIRECTIONAL;
    l.dcvColor = {1, 1, 1, 1};
    // The length of 2 must not count: the tilted normal below yields 0.8 of full red, where an
    // unnormalised direction would give 1.6 and clamp to 255.
    l.dvDirection = {0, 0, 2};  // shining away from the viewer: lights faces whose normal points back
    ASSERT_EQ(light->SetLight(&l), D3D_OK);
    ASSERT_EQ(vp2->AddLight(light), D3D_OK);
    // 0x80 is 128 of 255 in each channel. The material's ambient colour has only blue, so blue is
    // the one channel this light reaches.
    ASSERT_EQ(dev2->SetLightState(D3DLIGHTSTATE_AMBIENT, 0xFF808080), D3D_OK);

    Asm a;
    // A triangle at z = 10 facing the viewer, one vertex on the view axis.
    a.Vertex({0, 0, 10, 0, 0, -1, 0.25f, 0.5f});
    a.Vertex({5, 0, 10, 0, 0, -1, 1, 0});
    // The normal has length 1 and gives 0.8 against the light, so red becomes 0.8 x 255 = 204.
    // Screen y grows downwards, so y = -5 at z = 10 lands below the centre, at 240 + 160 = 400.
    a.Vertex({0, -5, 10, 0.6f, 0, -0.8f, 0, 1});
    // The material is selected before the vertices are processed, because lighting happens during
    // processing and the colours are fixed from then on.
    a.State(D3DOP_STATELIGHT, D3DLIGHTSTATE_MATERIAL, mh);
    a.Process(D3DPROCESSVERTICES_TRANSFORMLIGHT, 0, 0, 3);
    a.Triangles({{0, 1, 2, D3DTRIFLAG_EDGEENABLETRIANGLE}});
    a.Exit();
    IDirect3DExecuteBuffer* eb = Make(a);
    ASSERT_EQ(dev->Execute(eb, vp, D3DEXECUTE_CLIPPED), D3D_OK);
    ASSERT_EQ(sink.tris.size(), 1u);
    const Tri& t = sink.tris[0];
    // Clip-space (0, 0) lands exactly on the centre pixel.
    EXPECT_EQ(t.v[0].Sx, 320.0f);
    EXPECT_EQ(t.v[0].Sy, 240.0f);
    EXPECT_FLOAT_EQ(t.v[1].Sx, 320.0f + 0.5f * 320.0f);
    EXPECT_FLOAT_EQ(t.v[2].Sy, 240.0f + 0.5f / 1.5f * 480.0f);
    EXPECT_FLOAT_EQ(t.v[0].Rhw, 0.1f);
    // Depth after the division by w: 9 x 100/99 / 10, about 0.909. Rhw just above is 1/w, with w
    // equal to z = 10.
    EXPECT_NEAR(t.v[0].Sz, (10.0f - 1.0f) * 100.0f / 99.0f / 10.0f, 1e-6);
    EXPECT_FLOAT_EQ(t.v[0].Tu, 0.25f);
    EXPECT_FLOAT_EQ(t.v[2].Tv, 1.0f);
    // Facing the light: emissive + ambient x ambient + diffuse, alpha from diffuse.
    uint32_t c0 = t.v[0].Colour;
    EXPECT_EQ(Red(c0), 255);    // 0 + 0 + 1
    EXPECT_EQ(Green(c0), 191);  // 0.25 + 0 + 0.5
    EXPECT_EQ(Blue(c0), 128);   // 0 + 0.5 x 1 + 0
    EXPECT_EQ(c0 >> 24, 128u);
    // Tilted normal: N.L = 0.8.
    EXPECT_EQ(Red(t.v[2].Colour), 204);
    // The target is the viewport's rectangle on the device's surfaces.
    EXPECT_EQ(t.target.Colour->Bits, pixels.data());
    EXPECT_EQ(t.target.X1, 640);
    EXPECT_EQ(t.target.Y1, 480);

    vp2->DeleteLight(light);
    light->Release();
    mat->Release();
    eb->Release();
}

TEST_F(D3DTest, MatrixInstructionsAndTransformStatesBindByHandle) {
    D3DMATRIXHANDLE a = 0, b = 0;
    dev->CreateMatrix(&a);
    dev->CreateMatrix(&b);
    D3DMATRIX ta = Identity(), tb = Identity();
    // Points are row vectors, so the translation sits in the fourth row. In a product the left
    // matrix is therefore applied first.
    ta._41 = 1;  // x + 1
    tb._11 = 2;  // x * 2
    dev->SetMatrix(a, &ta);
    dev->SetMatrix(b, &tb);

    Asm s;
    s.LVertex({0, 0, 10, 0, 0xFFFFFFFF, 0, 0, 0});
    s.LVertex({1, 0, 10, 0, 0xFF00FF00, 0x80FF0000, 0, 0});
    s.LVertex({0, 1, 10, 0, 0xFFFFFFFF, 0, 0, 0});
    // world := a x b, then world is loaded from b: the later load wins.
    s.Op(D3DOP_MATRIXMULTIPLY, sizeof(D3DMATRIXMULTIPLY), 1);
    // The destination handle comes first, then the two factors. The vertex at x = 0 becomes (0 +
    // 1) x 2 = 2, or 0.2 after division by 10; the other order would give 0 x 2 + 1 = 1 and so
    // 0.1.
    s.Rec(D3DMATRIXMULTIPLY{world, a, b});
    s.Process(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
    s.Triangles({{0, 1, 2, 0}});
    s.Op(D3DOP_MATRIXLOAD, sizeof(D3DMATRIXLOAD), 1);
    // Copies b over the product, so the translation is gone: x = 0 stays at 0 and x = 1 becomes 2.
    // The second processing writes the same three slots again, while the triangle already drawn
    // keeps its old positions.
    s.Rec(D3DMATRIXLOAD{world, b});
    s.Process(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
    s.Triangles({{0, 1, 2, 0}});
    s.Exit();
    IDirect3DExecuteBuffer* eb = Make(s);
    ASSERT_EQ(dev->Execute(eb, vp, D3DEXECUTE_UNCLIPPED), D3D_OK);
    ASSERT_EQ(sink.tris.size(), 2u);
    // (x + 1) * 2 at z = 10: x/w = 0.2 for the first vertex.
    EXPECT_FLOAT_EQ(sink.tris[0].v[0].Sx, 320.0f + 0.2f * 320.0f);
    EXPECT_FLOAT_EQ(sink.tris[1].v[0].Sx, 320.0f);
    EXPECT_FLOAT_EQ(sink.tris[1].v[1].Sx, 320.0f + 0.2f * 320.0f);
    // Lit vertices keep their colours.
    EXPECT_EQ(sink.tris[0].v[1].Colour, 0xFF00FF00u);
    EXPECT_EQ(sink.tris[0].v[1].Specular, 0x80FF0000u);
    D3DMATRIX back{};
    ASSERT_EQ(dev->GetMatrix(world, &back), D3D_OK);
    EXPECT_EQ(back._11, 2.0f);
    // The world state follows the handle: a later SetMatrix takes effect.
    D3DMATRIX w = Identity();
    w._42 = 10;
    dev->SetMatrix(world, &w);
    D3DMATRIX got{};
    // Make bound the world transform to this handle, and the binding outlives the buffer's run, so
    // the new contents are visible without binding again.
    dev2->GetTransform(D3DTRANSFORMSTATE_WORLD, &got);
    EXPECT_EQ(got._42, 10.0f);
    EXPECT_EQ(dev->DeleteMatrix(a), D3D_OK);
    // A deleted handle is an error to write to, just as handle 0, which names no matrix, is an
    // error to read.
    EXPECT_EQ(dev->SetMatrix(a, &ta), D3DERR_MATRIX_SETDATA_FAILED);
    EXPECT_EQ(dev->GetMatrix(0, &got), D3DERR_MATRIX_GETDATA_FAILED);
    eb->Release();
}

TEST_F(D3DTest, ClipFlagsUnionAndIntersection) {
    // Points inside, left, right, above, below, in front of the near plane
    // and beyond the far plane.
    struct P {
        // At z = 10 the volume reaches 10 to each side and 7.5 up and down, so 11 and 8 lie just
        // outside. In depth it runs from 1 to 100, which puts 0.5 before it and 200 beyond it.
        float x, y, z;
        uint32_t flags;
    } pts[] = {
        {0, 0, 10, 0},
        {-11, 0, 10, D3DCLIP_LEFT},
        {11, 0, 10, D3DCLIP_RIGHT},
        {0, 8, 10, D3DCLIP_TOP},
        {0, -8, 10, D3DCLIP_BOTTOM},
        {0, 0, 0.5f, D3DCLIP_FRONT},
        {0, 0, 200, D3DCLIP_BACK},
        {-20, 20, 10, D3DCLIP_LEFT | D3DCLIP_TOP},
    };
    // No execute buffer runs in this test, so the projection is set on the device directly. The
    // temporary matrix lives until the end of this statement, long enough for the call.
    dev2->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &*std::make_unique<D3DMATRIX>(Projection()));
    constexpr int n = sizeof pts / sizeof pts[0];
    D3DVERTEX in[n];
    D3DTLVERTEX out[n];
    D3DHVERTEX h[n];
    for (int i = 0; i < n; ++i) in[i] = {pts[i].x, pts[i].y, pts[i].z, 0, 0, 0, 0, 0};
    D3DTRANSFORMDATA td{sizeof td, in, sizeof(D3DVERTEX), out, sizeof(D3DTLVERTEX), h, 0, 0, 0, {}};
    // Starts at a value the call must overwrite, so the zero expected later proves that it was
    // written.
    uint32_t off = 99;
    ASSERT_EQ(vp2->TransformVertices(n, &td, D3DTRANSFORM_CLIPPED, &off), D3D_OK);
    uint32_t all = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(h[i].dwFlags, pts[i].flags) << i;
        all |= pts[i].flags;
    }
    // The union collects the flags of all the points. The intersection is zero because the first
    // point is inside and has no flag to share.
    EXPECT_EQ(td.dwClipUnion, all);
    EXPECT_EQ(td.dwClipIntersection, 0u);
    EXPECT_EQ(off, 0u);
    EXPECT_EQ(out[0].sx, 320.0f);
    EXPECT_EQ(out[0].sy, 240.0f);
    // The homogeneous record holds z before the division by w, here about 201; after the division
    // it would be about 1.005.
    EXPECT_FLOAT_EQ(h[6].hz, (200.0f - 1.0f) * 100.0f / 99.0f);
    // Two points both off the left edge: the intersection says so.
    ASSERT_EQ(vp->TransformVertices(2, &td, D3DTRANSFORM_CLIPPED, &off), D3D_OK);
    td.lpIn = &in[1];
    // The first point is off the left edge and the second off the left and the top, so left is the
    // only flag they have in common. The off-screen result reports that same intersection.
    D3DVERTEX left[2] = {in[1], in[7]};
    td.lpIn = left;
    ASSERT_EQ(vp->TransformVertices(2, &td, D3DTRANSFORM_CLIPPED, &off), D3D_OK);
    EXPECT_EQ(td.dwClipIntersection, D3DCLIP_LEFT);
    EXPECT_EQ(off, D3DCLIP_LEFT);
    // Without clipping no flags are worked out, so even these two outside points come back with
    // zeros.
    ASSERT_EQ(vp->TransformVertices(2, &td, D3DTRANSFORM_UNCLIPPED, &off), D3D_OK);
    EXPECT_EQ(off, 0u);
    EXPECT_EQ(h[0].dwFlags, 0u);
}

TEST_F(D3DTest, ExecuteStatusHoldsUnionAndIntersectionAndBranchesOnIt) {
    Asm a;
    a.LVertex({-20, 0, 10, 0, 0xFFFFFFFF, 0, 0, 0});   // left
    a.LVertex({-20, 20, 10, 0, 0xFFFFFFFF, 0, 0, 0});  // left and top
    a.LVertex({-30, 0, 10, 0, 0xFFFFFFFF, 0, 0, 0});   // left
    a.Process(D3DPROCESSVERTICES_TRANSFORM | D3DPROCESSVERTICES_UPDATEEXTENTS, 0, 0, 3);
    // Everything off one edge: skip to the exit.
    a.Op(D3DOP_BRANCHFORWARD, sizeof(D3DBRANCH), 1);
    // The fields are mask, value, negate and distance. The branch is taken when the masked status
    // is not 0, that is when all vertices share an outside edge. The distance counts from the
    // start of the branch instruction: 4 + 16 for itself and 4 + 8 for the triangle lead to the
    // exit.
    a.Rec(D3DBRANCH{D3DSTATUS_CLIPINTERSECTIONALL, 0, 1, 4 + 16 + 4 + 8});
    a.Triangles({{0, 1, 2, 0}});
    a.Exit();
    IDirect3DExecuteBuffer* eb = Make(a);
    ASSERT_EQ(dev->Execute(eb, vp, D3DEXECUTE_UNCLIPPED), D3D_OK);
    EXPECT_TRUE(sink.tris.empty());  // the branch skipped the triangle, unclipped as it was
    D3DEXECUTEDATA ed{};
    eb->GetExecuteData(&ed);
    EXPECT_EQ(ed.dsStatus.dwStatus & D3DSTATUS_CLIPUNIONALL, D3DCLIP_LEFT | D3DCLIP_TOP);
    // The intersection uses the same flags as the union, moved up by a fixed shift. All three
    // vertices are off the left edge but only one is above, so left alone remains.
    EXPECT_EQ(ed.dsStatus.dwStatus >> D3DSTATUS_CLIPINTERSECTIONSHIFT, D3DCLIP_LEFT);
    // The extents are not cut to the viewport: x = -20 at z = 10 projects to 320 - 640 = -320.
    EXPECT_LT(ed.dsStatus.drExtent.x1, 0);

    // SETSTATUS clears the status; the same buffer with visible vertices draws.
    D3DSTATUS zero{};
    // Clears the status held by the device, while the SETSTATUS instruction below does the same
    // from inside a buffer.
    dev2->SetClipStatus(&zero);
    Asm b;
    b.LVertex({0, 0, 10, 0, 0xFFFFFFFF, 0, 0, 0});
    b.LVertex({1, 0, 10, 0, 0xFFFFFFFF, 0, 0, 0});
    b.LVertex({0, 1, 10, 0, 0xFFFFFFFF, 0, 0, 0});
    b.Op(D3DOP_SETSTATUS, sizeof(D3DSTATUS), 1);
    b.Rec(D3DSTATUS{D3DSETSTATUS_ALL, 0, {}});
    b.Process(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
    b.Op(D3DOP_BRANCHFORWARD, sizeof(D3DBRANCH), 1);
    b.Rec(D3DBRANCH{D3DSTATUS_CLIPINTERSECTIONALL, 0, 1, 0});  // exit when all out
    b.Triangles({{0, 1, 2, 0}});
    b.Exit();
    IDirect3DExecuteBuffer* eb2 = Make(b);
    ASSERT_EQ(dev->Execute(eb2, vp, D3DEXECUTE_CLIPPED), D3D_OK);
    EXPECT_EQ(sink.tris.size(), 1u);
    eb2->GetExecuteData(&ed);
    // Visible vertices add no flags, so the masked status is 0, the branch is not taken and the
    // triangle is drawn.
    EXPECT_EQ(ed.dsStatus.dwStatus, 0u);
    eb->Release();
    eb2->Release();
}

TEST_F(D3DTest, ClippedExecuteCutsTrianglesAtTheNearPlane) {
    Asm a;
    // One vertex behind the near plane (z = 1), two in front.
    a.LVertex({0, 0, -5, 0, 0xFFFF0000, 0, 0, 0});
    a.LVertex({1, 0, 10, 0, 0xFF0000FF, 0, 1, 0});
    a.LVertex({0, 1, 10, 0, 0xFF0000FF, 0, 0, 1});
    // A triangle wholly outside on the right.
    a.LVertex({50, 0, 10, 0, 0xFFFFFFFF, 0, 0, 0});
    a.LVertex({60, 0, 10, 0, 0xFFFFFFFF, 0, 0, 0});
    a.LVertex({50, 1, 10, 0, 0xFFFFFFFF, 0, 0, 0});
    // All six vertices are processed at once; the two triangles then share the processed list.
    a.Process(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 6);
    a.Triangles({{0, 1, 2, 0}, {3, 4, 5, 0}});
    a.Exit();
    IDirect3DExecuteBuffer* eb = Make(a);
    ASSERT_EQ(dev->Execute(eb, vp, D3DEXECUTE_CLIPPED), D3D_OK);
    // The cut leaves a quadrilateral: two triangles, all in front of the
    // near plane, with colours blended along the cut edges.
    ASSERT_EQ(sink.tris.size(), 2u);
    for (const auto& t : sink.tris)
        for (const auto& v : t.v) {
            // The new vertices lie on the near plane, where depth is 0, so rounding may leave them
            // a hair below it.
            EXPECT_GE(v.Sz, -1e-5f);
            EXPECT_LE(v.Sz, 1.0f);
            EXPECT_GT(v.Rhw, 0.0f);
            // Only the vertex behind the plane was pure red. Each cut lies at z = 1, which is 6/15
            // of the way from z = -5 to z = 10, so every vertex that remains is blended or blue.
            EXPECT_LT(Red(v.Colour), 255);
        }
    sink.tris.clear();
    // Unclipped, the outside triangle is handed on as it is.
    ASSERT_EQ(dev->Execute(eb, vp, D3DEXECUTE_UNCLIPPED), D3D_OK);
    // Both triangles arrive, including the one with a vertex behind the near plane; unclipped
    // execution neither cuts nor drops them.
    EXPECT_EQ(sink.tris.size(), 2u);
    eb->Release();
}

TEST_F(D3DTest, RenderStatesReachTheRasterizer) {
    // A texture source on the stack with four texels of its own. It starts with one reference and
    // only counts, never deleting itself, so the test can read the count directly.
    struct Tex : D3DTextureSource {
        uint16_t texel[4] = {1, 2, 3, 4};
        int refs = 1;
        bool Describe(RasterSurface& out) override {
            // Two texels of two bytes make a pitch of 4 bytes for this 2 x 2 surface.
            out = {texel, 4, 2, 2, RASTER_FMT_RGB565};
            return true;
        }
        uint32_t AddRef() override { return ++refs; }
        uint32_t Release() override { return --refs; }
        bool LoadFrom(D3DTextureSource&) override { return true; }
    } tex;
    D3DTextureCore* core = D3DTextureCoreCreate(&tex);
    D3DTEXTUREHANDLE th = 0;
    ASSERT_EQ(D3DTextureInterface2(core)->GetHandle(dev2, &th), D3D_OK);
    EXPECT_NE(th, 0u);
    IDirect3DTexture* t1 = nullptr;
    ASSERT_EQ(D3DTextureInterface2(core)->QueryInterface(IID_IDirect3DTexture, reinterpret_cast<void**>(&t1)), D3D_OK);
    EXPECT_EQ(tex.refs, 2);  // one count shared with the surface
    t1->Release();

    // Set on the device and never mentioned in the buffer, so finding it in the recorded state
    // shows that a buffer changes only the states it names.
    dev2->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    Asm a;
    a.LVertex({0, 0, 10, 0, 0xFFFFFFFF, 0, 0, 0});
    a.LVertex({1, 0, 10, 0, 0xFFFFFFFF, 0, 0, 0});
    a.LVertex({0, 1, 10, 0, 0xFFFFFFFF, 0, 0, 0});
    a.Process(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
    // The count must match the number of entries in the table below, as the reader takes exactly
    // that many records before it looks for the next instruction.
    a.Op(D3DOP_STATERENDER, sizeof(D3DSTATE), 10);
    const uint32_t states[][2] = {{D3DRENDERSTATE_TEXTUREHANDLE, th},
                                  {D3DRENDERSTATE_TEXTUREADDRESS, 3},  // clamp
                                  {D3DRENDERSTATE_ALPHABLENDENABLE, 1},
                                  {D3DRENDERSTATE_SRCBLEND, D3DBLEND_BOTHSRCALPHA},
                                  {D3DRENDERSTATE_COLORKEYENABLE, 1},
                                  {D3DRENDERSTATE_ALPHATESTENABLE, 1},
                                  {D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATER},
                                  {D3DRENDERSTATE_ALPHAREF, 6},
                                  {D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_LINEAR},
                                  {D3DRENDERSTATE_CULLMODE, D3DCULL_NONE}};
    for (auto& s : states) {
        D3DSTATE st{};
        st.dwState = s[0];
        st.dwArg = s[1];
        a.Rec(st);
    }
    a.Triangles({{0, 1, 2, 0}});
    // Handle 0 turns texturing off. It comes between the two triangles, so each must be recorded
    // with the states in force when it was drawn and not with the final ones.
    a.State(D3DOP_STATERENDER, D3DRENDERSTATE_TEXTUREHANDLE, 0);
    a.State(D3DOP_STATERENDER, D3DRENDERSTATE_ZENABLE, 0);
    a.Triangles({{0, 1, 2, 0}});
    a.Exit();
    IDirect3DExecuteBuffer* eb = Make(a);
    ASSERT_EQ(dev->Execute(eb, vp, D3DEXECUTE_CLIPPED), D3D_OK);
    ASSERT_EQ(sink.tris.size(), 2u);
    const RasterState& s = sink.tris[0].state;
    ASSERT_NE(s.Texture, nullptr);
    // The state's texture pointer is only tested for null here. The contents are read from the
    // copy made during the call, since the pointer is not valid any more.
    EXPECT_EQ(sink.tris[0].texture.Bits, tex.texel);
    EXPECT_FALSE(s.WrapU);
    EXPECT_FALSE(s.WrapV);
    EXPECT_TRUE(s.AlphaBlend);
    EXPECT_EQ(s.SrcBlend, RASTER_BLEND_BOTHSRCALPHA);
    EXPECT_TRUE(s.ColourKey);
    EXPECT_TRUE(s.AlphaTest);
    EXPECT_EQ(s.AlphaFunc, RASTER_CMP_GREATER);
    EXPECT_EQ(s.AlphaRef, 6u);
    EXPECT_TRUE(s.Bilinear);
    EXPECT_EQ(s.Cull, RASTER_CULL_NONE);
    EXPECT_TRUE(s.ZEnable);
    EXPECT_EQ(s.ZFunc, RASTER_CMP_LESS);
    EXPECT_EQ(sink.tris[0].target.Z->Bits, zbits.data());
    EXPECT_EQ(sink.tris[1].state.Texture, nullptr);
    EXPECT_FALSE(sink.tris[1].state.ZEnable);
    uint32_t v = 0;
    dev2->GetRenderState(D3DRENDERSTATE_SRCBLEND, &v);
    EXPECT_EQ(v, D3DBLEND_BOTHSRCALPHA);  // the buffer's states stay in force
    eb->Release();
    // The core refers to tex, which lives on the stack, so it has to be destroyed before the test
    // returns.
    D3DTextureCoreDestroy(core);
}

TEST_F(D3DTest, PickRecordsNearestFirstWithOffsetsAndDepth) {
    dev2->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    Asm a;
    // Far triangle (z = 20) and near triangle (z = 10) both over the centre,
    // and one off to the side.
    a.LVertex({-10, -10, 20, 0, 0, 0, 0, 0});
    a.LVertex({10, -10, 20, 0, 0, 0, 0, 0});
    a.LVertex({0, 10, 20, 0, 0, 0, 0, 0});
    a.LVertex({-5, -5, 10, 0, 0, 0, 0, 0});
    a.LVertex({5, -5, 10, 0, 0, 0, 0, 0});
    a.LVertex({0, 5, 10, 0, 0, 0, 0, 0});
    // This triangle covers screen x from 512 to 576, well to the right of the picked point, so it
    // must leave no record.
    a.LVertex({6, 0, 10, 0, 0, 0, 0, 0});
    a.LVertex({8, 0, 10, 0, 0, 0, 0, 0});
    a.LVertex({7, 1, 10, 0, 0, 0, 0, 0});
    a.Process(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 9);
    a.Op(D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), 0);  // the aligning empty instruction
    // The near triangle comes last in the buffer, so nearest-first order can only come from
    // comparing depths, not from the order of drawing.
    uint32_t first = a.Triangles({{0, 1, 2, 0}, {6, 7, 8, 0}, {3, 4, 5, 0}});
    a.Exit();
    IDirect3DExecuteBuffer* eb = Make(a);
    D3DRECT centre{320, 240, 320, 240};
    ASSERT_EQ(dev->Pick(eb, vp, 0, &centre), D3D_OK);
    EXPECT_TRUE(sink.tris.empty());  // picking draws nothing
    // Passing no array asks only how many records there are.
    uint32_t n = 0;
    ASSERT_EQ(dev->GetPickRecords(&n, nullptr), D3D_OK);
    ASSERT_EQ(n, 2u);
    D3DPICKRECORD rec[4]{};
    // The count works both ways: it goes in as the room in the array and comes back as the number
    // of records written.
    n = 4;
    ASSERT_EQ(dev->GetPickRecords(&n, rec), D3D_OK);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(rec[0].bOpcode, D3DOP_TRIANGLE);
    // Offsets count from the start of the buffer's instructions. Here prefix is 28 and first is
    // also 28, from a 20-byte processing instruction and two four-byte headers, so the third
    // triangle lies at 28 + 28 + 16 = 72.
    EXPECT_EQ(rec[0].dwOffset, prefix + first + 2 * sizeof(D3DTRIANGLE));  // the near one
    EXPECT_EQ(rec[1].dwOffset, prefix + first);
    EXPECT_NEAR(rec[0].dvZ, 0.9f * 100.0f / 99.0f, 1e-5);
    EXPECT_NEAR(rec[1].dvZ, (19.0f / 20.0f) * 100.0f / 99.0f, 1e-5);
    // The record points at the triangle itself inside the buffer.
    D3DEXECUTEBUFFERDESC d{sizeof d, 0, 0, 0, nullptr};
    eb->Lock(&d);
    D3DEXECUTEDATA ed{};
    eb->GetExecuteData(&ed);
    D3DTRIANGLE hit{};
    std::memcpy(&hit, static_cast<uint8_t*>(d.lpData) + ed.dwInstructionOffset + rec[0].dwOffset, sizeof hit);
    // The near triangle is the one whose first index is 3, so the record's offset leads back to
    // the right data.
    EXPECT_EQ(hit.v1, 3);
    eb->Unlock();
    // Room for one record: only the nearest is written.
    n = 1;
    ASSERT_EQ(dev->GetPickRecords(&n, rec), D3D_OK);
    EXPECT_EQ(n, 1u);
    // A miss leaves no records.
    D3DRECT corner{5, 5, 5, 5};
    ASSERT_EQ(dev->Pick(eb, vp, 0, &corner), D3D_OK);
    dev->GetPickRecords(&n, nullptr);
    EXPECT_EQ(n, 0u);
    // Culling applies: the picked triangles run counter-clockwise on
    // screen, so counter-clockwise culling drops them.
    dev2->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    // The same buffer is picked again without being rebuilt, so the cull mode must be read from
    // the device at the time of the pick.
    ASSERT_EQ(dev->Pick(eb, vp, 0, &centre), D3D_OK);
    dev->GetPickRecords(&n, nullptr);
    EXPECT_EQ(n, 0u);
    eb->Release();
}

TEST_F(D3DTest, MalformedBuffersAreRefused) {
    // Each case adds one kind of bad instruction to a buffer that already has three good vertices.
    struct Case {
        const char* what;
        void (*build)(Asm&);
    };
    const Case cases[] = {
        {"count past the end",
         [](Asm& a) {
             a.Process(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
             // The header promises 500 records of eight bytes, but a single one follows.
             a.Op(D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), 500);
             a.Rec(D3DTRIANGLE{0, 1, 2, 0});
         }},
        {"index past processed",
         [](Asm& a) {
             // The vertex list holds three vertices but only two are processed, so index 2 names a
             // slot that was never filled.
             a.Process(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 2);
             a.Triangles({{0, 1, 2, 0}});
         }},
        {"index past the vertex list",
         [](Asm& a) {
             a.Process(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
             a.Triangles({{0, 1, 7, 0}});
         }},
        {"unknown opcode", [](Asm& a) { a.Op(99, 4, 1), a.Rec(uint32_t(0)); }},
        {"processing past the vertex list", [](Asm& a) { a.Process(D3DPROCESSVERTICES_TRANSFORM, 2, 0, 3); }},
        {"record smaller than its kind", [](Asm& a) { a.Op(D3DOP_PROCESSVERTICES, 4, 1), a.Rec(uint32_t(0)); }},
        {"truncated header", [](Asm& a) { a.ins.push_back(D3DOP_EXIT); }},
        {"branch out of the section",
         [](Asm& a) {
             a.Op(D3DOP_BRANCHFORWARD, sizeof(D3DBRANCH), 1);
             // A mask and value of 0 make the condition true whatever the status is, so the branch
             // is taken and its distance must be checked.
             a.Rec(D3DBRANCH{0, 0, 0, 100000});
         }},
        {"unknown matrix",
         [](Asm& a) {
             // Neither handle was returned by CreateMatrix.
             a.Op(D3DOP_MATRIXLOAD, 8, 1), a.Rec(D3DMATRIXLOAD{77, 78});
         }},
    };
    for (const auto& c : cases) {
        Asm a;
        for (int i = 0; i < 3; ++i) a.LVertex({float(i), float(i == 2), 10, 0, 0xFFFFFFFF, 0, 0, 0});
        c.build(a);
        // The transform binding is left out, so the case's own instructions are the whole section.
        IDirect3DExecuteBuffer* eb = Make(a, false);
        EXPECT_EQ(dev->Execute(eb, vp, D3DEXECUTE_UNCLIPPED), D3DERR_EXECUTE_FAILED) << c.what;
        EXPECT_EQ(dev->Execute(eb, vp, D3DEXECUTE_CLIPPED), D3DERR_EXECUTE_CLIPPED_FAILED) << c.what;
        D3DRECT centre{320, 240, 320, 240};
        EXPECT_EQ(dev->Pick(eb, vp, 0, &centre), D3DERR_EXECUTE_FAILED) << c.what;
        // Nothing may be drawn before the fault is found. In the first case the one triangle that
        // is present is itself valid, and still it must not reach the sink.
        EXPECT_TRUE(sink.tris.empty()) << c.what;
        eb->Release();
    }
    // Execute data that points outside the buffer is refused at once.
    Asm a;
    a.Exit();
    IDirect3DExecuteBuffer* eb = Make(a, false);
    // Claims 1000 vertices, 32000 bytes, in a buffer that holds a single four-byte instruction.
    D3DEXECUTEDATA ed{sizeof ed, 0, 1000, 0, 4, 0, {}};
    EXPECT_EQ(eb->SetExecuteData(&ed), D3DERR_EXECUTE_FAILED);
    // Locking rules.
    D3DEXECUTEBUFFERDESC d{sizeof d, 0, 0, 0, nullptr};
    ASSERT_EQ(eb->Lock(&d), D3D_OK);
    EXPECT_EQ(eb->Lock(&d), D3DERR_EXECUTE_LOCKED);
    // A locked buffer may be changing under its owner, so it cannot be executed, and the lock has
    // an error code of its own.
    EXPECT_EQ(dev->Execute(eb, vp, D3DEXECUTE_CLIPPED), D3DERR_EXECUTE_LOCKED);
    EXPECT_EQ(eb->Unlock(), D3D_OK);
    EXPECT_EQ(eb->Unlock(), D3DERR_EXECUTE_NOT_LOCKED);
    dev2->EndScene();
    EXPECT_EQ(dev->Execute(eb, vp, D3DEXECUTE_CLIPPED), D3DERR_SCENE_NOT_IN_SCENE);
    dev2->BeginScene();
    eb->Release();
    // No flag says that a size is given and the size is 0, so there is nothing to create.
    D3DEXECUTEBUFFERDESC none{sizeof none, 0, 0, 0, nullptr};
    IDirect3DExecuteBuffer* bad = nullptr;
    EXPECT_EQ(dev->CreateExecuteBuffer(&none, &bad, nullptr), D3DERR_EXECUTE_CREATE_FAILED);
}

TEST_F(D3DTest, IndexedStripOfLitVerticesKeepsOneWinding) {
    D3DLVERTEX v[4] = {{0, 0, 10, 0, 0xFF112233, 0, 0, 0},
                       {0, 1, 10, 0, 0xFF112233, 0, 0, 0},
                       {1, 0, 10, 0, 0xFF445566, 0, 0, 0},
                       {1, 1, 10, 0, 0xFF445566, 0, 0, 0}};
    dev2->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &*std::make_unique<D3DMATRIX>(Projection()));
    // The trail draws each strip forward and back: 0 1 2 3 2 1 0.
    const uint16_t idx[] = {0, 1, 2, 3, 2, 1, 0};
    ASSERT_EQ(dev2->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_LVERTEX, v, 4, idx, 7, D3DDP_DONOTUPDATEEXTENTS),
              D3D_OK);
    // Seven indices make five triangles. The middle one, 2 3 2, has no area but is handed on all
    // the same, so it counts too.
    ASSERT_EQ(sink.tris.size(), 5u);
    // Twice the signed area on screen: the sign gives the winding, so the product of two areas is
    // positive when both triangles wind the same way.
    auto area = [](const Tri& t) {
        return (t.v[1].Sx - t.v[0].Sx) * (t.v[2].Sy - t.v[0].Sy) - (t.v[2].Sx - t.v[0].Sx) * (t.v[1].Sy - t.v[0].Sy);
    };
    // The forward half winds one way, the backward half the other: the
    // ribbon shows from both sides.
    EXPECT_GT(area(sink.tris[0]) * area(sink.tris[1]), 0);
    // A strip swaps two corners of every second triangle to keep one winding. Triangle 3 is built
    // from 3 2 1 and, after the swap, faces the opposite way from triangle 0.
    EXPECT_LT(area(sink.tris[0]) * area(sink.tris[3]), 0);
    EXPECT_EQ(sink.tris[0].v[2].Colour, 0xFF445566u);
    // Four vertices allow indices 0 to 3, so 4 is the first one out of range.
    const uint16_t badIdx[] = {0, 1, 4};
    EXPECT_NE(dev2->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_LVERTEX, v, 4, badIdx, 3, 0), D3D_OK);
}

TEST_F(D3DTest, ViewportClearResetsTheZBufferInsideTheViewport) {
    std::fill(zbits.begin(), zbits.end(), 0x1234);
    // The rectangle starts outside the viewport and must be cut to it, leaving columns 0 to 3 and
    // rows 0 to 2. The right and bottom edges are exclusive, as the last two checks confirm with
    // column 4 and row 3.
    D3DRECT r{-10, -10, 4, 3};
    ASSERT_EQ(vp->Clear(1, &r, D3DCLEAR_ZBUFFER), D3D_OK);
    // The largest 16-bit depth stands for the far plane, so anything drawn afterwards is nearer.
    EXPECT_EQ(zbits[0], 0xFFFF);
    EXPECT_EQ(zbits[2 * 640 + 3], 0xFFFF);
    EXPECT_EQ(zbits[2 * 640 + 4], 0x1234);
    EXPECT_EQ(zbits[3 * 640], 0x1234);
}

TEST_F(D3DTest, ViewportsLightsAndMaterialsValidateTheirRecords) {
    // The clip volume has a width of 0, which leaves no scale from clip space to pixels.
    D3DVIEWPORT2 bad{sizeof(D3DVIEWPORT2), 0, 0, 640, 480, -1.0f, 0.75f, 0.0f, 1.5f, 0.0f, 1.0f};
    EXPECT_EQ(vp2->SetViewport2(&bad), D3DERR_SETVIEWPORTDATA_FAILED);
    IDirect3DLight* light = nullptr;
    d3d->CreateLight(&light, nullptr);
    D3DLIGHT2 l{};
    // 12 matches neither version of the light record, and the size is what tells the versions
    // apart.
    l.dwSize = 12;
    EXPECT_EQ(light->SetLight(&l), D3DERR_LIGHT_SET_FAILED);
    l.dwSize = sizeof l;
    l.dltType = D3DLIGHT_DIRECTIONAL;
    EXPECT_EQ(light->SetLight(&l), D3D_OK);  // second-version light without the active flag: off
    light->Release();
    IDirect3DMaterial2* m = nullptr;
    d3d->CreateMaterial(&m, nullptr);
    D3DMATERIAL md{};
    EXPECT_EQ(m->SetMaterial(&md), D3DERR_MATERIAL_SETDATA_FAILED);
    IDirect3DMaterial* m1 = nullptr;
    ASSERT_EQ(m->QueryInterface(IID_IDirect3DMaterial, reinterpret_cast<void**>(&m1)), D3D_OK);
    D3DMATERIALHANDLE h1 = 0, h2 = 0;
    m1->GetHandle(dev, &h1);
    m->GetHandle(dev2, &h2);
    // A material has one handle for a device, whichever interface asks for it.
    EXPECT_EQ(h1, h2);
    // Release returns the references that remain, so 1 and then 0 show that both interfaces share
    // one count.
    EXPECT_EQ(m1->Release(), 1u);
    EXPECT_EQ(m->Release(), 0u);
}

}  // namespace

namespace {

// The flags name the fields that are filled in, and the rest is zeroed. A caller that sets a
// further field must add its flag as well, as the texture and z-buffer descriptions do.
DDSURFACEDESC SurfDesc(DWORD w, DWORD h, DWORD caps) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddsCaps.dwCaps = caps;
    return d;
}

DDSURFACEDESC Texture565(DWORD w, DWORD h) {
    DDSURFACEDESC d = SurfDesc(w, h, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY);
    d.dwFlags |= DDSD_PIXELFORMAT;
    // The masks give red the top five bits, green the middle six and blue the low five, 16 in all.
    d.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, {16}, 0xF800, 0x07E0, 0x001F, {0}};
    return d;
}

// The whole path the game takes: Direct3D from the DirectDraw object, a
// device on a system-memory render surface with an attached z-buffer, and a
// texture surface whose texture interfaces share its reference count.
TEST(D3DDirectDrawTest, DeviceAndTexturesOnDirectDrawSurfaces) {
    RecordingSink sink;
    RasterSetSink(&sink);
    IDirectDraw* first = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
    IDirectDraw2* dd = nullptr;
    ASSERT_EQ(first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd)), DD_OK);
    // dd holds a reference of its own, so the DirectDraw object stays alive after the first
    // interface is given back.
    first->Release();
    IDirect3D2* d3d = nullptr;
    ASSERT_EQ(dd->QueryInterface(IID_IDirect3D2, reinterpret_cast<void**>(&d3d)), DD_OK);
    ASSERT_NE(d3d, nullptr);

    DDSURFACEDESC rd = SurfDesc(640, 480, DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY);
    IDirectDrawSurface* render = nullptr;
    ASSERT_EQ(dd->CreateSurface(&rd, &render, nullptr), DD_OK);
    DDSURFACEDESC zd = SurfDesc(640, 480, DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY);
    zd.dwFlags |= DDSD_ZBUFFERBITDEPTH;
    zd.dwZBufferBitDepth = 16;
    IDirectDrawSurface* z = nullptr;
    ASSERT_EQ(dd->CreateSurface(&zd, &z, nullptr), DD_OK);
    // The z-buffer has to be attached before the device is created, because CreateDevice is given
    // only the render surface.
    ASSERT_EQ(render->AddAttachedSurface(z), DD_OK);

    IDirect3DDevice2* dev2 = nullptr;
    ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DRGBDevice, render, &dev2), D3D_OK);
    IDirect3DDevice* dev = nullptr;
    ASSERT_EQ(dev2->QueryInterface(IID_IDirect3DDevice, reinterpret_cast<void**>(&dev)), D3D_OK);
    EXPECT_EQ(dev->Release(), 1u);  // both interfaces share one count

    // Texture formats come from the device; a texture is loaded from a
    // staging surface of another size.
    int offered = 0;
    dev->EnumTextureFormats(
        [](DDSURFACEDESC* d, void* n) -> HRESULT {
            EXPECT_EQ(d->dwSize, 108u);
            ++*static_cast<int*>(n);
            return D3DENUMRET_OK;
        },
        &offered);
    EXPECT_GE(offered, 4);
    DDSURFACEDESC sd = Texture565(4, 2);
    IDirectDrawSurface* staging = nullptr;
    ASSERT_EQ(dd->CreateSurface(&sd, &staging, nullptr), DD_OK);
    // Only the first row is filled, with 0x1000 to 0x1003, and the check after the load reads that
    // row only.
    RasterSurface sr;
    staging->GetRaster(sr);
    for (int x = 0; x < 4; ++x) static_cast<uint16_t*>(sr.Bits)[x] = uint16_t(0x1000 + x);
    DDSURFACEDESC td = Texture565(2, 2);
    IDirectDrawSurface* texSurf = nullptr;
    ASSERT_EQ(dd->CreateSurface(&td, &texSurf, nullptr), DD_OK);
    IDirect3DTexture* stagingTex = nullptr;
    IDirect3DTexture* tex1 = nullptr;
    IDirect3DTexture2* tex2 = nullptr;
    ASSERT_EQ(staging->QueryInterface(IID_IDirect3DTexture, reinterpret_cast<void**>(&stagingTex)), D3D_OK);
    ASSERT_EQ(texSurf->QueryInterface(IID_IDirect3DTexture, reinterpret_cast<void**>(&tex1)), D3D_OK);
    ASSERT_EQ(texSurf->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&tex2)), D3D_OK);
    ASSERT_EQ(tex1->Load(stagingTex), D3D_OK);
    RasterSurface tr;
    texSurf->GetRaster(tr);
    EXPECT_EQ(static_cast<uint16_t*>(tr.Bits)[1], 0x1002);  // every other texel of the wider source
    EXPECT_EQ(stagingTex->Release(), 1u);
    // The staging surface is gone before the texture is drawn, so the load must have copied the
    // texels and not kept a link to them.
    EXPECT_EQ(staging->Release(), 0u);
    D3DTEXTUREHANDLE th = 0;
    ASSERT_EQ(tex2->GetHandle(dev2, &th), D3D_OK);

    IDirect3DViewport2* vp2 = nullptr;
    ASSERT_EQ(d3d->CreateViewport(&vp2, nullptr), D3D_OK);
    ASSERT_EQ(dev2->AddViewport(vp2), D3D_OK);
    D3DVIEWPORT2 v{sizeof(D3DVIEWPORT2), 0, 0, 640, 480, -1.0f, 0.75f, 2.0f, 1.5f, 0.0f, 1.0f};
    ASSERT_EQ(vp2->SetViewport2(&v), D3D_OK);
    ASSERT_EQ(dev2->SetCurrentViewport(vp2), D3D_OK);
    ASSERT_EQ(dev2->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, th), D3D_OK);
    ASSERT_EQ(dev2->BeginScene(), D3D_OK);
    // These vertices are already in screen coordinates with their own 1/w, so no matrices are set
    // up and the positions must arrive unchanged.
    D3DTLVERTEX tl[3] = {{10, 10, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                         {20, 10, 0.5f, 1, 0xFFFFFFFF, 0, 1, 0},
                         {10, 20, 0.5f, 1, 0xFFFFFFFF, 0, 0, 1}};
    const uint16_t idx[] = {0, 1, 2};
    ASSERT_EQ(dev2->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_TLVERTEX, tl, 3, idx, 3, 0), D3D_OK);
    ASSERT_EQ(sink.tris.size(), 1u);
    RasterSurface rr;
    render->GetRaster(rr);
    EXPECT_EQ(sink.tris[0].target.Colour->Bits, rr.Bits);
    ASSERT_NE(sink.tris[0].target.Z, nullptr);
    EXPECT_TRUE(sink.tris[0].state.ZEnable);
    // The texture seen by the rasterizer is the surface's own memory, not a copy of it.
    EXPECT_EQ(sink.tris[0].texture.Bits, tr.Bits);
    EXPECT_EQ(sink.tris[0].v[1].Sx, 20.0f);
    ASSERT_EQ(dev2->EndScene(), D3D_OK);

    // The texture interfaces give their references back to the surface.
    EXPECT_EQ(tex1->Release(), 2u);
    EXPECT_EQ(tex2->Release(), 1u);
    EXPECT_EQ(texSurf->Release(), 0u);
    vp2->Release();
    EXPECT_EQ(dev2->Release(), 0u);
    EXPECT_EQ(d3d->Release(), 0u);
    // Repeats until the count reaches 0, so the test does not depend on how many references the
    // attachment and the device left behind.
    while (z->Release() != 0) {
    }
    while (render->Release() != 0) {
    }
    dd->Release();
    // The sink is local to this test, so it must be unregistered before it goes out of scope.
    RasterSetSink(nullptr);
    EXPECT_EQ(D3DLiveObjects(), 0);
    PlatDDrawReset();
}

}  // namespace
