// The scene interface's smaller services on the default venue: reference
// queries, the collision table, texture-animation handles and groups, placing
// an animated object, and the menu frame brackets.
#include <cstring>

#include "engine/gint_internal.h"
#include "engine/hanim_internal.h"
#include "platform/d3d.h"
#include "support/gint_fixture.h"

namespace {

// The reference block's position field at a time: the key at that time,
// clamped to the clip; nothing for an animation without reference blocks.
TEST_F(GintTest, ObjectQueryReadsTheReferencePositionAtATime) {
    LoadVenue();
    const int32_t held = PlayerAnims[ROW_KEEPER_HOLDING].Anim;
    const Animation* an = PlayerObjects[held];
    // A time between keys takes the earlier key: 1.5 key times reads key 1, with no blending.
    // Times before the clip read key 0, times beyond it the last key.
    struct Case {
        float time;
        int key;
    } cases[] = {{0.0f, 0}, {an->KeyTime * 1.5f, 1}, {-100.0f, 0}, {1.0e9f, an->NKeys - 1}};
    for (const Case& c : cases) {
        float out[3] = {-1, -1, -1};
        ASSERT_EQ(SceneObjectQuery(held, c.time, out), out) << c.time;
        // Each key owns 12 floats, the position being the first three, so key 1 is read from
        // Ref[12] on.
        for (int a = 0; a < 3; ++a) EXPECT_EQ(out[a], an->Ref[c.key * 12 + a]) << c.time;
    }
    // The flag's keyframes carry no reference blocks.
    float out[3];
    EXPECT_EQ(SceneObjectQuery(AnimHandles[BaseHAnimations].Anim, 0.0f, out), nullptr);
    // The count itself is the first index out of range.
    EXPECT_NE(Fatal([&] { SceneObjectQuery(NPlayerObjects, 0.0f, out); }).find("Wrong Animation Index"),
              std::string::npos);
}

// Its address is all the test compares.
void Hit() {}

TEST_F(GintTest, CollisionTableTakesVisualsByName) {
    LoadVenue();
    SceneCollisionClear();
    SceneRegisterCollision("board", Hit);
    ASSERT_EQ(NCollFun, 1);
    EXPECT_EQ(TabColl[0].CollOb, VisualFindByName("board"));
    EXPECT_EQ(TabColl[0].CollFun, &Hit);
    const std::string wrong = Fatal([] { SceneRegisterCollision("vetranm", Hit); });
    // The refused name must appear in the report, and the entry count must stay at 1.
    EXPECT_NE(wrong.find("Wrong Obj For Collisions"), std::string::npos);
    EXPECT_NE(wrong.find("vetranm"), std::string::npos);
    EXPECT_EQ(NCollFun, 1);
    // One entry is already there, so the table fills after MAX_COLL_FUN - 1 more and the next call
    // fails. The same name is accepted each time: duplicates take entries of their own.
    EXPECT_NE(Fatal([] {
                  for (int i = 0; i <= MAX_COLL_FUN; ++i) SceneRegisterCollision("board", Hit);
              }).find("Maximum number of collisions reached"),
              std::string::npos);
    EXPECT_EQ(NCollFun, MAX_COLL_FUN);
    SceneCollisionClear();
    EXPECT_EQ(NCollFun, 0);
}

// One step of a texture-animation handle in each state, live and in a
// replay (a recorded handle is left to the replay; a stopped handle that is
// not kept visible is hidden).
TEST_F(GintTest, TextureHandlesStepByStateAndReplayRule) {
    LoadVenue();
    // A step adds 40 here, so 100 becomes 140 and 1990 becomes 2030, past the length of 2000. A
    // loop wraps that to 30; a single run stops, keeping 2030 if visible and taking the hidden
    // time -1 if not. A start sets time 0 without advancing in that step.
    struct Case {
        const char* what;
        uint8_t flags;
        int32_t state;
        float time;
        int32_t replay;
        int32_t wantState;
        float wantTime;
    } cases[] = {
        {"stopped, hidden", 0, HANIM_STOPPED, 30, 0, HANIM_STOPPED, -1},
        {"stopped, visible", HANIM_VISIBLE, HANIM_STOPPED, 30, 0, HANIM_STOPPED, 30},
        {"start", 0, HANIM_START, 30, 0, HANIM_ONCE, 0},
        {"once, running", HANIM_VISIBLE, HANIM_ONCE, 100, 0, HANIM_ONCE, 140},
        {"once, past its end", 0, HANIM_ONCE, 1990, 0, HANIM_STOPPED, -1},
        {"once, past its end, visible", HANIM_VISIBLE, HANIM_ONCE, 1990, 0, HANIM_STOPPED, 2030},
        {"loop wraps", HANIM_VISIBLE, 1, 1990, 0, 1, 30},
        {"replay, recorded", HANIM_RECORDED, 1, 100, 1, 1, 100},
        {"replay, stopped hidden", 0, HANIM_STOPPED, 100, 1, HANIM_STOPPED, -1},
        {"replay, loop", HANIM_VISIBLE, 1, 100, 1, 1, 140},
    };
    for (const Case& c : cases) {
        // Drops the venue's own handle and that of the previous case, so each case steps a single
        // handle.
        NHTAnimations = 0;
        const int32_t h = TexAnimHandleCreate(0, 0, 0.0f, 2000.0f, c.state, 0, 0);
        TexAnimHandles[h].Flags = c.flags;
        TexAnimHandles[h].Time = c.time;
        ReplayMode = c.replay;
        AnimStepAll();
        // The mode is global, so it is cleared before anything else can run under it.
        ReplayMode = 0;
        EXPECT_EQ(TexAnimHandles[h].State, c.wantState) << c.what;
        EXPECT_FLOAT_EQ(TexAnimHandles[h].Time, c.wantTime) << c.what;
    }
}

TEST_F(GintTest, TextureGroupsSetEveryHandleOfTheGroup) {
    LoadVenue();
    // The last argument, 2, opens a group made of this handle and the next one created. The calls
    // passing 0 open none, so the group is still the newest after all three.
    const int32_t first = TexAnimHandleCreate(1, 0, 300.0f, 2000.0f, 1, 0, 2);
    TexAnimHandleCreate(1, 0, 500.0f, 2000.0f, 1, 0, 0);
    const int32_t outside = TexAnimHandleCreate(1, 0, 700.0f, 2000.0f, 1, 0, 0);
    const int32_t group = NTexAnimGroups - 1;
    TexAnimGroupSetState(group, HANIM_STOPPED);
    for (int32_t h = first; h < first + 2; ++h) {
        EXPECT_EQ(TexAnimHandles[h].State, HANIM_STOPPED) << h;
        // Stopping also rewinds: the handles began at 300 and 500.
        EXPECT_EQ(TexAnimHandles[h].Time, 0.0f) << h;
    }
    EXPECT_EQ(TexAnimHandles[outside].State, 1);
    EXPECT_EQ(TexAnimHandles[outside].Time, 700.0f);
    for (int32_t bad : {-1, NTexAnimGroups})
        EXPECT_NE(Fatal([&] { TexAnimGroupSetState(bad, 1); }).find("Wrong Animation Group"), std::string::npos) << bad;
}

TEST_F(GintTest, AnimatedObjectsArePlacedThroughTheirHandles) {
    LoadVenue();
    const int32_t h = BaseHAnimations + 1;  // the bird
    const float at[3] = {12.0f, 300.0f, -40.0f};
    AnimHandleSetPosition(h, at);
    // The handle leads to a frame index, and the frame's translation is row 3 of its local matrix.
    const SceneFrame* f = RFrames[AnimHandles[h].Frame];
    EXPECT_EQ(f->Local[3][0], 12.0f);
    EXPECT_EQ(f->Local[3][1], 300.0f);
    EXPECT_EQ(f->Local[3][2], -40.0f);
    for (int32_t bad : {-1, NHAnimations})
        EXPECT_NE(Fatal([&] { AnimHandleSetPosition(bad, at); }).find("Wrong Animation Handle"), std::string::npos)
            << bad;
}

// The menu brackets: the end of the frame draws and empties the lists, and
// only the render call presents the picture.
TEST_F(GintTest, MenuFrameBracketsDrawThenPresent) {
    // Without a sink the real rasterizer draws, which the pixel counts below depend on.
    RasterSetSink(nullptr);
    LoadVenue();
    float eye[3] = {0.0f, 520.0f, -1250.0f};
    // From a height of 520 the view drops 520 over 1200 forward, so it meets the ground at z =
    // -1250 + 1200 = -50.
    float dir[3] = {0.0f, -520.0f, 1200.0f};
    CameraLookAt(eye, 0, 0, 0, dir);
    ProjectionSet(50.0f, 160000.0f, 0.55f);
    auto greenShare = [] {
        const DDSURFACEDESC desc = Desc(PrimarySurface);
        const std::string px = Pixels(PrimarySurface);
        int green = 0;
        for (uint32_t y = 0; y < desc.dwHeight; ++y)
            for (uint32_t x = 0; x < desc.dwWidth; ++x) {
                uint16_t v;
                // Rows are lPitch bytes apart, which may be more than two bytes per pixel times
                // the width.
                std::memcpy(&v, px.data() + y * desc.lPitch + x * 2, 2);
                const int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                // Green has six bits and the others five, so a grey has g near 2r. With r and b at
                // 10, g must be above 28 to count.
                if (g > 2 * r + 8 && g > 2 * b + 8) ++green;
            }
        return double(green) / double(desc.dwWidth * desc.dwHeight);
    };
    const double before = greenShare();
    // The order matters: the root's contents are queued in the lists, and SceneMenuFrameEnd draws
    // what was queued.
    SceneMenuFrameBegin();
    SceneRenderRoot();
    SceneMenuClear();
    SceneMenuFrameEnd();
    EXPECT_EQ(NZBuffer, 0) << "the lists are emptied after drawing";
    // Exact comparison works because equal pixel counts give the same quotient.
    EXPECT_EQ(greenShare(), before) << "nothing is presented yet";
    SceneMenuRender();
    EXPECT_GT(greenShare(), 0.25) << "the pitch is on the screen";
}

}  // namespace
