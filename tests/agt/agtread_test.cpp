/*
 * Loads small AGT texts through the reader and checks the resulting scene, the printed messages
 * and the heap. Some texts come from a model struct that the writer turns into a string, at times
 * with one token replaced to break it; the tests of grammar and numbers spell the text out by
 * hand. The heap has to exist before a load and outlive its scene, so a fixture opens and closes
 * it around each test, and each test frees the scenes it gets. Comparing block counts around a
 * load shows that failed loads and freed scenes leave nothing behind.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "agt/agt.h"
#include "agt/agtwrite.h"
#include "support/testutil.h"

namespace {

// LoadText is the usual way in: it puts the text in a file, captures what the reader prints and
// hands over the scene, which the test must free before TearDown destroys the heap.
class AgtReadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(AgtHeapCreate(nullptr)); }
    void TearDown() override { AgtHeapDestroy(); }

    // Loads text from a file; returns the scene and the reader's output.
    AgtScene* LoadText(const std::string& text, std::string* out = nullptr) {
        WriteFile("m.agt", text);
        ::testing::internal::CaptureStdout();
        AgtScene* s = AgtLoad("m.agt");
        std::string printed = ::testing::internal::GetCapturedStdout();
        // Callers that pass no string drop the output, so a test that cares about messages has to
        // ask for them.
        if (out) *out = printed;
        return s;
    }

    TempDir dir;
};

// One triangle with a single normal. The values differ by vertex, so a mixed-up order shows: red
// is 0, 10, 20 and u is 0, 0.5, 1.
AgtWMesh Triangle(bool uv = true) {
    AgtWMesh m;
    m.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.normals = {{0, 0, 1}};
    AgtWPolygon p;
    for (int i = 0; i < 3; ++i) {
        AgtWVertex v;
        v.point = i;
        v.r = uint8_t(10 * i);
        v.g = 200;
        v.b = 7;
        v.hasUV = uv;
        v.u = 0.5f * float(i);
        v.v = 0.25f;
        p.vertices.push_back(v);
    }
    // Negative, to show that the field keeps its sign through writing and reading.
    p.shortField = -3;
    p.flags = 9;
    p.texture = 0;
    m.polygons.push_back(p);
    return m;
}

// The numbers here are the ones RoundTripOfEverySection looks for, so a change to one needs the
// same change there. Mesh 0 is the triangle and mesh 1 the quad; nodes, skins and bones refer to
// them by these positions.
AgtWModel SampleModel() {
    AgtWModel m;
    m.textures = {"wood.ppm"};
    m.meshes.push_back(Triangle());
    AgtWMesh quad;
    quad.quad = true;
    quad.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    quad.normals = {{0, 0, 1}, {0, 1, 0}};
    AgtWPolygon q;
    for (int i = 0; i < 4; ++i) {
        AgtWVertex v;
        v.point = i;
        // Alternates 0, 1, 0, 1, so vertex 1 has to resolve to the second normal of the list.
        v.normal = i % 2;
        q.vertices.push_back(v);
    }
    quad.polygons.push_back(q);
    m.meshes.push_back(quad);

    AgtWNode root;
    root.name = "root";
    root.mesh = 0;
    // Root, arm and cam each use a different form of transform, so one load covers all three.
    root.transform = AGTW_MATRIX4X4;
    root.translation[0] = 5;
    root.translation[2] = -2.5f;
    AgtWNode arm;
    arm.name = "arm";
    arm.mesh = 1;
    arm.transform = AGTW_MATRIX3X3;
    arm.matrix[0] = 2;
    arm.translation[1] = 1.5f;
    AgtWNode cam;
    cam.name = "cam";
    cam.transform = AGTW_COMPONENT;
    root.children = {arm, cam};
    m.roots = {root};
    m.cameras = {{"cam", 45}};

    m.frameTotal = 20;
    // The keys at 3 and 12 share frame 3 with the rotation below, which lets the test see that the
    // bake merges equal frames.
    AgtWTrack tr{"arm", AGT_TRANSLATE3D, {}};
    tr.keys.push_back({3, {1, 2, 3, 0}, {}});
    tr.keys.push_back({12, {4, 5, 6, 0}, {}});
    AgtWTrack rq{"arm", AGT_ROTATE_QUATERNION, {}};
    rq.keys.push_back({3, {0, 0, 1, 90}, {}});
    AgtWTrack fov{"cam", AGT_FIELD_OF_VIEW, {}};
    fov.keys.push_back({5, {30, 0, 0, 0}, {}});
    AgtWTrack camx{"cam", AGT_ROTATE_EULER_X, {}};
    // The model takes this angle in degrees; the reader stores radians.
    camx.keys.push_back({5, {90, 0, 0, 0}, {}});
    AgtWTrack vx{"root", AGT_VERTEX3D, {}};
    vx.keys.push_back({4, {}, {{1, {9, 9, 9}}}});
    AgtWTrack flip{"root", AGT_FLIP, {}};
    flip.keys.push_back({6, {}, {}});
    // No node has this name, so the track is dropped, yet its key at frame 1 is the earliest of
    // the file and still sets the first frame.
    AgtWTrack lost{"nobody", AGT_SCALE3D, {}};
    lost.keys.push_back({1, {2, 2, 2, 0}, {}});
    m.tracks = {tr, rq, fov, camx, vx, flip, lost};

    m.skins = {{0, {"arm", "root"}}};
    // Nested as bone, linked node, mesh, vertices: bone arm links to root, which has one entry for
    // mesh 0 with vertex 2 and its three values.
    AgtWBone bone{"arm", {{"root", {{0, {{2, {0.5f, 0.25f, 1}}}}}}}};
    m.bones = {bone};
    return m;
}

// Pi / 180, so the camera's 45 degrees are expected as about 0.7854.
const float kRad = 0.017453292f;

TEST_F(AgtReadTest, RoundTripOfEverySection) {
    AgtWModel model = SampleModel();
    ASSERT_TRUE(AgtWriteFile("m.agt", model));
    // Taken after writing and before loading, so the comparison at the end covers the load alone.
    std::size_t before = AgtHeapBlockCount();
    ::testing::internal::CaptureStdout();
    AgtScene* s = AgtLoad("m.agt");
    // A clean load prints nothing at all.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(s, nullptr);

    QLLMeshAG* root = s->root;
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->name, "root");
    EXPECT_EQ(root->next, nullptr);
    EXPECT_EQ(root->translation[0], 5);
    EXPECT_EQ(root->translation[2], -2.5f);
    ASSERT_EQ(root->pointCount, 3);
    EXPECT_EQ(root->points[1].x, 1);
    ASSERT_EQ(root->polygonCount, 1);
    const SLLPolygon3AG& p = root->polygons[0];
    EXPECT_EQ(p.vertexCount, 3);
    EXPECT_EQ(p.shortField, -3);
    EXPECT_EQ(p.flags, 9);
    ASSERT_NE(p.texture, nullptr);
    EXPECT_STREQ(p.texture->name, "wood.ppm");
    // Compares addresses: the polygon points at the record in the node's own texture list, not at
    // a copy.
    EXPECT_EQ(p.texture, root->textures);
    // Vertex 2 was written with red 10 * 2 = 20 and u = 0.5 * 2 = 1.
    EXPECT_EQ(p.vertices[2].r, 20);
    EXPECT_EQ(p.vertices[2].g, 200);
    EXPECT_EQ(p.vertices[2].u, 1.0f);
    EXPECT_EQ(p.vertices[2].v, 0.25f);
    // Normal index 0 has become a pointer to the head of the node's list.
    EXPECT_EQ(p.vertices[0].normal, root->normals);

    QLLMeshAG* arm = root->child;
    ASSERT_NE(arm, nullptr);
    EXPECT_STREQ(arm->name, "arm");
    EXPECT_EQ(arm->parent, root);
    EXPECT_EQ(arm->matrix[0], 2);
    EXPECT_EQ(arm->translation[1], 1.5f);
    EXPECT_EQ(arm->pointCount, 4);
    EXPECT_EQ(arm->polygons[0].vertexCount, 4);
    // The quad was written without a texture.
    EXPECT_EQ(arm->polygons[0].texture, nullptr);
    EXPECT_EQ(arm->polygons[0].vertices[1].normal, arm->normals->next);
    QLLMeshAG* cam = arm->next;
    ASSERT_NE(cam, nullptr);
    EXPECT_STREQ(cam->name, "cam");
    EXPECT_EQ(cam->prev, arm);
    // The camera node names no mesh, so it carries no points.
    EXPECT_EQ(cam->pointCount, 0);

    // Tracks in file order, then the baked matrix track.
    TrackAG* t = arm->tracks;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, AGT_TRANSLATE3D);
    EXPECT_EQ(t->frames[1], 12);
    EXPECT_EQ(static_cast<Point3AG*>(t->values)[1].y, 5);
    t = t->next;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, AGT_ROTATE_QUATERNION);
    t = t->next;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, AGT_MATRIX_TRACK);
    // The translation keys 3 and 12 and the rotation key 3 make two distinct frames.
    EXPECT_EQ(t->keyCount, 2);

    // The camera keeps its X rotation track; its FOV track stays with the node.
    ASSERT_NE(s->cameras, nullptr);
    EXPECT_EQ(s->cameras->node, cam);
    EXPECT_NEAR(s->cameras->fieldOfView, 45 * kRad, 1e-6);
    ASSERT_NE(s->cameras->track, nullptr);
    EXPECT_EQ(s->cameras->track->kind, AGT_ROTATE_EULER_X);
    EXPECT_NEAR(static_cast<float*>(s->cameras->track->values)[0], 90 * kRad, 1e-6);
    // The rotation has left the node's list for the camera, so the field of view track is now the
    // first one here.
    ASSERT_NE(cam->tracks, nullptr);
    EXPECT_EQ(cam->tracks->kind, AGT_FIELD_OF_VIEW);

    // Vertex3D: slot 0 is the rest pose.
    TrackAG* vx = root->tracks;
    ASSERT_NE(vx, nullptr);
    EXPECT_EQ(vx->kind, AGT_VERTEX3D);
    // One key was written; the rest pose in front makes two and moves the written key to slot 1.
    ASSERT_EQ(vx->keyCount, 2);
    auto* keys = static_cast<Point3KeyAG*>(vx->values);
    // The rest slot lists all three points, while a later key lists just the points that change.
    EXPECT_EQ(keys[0].changeCount, 3);
    EXPECT_EQ(keys[0].points[1].x, 1);
    EXPECT_EQ(vx->frames[1], 4);
    EXPECT_EQ(keys[1].changeCount, 1);
    // indices and points run in parallel: entry 0 says that point 1 moves to (9, 9, 9).
    EXPECT_EQ(keys[1].indices[0], 1);
    EXPECT_EQ(keys[1].points[0].z, 9);
    EXPECT_EQ(vx->next->kind, AGT_FLIP);

    ASSERT_NE(s->range, nullptr);
    EXPECT_EQ(s->range->frameTotal, 20);
    EXPECT_EQ(s->range->firstFrame, 1);  // the dropped track's key still counts
    // From the arm's second translation key, not from the frame total of 20.
    EXPECT_EQ(s->range->lastFrame, 12);

    // Skin on the mesh's node, bone data on the bone's node.
    UserData* ud = root->userData;
    ASSERT_NE(ud, nullptr);
    EXPECT_STREQ(ud->name, "SkinData");
    auto* skin = static_cast<SkinDataUD*>(ud->data);
    ASSERT_EQ(skin->boneCount, 2);
    // Bone names are resolved to nodes and keep the order in which the skin lists them.
    EXPECT_EQ(skin->bones[0], arm);
    EXPECT_EQ(skin->bones[1], root);
    ASSERT_NE(arm->userData, nullptr);
    EXPECT_STREQ(arm->userData->name, "BoneData");
    auto* bone = static_cast<BoneDataUD*>(arm->userData->data);
    ASSERT_EQ(bone->count, 1);
    EXPECT_EQ(bone->links[0].node, root);
    ASSERT_EQ(bone->links[0].entryCount, 1);
    // The entry named mesh 0 by id and now points to the node that received that mesh.
    EXPECT_EQ(bone->links[0].entries[0].mesh, root);
    ASSERT_EQ(bone->links[0].entries[0].vertexCount, 1);
    EXPECT_EQ(bone->links[0].entries[0].vertices[0].index, 2);
    EXPECT_EQ(bone->links[0].entries[0].vertices[0].y, 0.25f);

    AgtSceneFree(&s);
    // The call takes the address of the pointer and clears it, so a stale scene cannot be used
    // afterwards.
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(AgtHeapBlockCount(), before);  // nothing of the load is left
}

// Both nodes name mesh 0. Each must own its points, polygons and normals, or freeing the scene
// would release the same blocks twice.
TEST_F(AgtReadTest, MeshUsedTwiceBecomesTwoIndependentNodes) {
    AgtWModel m;
    m.textures = {"a.bmp"};
    m.meshes = {Triangle()};
    AgtWNode a, b;
    a.name = "a";
    a.mesh = 0;
    b.name = "b";
    b.mesh = 0;
    m.roots = {a, b};
    AgtScene* s = LoadText(AgtWriteString(m));
    ASSERT_NE(s, nullptr);
    QLLMeshAG* first = s->root;
    QLLMeshAG* second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_STREQ(first->name, "a");
    EXPECT_STREQ(second->name, "b");
    EXPECT_NE(first->points, second->points);
    EXPECT_NE(first->polygons, second->polygons);
    EXPECT_NE(first->normals, second->normals);
    // The copy's inner pointers must lead into its own lists; pointing into the first node's lists
    // would tie the two together.
    EXPECT_EQ(second->polygons[0].vertices[0].normal, second->normals);
    EXPECT_EQ(second->polygons[0].texture, second->textures);
    EXPECT_STREQ(second->textures->name, "a.bmp");
    AgtSceneFree(&s);
}

TEST_F(AgtReadTest, MeshesNamedOnlyByUserDataOutliveTheReader) {
    // Mesh 1 is placed by no node; a skin sits on it and a bone entry names it.
    AgtWModel m;
    m.meshes = {Triangle(false), Triangle(false)};
    AgtWNode root;
    root.name = "root";
    root.mesh = 0;
    m.roots = {root};
    // The first number is the mesh, so the skin sits on the unplaced mesh 1 and has the placed
    // node as its bone.
    m.skins = {{1, {"root"}}};
    m.bones = {AgtWBone{"root", {{"root", {{1, {{1, {0.5f, 0.25f, 1}}}}}}}}};
    const std::size_t before = AgtHeapBlockCount();
    AgtScene* s = LoadText(AgtWriteString(m));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->root->userData, nullptr);
    auto* bone = static_cast<BoneDataUD*>(s->root->userData->data);
    ASSERT_EQ(bone->count, 1);
    ASSERT_EQ(bone->links[0].entryCount, 1);
    // No node of the hierarchy leads to this mesh; the bone entry is the path a user of the scene
    // would take.
    QLLMeshAG* named = bone->links[0].entries[0].mesh;
    ASSERT_NE(named, nullptr);
    // Readable after the load: its points, and the skin it carries.
    EXPECT_EQ(named->pointCount, 3);
    EXPECT_EQ(named->points[1].x, 1.0f);
    ASSERT_NE(named->userData, nullptr);
    EXPECT_STREQ(named->userData->name, "SkinData");
    EXPECT_EQ(static_cast<SkinDataUD*>(named->userData->data)->bones[0], s->root);
    // The scene holds such a mesh in a list apart from the hierarchy, which is how AgtSceneFree
    // finds it.
    EXPECT_EQ(s->kept, named);
    // Freed with the scene: nothing of the load is left.
    AgtSceneFree(&s);
    EXPECT_EQ(AgtHeapBlockCount(), before);
}

// Without a hierarchy the meshes themselves become roots, and putting each new one in front
// reverses their order.
TEST_F(AgtReadTest, NoHierarchyGivesOneRootPerMeshLastReadFirst) {
    AgtWModel m;
    m.hierarchy = false;
    m.meshes = {Triangle(false), Triangle(false)};
    // Marks the second mesh, so the 7 shows up at the root and the 0 in the node after it.
    m.meshes[1].points[0].x = 7;
    AgtScene* s = LoadText(AgtWriteString(m));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->root, nullptr);
    EXPECT_EQ(s->root->points[0].x, 7);
    ASSERT_NE(s->root->next, nullptr);
    EXPECT_EQ(s->root->next->points[0].x, 0);
    // The name would have come from the hierarchy, so it stays null, while the matrix is still
    // set, with 1 in the middle of its diagonal.
    EXPECT_EQ(s->root->name, nullptr);
    EXPECT_EQ(s->root->matrix[4], 1);
    // The model has no tracks and sets no frame total, so there is no range.
    EXPECT_EQ(s->range, nullptr);
    AgtSceneFree(&s);
}

TEST_F(AgtReadTest, LexicalRules) {
    // The shortened label @Obj still opens the Objects section. In the unknown block a slash in
    // the middle of a line is plain text: taken as a comment it would hide the two closing braces
    // after it, and the skip would not balance.
    const std::string body =
        " / a comment line\n"
        "@Obj &00000001 { @TriMesh &00000002 { @3DPointArray &00000003 1:L { { 12 1.5e+1 -2E-1} }\n"
        "} }\n"
        "@Unknown { { nested } {with / no comment} }\n"
        "junk that ends the file {\n";
    // "Objects{" matches no label: the next balanced block is skipped.
    AgtScene* s = LoadText("@AGFLI-T12345 \n@Objects{\n{ skipped }\n" + body);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->root, nullptr);
    ASSERT_EQ(s->root->pointCount, 1);
    EXPECT_EQ(s->root->points[0].x, 12);
    // 1.5e+1 is 15, and -2E-1 below is -0.2, so both cases of the exponent letter and both signs
    // are read.
    EXPECT_EQ(s->root->points[0].y, 15);
    EXPECT_FLOAT_EQ(s->root->points[0].z, -0.2f);
    AgtSceneFree(&s);
}

TEST_F(AgtReadTest, FloatsReadAsTheLibraryRounds) {
    // Plain decimals take a fast conversion; exponents, long mantissas,
    // values next to a rounding tie and values out of the normal range do
    // not. Either way the value is the C library's.
    const char* texts[] = {"0",
                           "-0",
                           "+2.5",
                           "0.1",
                           "-0.00999999978",
                           "12.5",
                           "0.300000012",
                           "16777217",
                           "1.00000006",
                           "3.4028235e38",
                           "3.5e38",
                           "1e-40",
                           "-2E-1",
                           "1.5e+1",
                           "123456789012345678",
                           "0.000000000000000000000000000000000000011754944",
                           "7.",
                           ".5",
                           "-.25",
                           "0.33333333333333333333"};
    const int n = static_cast<int>(std::size(texts));
    std::string points;
    // Each text becomes the x of its own point, so point i answers for texts[i].
    for (int i = 0; i < n; ++i) points += std::string(" { ") + texts[i] + " 0 0 }";
    // The declared count has to match the number of points that follow, hence n and not a fixed
    // number.
    AgtScene* s = LoadText("@AGFLI-T12345 \n@Objects &00000001 { @TriMesh &00000002 { @3DPointArray &00000003 " +
                           std::to_string(n) + ":L {" + points + " } } }\n");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->root->pointCount, n);
    for (int i = 0; i < n; ++i) {
        // Some results differ from the digits given: 16777217 is 2^24 + 1, which a float cannot
        // hold, and becomes 16777216, while 3.5e38 is above the largest float and becomes
        // infinity.
        const float want = std::strtof(texts[i], nullptr), got = s->root->points[i].x;
        // Compares bits because -0 and 0 are equal as numbers, which would hide a lost sign.
        EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << texts[i] << " read as " << got;
    }
    AgtSceneFree(&s);
}

TEST_F(AgtReadTest, IntegersWrapToTheirKind) {
    // Short plain integers take a quick scan, longer or signed ones the full
    // one; both give a byte or a short its low bits, sign-extended.
    struct Case {
        const char* colour;  // a byte, as the vertex's red
        const char* field;   // a short, as the polygon's field
        // The byte is read back as unsigned and the short as signed: -129 keeps the low byte 127,
        // 32768 becomes -32768, and 1234567 is 0x12D687, whose low half 0xD687 is -10617.
        int red, shortField;
    } cases[] = {
        {"0", "0", 0, 0},
        {"255", "-1", 255, -1},
        {"-1", "65535", 255, -1},
        {"-129", "-32769", 127, 32767},
        {"256", "32768", 0, -32768},
        {"0000007", "1234567", 7, -10617},
        {"00000007", "12345678", 7, 24910},
        {"+9", "+70000", 9, 4464},
        {"-0", "-0", 0, 0},
    };
    const int n = static_cast<int>(std::size(cases));
    std::string polys;
    for (int i = 0; i < n; ++i) {
        // Red alone varies; green and blue stay 0.
        const std::string c = std::string("{ ") + cases[i].colour + ":C 0:C 0:C }";
        // Each polygon needs an id of its own, since a repeated one is refused. Its three vertices
        // share the colour, then come the short without a suffix, the flags and a zero id for no
        // texture.
        polys += "\n { @PolygonVertex &" + std::to_string(10000000 + i) + " 3:L { { 0:L 0:L " + c + " } { 1:L 0:L " +
                 c + " } { 2:L 0:L " + c + " } } " + cases[i].field + " 0:C &00000000 }";
    }
    AgtScene* s = LoadText(
        "@AGFLI-T12345 \n@Objects &00000001 { @TriMesh &00000002 { @3DPointArray &00000003 3:L { {0 0 0} {1 0 0} {0 1 "
        "0} }\n"
        "  @TriangleArray &00000004 { @Polygon &00000005 " +
        std::to_string(n) + ":L {" + polys + " } } } }\n");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->root->polygonCount, n);
    for (int i = 0; i < n; ++i) {
        // Checks the last vertex, so the two before it must have been read in step.
        EXPECT_EQ(s->root->polygons[i].vertices[2].r, cases[i].red) << cases[i].colour;
        EXPECT_EQ(s->root->polygons[i].shortField, cases[i].shortField) << cases[i].field;
    }
    AgtSceneFree(&s);
}

TEST_F(AgtReadTest, ErrorsAreReportedWithLineAndColumn) {
    const std::string hdr = "@AGFLI-T12345 \n";
    struct Case {
        std::string text;
        std::string printed;
    } cases[] = {
        {"@AGFLI-T123456 \n", "Error at line 1:14 unsupported version of AGT file.\n"},
        {"@AGFLI-X12345 \n", "Error at line 1:9 name AGFLI-X is an invalid header.\n"},
        {hdr + "@Objects &00000001\t{ }\n", "Error at line 2:19 unexpected token. Expecting {.\n"},
        {hdr + "@Objects &0000001 { }\n", "Error at line 2:18 invalid AGID &0000001.\n"},
        {hdr + "@Objects &00000001 { @TriMesh &00000001 { } }\n", "Error at line 2:40 duplicate AGID &00000001.\n"},
        {hdr + "@Objects &00000001:5 { @TriMesh &00000001:5 { } }\n",
         "Error at line 2:45 duplicate AGID &00000001:5.\n"},
        {hdr + "@Objects &00000001 { @TriMesh &00000002 {\n",
         "Error at line 2:1 couldn't read the next line. EOF maybe present in the line.\n"},
        {hdr + "@Objects &00000001 { @TriMesh &00000002 { @3DPointArray &00000003 1:L { { 1.2.3 0 0 } } } }\n",
         "Error at line 2:78 invalid float number 1.2.\n"},
        {hdr + "@Objects &00000001 { @TriMesh &00000002 { @3DPointArray &00000003 1 { } } }\n",
         "Error at line 2:68 unexpected token. Expecting number digit or :, but received  .\n"},
        {hdr + "@Objects &00000001 { @TriMesh &00000002 { @3DPointArray &00000003 1:C { } } }\n",
         "Error at line 2:69 unexpected token. Expecting L.\n"},
        {hdr + "@Objects &00000001 { @PointLight &00000002 }\n", "Error at line 2:34 unexpected token. Expecting @.\n"},
        {hdr + "@Objects &00000001 { }\n@Hierarchy &00000002 { @Child &00000003 1:L { { &00000004 } } }\n",
         "Error at line 3:49 invalid name - names must be enclosed in braces.\n"},
        {hdr + "@Objects &00000001 { }\n@Hierarchy &00000002 { @Child &00000003 1:L { { {a\n",
         "Error at line 3:51 name no terminated by }.\n"},
        {hdr + "@Objects &00000001 { }\n@Hierarchy &00000002 { @Child &00000003 1:L { { {n} @Camera } } }\n",
         "Error at line 3:60 the label @Camera cannot be used in this section.\n"},
        {hdr + "@ObjectsObjectsObjectsObjects &00000001 { }\n",
         "Error at line 2:26 label @ObjectsObjectsObjectsObj too long. Probably invalid.\n"},
        {hdr + "@Objects &00000001 { }\n@Hierarchy &00000002 { @Child &00000003 1:L { { {" + std::string(600, 'x') +
             "} } } }\n",
         "Error at line 3:561 name too long. Limit to 512 characters.\n"},
        {hdr + "@Objects &00000001 { @TriMesh &00000002 { @3DPointArray &00000003 123456789012:L { } } }\n",
         "Error at line 2:78 unexpected token. Expecting number digit or :, but received 2.\n"},
        {hdr + "@Objects &00000001 { @TriMesh &00000002 { @3DPointArray &00000003 1:L { { " + std::string(60, '1') +
             " 0 0 } } } }\n",
         "Error at line 2:124 invalid float number " + std::string(49, '1') + ".\n"},
    };
    // The whole output is compared, so wording, line and column are all fixed. The columns follow
    // from the text: the braces and ids before the overlong name take 49 columns, and its 512
    // allowed characters lead to column 561. Likewise the long count starts after column 66 and
    // fails at its twelfth digit, in column 78.
    for (const Case& c : cases) {
        std::string printed;
        AgtScene* s = LoadText(c.text, &printed);
        EXPECT_EQ(s, nullptr) << c.text;
        EXPECT_EQ(printed, c.printed) << c.text;
        // The scene is null here when the case passes; the call still frees one that loaded
        // against expectation.
        AgtSceneFree(&s);
    }
}

TEST_F(AgtReadTest, GrammarErrorsAndSilentFailures) {
    const std::string hdr = "@AGFLI-T12345 \n";
    std::string printed;
    // No Objects section: null without a message.
    EXPECT_EQ(LoadText(hdr + "@Textures &00000001 { }\n", &printed), nullptr);
    EXPECT_EQ(printed, "");
    // Missing file.
    EXPECT_EQ(LoadText(hdr, &printed), nullptr);
    EXPECT_EQ(AgtLoad("absent.agt"), nullptr);
    // A polygon of 3 vertices in a QuadrangleArray.
    AgtWModel m;
    m.meshes = {Triangle()};
    // Marked as quad and given a fourth vertex, the mesh first writes as a valid quadrangle, so
    // the count changed below is the one thing wrong with it.
    m.meshes[0].quad = true;
    m.meshes[0].polygons[0].vertices.push_back(m.meshes[0].polygons[0].vertices[0]);
    std::string text = AgtWriteString(m);
    ASSERT_NE(text.find("4:L {"), std::string::npos);
    text.replace(text.find("@PolygonVertex"), 0, "");
    std::string bad = text;
    // Changes the declared count alone; the four vertex records stay in the text.
    bad.replace(bad.find("4:L {"), 5, "3:L {");
    EXPECT_EQ(LoadText(bad, &printed), nullptr);
    EXPECT_NE(printed.find("unexpected token. Expecting 4."), std::string::npos) << printed;
    // A matrix whose bottom row is not 0 0 0 1 is reported, but the load goes on.
    AgtWModel t;
    AgtWNode n;
    n.name = "n";
    n.transform = AGTW_MATRIX4X4;
    t.roots = {n};
    text = AgtWriteString(t);
    // Both strings are 11 characters long, and the third number of the bottom row turns from 0 to
    // 1.
    text.replace(text.find("{ 0 0 0 1 }"), 11, "{ 0 0 1 1 }");
    AgtScene* s = LoadText(text, &printed);
    // This message is a warning, so output and a valid scene can come together.
    EXPECT_NE(s, nullptr);
    EXPECT_NE(printed.find("cannot extract transform matrix and translate vector properly.\n"), std::string::npos);
    AgtSceneFree(&s);
}

TEST_F(AgtReadTest, BadIndicesAndCountsFailTheLoad) {
    std::string printed;
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    AgtWModel m;
    m.meshes = {Triangle()};
    AgtWNode n;
    n.name = "n";
    n.mesh = 0;
    m.roots = {n};
    AgtWModel idx = m;
    // The triangle has points 0 to 2, so 3 is the first index past the end.
    idx.meshes[0].polygons[0].vertices[1].point = 3;
    AgtWModel neg = m;
    neg.meshes[0].polygons[0].vertices[0].point = -1;
    std::string big = AgtWriteString(m);
    // The first count of 3 in the text is the one of the point array, as the expected message
    // confirms.
    big.replace(big.find("3:L {"), 5, "70000:L {");
    std::string huge = AgtWriteString(m);
    // Searching from the label makes sure the count of the normals is replaced and not an earlier
    // 1:L. The new value fits in 32 bits, so it reads as a number and is refused as a count.
    huge.replace(huge.find("1:L", huge.find("@NormalArray")), 3, "2000000000:L");
    const Case cases[] = {
        {"index past the points", AgtWriteString(idx), "point index 3 outside the mesh"},
        {"negative index", AgtWriteString(neg), "point index -1 outside the mesh"},
        {"more than 65535 points", big, "point count 70000 above 65535"},
        {"count beyond the file", huge, "count 2000000000 out of range"},
    };
    for (const Case& c : cases) {
        std::size_t before = AgtHeapBlockCount();
        EXPECT_EQ(LoadText(c.text, &printed), nullptr) << c.what;
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.what << ": " << printed;
        // A failing load has to release whatever it had built by then, since it gives the caller
        // no scene to free.
        EXPECT_EQ(AgtHeapBlockCount(), before) << c.what;
    }
}

TEST_F(AgtReadTest, MissingNormalMapsToAnAddedZeroNormal) {
    AgtWModel m;
    m.meshes = {Triangle()};
    // The mesh has one normal, so 5 is past the end and -2 before the start. Neither fails the
    // load, unlike a bad point index.
    m.meshes[0].polygons[0].vertices[1].normal = 5;
    m.meshes[0].polygons[0].vertices[2].normal = -2;
    AgtWNode n;
    n.name = "n";
    n.mesh = 0;
    m.roots = {n};
    AgtScene* s = LoadText(AgtWriteString(m));
    ASSERT_NE(s, nullptr);
    const QLLMeshAG* node = s->root;
    ASSERT_NE(node->normals->next, nullptr);
    const SLLVector3AG* zero = node->normals->next;
    // One zero normal is added and shared by both vertices, not one for each.
    EXPECT_EQ(zero->next, nullptr);
    EXPECT_EQ(zero->x, 0);
    EXPECT_EQ(zero->z, 0);
    EXPECT_EQ(node->polygons[0].vertices[0].normal, node->normals);
    EXPECT_EQ(node->polygons[0].vertices[1].normal, zero);
    EXPECT_EQ(node->polygons[0].vertices[2].normal, zero);
    // The stored index is rewritten from 5 to 1, the place of the added normal, so index and
    // pointer agree.
    EXPECT_EQ(node->polygons[0].vertices[1].normalIndex, 1);
    AgtSceneFree(&s);
}

TEST_F(AgtReadTest, NodeReregistrationAndWrongKindReferences) {
    // A polygon naming a mesh as its texture, and a node naming a texture as
    // its mesh, resolve to nothing instead of the wrong record.
    const std::string text =
        "@AGFLI-T12345 \n"
        "@Textures &00000010 { @BitmapTexture &00000011 { {t.ppm} } }\n"
        "@Objects &00000001 { @TriMesh &00000002 { @3DPointArray &00000003 3:L { {0 0 0} {1 0 0} {0 1 0} }\n"
        "  @TriangleArray &00000004 { @Polygon &00000005 1:L { { @PolygonVertex &00000006 3:L {\n"
        "    { 0:L 0:L { 1:C 2:C 3:C } } { 1:L 0:L { 1:C 2:C 3:C } } { 2:L 0:L { 1:C 2:C 3:C } } } 0 0:C &00000002 } } "
        "} } }\n"
        "@Hierarchy &00000020 { @Child &00000021 2:L { { {a} &00000011 } { {b} &00000002 } } }\n";
    // Id 11 is a texture and id 2 a mesh. Node a names the texture as its mesh, node b names the
    // mesh properly, and the polygon gives the mesh id where its texture belongs.
    AgtScene* s = LoadText(text);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->root, nullptr);
    // The node itself is still created and linked; it just has no geometry.
    EXPECT_EQ(s->root->pointCount, 0);  // texture id is no mesh
    QLLMeshAG* b = s->root->next;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->pointCount, 3);
    EXPECT_EQ(b->polygons[0].texture, nullptr);  // mesh id is no texture
    AgtSceneFree(&s);
}

}  // namespace
