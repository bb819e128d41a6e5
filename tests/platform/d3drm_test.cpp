// The retained-mode layer: what the model loader writes and the engine's
// model building reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/d3drm.h"

namespace {

// Each test starts from a reset library with one IDirect3DRM and ends with two checks: the last
// reference to it goes, and the live-object count is back where it began. A test that forgets to
// release an object therefore fails in TearDown, even if its own expectations passed.
struct RetainedMode : ::testing::Test {
    IDirect3DRM* rm = nullptr;
    int32_t liveBefore = 0;
    void SetUp() override {
        PlatD3DRMReset();
        // Counted after the reset and before the create, so whatever the create adds must be gone
        // again by TearDown.
        liveBefore = PlatD3DRMLiveObjects();
        ASSERT_EQ(Direct3DRMCreate(&rm), D3DRM_OK);
    }
    void TearDown() override {
        EXPECT_EQ(rm->Release(), 0u);
        EXPECT_EQ(PlatD3DRMLiveObjects(), liveBefore) << "objects leaked";
    }
};

// Size goes in as the buffer's capacity. EXPECT is used because an ASSERT can't stand in a
// function that returns a value. A name of 40 characters or more would come back cut to 39.
std::string NameOf(IDirect3DRMObject* o) {
    char buf[40];
    DWORD size = sizeof buf;
    EXPECT_EQ(o->GetName(&size, buf), D3DRM_OK);
    return buf;
}

TEST_F(RetainedMode, FramesHoldChildrenAndVisualsAndFreeThemWithTheLastReference) {
    IDirect3DRMFrame2* root = nullptr;
    ASSERT_EQ(rm->CreateFrame(nullptr, &root), D3DRM_OK);
    IDirect3DRMFrame* a = nullptr;
    IDirect3DRMFrame* b = nullptr;
    ASSERT_EQ(rm->CreateFrame(root, &a), D3DRM_OK);
    ASSERT_EQ(rm->CreateFrame(root, &b), D3DRM_OK);
    a->SetName("first");
    b->SetName("second");
    IDirect3DRMMeshBuilder2* mesh = nullptr;
    ASSERT_EQ(rm->CreateMeshBuilder(&mesh), D3DRM_OK);
    // The frame takes its own reference to the visual, which is why releasing mesh at the end of
    // the test still returns 1.
    ASSERT_EQ(a->AddVisual(mesh), D3DRM_OK);

    IDirect3DRMFrameArray* children = nullptr;
    ASSERT_EQ(root->GetChildren(&children), D3DRM_OK);
    ASSERT_EQ(children->GetSize(), 2u);
    IDirect3DRMFrame* first = nullptr;
    ASSERT_EQ(children->GetElement(0, &first), D3DRM_OK);
    EXPECT_EQ(first, a);
    EXPECT_EQ(NameOf(first), "first");
    // Starts as a non-null junk pointer, so the null check below proves that the failing call
    // cleared it. Index 2 is the first one past the two children.
    IDirect3DRMFrame* none = reinterpret_cast<IDirect3DRMFrame*>(1);
    EXPECT_EQ(children->GetElement(2, &none), D3DRMERR_BADVALUE);
    EXPECT_EQ(none, nullptr);
    // GetElement handed out a reference of its own. Without this Release, a's count would be one
    // too high when the test lets go of it below.
    first->Release();
    children->Release();

    IDirect3DRMFrame* parent = nullptr;
    ASSERT_EQ(a->GetParent(&parent), D3DRM_OK);
    EXPECT_EQ(parent, static_cast<IDirect3DRMFrame*>(root));
    parent->Release();

    // Moving b below a, and refusing to put root below its own child.
    ASSERT_EQ(a->AddChild(b), D3DRM_OK);
    ASSERT_EQ(root->GetChildren(&children), D3DRM_OK);
    // One child is left because AddChild took b away from root as well as giving it to a.
    EXPECT_EQ(children->GetSize(), 1u);
    children->Release();
    // Root already leads to a and a to b, so this would close a ring. Parents hold references to
    // their children, and a ring of them could never count down to zero.
    EXPECT_EQ(b->AddChild(root), D3DRMERR_BADOBJECT);

    // Our references go; the tree lives on through the root.
    EXPECT_EQ(a->Release(), 1u);
    // The 1 left is a's reference. Had root kept its own after the move, this would be 2.
    EXPECT_EQ(b->Release(), 1u);
    EXPECT_EQ(mesh->Release(), 1u);
    // Root was held by this test alone. Its end has to release a, which releases b and the mesh;
    // TearDown's count shows whether the whole chain went.
    EXPECT_EQ(root->Release(), 0u);
}

TEST_F(RetainedMode, QueryInterfaceAnswersTheSameObjectAndCountsIt) {
    IDirect3DRMMeshBuilder* mesh = nullptr;
    ASSERT_EQ(rm->CreateMeshBuilder(&mesh), D3DRM_OK);
    IDirect3DRMVisual* visual = nullptr;
    // All the interface pointers in this test share one count. Create makes it 1 and the two
    // successful queries make it 3, so the releases below return 2, 1 and 0. The refused frame
    // query must not add to it.
    ASSERT_EQ(mesh->QueryInterface(IID_IDirect3DRMVisual, reinterpret_cast<void**>(&visual)), D3DRM_OK);
    IDirect3DRMMeshBuilder2* mesh2 = nullptr;
    ASSERT_EQ(visual->QueryInterface(IID_IDirect3DRMMeshBuilder2, reinterpret_cast<void**>(&mesh2)), D3DRM_OK);
    EXPECT_EQ(static_cast<IDirect3DRMMeshBuilder*>(mesh2), mesh);
    void* frame = reinterpret_cast<void*>(1);
    EXPECT_EQ(mesh->QueryInterface(IID_IDirect3DRMFrame, &frame), E_NOINTERFACE);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(mesh2->Release(), 2u);
    EXPECT_EQ(visual->Release(), 1u);
    EXPECT_EQ(mesh->Release(), 0u);

    IDirect3DRM2* rm2 = nullptr;
    ASSERT_EQ(rm->QueryInterface(IID_IDirect3DRM2, reinterpret_cast<void**>(&rm2)), D3DRM_OK);
    EXPECT_EQ(static_cast<IDirect3DRM*>(rm2), rm);
    // The count falls back to the fixture's single reference, which TearDown needs to bring it to
    // exactly 0.
    EXPECT_EQ(rm2->Release(), 1u);
}

TEST_F(RetainedMode, TransformsCombineAsRowVectorMatrices) {
    IDirect3DRMFrame2* f = nullptr;
    ASSERT_EQ(rm->CreateFrame(nullptr, &f), D3DRM_OK);
    // With row vectors the translation sits in the last row, so a point at the origin lands on (5,
    // 6, 7).
    D3DRMMATRIX4D t = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
    ASSERT_EQ(f->AddTransform(D3DRMCOMBINE_REPLACE, t), D3DRM_OK);
    // A quarter turn about x acting before the translation: y goes to z.
    ASSERT_EQ(f->AddRotation(D3DRMCOMBINE_BEFORE, 1, 0, 0, 1.5707964f), D3DRM_OK);
    D3DRMMATRIX4D m;
    ASSERT_EQ(f->GetTransform(m), D3DRM_OK);
    // Row 1 sends y to z and row 2 sends z to -y. The last row is unchanged because the turn acts
    // first; combined the other way round, it would have become (5, -7, 6).
    const float want[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {5, 6, 7, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(m[i][j], want[i][j], 1e-6) << i << "," << j;
    // AFTER scales the finished transform, translation included, so 5 becomes 10. With BEFORE the
    // last row would have stayed at 5.
    ASSERT_EQ(f->AddScale(D3DRMCOMBINE_AFTER, 2, 2, 2), D3DRM_OK);
    ASSERT_EQ(f->GetTransform(m), D3DRM_OK);
    EXPECT_FLOAT_EQ(m[3][0], 10);
    // An axis of zero length gives no direction to turn about, so it is refused.
    EXPECT_EQ(f->AddRotation(D3DRMCOMBINE_BEFORE, 0, 0, 0, 1), D3DRMERR_BADVALUE);
    f->Release();
}

TEST_F(RetainedMode, HierarchyBoxTakesChildTransformsButNotTheFramesOwn) {
    IDirect3DRMFrame2* root = nullptr;
    IDirect3DRMFrame2* child = nullptr;
    ASSERT_EQ(rm->CreateFrame(nullptr, &root), D3DRM_OK);
    ASSERT_EQ(rm->CreateFrame(root, &child), D3DRM_OK);
    // The large offset makes a mistake plain: if root's own transform counted, the box's x range
    // would end at 110 and not at 10.
    root->AddTranslation(D3DRMCOMBINE_REPLACE, 100, 100, 100);
    child->AddTranslation(D3DRMCOMBINE_REPLACE, 10, 0, 0);
    D3DRMBOX box;
    // With no visuals anywhere in the tree, the call still succeeds and gives a box of zeros.
    ASSERT_EQ(root->GetHierarchyBox(&box), D3DRM_OK);
    EXPECT_EQ(box.min.x, 0);
    EXPECT_EQ(box.max.z, 0);

    IDirect3DRMMeshBuilder2* a = nullptr;
    IDirect3DRMMeshBuilder2* b = nullptr;
    rm->CreateMeshBuilder(&a);
    rm->CreateMeshBuilder(&b);
    a->AddVertex(-1, -2, -3);
    a->AddVertex(1, 2, 3);
    b->AddVertex(0, 5, 0);
    root->AddVisual(a);
    child->AddVisual(b);
    // Mesh a spans -1 to 1, -2 to 2 and -3 to 3. The vertex of b at (0, 5, 0) is moved by the
    // child's translation to (10, 5, 0), which sets the maximum of x and y.
    ASSERT_EQ(root->GetHierarchyBox(&box), D3DRM_OK);
    EXPECT_FLOAT_EQ(box.min.x, -1);
    EXPECT_FLOAT_EQ(box.max.x, 10);
    EXPECT_FLOAT_EQ(box.max.y, 5);
    EXPECT_FLOAT_EQ(box.min.z, -3);
    // A builder's own box ignores frames. It also starts from the first vertex and not from the
    // origin, or min.y would be 0 here.
    ASSERT_EQ(b->GetBox(&box), D3DRM_OK);
    EXPECT_FLOAT_EQ(box.min.y, 5);
    a->Release();
    b->Release();
    child->Release();
    root->Release();
}

TEST_F(RetainedMode, MeshBuilderFacesReadBackByIndex) {
    IDirect3DRMMeshBuilder2* mesh = nullptr;
    ASSERT_EQ(rm->CreateMeshBuilder(&mesh), D3DRM_OK);
    // AddVertex and AddNormal return the new index, which the face calls below rely on.
    EXPECT_EQ(mesh->AddVertex(0, 0, 0), 0);
    EXPECT_EQ(mesh->AddVertex(1, 0, 0), 1);
    EXPECT_EQ(mesh->AddVertex(0, 1, 0), 2);
    EXPECT_EQ(mesh->AddNormal(0, 0, 1), 0);
    IDirect3DRMFace* face = nullptr;
    ASSERT_EQ(mesh->CreateFace(&face), D3DRM_OK);
    ASSERT_EQ(face->AddVertexAndNormalIndexed(0, 0), D3DRM_OK);
    // The corners go in as 0, 2, 1 so that a corner's position in the face differs from its vertex
    // index, and mixing up the two shows.
    ASSERT_EQ(face->AddVertexAndNormalIndexed(2, 0), D3DRM_OK);
    ASSERT_EQ(face->AddVertexAndNormalIndexed(1, 0), D3DRM_OK);
    // Indices must name vertices and normals that already exist: there are three vertices and one
    // normal. A refused pair adds no corner, as the vertex count of 3 read back later confirms.
    EXPECT_EQ(face->AddVertexAndNormalIndexed(3, 0), D3DRMERR_BADVALUE);
    EXPECT_EQ(face->AddVertexAndNormalIndexed(0, 1), D3DRMERR_BADVALUE);
    // The first argument is a position in the face. Corner 1 is vertex 2, so these coordinates are
    // read back from the mesh under index 2.
    ASSERT_EQ(face->SetTextureCoordinates(1, 0.25f, 0.75f), D3DRM_OK);
    EXPECT_EQ(face->SetTextureCoordinates(3, 0, 0), D3DRMERR_BADVALUE);
    face->SetColor(D3DRMColorFromBytes(10, 20, 30, 255));
    face->SetTextureTopology(TRUE, FALSE);

    IDirect3DRMTexture2* tex = nullptr;
    ASSERT_EQ(rm->LoadTexture("dummy.ppm", &tex), D3DRM_OK);
    ASSERT_EQ(face->SetTexture(tex), D3DRM_OK);
    IDirect3DRMMaterial* mat = nullptr;
    ASSERT_EQ(rm->CreateMaterial(8, &mat), D3DRM_OK);
    mat->SetEmissive(0.5f, 0, 0);
    face->SetMaterial(mat);
    mat->Release();
    // With our references to the face, texture and material dropped, the read-back below works
    // only because the mesh keeps the face and the face keeps the other two.
    face->Release();
    tex->Release();

    // Read back as the engine does.
    IDirect3DRMFaceArray* faces = nullptr;
    ASSERT_EQ(mesh->GetFaces(&faces), D3DRM_OK);
    ASSERT_EQ(faces->GetSize(), 1u);
    ASSERT_EQ(faces->GetElement(0, &face), D3DRM_OK);
    EXPECT_EQ(face->GetVertexCount(), 3);
    EXPECT_EQ(face->GetVertexIndex(1), 2);
    // A position past the last corner gives -1, not an error code.
    EXPECT_EQ(face->GetVertexIndex(3), -1);
    D3DVECTOR pos, nrm;
    ASSERT_EQ(face->GetVertex(1, &pos, &nrm), D3DRM_OK);
    EXPECT_EQ(pos.y, 1);
    EXPECT_EQ(nrm.z, 1);
    D3DVALUE u, v;
    ASSERT_EQ(mesh->GetTextureCoordinates(2, &u, &v), D3DRM_OK);  // per vertex
    EXPECT_EQ(u, 0.25f);
    EXPECT_EQ(v, 0.75f);
    // Alpha is the top byte, then red, green and blue: 10, 20 and 30 are 0x0A, 0x14 and 0x1E.
    EXPECT_EQ(face->GetColor(), 0xFF0A141Eu);
    BOOL wu, wv;
    face->GetTextureTopology(&wu, &wv);
    EXPECT_TRUE(wu);
    EXPECT_FALSE(wv);
    IDirect3DRMTexture* t2 = nullptr;
    ASSERT_EQ(face->GetTexture(&t2), D3DRM_OK);
    ASSERT_NE(t2, nullptr);
    // A loaded texture takes the file name it was asked for as its object name.
    EXPECT_EQ(NameOf(t2), "dummy.ppm");
    t2->Release();
    IDirect3DRMMaterial* m2 = nullptr;
    ASSERT_EQ(face->GetMaterial(&m2), D3DRM_OK);
    D3DVALUE r, g, b;
    m2->GetEmissive(&r, &g, &b);
    EXPECT_EQ(r, 0.5f);
    EXPECT_EQ(m2->GetPower(), 8);
    m2->Release();
    face->Release();
    faces->Release();

    DWORD vc = 0, nc = 0, fs = 0;
    // Null arrays turn the call into a size query. The face data needs 8 entries: one for the
    // corner count, three pairs of indices and a closing zero.
    ASSERT_EQ(mesh->GetVertices(&vc, nullptr, &nc, nullptr, &fs, nullptr), D3DRM_OK);
    EXPECT_EQ(vc, 3u);
    EXPECT_EQ(nc, 1u);
    EXPECT_EQ(fs, 8u);
    D3DVECTOR verts[3];
    // On input the count is the array's capacity, and room for two can't hold three vertices.
    DWORD small = 2;
    EXPECT_EQ(mesh->GetVertices(&small, verts, nullptr, nullptr, nullptr, nullptr), D3DRMERR_BADVALUE);
    DWORD data[8];
    // vc and fs still hold 3 and 8 from the size query and now serve as the capacities.
    ASSERT_EQ(mesh->GetVertices(&vc, verts, nullptr, nullptr, &fs, data), D3DRM_OK);
    EXPECT_EQ(verts[1].x, 1);
    // Three corners, then vertex and normal for each: (0, 0), (2, 0), (1, 0). The last 0 ends the
    // list where another face's corner count would stand.
    const DWORD want[8] = {3, 0, 0, 2, 0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(data, want, sizeof want), 0);

    mesh->SetVertexColor(1, 0x80FF0000u);
    EXPECT_EQ(mesh->GetVertexColor(1), 0x80FF0000u);
    EXPECT_EQ(mesh->SetVertexColor(9, 0), D3DRMERR_BADVALUE);
    mesh->SetPerspective(TRUE);
    EXPECT_TRUE(mesh->GetPerspective());
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(RetainedMode, NamesAppDataAndNamedLookup) {
    IDirect3DRMFrame* f = nullptr;
    rm->CreateFrame(nullptr, &f);
    const std::string longName(60, 'n');
    f->SetName(longName.c_str());
    // With a null buffer GetName reports the room needed, 60 characters and the terminator.
    DWORD size = 0;
    ASSERT_EQ(f->GetName(&size, nullptr), D3DRM_OK);
    EXPECT_EQ(size, 61u);
    char buf[40];
    size = sizeof buf;
    ASSERT_EQ(f->GetName(&size, buf), D3DRM_OK);
    // A short buffer is no error: the name is cut to 39 characters and still terminated.
    EXPECT_EQ(std::string(buf), longName.substr(0, 39));
    f->SetName("Body");
    f->SetAppData(1);

    IDirect3DRMObject* found = nullptr;
    ASSERT_EQ(rm->GetNamedObject("Body", &found), D3DRM_OK);
    EXPECT_EQ(found->GetAppData(), 1u);
    found->Release();
    // The lookup is case-sensitive, and a miss clears the pointer left over from the successful
    // call.
    EXPECT_EQ(rm->GetNamedObject("body", &found), D3DRMERR_NOTFOUND);
    EXPECT_EQ(found, nullptr);
    f->Release();
}

TEST_F(RetainedMode, AnimationsKeepKeysAndSetsKeepAnimations) {
    IDirect3DRMFrame* f = nullptr;
    rm->CreateFrame(nullptr, &f);
    IDirect3DRMAnimationSet* set = nullptr;
    ASSERT_EQ(rm->CreateAnimationSet(&set), D3DRM_OK);
    IDirect3DRMAnimation* anim = nullptr;
    ASSERT_EQ(rm->CreateAnimation(&anim), D3DRM_OK);
    anim->SetOptions(53);
    anim->SetFrame(f);
    anim->AddPositionKey(0, 1, 2, 3);
    D3DRMQUATERNION q = {1, {0, 0, 0}};
    anim->AddRotateKey(5, &q);
    anim->AddScaleKey(5, 2, 2, 2);
    set->AddAnimation(anim);
    // From here the set's reference is what keeps the animation alive until GetAnimation hands it
    // out again.
    anim->Release();
    f->Release();  // the animation keeps its frame alive

    ASSERT_EQ(set->GetAnimationCount(), 1u);
    ASSERT_EQ(set->GetAnimation(0, &anim), D3DRM_OK);
    EXPECT_EQ(anim->GetOptions(), 53u);
    DWORD n = 0;
    anim->GetKeys(&n, nullptr);
    // The rotate and scale keys share time 5. Keys of different types at one time are kept side by
    // side, so the count is 3.
    ASSERT_EQ(n, 3u);
    D3DRMANIMATIONKEY keys[3];
    ASSERT_EQ(anim->GetKeys(&n, keys), D3DRM_OK);
    EXPECT_EQ(keys[0].dwKeyType, D3DRMANIMATION_POSITIONKEY);
    EXPECT_EQ(keys[0].dvKey.z, 3);
    EXPECT_EQ(keys[1].dwKeyType, D3DRMANIMATION_ROTATEKEY);
    EXPECT_EQ(keys[1].dvTime, 5);
    IDirect3DRMFrame* g = nullptr;
    anim->GetFrame(&g);
    EXPECT_NE(g, nullptr);
    g->Release();
    anim->Release();
    // Freeing the set must also free the animation and, through it, the frame; TearDown's count
    // covers both.
    EXPECT_EQ(set->Release(), 0u);
}

TEST_F(RetainedMode, InjectedFailuresHitOnceAndHandBackNull) {
    // The failure is armed for one call. The first CreateFrame uses it up and clears the output,
    // and the same call then succeeds.
    PlatD3DRMFailNext(RMFAIL_CREATEFRAME, D3DRMERR_BADALLOC);
    IDirect3DRMFrame* f = reinterpret_cast<IDirect3DRMFrame*>(1);
    EXPECT_EQ(rm->CreateFrame(nullptr, &f), D3DRMERR_BADALLOC);
    EXPECT_EQ(f, nullptr);
    ASSERT_EQ(rm->CreateFrame(nullptr, &f), D3DRM_OK);
    f->Release();
}

}  // namespace
