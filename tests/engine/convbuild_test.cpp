// Model building: meshes made in code become execute buffers whose bytes are
// read back instruction by instruction, and are executed on the device.
#include <cmath>

#include "engine/conv.h"
#include "engine/conv_fixture.h"
#include "engine/conv_internal.h"
#include "engine/convbuild_internal.h"
#include "engine/setgraph_internal.h"
#include "engine/settings.h"

namespace {

// Left-handed perspective for row vectors with the near plane at 1 and the far plane at 100. Depth
// comes out as (z - 1) * 100/99 and w as z, so z = 1 gives 0 and z = 100 gives 100/100 = 1. With w
// = z, a point at z = 5 has its x and y divided by 5, which the screen positions below rely on.
D3DMATRIX Projection() {
    D3DMATRIX m{};
    m._11 = m._22 = 1;
    m._33 = 100.0f / 99.0f;
    m._43 = -m._33;
    m._34 = 1;
    return m;
}

// Walks a finished execute buffer from front to back: the vertex list, the instructions and the
// bookkeeping kept in the visual. Two faces with one material and one texture must collapse into a
// single vertex group and a single render group, so there is one PROC and one triangle list.
TEST_F(ConvTest, OneColourMaterialAndTextureGiveOneGroupAndOneRun) {
    IDirect3DRMMeshBuilder2* mesh = Square("Square", 0xFFFF0000, Placeholder("grass.bmp"));
    Visual* v = VisualFromMesh(mesh);
    mesh->Release();
    ASSERT_NE(v, nullptr);

    EXPECT_EQ(v->ExecData.dwSize, 48u);
    EXPECT_EQ(v->ExecData.dwVertexOffset, 0u);
    EXPECT_EQ(v->ExecData.dwVertexCount, 4u);
    // The instructions follow the vertices directly. Four vertices of 32 bytes each put the first
    // instruction at byte 128.
    EXPECT_EQ(v->ExecData.dwInstructionOffset, 32u * 4);
    EXPECT_EQ(NVGroups, 1);
    EXPECT_EQ(NGroups, 1);

    // The vertex list: the square's corners in the order the faces reached them.
    D3DVERTEX first;
    std::memcpy(&first, v->ExecBuffer->Data, sizeof first);
    EXPECT_EQ(first.x, -1.0f);
    EXPECT_EQ(first.y, -1.0f);
    EXPECT_EQ(first.z, 5.0f);
    EXPECT_EQ(first.nz, -1.0f);
    EXPECT_EQ(first.tu, 0.0f);
    EXPECT_EQ(first.tv, 1.0f);

    auto ins = Instructions(v);
    // Each entry is an opcode with its record count. The offsets follow from the sizes: SLIGHT
    // fills 128 to 140, PROC 140 to 160, SRENDER with three states 160 to 188, the triangles 188
    // to 208, and EXIT ends at 212.
    EXPECT_EQ(Ops(ins), "SLIGHT(1) PROC(1) SRENDER(3) TRI(2) EXIT(0) ");
    EXPECT_EQ(Rec<D3DSTATE>(ins[0]).dwState, D3DLIGHTSTATE_MATERIAL);
    // Asking the dictionary for the same material again has to return the handle already written
    // into the buffer. The comparison therefore also depends on equal materials sharing one entry.
    EXPECT_EQ(Rec<D3DSTATE>(ins[0]).dwArg, MaterialDictAdd(0xFFFF0000, 0, 0, 0, 0, 0, 0, 0));
    auto proc = Rec<D3DPROCESSVERTICES>(ins[1]);
    EXPECT_EQ(proc.dwFlags, D3DPROCESSVERTICES_TRANSFORMLIGHT);
    EXPECT_EQ(proc.wStart, 0);
    EXPECT_EQ(proc.wDest, 0);
    EXPECT_EQ(proc.dwCount, 4u);
    EXPECT_EQ(Rec<D3DSTATE>(ins[2], 0).dwState, D3DRENDERSTATE_TEXTUREHANDLE);
    EXPECT_NE(Rec<D3DSTATE>(ins[2], 0).dwArg, 0u);
    EXPECT_EQ(Rec<D3DSTATE>(ins[2], 1).dwState, D3DRENDERSTATE_WRAPU);
    EXPECT_EQ(Rec<D3DSTATE>(ins[2], 2).dwState, D3DRENDERSTATE_WRAPV);
    // Triangle data starts on an 8-byte boundary.
    EXPECT_EQ((ins[3].at + 4) % 8, 0u);
    auto t0 = Rec<D3DTRIANGLE>(ins[3], 0), t1 = Rec<D3DTRIANGLE>(ins[3], 1);
    // Both faces run along the diagonal from corner 0 to corner 2. Their six corners need only
    // four vertices because the shared ones agree in every field.
    EXPECT_EQ((std::vector<int>{t0.v1, t0.v2, t0.v3, t1.v1, t1.v2, t1.v3}), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(t0.wFlags, 0);
    // The length runs up to and including the exit.
    EXPECT_EQ(v->ExecData.dwInstructionOffset + v->ExecData.dwInstructionLength, ins.back().at + 4);
    EXPECT_LE(ins.back().at + 4, v->ExecBuffer->Size);
    EXPECT_EQ(v->ExecBuffer->Size, ExecBufferSize());
    ASSERT_EQ(v->NRuns, 1);
    // A run ends at the byte just after its last triangle. With one run that is the position of
    // the EXIT instruction, not the end of the buffer.
    EXPECT_EQ(static_cast<uint32_t>(v->RunEnds[0]), ins[4].at);
    EXPECT_EQ(v->NMatrices, 0);
    EXPECT_EQ(v->Large, 0);
    EXPECT_EQ(v->Box.min.x, -1.0f);
    EXPECT_EQ(v->Box.max.z, 5.0f);
}

TEST_F(ConvTest, TheVisualDrawsOnTheDevice) {
    IDirect3DRMMeshBuilder2* mesh = Square("Square");
    Visual* v = VisualFromMesh(mesh);
    mesh->Release();
    D3DMATRIX p = Projection();
    D3DDevice->SetMatrix(ProjMatrixHandle, &p);
    ASSERT_EQ(D3DDevice->BeginScene(), D3D_OK);
    // The transform buffer has to run first because it selects the world, view and projection
    // matrices. The PROC instruction in the model's own buffer then transforms the vertices with
    // whatever is selected.
    ASSERT_EQ(D3DDevice->Execute(TransformExecBuffer, Viewport3D, D3DEXECUTE_UNCLIPPED), D3D_OK);
    ASSERT_EQ(D3DDevice->Execute(v->ExecBuffer, Viewport3D, D3DEXECUTE_CLIPPED), D3D_OK);
    D3DDevice->EndScene();
    ASSERT_EQ(sink.tris.size(), 2u);
    // The square spans the middle of the screen: x from -1/5 to 1/5 of the half-width.
    float minX = 1e9f, maxX = -1e9f;
    for (auto& t : sink.tris)
        for (auto& vx : t.v) minX = std::min(minX, vx.Sx), maxX = std::max(maxX, vx.Sx);
    // The corners lie at x = -1 and 1 with z = 5, so they project to -0.2 and 0.2. Times the
    // half-width of 320 that is 64 pixels to each side of the centre, at 256 and 384.
    EXPECT_NEAR(minX, 320 - 64, 1.0);
    EXPECT_NEAR(maxX, 320 + 64, 1.0);
}

// A vertex may be reused only if position, normal and colour all match. The two faces share
// corners 0 and 2, so a difference in normal or colour turns 4 vertices into 3 + 3 = 6. Only a
// different colour also opens a second vertex group, since a group stands for one material.
TEST_F(ConvTest, CornersShareVerticesOnlyWhenEverythingAgrees) {
    struct Case {
        const char* what;
        int secondNormal;
        D3DCOLOR secondColour;
        uint32_t vertices;
        int vgroups;
    } cases[] = {
        {"same normal and colour", 0, 0xFFFF0000, 4, 1},
        {"other normal: the two shared corners split", 1, 0xFFFF0000, 6, 1},
        {"other colour: split and a second group", 0, 0xFF00FF00, 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IDirect3DRMMeshBuilder2* m = Mesh("M");
        m->AddVertex(0, 0, 5);
        m->AddVertex(0, 1, 5);
        m->AddVertex(1, 1, 5);
        m->AddVertex(1, 0, 5);
        m->AddNormal(0, 0, -1);
        m->AddNormal(0, 1, 0);
        Face(m, {0, 1, 2}, 0xFFFF0000, nullptr, 0);
        Face(m, {0, 2, 3}, c.secondColour, nullptr, c.secondNormal);
        Visual* v = VisualFromMesh(m);
        m->Release();
        EXPECT_EQ(v->ExecData.dwVertexCount, c.vertices);
        EXPECT_EQ(NVGroups, c.vgroups);
        auto ins = Instructions(v);
        // The triangles name vertices that carry the face's own normal.
        const Ins& tri = ins[ins.size() - 2];
        ASSERT_EQ(tri.op, D3DOP_TRIANGLE);
        auto t1 = Rec<D3DTRIANGLE>(tri, 1);
        D3DVERTEX corner;
        // The vertex list starts at byte 0 of the buffer, so vertex n is found at 32 * n.
        std::memcpy(&corner, v->ExecBuffer->Data + 32 * t1.v1, sizeof corner);
        EXPECT_EQ(corner.ny, c.secondNormal ? 1.0f : 0.0f);
        if (c.vgroups == 2) {
            EXPECT_EQ(Ops(ins), "SLIGHT(1) PROC(1) SLIGHT(1) PROC(1) SRENDER(3) TRI(2) EXIT(0) ");
            auto p2 = Rec<D3DPROCESSVERTICES>(ins[3]);
            // Vertices of one material lie next to each other, which lets one PROC light them as a
            // range. The first face's three vertices are 0 to 2, so the second group starts at 3.
            EXPECT_EQ(p2.wStart, 3);
            EXPECT_EQ(p2.dwCount, 3u);
        }
        VisualsReleaseAll();
    }
}

// All four corners enter the vertex list, but only corners 0, 1 and 2 form a triangle. Vertex 3 is
// transformed without being drawn, so a mesh that needs the whole quadrangle must supply two
// triangles.
TEST_F(ConvTest, AQuadrangleDrawsTheTriangleOfItsFirstThreeCorners) {
    IDirect3DRMMeshBuilder2* m = Mesh("Quad");
    m->AddVertex(0, 0, 5);
    m->AddVertex(0, 1, 5);
    m->AddVertex(1, 1, 5);
    m->AddVertex(1, 0, 5);
    m->AddNormal(0, 0, -1);
    Face(m, {0, 1, 2, 3});
    Visual* v = VisualFromMesh(m);
    m->Release();
    EXPECT_EQ(v->ExecData.dwVertexCount, 4u);
    auto ins = Instructions(v);
    const Ins& tri = ins[ins.size() - 2];
    ASSERT_EQ(tri.count, 1);
    auto t = Rec<D3DTRIANGLE>(tri);
    EXPECT_EQ((std::vector<int>{t.v1, t.v2, t.v3}), (std::vector<int>{0, 1, 2}));
}

// The check is a strict NFaces<MAX_FACES, so 2999 faces pass and 3000 end in the exit hook's
// exception. Every face uses the same three corners, which keeps the vertex count at 3 and leaves
// the face count as the limit being tested.
TEST_F(ConvTest, FaceLimitAdmits2999Faces) {
    for (int faces : {2999, 3000}) {
        SCOPED_TRACE(faces);
        IDirect3DRMMeshBuilder2* m = Mesh("Many");
        m->AddVertex(0, 0, 5);
        m->AddVertex(0, 1, 5);
        m->AddVertex(1, 1, 5);
        m->AddNormal(0, 0, -1);
        for (int i = 0; i < faces; ++i) Face(m, {0, 1, 2});
        if (faces == 2999) {
            Visual* v = VisualFromMesh(m);
            EXPECT_EQ(v->ExecData.dwVertexCount, 3u);
            // Index 3 is the triangle list, after SLIGHT, PROC and SRENDER.
            EXPECT_EQ(Instructions(v)[3].count, 2999);
            EXPECT_EQ(v->Large, 0);
        } else {
            EXPECT_THROW(VisualFromMesh(m), ConvExit);
            EXPECT_NE(Report().find("NFaces<MAX_FACES"), std::string::npos);
        }
        m->Release();
    }
}

// Runs the build steps by hand in the order they depend on each other: the object is collected,
// its materials and textures are grouped, the size is computed from the groups, and only then is
// the buffer filled.
TEST_F(ConvTest, FillingStopsAtTheSizeComputedBeforehand) {
    IDirect3DRMMeshBuilder2* m = Square("S");
    ModelBuildReset();
    ModelBuildObject(m);
    m->Release();
    BuildMaterialsTextures();
    uint32_t size = ExecBufferSize();
    // The 64 extra bytes hold a known pattern, so a write past the computed size shows up as a
    // changed byte at index size.
    std::vector<uint8_t> buffer(size + 64, 0xCD);
    D3DEXECUTEDATA data;
    ExecBufferFill(buffer.data(), size, &data, nullptr);
    // The size leaves four bytes over when the triangle data falls on its boundary by itself. Here
    // the fill ends at 212.
    EXPECT_EQ(data.dwInstructionOffset + data.dwInstructionLength, size - 4) << "no padding was needed";
    EXPECT_EQ(buffer[size], 0xCD);
    // This limit is four bytes less than the fill above used, so it has to stop with a report
    // instead of writing on.
    EXPECT_THROW(ExecBufferFill(buffer.data(), size - 8, &data, nullptr), ConvExit);
    EXPECT_NE(Report().find("Execute buffer size exceeded"), std::string::npos);
    EXPECT_EQ(buffer[size], 0xCD);
}

// The mark counts only at the start of the name, as _T or as a digit followed by t. T_net has the
// same characters in the wrong order and stays an ordinary texture. The two flags exclude each
// other: a marked texture is keyed or transparent, depending on the device.
TEST_F(ConvTest, ColourKeyedOnlyForKeyNamesOnADeviceWithColourKeys) {
    // Without colour keys a T texture gets an alpha bit instead: transparent.
    struct Case {
        const char* texture;
        int caps;
        bool keyed, transparent;
    } cases[] = {
        {"_Tnet.ppm", 1, true, false}, {"3tnet.ppm", 1, true, false},  {"_Tnet.ppm", 0, false, true},
        {"3tnet.ppm", 0, false, true}, {"T_net.ppm", 1, false, false}, {"net.ppm", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.texture) + (c.caps ? " caps" : " no caps"));
        CapColourKey = c.caps;
        IDirect3DRMMeshBuilder2* m = Square("S", 0xFFFFFFFF, Placeholder(c.texture));
        Visual* v = VisualFromMesh(m);
        m->Release();
        EXPECT_EQ((v->Flags & VIS_COLOURKEY) != 0, c.keyed);
        EXPECT_EQ((v->Flags & VIS_TRANSPARENT) != 0, c.transparent);
        // A second scene loads the textures again with the device's new caps.
        VisualsReleaseAll();
        TexturesFreeAll();
    }
}

// The glass faces are added first and last with the grass between them, yet the grass must be
// drawn first. Drawing order thus comes from transparency and not from face order, and the two
// separate glass faces are gathered into one run.
TEST_F(ConvTest, OpaqueRunsComeFirstWithTheirVariantAndWrapStates) {
    IDirect3DRMTexture* glass = Placeholder("_Tglass.bmp");
    IDirect3DRMTexture* grass = Placeholder("5grass.bmp");
    IDirect3DRMMeshBuilder2* m = Mesh("Mixed");
    for (int i = 0; i < 4; ++i) m->AddVertex(float(i & 1), float(i >> 1), 5);
    m->AddNormal(0, 0, -1);
    Face(m, {0, 1, 2}, 0xFFFFFFFF, glass);
    Face(m, {1, 2, 3}, 0xFFFFFFFF, grass);
    Face(m, {0, 2, 3}, 0xFFFFFFFF, glass);
    IDirect3DRMFaceArray* faces = nullptr;
    m->GetFaces(&faces);
    IDirect3DRMFace* f1 = nullptr;
    faces->GetElement(1, &f1);
    // Only the grass face, element 1, wraps in u. The difference between the two runs makes the
    // change of wrap state visible in the buffer.
    f1->SetTextureTopology(TRUE, FALSE);
    f1->Release();
    faces->Release();
    Visual* v = VisualFromMesh(m);
    m->Release();
    EXPECT_NE(v->Flags & VIS_TRANSPARENT, 0u);
    auto ins = Instructions(v);
    // The first run sets the texture and both wrap states. The second sets only the texture and
    // wrap u, because wrap v is 0 for both runs and needs no new value.
    EXPECT_EQ(Ops(ins), "SLIGHT(1) PROC(1) SRENDER(3) TRI(1) SRENDER(2) TRI(2) EXIT(0) ");
    IDirectDrawSurface* s;
    IDirect3DTexture2* t;
    // The mesh names its textures .bmp while the dictionary knows them as .ppm. Only the returned
    // handle matters here; the surface and texture pointers are not looked at.
    EXPECT_EQ(Rec<D3DSTATE>(ins[2], 0).dwArg, TextureDictAdd("5grass.ppm", &s, &t));
    EXPECT_EQ(Rec<D3DSTATE>(ins[2], 1).dwArg, 1u) << "wrap u of the grass";
    EXPECT_EQ(Rec<D3DSTATE>(ins[4], 0).dwArg, TextureDictAdd("_Tglass.ppm", &s, &t));
    EXPECT_EQ(Rec<D3DSTATE>(ins[4], 1).dwState, D3DRENDERSTATE_WRAPU);
    EXPECT_EQ(Rec<D3DSTATE>(ins[4], 1).dwArg, 0u);
    for (const Ins& i : ins)
        if (i.op == D3DOP_TRIANGLE && i.count) {
            EXPECT_EQ((i.at + 4) % 8, 0u);
        }
    ASSERT_EQ(v->NRuns, 2);
    // The run flag follows the texture's name: 6 for the one that begins with 5, and 0 for the one
    // without a leading digit.
    EXPECT_EQ(v->RunFlags[0], 6);
    EXPECT_EQ(v->RunFlags[1], 0);
    // A run ends where the next run's render states begin, so the ends split the instructions
    // without gaps. The last one ends at EXIT.
    EXPECT_EQ(static_cast<uint32_t>(v->RunEnds[0]), ins[4].at);
    EXPECT_EQ(static_cast<uint32_t>(v->RunEnds[1]), ins[6].at);
}

// There is no texture here, so the alpha of 0x80 in the face colour alone must set the flag.
TEST_F(ConvTest, ColourAlphaMakesTheVisualTransparent) {
    IDirect3DRMMeshBuilder2* m = Square("S", 0x80FFFFFF);
    Visual* v = VisualFromMesh(m);
    m->Release();
    EXPECT_NE(v->Flags & VIS_TRANSPARENT, 0u);
}

TEST_F(ConvTest, SceneEngineResetMakesTheStateBuffers) {
    ScreenWidth = 640;
    ScreenHeight = 480;
    // These values are made wrong on purpose, so that the checks after the reset cannot pass on
    // leftovers that happened to be right.
    PickPending = 1;
    ShadowMatrix[1][1] = 7;
    NAllObjs = 3;
    SceneEngineReset();
    EXPECT_EQ(PickPending, 0);
    EXPECT_EQ(NAllObjs, 0);
    EXPECT_EQ(NAllFrames, 0);
    EXPECT_EQ(ShadowMatrix[1][1], 0.0f);
    EXPECT_EQ(ShadowMatrix[3][3], 1.0f);
    // The pick rectangle reaches half of the screen size, 640 / 2 and 480 / 2, so both sizes have
    // to be set before the reset.
    EXPECT_EQ(PickRect.x1, 320);
    EXPECT_EQ(PickRect.y2, 240);
    // Four distinct handles, in their order of creation.
    EXPECT_LT(WorldHandleB, WorldHandleA);
    EXPECT_LT(WorldHandleA, ProjMatrixHandle);
    EXPECT_LT(ProjMatrixHandle, ViewMatrixHandle);

    D3DEXECUTEDATA d;
    TransformExecBuffer->GetExecuteData(&d);
    // A 4-byte header, three states of 8 bytes and a 4-byte EXIT make 32. The identity buffer
    // below has two states and so 24.
    EXPECT_EQ(d.dwInstructionLength, 32u);
    const uint8_t* p = TransformExecBuffer->Data + d.dwInstructionOffset;
    D3DINSTRUCTION i;
    std::memcpy(&i, p, 4);
    EXPECT_EQ(i.bOpcode, D3DOP_STATETRANSFORM);
    EXPECT_EQ(i.wCount, 3);
    D3DSTATE s[3];
    std::memcpy(s, p + 4, sizeof s);
    EXPECT_EQ(s[0].dwState, D3DTRANSFORMSTATE_WORLD);
    EXPECT_EQ(s[0].dwArg, WorldHandleB);
    EXPECT_EQ(s[1].dwArg, ViewMatrixHandle);
    EXPECT_EQ(s[2].dwArg, ProjMatrixHandle);

    IdentityExecBuffer->GetExecuteData(&d);
    EXPECT_EQ(d.dwInstructionLength, 24u);
    // This buffer has no vertices, so its header is at byte 0 and its states start at byte 4. Only
    // two states are copied, and s[2] still holds the projection entry of the other buffer.
    std::memcpy(s, IdentityExecBuffer->Data + 4, 16);
    EXPECT_EQ(s[0].dwState, D3DTRANSFORMSTATE_VIEW);
    EXPECT_EQ(s[1].dwState, D3DTRANSFORMSTATE_PROJECTION);
    D3DMATRIX m;
    D3DDevice->GetMatrix(s[0].dwArg, &m);
    EXPECT_EQ(m._11, 1.0f);
    EXPECT_EQ(m._44, 1.0f);
    EXPECT_EQ(m._41, 0.0f);
}

TEST_F(ConvTest, CentreQueryTakesTheBoxCentreOfANamedMesh) {
    CentreQuery q{};
    q.Count = 2;
    q.Names[0] = "Other";
    q.Names[1] = "Square";
    CentreQueryList = &q;
    IDirect3DRMMeshBuilder2* m = Square("Square");
    VisualFromMesh(m);
    m->Release();
    // The query lives on this test's stack, so the global pointer must be cleared before the
    // function returns.
    CentreQueryList = nullptr;
    EXPECT_EQ(q.Centres[1][0], 0.0f);
    EXPECT_EQ(q.Centres[1][2], 5.0f);
    // No mesh is called Other, so its slot keeps the zeros it started with.
    EXPECT_EQ(q.Centres[0][2], 0.0f);
}

}  // namespace

namespace {

// Degenerate input must still give a buffer the device can run. An empty mesh yields a lone EXIT,
// and a two-corner face adds neither vertices nor triangles.
TEST_F(ConvTest, FacesOfFewerThanThreeCornersAndEmptyMeshesDrawNothing) {
    IDirect3DRMMeshBuilder2* empty = Mesh("Empty");
    Visual* e = VisualFromMesh(empty);
    empty->Release();
    EXPECT_EQ(e->ExecData.dwVertexCount, 0u);
    EXPECT_EQ(Ops(Instructions(e)), "EXIT(0) ");
    EXPECT_EQ(e->NRuns, 0);

    // A frame whose first mesh has only a two-corner face: the next mesh's
    // vertices are transformed by the next mesh's matrix.
    IDirect3DRMFrame2* top = RMFrame(nullptr, "A1");
    IDirect3DRMFrame2* x = RMFrame(top, "X");
    IDirect3DRMMeshBuilder2* line = Mesh("Line");
    line->AddVertex(0, 0, 5);
    line->AddVertex(1, 0, 5);
    line->AddNormal(0, 0, -1);
    Face(line, {0, 1});
    Show(x, line);
    IDirect3DRMFrame2* y = RMFrame(top, "Y");
    Show(y, Square("Sq"));
    Visual* v = VisualFromFrame(top, "A1");
    x->Release();
    y->Release();
    top->Release();
    EXPECT_EQ(v->ExecData.dwVertexCount, 4u);
    auto ins = Instructions(v);
    EXPECT_EQ(Ops(ins), "MMUL(1) MMUL(1) SLIGHT(1) PROC(1) SRENDER(3) TRI(2) EXIT(0) ");
    ASSERT_EQ(v->NMatrices, 2);
    EXPECT_EQ(Rec<D3DMATRIXMULTIPLY>(ins[1]).hSrcMatrix1, v->Matrices[1]);
    // The line added no vertices, so the second matrix also starts at vertex 0. Counting the
    // line's two corners would shift this range and transform the square with the wrong matrix.
    EXPECT_EQ(v->MatrixFirstVertex[1], 0);
}

}  // namespace
