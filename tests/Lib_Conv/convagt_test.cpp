// AGT files built into retained-mode objects: frames, meshes, faces,
// textures, cameras, animations and the warnings of a build.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Lib_Conv/convAGT_X.h"
#include "agt/agt.h"
#include "agt/agtbuild.h"
#include "agt/agtwrite.h"
#include "platform/win32.h"
#include "support/catch_fatal.h"
#include "support/testutil.h"

namespace {

// The texture callback reaches the retained-mode object through this pointer. SetUp points it at
// the fixture's rm, and it holds no reference of its own.
IDirect3DRM* gRm = nullptr;
// Names in the order the callback received them, emptied before each test.
std::vector<std::string> gCallbackNames;

// What the engine registers: one retained-mode texture per call, handed
// over with its reference.
long TestTextureCallback(char* name, void*, void** texture) {
    // Noted before the load, so a name counts as asked for even when its texture fails.
    gCallbackNames.push_back(name);
    IDirect3DRMTexture* t = nullptr;
    HRESULT r = gRm->LoadTexture(name, &t);
    *texture = t;
    return r;
}

// Gives each test a retained-mode object, a parent frame and an AGT heap with the texture
// callback, and checks afterwards that no retained-mode object is left over. A test therefore has
// to release each reference it takes, or the teardown fails.
class ConvAgt : public ::testing::Test {
protected:
    void SetUp() override {
        PlatD3DRMReset();
        // Counted before rm exists, so the teardown's comparison covers rm as well.
        live = PlatD3DRMLiveObjects();
        ASSERT_EQ(Direct3DRMCreate(&rm), D3DRM_OK);
        // Set before a test can load anything, as the callback uses it.
        gRm = rm;
        gCallbackNames.clear();
        ASSERT_TRUE(AgtHeapCreate(TestTextureCallback));
        ASSERT_EQ(rm->CreateFrame(nullptr, &parent), D3DRM_OK);
    }
    void TearDown() override {
        // parent is still null when SetUp stopped at an earlier assertion, because the teardown
        // runs even then.
        if (parent) {
            // An answer of 0 proves that neither the loader nor the test kept a reference to the
            // parent.
            EXPECT_EQ(parent->Release(), 0u);
        }
        AgtHeapDestroy();
        // Drops the messages that a test left unread, so that they cannot appear in the next one.
        AgtMsgClear();
        EXPECT_EQ(rm->Release(), 0u);
        EXPECT_EQ(PlatD3DRMLiveObjects(), live) << "retained-mode objects leaked";
    }
    // Writes the model to m.agt and loads it below parent, through the same file format the loader
    // reads. A failed write leaves only this helper, not the test that called it.
    void Load(const AgtWModel& model) {
        ASSERT_TRUE(AgtWriteFile("m.agt", model));
        AgtLoadModel(rm, parent, "m.agt");
    }
    // The n-th child of a frame (a borrowed pointer; the tree holds it).
    static IDirect3DRMFrame* Child(IDirect3DRMFrame* f, DWORD n) {
        IDirect3DRMFrameArray* a = nullptr;
        if (f->GetChildren(&a) != D3DRM_OK) return nullptr;
        IDirect3DRMFrame* c = nullptr;
        a->GetElement(n, &c);
        a->Release();
        // GetElement added a reference. Dropping it here spares the callers a Release, but the
        // pointer is good only while the frame stays in the tree.
        if (c) c->Release();
        return c;
    }
    static DWORD ChildCount(IDirect3DRMFrame* f) {
        IDirect3DRMFrameArray* a = nullptr;
        f->GetChildren(&a);
        DWORD n = a->GetSize();
        // The array is an object of its own and would count as a leak.
        a->Release();
        return n;
    }
    // The first visual of a frame as a mesh builder, or null if the element is empty. It is
    // borrowed like Child's result: the references from GetElement and QueryInterface are both
    // given back, and the frame keeps the builder alive.
    static IDirect3DRMMeshBuilder2* Mesh(IDirect3DRMFrame* f) {
        IDirect3DRMVisualArray* a = nullptr;
        f->GetVisuals(&a);
        IDirect3DRMVisual* v = nullptr;
        a->GetElement(0, &v);
        a->Release();
        IDirect3DRMMeshBuilder2* m = nullptr;
        if (v) {
            v->QueryInterface(IID_IDirect3DRMMeshBuilder2, reinterpret_cast<void**>(&m));
            v->Release();
            m->Release();
        }
        return m;
    }
    static std::string Name(IDirect3DRMObject* o) {
        char buf[64];
        DWORD n = sizeof buf;
        o->GetName(&n, buf);
        return buf;
    }
    // Empties the queue, newest message first, so a second call in the same test finds only what
    // was queued in between.
    static std::vector<std::string> Messages() {
        std::vector<std::string> out;
        char buf[AGT_MSG_SIZE];
        while (AgtMsgPop(buf, sizeof buf)) out.push_back(buf);
        return out;
    }

    // Relative names such as m.agt land in this directory; the test that passes dir.path() as the
    // texture directory relies on it.
    TempDir dir;
    IDirect3DRM* rm = nullptr;
    IDirect3DRMFrame* parent = nullptr;
    // The number of live objects at the start, which the teardown must find again.
    int32_t live = 0;
};

// Only red varies between vertices; green and blue are fixed, so a colour read back tells which
// vertex it came from.
AgtWVertex V(int point, float u = 0, float v = 0, uint8_t r = 255) {
    AgtWVertex x;
    x.point = point;
    x.hasUV = true;
    x.u = u;
    x.v = v;
    x.r = r;
    x.g = 20;
    x.b = 30;
    return x;
}

// Point 2 has different y and z, so a swap of the axes shows in its position. The reds 10, 11 and
// 12 mark the three vertices, and texture -1 leaves the face without one.
AgtWMesh Triangle(int texture = -1) {
    AgtWMesh m;
    m.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 2}};
    m.normals = {{0, 0, 1}};
    AgtWPolygon p;
    p.vertices = {V(0, 0, 0, 10), V(1, 1, 0, 11), V(2, 0, 1, 12)};
    p.texture = texture;
    m.polygons.push_back(p);
    return m;
}

// A mesh of -1 makes a node that is only a frame.
AgtWNode Node(const std::string& name, int mesh = -1) {
    AgtWNode n;
    n.name = name;
    n.mesh = mesh;
    n.transform = AGTW_MATRIX3X3;
    return n;
}

TEST_F(ConvAgt, FramesCarryNamesAndTransformsInSwappedAxes) {
    AgtWModel model;
    model.meshes = {Triangle()};
    AgtWNode root = Node("root", 0);
    // Nine different values, so that any element in a wrong place is noticed.
    const float m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::copy(m, m + 9, root.matrix);
    root.translation[0] = 1, root.translation[1] = 2, root.translation[2] = 3;
    root.children = {Node("arm"), Node("leg")};
    model.roots = {root, Node("second")};
    Load(model);

    ASSERT_EQ(ChildCount(parent), 2u);
    IDirect3DRMFrame* f = Child(parent, 0);
    EXPECT_EQ(Name(f), "root");
    EXPECT_EQ(Name(Child(parent, 1)), "second");
    ASSERT_EQ(ChildCount(f), 2u);
    EXPECT_EQ(Name(Child(f, 0)), "arm");
    EXPECT_EQ(Name(Child(f, 1)), "leg");
    // The mesh builder takes the name of its node.
    EXPECT_EQ(Name(Mesh(f)), "root");

    // y and z swap in rows and columns, then the matrix is transposed for
    // row vectors; the translation (1, 2, 3) lands in the fourth row as
    // (1, 3, 2).
    D3DRMMATRIX4D t;
    ASSERT_EQ(f->GetTransform(t), D3DRM_OK);
    // The rows (1,2,3), (4,5,6), (7,8,9) become (1,3,2), (7,9,8), (4,6,5) after both swaps, and
    // transposing them gives the upper left part of this table.
    const float want[4][4] = {{1, 7, 4, 0}, {3, 9, 6, 0}, {2, 8, 5, 0}, {1, 3, 2, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(t[r][c], want[r][c]) << r << "," << c;
}

TEST_F(ConvAgt, FacesTakeVertices021WithSwappedPositionsColoursAndCoordinates) {
    AgtWModel model;
    model.meshes = {Triangle()};
    AgtWMesh quad;
    quad.quad = true;
    quad.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    quad.normals = {{0, 0, 1}, {0, 1, 0}};
    AgtWPolygon q;
    q.vertices = {V(0), V(1), V(2), V(3)};
    // The third vertex alone gets the second normal, so its place in the built face shows that
    // normals move with their vertices.
    q.vertices[2].normal = 1;
    quad.polygons.push_back(q);
    model.meshes.push_back(quad);
    model.roots = {Node("tri", 0), Node("quad", 1)};
    Load(model);

    IDirect3DRMMeshBuilder2* tri = Mesh(Child(parent, 0));
    ASSERT_EQ(tri->GetFaceCount(), 1);
    ASSERT_EQ(tri->GetVertexCount(), 3);
    IDirect3DRMFace* face = nullptr;
    ASSERT_EQ(tri->GetFace(0, &face), D3DRM_OK);
    ASSERT_EQ(face->GetVertexCount(), 3);
    EXPECT_EQ(face->GetVertexIndex(0), 0);
    // Swapping y and z mirrors the model. Reversing the vertex order makes up for that and keeps
    // the face turned to the same side.
    EXPECT_EQ(face->GetVertexIndex(1), 2);
    EXPECT_EQ(face->GetVertexIndex(2), 1);
    D3DVECTOR pos, nrm;
    face->GetVertex(1, &pos, &nrm);  // point 2 = (0, 1, 2) in the file
    EXPECT_EQ(pos.x, 0);
    EXPECT_EQ(pos.y, 2);
    EXPECT_EQ(pos.z, 1);
    EXPECT_EQ(nrm.y, 1);  // normal (0, 0, 1) swapped
    D3DVALUE u, v;
    // Place 1 of the face is the file's vertex 2 with (0, 1), and place 2 is its vertex 1 with (1,
    // 0).
    face->GetTextureCoordinates(1, &u, &v);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 1);
    face->GetTextureCoordinates(2, &u, &v);
    EXPECT_EQ(u, 1);
    EXPECT_EQ(face->GetColor(), D3DRMColorFromBytes(10, 20, 30, 255));  // the first vertex's
    // Indexed by the mesh's vertex and not by the place in the face, so 2 is the point with red
    // 12.
    EXPECT_EQ(tri->GetVertexColor(2), D3DRMColorFromBytes(12, 20, 30, 255));
    EXPECT_TRUE(tri->GetPerspective());
    face->Release();

    // A quadrangle keeps one triangle: its vertices 0, 2, 1.
    IDirect3DRMMeshBuilder2* qm = Mesh(Child(parent, 1));
    ASSERT_EQ(qm->GetFaceCount(), 1);
    ASSERT_EQ(qm->GetFace(0, &face), D3DRM_OK);
    ASSERT_EQ(face->GetVertexCount(), 3);
    EXPECT_EQ(face->GetVertexIndex(1), 2);
    EXPECT_EQ(face->GetNormalIndex(1), 1);
    EXPECT_EQ(face->GetVertexIndex(2), 1);
    face->Release();
}

TEST_F(ConvAgt, APointWithTwoTextureCoordinatesBecomesTwoVertices) {
    struct Case {
        float u2;
        // Differences of 0.5 and 1e-6 in u split the vertex and 1e-8 does not, so the tolerance
        // lies between the last two.
        int vertices;
    } cases[] = {{0.5f, 5}, {1e-6f, 5}, {1e-8f, 4}};
    for (const Case& c : cases) {
        AgtWMesh m;
        m.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        m.normals = {{0, 0, 1}};
        AgtWPolygon a, b;
        a.vertices = {V(0, 0, 0), V(1, 1, 0), V(2, 0, 1)};
        // Point 0 comes back with another u, while point 2 repeats its coordinates and stays
        // shared. Four points and at most one copy give 5.
        b.vertices = {V(0, c.u2, 0), V(2, 0, 1), V(3, 1, 1)};
        m.polygons = {a, b};
        AgtWModel model;
        model.meshes = {m};
        model.roots = {Node("n", 0)};
        Load(model);
        IDirect3DRMFrame* f = Child(parent, 0);
        IDirect3DRMMeshBuilder2* mesh = Mesh(f);
        EXPECT_EQ(mesh->GetVertexCount(), c.vertices) << c.u2;
        IDirect3DRMFace* face = nullptr;
        mesh->GetFace(1, &face);
        D3DVALUE u, v;
        face->GetTextureCoordinates(0, &u, &v);
        // In the 1e-8 case the first polygon wrote 0 to the shared vertex, so reading u2 back
        // shows that the later polygon's value stays.
        EXPECT_EQ(u, c.u2);  // coordinates belong to the (possibly shared) vertex
        EXPECT_EQ(face->GetVertexIndex(0), c.vertices == 5 ? 4 : 0);  // a copy goes after the 4 points
        face->Release();
        // Removes this case's node, so that the next one is child 0 again.
        parent->DeleteChild(f);
    }
}

TEST_F(ConvAgt, CameraFramesTurnAQuarterAboutX) {
    AgtWModel model;
    model.roots = {Node("cam"), Node("other")};
    // A camera is tied to its node by name, so only the frame called cam is turned.
    model.cameras = {{"cam", 60}};
    Load(model);
    D3DRMMATRIX4D t;
    Child(parent, 0)->GetTransform(t);
    // In row vectors y goes to z and z goes to -y.
    const float want[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(t[r][c], want[r][c], 1e-6) << r << "," << c;
    Child(parent, 1)->GetTransform(t);
    // The node without a camera keeps its own matrix.
    EXPECT_EQ(t[1][1], 1);
}

TEST_F(ConvAgt, TexturesGoThroughTheCallbackByNameAndWarningsQueueOnce) {
    AgtWModel model;
    // The mixed case of Ppm shows that the extension is compared without regard to case.
    model.textures = {"x.Ppm", "grass.tga", "wall.bmp"};
    model.meshes = {Triangle(0), Triangle(1), Triangle(1)};
    model.meshes[0].polygons.push_back(model.meshes[0].polygons[0]);
    // Node a now uses textures 0 and 2. The calls expected below come in the order 2, 0, so
    // wall.bmp is named before x.Ppm.
    model.meshes[0].polygons[1].texture = 2;
    model.roots = {Node("a", 0), Node("b", 1), Node("c", 2)};
    Load(model);

    // One call per texture of a node; the tga is refused before the call.
    EXPECT_EQ(gCallbackNames, (std::vector<std::string>{"wall.bmp", "x.Ppm"}));
    IDirect3DRMFace* face = nullptr;
    Mesh(Child(parent, 0))->GetFace(0, &face);
    IDirect3DRMTexture* t = nullptr;
    face->GetTexture(&t);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Name(t), "x.Ppm");
    // GetTexture hands out a reference of its own.
    t->Release();
    face->Release();
    Mesh(Child(parent, 1))->GetFace(0, &face);
    face->GetTexture(&t);
    // t still held the old pointer before this call, so the null was written by GetTexture.
    EXPECT_EQ(t, nullptr);
    face->Release();

    ASSERT_TRUE(AgtMsgPending());
    // Nodes b and c both use the refused texture, yet its message is queued once.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid texture file grass.tga"}));
    EXPECT_FALSE(AgtMsgPending());
}

TEST_F(ConvAgt, TextureProblemsAreQueuedAndTheFaceStaysUntextured) {
    AgtWModel model;
    model.textures = {"a.ppm"};
    model.meshes = {Triangle(0)};
    model.roots = {Node("n", 0)};
    // Makes the next SetTexture fail. The texture itself still loads through the callback, so the
    // failure comes when it is put on the face.
    PlatD3DRMFailNext(RMFAIL_SETTEXTURE, D3DRMERR_BADVALUE);
    Load(model);
    // The text speaks of the size although the error was forced here; the name of the actual error
    // follows on the second line.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Texture a.ppm not used. Size not power of 2\nD3DRMERR_BADVALUE"}));
    IDirect3DRMFace* face = nullptr;
    Mesh(Child(parent, 0))->GetFace(0, &face);
    IDirect3DRMTexture* t = nullptr;
    face->GetTexture(&t);
    EXPECT_EQ(t, nullptr);
    face->Release();
}

TEST_F(ConvAgt, WithoutACallbackTexturesMustExistInTheDirectory) {
    // SetUp made a heap with the callback, so it has to go before one without can be made. The
    // teardown destroys the new one.
    AgtHeapDestroy();
    ASSERT_TRUE(AgtHeapCreate(nullptr));
    AgtWModel model;
    model.textures = {"here.ppm", "gone.ppm"};
    model.meshes = {Triangle(0), Triangle(1)};
    model.roots = {Node("a", 0), Node("b", 1)};
    ASSERT_TRUE(AgtWriteFile("m.agt", model));
    // The smallest picture that will do: one pixel, whose three bytes are the letters abc.
    WriteFile("here.ppm", "P6\n1 1\n255\nabc");
    // Loaded and built in separate steps, because Load has no way to pass a texture directory.
    AgtScene* scene = AgtLoad("m.agt");
    ASSERT_NE(scene, nullptr);
    AgtBuildContext ctx = {rm, parent, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::string texDir = dir.path();  // no backslash at the end: one is added
    // A texture that cannot be opened is only a warning, so the build still answers 1.
    EXPECT_EQ(AgtSceneBuild(scene, texDir.c_str(), &ctx), 1);
    // The built frames do not need the scene, which is freed before they are examined.
    AgtSceneFree(&scene);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Couldn't open texture gone.ppm in directory " + texDir + "\\"}));
    IDirect3DRMFace* face = nullptr;
    Mesh(Child(parent, 0))->GetFace(0, &face);
    IDirect3DRMTexture* t = nullptr;
    face->GetTexture(&t);
    ASSERT_NE(t, nullptr);
    // Without the callback a texture is loaded by its full path, and that path becomes its name.
    EXPECT_EQ(Name(t), texDir + "\\here.ppm");
    t->Release();
    face->Release();
}

// One node that moves and one that does not. The keys sit at frames 2 and 12 of 30, so the first
// key, the last key and the total can be told apart, and y and z differ to show the swap.
AgtWModel Animated() {
    AgtWModel model;
    model.meshes = {Triangle()};
    model.roots = {Node("body", 0), Node("still")};
    model.frameTotal = 30;
    AgtWTrack tr{"body", AGT_TRANSLATE3D, {}};
    tr.keys.push_back({2, {1, 2, 3, 0}, {}});
    tr.keys.push_back({12, {4, 5, 6, 0}, {}});
    model.tracks = {tr};
    return model;
}

TEST_F(ConvAgt, AModelLoadKeepsStaticFramesAndLetsTheAnimationGo) {
    Load(Animated());
    ASSERT_EQ(ChildCount(parent), 2u);
    EXPECT_EQ(Name(Child(parent, 0)), "body");
    // The teardown's live count proves that the set and its animation went.
}

TEST_F(ConvAgt, AnAnimationLoadAnswersTheSetWithKeysInSwappedAxes) {
    ASSERT_TRUE(AgtWriteFile("m.agt", Animated()));
    // Values that the file cannot produce, so each of the three must have been written by the
    // call.
    float total = -1, last = -1, first = -1;
    IDirect3DRMAnimationSet* set = AgtLoadAnimation(rm, parent, "m.agt", &total, &last, &first);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(total, 30);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 12);
    ASSERT_EQ(set->GetAnimationCount(), 1u);  // the node without tracks gets none
    IDirect3DRMAnimation* anim = nullptr;
    set->GetAnimation(0, &anim);
    EXPECT_EQ(anim->GetOptions(), 53u);
    IDirect3DRMFrame* f = nullptr;
    anim->GetFrame(&f);
    // Compares with the frame in the tree, so the animation drives the frame that was built and
    // not a second one.
    EXPECT_EQ(f, Child(parent, 0));
    f->Release();
    DWORD n = 0;
    // The first call passes no array and asks only for the number of keys; the second fills the
    // array.
    anim->GetKeys(&n, nullptr);
    // Each of the two keys in the file becomes a position, a scale and a rotation key, so the
    // second set starts at index 3.
    ASSERT_EQ(n, 6u);
    std::vector<D3DRMANIMATIONKEY> keys(n);
    anim->GetKeys(&n, keys.data());
    EXPECT_EQ(keys[0].dwKeyType, D3DRMANIMATION_POSITIONKEY);
    EXPECT_EQ(keys[0].dvTime, 0);  // frame 2 minus the first frame
    // The file's (1, 2, 3) arrives as (1, 3, 2).
    EXPECT_FLOAT_EQ(keys[0].dvKey.y, 3);
    EXPECT_FLOAT_EQ(keys[0].dvKey.z, 2);
    EXPECT_EQ(keys[1].dwKeyType, D3DRMANIMATION_SCALEKEY);
    EXPECT_FLOAT_EQ(keys[1].dvKey.x, 1);
    EXPECT_EQ(keys[2].dwKeyType, D3DRMANIMATION_ROTATEKEY);
    // A quaternion and its negative are the same rotation, so the sign of s is left out. A size of
    // 1 means no rotation.
    EXPECT_NEAR(std::fabs(keys[2].dqRotateKey.s), 1, 1e-6);
    // Frame 12 minus the first frame, 2.
    EXPECT_EQ(keys[3].dvTime, 10);
    EXPECT_FLOAT_EQ(keys[3].dvKey.x, 4);
    EXPECT_FLOAT_EQ(keys[3].dvKey.y, 6);
    anim->Release();
    // The caller owns the only reference to the set, so this frees it.
    EXPECT_EQ(set->Release(), 0u);
}

TEST_F(ConvAgt, AFlipMirrorsTheScaleButNotThePosition) {
    AgtWModel model = Animated();
    AgtWTrack flip{"body", AGT_FLIP, {}};
    flip.keys.push_back({2, {}, {}});
    model.tracks.push_back(flip);
    ASSERT_TRUE(AgtWriteFile("m.agt", model));
    float total = 0, last = 0, first = 0;
    IDirect3DRMAnimationSet* set = AgtLoadAnimation(rm, parent, "m.agt", &total, &last, &first);
    ASSERT_NE(set, nullptr);
    IDirect3DRMAnimation* anim = nullptr;
    set->GetAnimation(0, &anim);
    D3DRMANIMATIONKEY keys[6];
    // Goes in as the room in keys and comes back as the number of keys.
    DWORD n = 6;
    ASSERT_EQ(anim->GetKeys(&n, keys), D3DRM_OK);
    // 0 and 3 are the position keys, and k + 2 is the rotation key of the same frame. With the
    // flip, x keeps its sign (1 and 4) and no rotation appears.
    for (int k : {0, 3}) {
        EXPECT_GT(keys[k].dvKey.x, 0) << "key " << k;
        EXPECT_NEAR(std::fabs(keys[k + 2].dqRotateKey.s), 1, 1e-6) << "key " << k;
    }
    anim->Release();
    set->Release();
}

TEST_F(ConvAgt, AnAnimationLoadOfAStillFileAnswersNullAndLeavesTheFloats) {
    AgtWModel model;
    model.meshes = {Triangle()};
    model.roots = {Node("n", 0)};
    ASSERT_TRUE(AgtWriteFile("m.agt", model));
    // Three different values, so that a write to any of them would show.
    float total = 7, last = 8, first = 9;
    EXPECT_EQ(AgtLoadAnimationDefault(rm, parent, "m.agt", &total, &last, &first), nullptr);
    EXPECT_EQ(total, 7);
    EXPECT_EQ(last, 8);
    EXPECT_EQ(first, 9);
    // Null tells only that there is no animation; the frame was still built under parent.
    EXPECT_EQ(ChildCount(parent), 1u);
}

TEST_F(ConvAgt, TheCameraTwinHandsOutTheCameraList) {
    AgtWModel model = Animated();
    model.roots.push_back(Node("eye"));
    model.cameras = {{"eye", 90}};
    ASSERT_TRUE(AgtWriteFile("m.agt", model));
    float total = 0, last = 0, first = 0;
    IDirect3DRMAnimationSet* set = AgtLoadAnimationCameras(rm, parent, "m.agt", &total, &last, &first);
    ASSERT_NE(set, nullptr);
    // The load leaves this global flag at 1, which is why the test sets it back to 0 at its end.
    EXPECT_EQ(AgtGetBuildFlag(), 1);
    set->Release();
    // Straight through the builder, to see the list.
    AgtScene* scene = AgtLoad("m.agt");
    AgtCameraNode* cams = nullptr;
    // The fourth place receives the head of the camera list. This second build adds its frames to
    // the same parent as the first.
    AgtBuildContext ctx = {rm, parent, nullptr, &cams, nullptr, nullptr, nullptr};
    ASSERT_EQ(AgtSceneBuild(scene, "", &ctx), 1);
    AgtSceneFree(&scene);
    ASSERT_NE(cams, nullptr);
    // Read after the scene was freed, so the list does not depend on it.
    EXPECT_EQ(Name(cams->frame), "eye");
    // The file gives degrees and the list holds radians: 90 becomes about 1.5708.
    EXPECT_NEAR(cams->fieldOfView, 90 * 0.017453292f, 1e-6);
    // Only body has a track, so the camera's node does not move.
    EXPECT_EQ(cams->animated, 0);
    EXPECT_EQ(cams->next, nullptr);
    AgtSetBuildFlag(0);
}

TEST_F(ConvAgt, AMeshLoadAnswersTheFirstNodesMeshBuilder) {
    AgtWModel model;
    model.meshes = {Triangle()};
    model.roots = {Node("first", 0), Node("second", 0)};
    ASSERT_TRUE(AgtWriteFile("m.agt", model));
    IDirect3DRMMeshBuilder2* mesh = AgtLoadMesh(rm, "m.agt");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(Name(mesh), "first");
    EXPECT_EQ(mesh->GetFaceCount(), 1);
    // An answer of 0 shows that the caller held the only reference and that no frame still keeps
    // the mesh.
    EXPECT_EQ(mesh->Release(), 0u);

    // The first node decides even when it has no mesh: the answer is an empty builder, not the
    // second node's mesh.
    model.roots = {Node("empty"), Node("second", 0)};
    ASSERT_TRUE(AgtWriteFile("m.agt", model));
    mesh = AgtLoadMesh(rm, "m.agt");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetFaceCount(), 0);
    EXPECT_EQ(mesh->GetVertexCount(), 0);
    mesh->Release();

    AgtWModel nothing;
    // A file without a hierarchy has no first node. That gives null and not the fatal report,
    // which is kept for files that do not load.
    nothing.hierarchy = false;
    ASSERT_TRUE(AgtWriteFile("m.agt", nothing));
    EXPECT_EQ(AgtLoadMesh(rm, "m.agt"), nullptr);
}

TEST_F(ConvAgt, AFileThatDoesNotLoadIsFatal) {
    struct Case {
        int which;
        const char* message;
    } cases[] = {
        {0, "Can not load model in file:"}, {1, "Can not load animation from:"}, {2, "Can not load mesh from"}};
    // The fatal path ends in an exit. The hook takes its place, so the test goes on and can read
    // the report.
    PlatSetExitHook(ThrowingExit);
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        int code = 0;
        const std::string log = FatalReport(
            [&] {
                // Left without values, as the load fails before anything could use them.
                float a, b, d;
                if (c.which == 0) AgtLoadModel(rm, parent, "missing.agt");
                if (c.which == 1) AgtLoadAnimation(rm, parent, "missing.agt", &a, &b, &d);
                if (c.which == 2) AgtLoadMesh(rm, "missing.agt");
            },
            &code);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 1) << c.message;
        // The report carries the condition that failed, the source file, the message and the name
        // of the missing file; each is looked for by itself.
        EXPECT_NE(log.find("myModel!=NULL"), std::string::npos) << log;
        EXPECT_NE(log.find("convAGT_X"), std::string::npos) << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_NE(log.find("missing.agt"), std::string::npos) << log;
    }
    // The hook is global and would stay in force for later tests.
    PlatSetExitHook(nullptr);
}

TEST_F(ConvAgt, AFailingFrameFailsTheBuildAndLeaksNothing) {
    AgtWModel model;
    model.meshes = {Triangle()};
    model.roots = {Node("a", 0)};
    model.roots[0].children = {Node("b", 0)};
    ASSERT_TRUE(AgtWriteFile("m.agt", model));
    AgtScene* scene = AgtLoad("m.agt");
    AgtBuildContext ctx = {rm, parent, nullptr, nullptr, nullptr, nullptr, nullptr};
    // Must come before the failure is armed below, or this call would use it up.
    rm->CreateFrame(nullptr, &ctx.parent);  // a fresh parent, released below
    IDirect3DRMFrame* p = ctx.parent;
    // The root node's frame fails: nothing of the tree is built.
    PlatD3DRMFailNext(RMFAIL_CREATEFRAME, D3DRMERR_BADALLOC);
    // 0 reports the failure, and the child of the failed root is not hung on the parent instead.
    EXPECT_EQ(AgtSceneBuild(scene, "", &ctx), 0);
    EXPECT_EQ(ChildCount(p), 0u);
    p->Release();
    AgtSceneFree(&scene);
}

TEST_F(ConvAgt, ANodeThatFailsLeavesItsSiblingsBuilt) {
    AgtWModel model;
    model.meshes = {Triangle()};
    model.roots = {Node("a", 0), Node("b", 0)};
    ASSERT_TRUE(AgtWriteFile("m.agt", model));
    AgtScene* scene = AgtLoad("m.agt");
    AgtBuildContext ctx = {rm, parent, nullptr, nullptr, nullptr, nullptr, nullptr};
    // Made before the failure is armed, so that the failure hits the first root and not this
    // frame.
    rm->CreateFrame(nullptr, &ctx.parent);
    IDirect3DRMFrame* p = ctx.parent;
    // The first root's frame fails; the second is still built, and the
    // build reports the failure.
    PlatD3DRMFailNext(RMFAIL_CREATEFRAME, D3DRMERR_BADALLOC);
    EXPECT_EQ(AgtSceneBuild(scene, "", &ctx), 0);
    // One child is left of two roots, and the name read below proves that it is the second.
    ASSERT_EQ(ChildCount(p), 1u);
    IDirect3DRMFrameArray* kids = nullptr;
    ASSERT_EQ(p->GetChildren(&kids), D3DRM_OK);
    IDirect3DRMFrame* built = nullptr;
    kids->GetElement(0, &built);
    // Room for a name of seven characters and its end.
    char name[8] = {};
    DWORD size = sizeof name;
    built->GetName(&size, name);
    EXPECT_STREQ(name, "b");
    // Both the element and the array hold references that must go before the parent does.
    built->Release();
    kids->Release();
    p->Release();
    AgtSceneFree(&scene);
}

TEST(DDErrorText, KnownCodesReadAsTextAndOthersAsUnrecognized) {
    EXPECT_STREQ(DDErrorText(static_cast<HRESULT>(0x80004005u)), "Generic failure.");
    EXPECT_STREQ(DDErrorText(static_cast<HRESULT>(0x80004001u)), "Action not supported.");
    EXPECT_STREQ(DDErrorText(static_cast<HRESULT>(0x8007000Eu)),
                 "DirectDraw does not have enough memory to perform the operation.");
    EXPECT_STREQ(DDErrorText(static_cast<HRESULT>(0x80070057u)),
                 "One or more of the parameters passed to the function are incorrect.");
    // Direct3D codes read as the name of the constant, while the general ones above read as a
    // sentence.
    EXPECT_STREQ(DDErrorText(static_cast<HRESULT>(0x887602CCu)), "D3DERR_EXECUTE_FAILED");
    EXPECT_STREQ(DDErrorText(static_cast<HRESULT>(0x88760316u)), "D3DRMERR_BADVALUE");
    EXPECT_STREQ(DDErrorText(12345), "Unrecognized error value.");
}

TEST(AgtMessages, ARepeatedTextIsQueuedOnceAndPopsNewestFirst) {
    AgtMsgClear();
    AgtMsgQueue("Invalid texture file %s", "a.tga");
    AgtMsgQueue("Invalid texture file %s", "b.tga");
    // The repeat is dropped and a.tga keeps its first place, so b.tga is now the newest.
    AgtMsgQueue("Invalid texture file %s", "a.tga");
    // Room for seven characters and the terminator, which is exactly the word Invalid.
    char buf[8];
    ASSERT_TRUE(AgtMsgPop(buf, sizeof buf));
    EXPECT_STREQ(buf, "Invalid");  // cut to the caller's buffer
    char full[AGT_MSG_SIZE];
    // The shortened read above still took its message off the queue, so this one gets a.tga and
    // the next finds nothing.
    ASSERT_TRUE(AgtMsgPop(full, sizeof full));
    EXPECT_STREQ(full, "Invalid texture file a.tga");
    EXPECT_FALSE(AgtMsgPop(full, sizeof full));
    const std::string longName(400, 'x');
    AgtMsgQueue("Invalid texture file %s", longName.c_str());
    ASSERT_TRUE(AgtMsgPop(full, sizeof full));
    // A text longer than a message is cut to leave room for the terminator and is still queued.
    EXPECT_EQ(std::string(full).size(), AGT_MSG_SIZE - 1);
}

}  // namespace
