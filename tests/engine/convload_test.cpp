// Model files loaded through the model library into scene frames and
// visuals, and freed again without leaving a live object behind.
#include <sys/stat.h>

#include "agt/agtwrite.h"
#include "engine/conv.h"
#include "engine/conv_fixture.h"
#include "engine/conv_internal.h"
#include "engine/settings.h"

namespace {

// Writes a small model file for each test. Stadium holds A1Flag and _0Skip, A1Flag holds Pole, and
// palla is a second root. All five nodes show the same textured triangle, so vertex counts tell
// how many nodes were converted.
class ConvLoadTest : public ConvTest {
protected:
    void SetUp() override {
        ConvTest::SetUp();
        ::mkdir("models", 0755);
        std::snprintf(ModelsDir, sizeof ModelsDir, "%s\\models\\", dir_.path().c_str());
        // The drive letter is taken from the first character of the models path, so the path must
        // be filled in before.
        GameDrive = ModelsDir[0];

        AgtWMesh tri;
        tri.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        tri.normals = {{0, 0, 1}};
        AgtWPolygon p;
        for (int i = 0; i < 3; ++i) {
            AgtWVertex v;
            v.point = i;
            v.hasUV = true;
            // The bits of the index spread the corners over the texture: (0,0), (1,0) and (0,1).
            v.u = static_cast<float>(i & 1);
            v.v = static_cast<float>(i >> 1);
            p.vertices.push_back(v);
        }
        p.texture = 0;
        tri.polygons.push_back(p);
        model.meshes = {tri};
        model.textures = {"grass.bmp"};
        AgtWNode pole = Node("Pole");
        pole.translation[0] = 4;
        AgtWNode flag = Node("A1Flag");
        flag.children = {pole};
        AgtWNode stadium = Node("Stadium");
        stadium.children = {flag, Node("_0Skip")};
        model.roots = {stadium, Node("palla")};
        ASSERT_TRUE(AgtWriteFile("models/scene.agt", model));
        Texture("grass.ppm");
        // The library is opened last, once the model file and its texture are on disk.
        ModelLibOpen();
    }
    void TearDown() override {
        // The library is closed before the base class takes down the device.
        ModelLibClose();
        ConvTest::TearDown();
    }
    static AgtWNode Node(const char* name) {
        AgtWNode n;
        n.name = name;
        n.mesh = 0;
        n.transform = AGTW_MATRIX3X3;
        return n;
    }
    AgtWModel model;
};

TEST_F(ConvLoadTest, ModelLoadGivesTheConvertedTree) {
    SceneFrame* root = ModelLoad("scene.agt");
    ASSERT_NE(root, nullptr);
    SceneFrame* stadium = FrameFind("Stadium");
    SceneFrame* flag = FrameFind("A1Flag");
    SceneFrame* ball = FrameFind("palla");
    ASSERT_NE(stadium, nullptr);
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(stadium->Parent, root);
    EXPECT_EQ(ball->Parent, root);
    EXPECT_EQ(flag->Parent, stadium);
    EXPECT_EQ(FrameFind("_0Skip"), nullptr);
    EXPECT_EQ(FrameFind("Pole"), nullptr) << "inside the A1 visual";

    Visual* flagVisual = flag->FirstVisual;
    ASSERT_NE(flagVisual, nullptr);
    // The flag's visual takes in the pole below it, so Pole has no frame of its own and survives
    // as a named matrix. Its translation of 4 along x must arrive in _41.
    ASSERT_EQ(flagVisual->NMatrices, 1);
    EXPECT_STREQ(flagVisual->MatrixNames[0], "Pole");
    D3DMATRIX m;
    D3DDevice->GetMatrix(flagVisual->Matrices[0], &m);
    EXPECT_FLOAT_EQ(m._41, 4.0f);

    // The faces' placeholder texture came back as a texture run.
    Visual* ballVisual = VisualFindByName("palla");
    ASSERT_NE(ballVisual, nullptr);
    EXPECT_EQ(ballVisual->ExecData.dwVertexCount, 3u);
    EXPECT_EQ(ballVisual->NRuns, 1);
    auto ins = Instructions(ballVisual);
    const Ins* render = nullptr;
    for (const Ins& i : ins)
        if (i.op == D3DOP_STATERENDER) render = &i;
    ASSERT_NE(render, nullptr);
    EXPECT_NE(Rec<D3DSTATE>(*render).dwArg, 0u);
    IDirectDrawSurface* s;
    IDirect3DTexture2* t;
    EXPECT_EQ(Rec<D3DSTATE>(*render).dwArg, TextureDictAdd("grass.ppm", &s, &t));

    // Both the visuals and the frames have to be released before the live counts can drop to zero.
    VisualsReleaseAll();
    FramesReleaseAll();
    EXPECT_EQ(ConvLiveVisuals(), 0);
    EXPECT_EQ(ConvLiveFrames(), 0);
}

TEST_F(ConvLoadTest, WholeModelAsOneVisualAndFirstMeshAlone) {
    Visual* whole = ModelLoadVisual("scene.agt", "Whole");
    ASSERT_NE(whole, nullptr);
    EXPECT_STREQ(whole->Name, "Whole");
    // Five nodes less _0Skip leave four matrices, and four triangles of three corners give the 12
    // vertices.
    ASSERT_EQ(whole->NMatrices, 4);
    EXPECT_STREQ(whole->MatrixNames[0], "Stadium");
    EXPECT_STREQ(whole->MatrixNames[3], "palla");
    EXPECT_EQ(whole->ExecData.dwVertexCount, 12u);

    Visual* shared = ModelLoadVisualShared("scene.agt", "Copy", whole);
    // The copy uses the same matrix array as the first visual, so moving a part in one moves it in
    // the other. Sharing is switched off again afterwards, or the next model loaded would share as
    // well.
    EXPECT_EQ(shared->Matrices, whole->Matrices);
    EXPECT_EQ(MatrixShare, SHARE_OFF);

    Visual* mesh = ModelLoadMesh("scene.agt");
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->Name, "Stadium");
    EXPECT_EQ(mesh->ExecData.dwVertexCount, 3u);
    // A mesh loaded alone takes the name of the first node but no matrix, and it leaves no frames
    // behind.
    EXPECT_EQ(mesh->NMatrices, 0);
    EXPECT_EQ(NAllFrames, 0);
}

}  // namespace
