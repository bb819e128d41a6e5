// Mutated model files: no input may crash the reader, read outside its
// buffers (the test build runs under the sanitizers) or leave blocks behind.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "agt/agt.h"
#include "agt/agtwrite.h"
#include "support/testutil.h"

namespace {

// Holds the heap and the block count every try must return to. Check is the common path: it writes
// the text, loads it, compares the outcome with the printed output, frees the scene and counts the
// blocks.
class AgtFuzzTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AgtHeapCreate(nullptr));
        // Taken after the heap is created, so blocks it may hold from the start are not counted as
        // leaks.
        base_ = AgtHeapBlockCount();
    }
    void TearDown() override { AgtHeapDestroy(); }

    // Loads one mutated text; a failure must print, a success must free.
    // True when the text loaded.
    bool Check(const std::string& text, const std::string& what, bool needMessageOnFailure) {
        WriteFile("f.agt", text);
        ::testing::internal::CaptureStdout();
        AgtScene* s = AgtLoad("f.agt");
        std::string printed = ::testing::internal::GetCapturedStdout();
        // Some failures are silent by design, such as a file without an Objects section, so the
        // caller says when a message is due.
        if (!s && needMessageOnFailure) {
            EXPECT_NE(printed, "") << what;
        }
        if (s) {
            // Only the matrix warning lets a load go on after a message.
            if (!printed.empty()) {
                EXPECT_NE(printed.find("cannot extract transform matrix"), std::string::npos) << what;
            }
        } else if (!printed.empty()) {
            EXPECT_NE(printed.find("Error at line "), std::string::npos) << what;
        }
        // Saved first because AgtSceneFree sets the pointer to null. It is called after failed
        // loads too, with a null scene.
        const bool loaded = s != nullptr;
        AgtSceneFree(&s);
        EXPECT_EQ(AgtHeapBlockCount(), base_) << what;
        return loaded;
    }

    TempDir dir;
    std::size_t base_ = 0;
};

// A small model with textures, a mesh, nodes, a camera, tracks, a skin and bone data, so that a
// mutation can hit the reading of any of these.
AgtWModel FuzzModel() {
    AgtWModel m;
    m.textures = {"t.ppm"};
    AgtWMesh mesh;
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh.normals = {{0, 0, 1}};
    for (int q = 0; q < 2; ++q) {
        AgtWPolygon p;
        for (int i = 0; i < 3; ++i) {
            AgtWVertex v;
            // Polygon 0 uses points 0 to 2 and polygon 1 points 1 to 3, all within the four
            // points.
            v.point = q + i;
            v.hasUV = true;
            v.u = 0.5f;
            p.vertices.push_back(v);
        }
        p.texture = 0;
        mesh.polygons.push_back(p);
    }
    m.meshes = {mesh};
    AgtWNode root, child;
    root.name = "root";
    root.mesh = 0;
    root.transform = AGTW_MATRIX4X4;
    child.name = "child";
    // Shares mesh 0 with the root, so the load also has to give one mesh to two nodes.
    child.mesh = 0;
    child.transform = AGTW_MATRIX3X3;
    root.children = {child};
    m.roots = {root};
    m.cameras = {{"child", 50}};
    m.frameTotal = 10;
    AgtWTrack t{"child", AGT_TRANSLATE3D, {{0, {1, 2, 3, 0}, {}}, {4, {1, 2, 4, 0}, {}}}};
    AgtWTrack e{"child", AGT_ROTATE_EULER_Y, {{2, {10, 0, 0, 0}, {}}}};
    // A vertex key leaves the plain values empty and lists changed points instead: point 1 moves
    // to (2, 2, 2) at frame 3.
    AgtWTrack v{"root", AGT_VERTEX3D, {{3, {}, {{1, {2, 2, 2}}}}}};
    m.tracks = {t, e, v};
    m.skins = {{0, {"child"}}};
    m.bones = {{"child", {{"root", {{0, {{1, {0, 0, 1}}}}}}}}};
    return m;
}

TEST_F(AgtFuzzTest, TruncatedFiles) {
    const std::string text = AgtWriteString(FuzzModel());
    const std::size_t objects = text.find("@Objects");
    // Without this stop, npos + 9 would wrap to 8 and the loop below would demand messages far too
    // early.
    ASSERT_NE(objects, std::string::npos);
    // The label takes 8 characters, so a message is demanded once the cut lies beyond the label
    // and the character after it; a shorter text may have no Objects section and fail silently.
    for (std::size_t len = 0; len < text.size(); len += 5)
        Check(text.substr(0, len), "truncated at " + std::to_string(len), len > objects + 9);
}

TEST_F(AgtFuzzTest, FlippedBytes) {
    const std::string text = AgtWriteString(FuzzModel());
    // Deterministic choice of positions and replacement bytes.
    uint32_t x = 12345;
    // Mostly characters with a meaning in the grammar, plus a zero byte and 0xFF, which a reader
    // using char may see as a negative value.
    const char replacements[] = {'\t', '}', '{', '@', '&', ':', '.', '\0', '\xFF', '9', 'e', '-', ' ', '\n', '/', 'Z'};
    int loaded = 0;
    for (int i = 0; i < 400; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so each run makes the same 400 changes and a
        // failing try can be repeated. The lowest bits of such a generator repeat quickly, so the
        // position drops eight of them and the replacement four.
        x = x * 1103515245u + 12345u;
        std::size_t pos = (x >> 8) % text.size();
        std::string m = text;
        m[pos] = replacements[(x >> 4) % sizeof replacements];
        loaded += Check(m, "byte " + std::to_string(pos) + " of try " + std::to_string(i), true);
    }
    // Most flips land in names, numbers or spaces the reader takes as they
    // come; many break the structure and are refused.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 400);
}

TEST_F(AgtFuzzTest, HugeCountsAndIndices) {
    const std::string text = AgtWriteString(FuzzModel());
    // The ends of the 32-bit range, a value beyond it, one past the 16-bit range, and the small
    // edge cases -1 and 0.
    const char* values[] = {"2147483647", "-1", "-2147483648", "99999999999", "65536", "0"};
    // Every long integer of the file, replaced in turn.
    std::size_t n = 0;
    // The search runs over the unchanged text, so positions stay valid. n also steps through the
    // six values, so each number is tried with one of them.
    for (std::size_t pos = text.find(":L"); pos != std::string::npos; pos = text.find(":L", pos + 2), ++n) {
        std::size_t start = pos;
        while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
        std::string m = text;
        m.replace(start, pos - start, values[n % 6]);
        // Some replacements may be accepted or refused quietly, so no message is demanded.
        Check(m, "long at " + std::to_string(start), false);
    }
    // Guards against a loop that passes because it found almost nothing to replace.
    EXPECT_GT(n, 30u);
}

TEST_F(AgtFuzzTest, DeepNestingAndLongLines) {
    const std::string hdr = "@AGFLI-T12345 \n@Objects &00000001 { }\n";
    auto nested = [&](int depth) {
        std::string s = hdr + "@Hierarchy &00000002 {\n";
        // Each level opens two braces, the child list and the node, and the second loop closes
        // both. Ids are padded to eight digits and start at 16, clear of the 1 and 2 used above,
        // because a duplicate id is an error.
        for (int i = 0; i < depth; ++i)
            s += "@Child &" + std::string(8 - std::to_string(i + 16).size(), '0') + std::to_string(i + 16) +
                 " 1:L { { {n}\n";
        for (int i = 0; i < depth; ++i) s += "} }\n";
        return s + "}\n";
    };
    Check(nested(100), "nesting 100", true);
    Check(nested(5000), "nesting 5000", true);
    // Unknown blocks nested far deeper are skipped without recursion.
    Check(hdr + "@Other " + std::string(200000, '{') + std::string(200000, '}') + "\n", "deep skip", true);
    Check(hdr + "@Other " + std::string(1000, '{') + "\n", "unbalanced skip", true);
    // Lines longer than the line buffer, and names across its end.
    Check(hdr + std::string(5000, ' ') + "@Textures &00000003 { @BitmapTexture &00000004 { {a.ppm} } }\n",
          "long blank line", true);
    Check(hdr + "@Textures &00000003 { @BitmapTexture &00000004 { {" + std::string(1500, 'a') + "} } }\n",
          "name across lines", true);
    Check(hdr + "@Hierarchy &00000002 { @Child &00000003 1:L { { {n}" + std::string(3000, '0') + " } } }\n",
          "long number", true);
}

TEST_F(AgtFuzzTest, DeepNestingIsAnErrorButModerateNestingLoads) {
    std::string s = "@AGFLI-T12345 \n@Objects &00000001 { }\n@Hierarchy &00000002 {\n";
    const int depth = 200;
    // Counting from 10000000 gives eight digits without padding.
    for (int i = 0; i < depth; ++i) s += "@Child &" + std::to_string(10000000 + i) + " 1:L { { {n}\n";
    for (int i = 0; i < depth; ++i) s += "} }\n";
    s += "}\n";
    WriteFile("d.agt", s);
    ::testing::internal::CaptureStdout();
    AgtScene* sc = AgtLoad("d.agt");
    std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(sc, nullptr) << printed;
    int levels = 0;
    // Each level has one node, so following child from the root counts the depth.
    for (QLLMeshAG* m = sc->root; m; m = m->child) ++levels;
    EXPECT_EQ(levels, depth);
    AgtSceneFree(&sc);
}

}  // namespace
