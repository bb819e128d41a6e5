// The animation handle tables and the player animation step.
#include <sys/stat.h>

#include "engine/gint_internal.h"
#include "support/gint_fixture.h"

namespace {

// A hierarchical clip on a frame of its own, so that loading it makes a handle.
void WriteHandleClip(const std::string& path, const char* frame, uint32_t state) {
    SpaContent c;
    c.NMatrices = 1;
    c.NKeys = 4;
    c.Header.KeyTime = 50.0f;
    c.Header.Hierarchical = 1;
    c.Hier.HierA = 0;
    c.Hier.HierB = 0;
    c.Hier.LengthMode = state;
    std::snprintf(c.Hier.FrameName, sizeof c.Hier.FrameName, "%s", frame);
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 12; ++i) c.Transforms.push_back(i == 0 || i == 4 || i == 8 ? 1.0f : 0.0f);
        for (int i = 0; i < 6; ++i) c.Boxes.push_back(i < 3 ? -1.0f : 1.0f);
    }
    ASSERT_TRUE(SpaWriteFile(path, c));
}

TEST_F(GintTest, StartUpLoadsEveryPlayerAnimationBelowTheBase) {
    EXPECT_EQ(NPAnimations, 168);
    EXPECT_EQ(PlayerAnimsLoaded, 1);
    EXPECT_EQ(BasePAnimations, 168);
    for (int row = 0; row < NPAnimations; ++row) {
        const Animation* a = PlayerObjects[PlayerAnims[row].Anim];
        EXPECT_EQ(a->NMatrices, 14) << row;
        EXPECT_GT(PlayerAnims[row].Duration, 0.0f) << row;
    }
    for (int row : {48, 49, 50}) EXPECT_NE(PlayerAnims[row].RootMode, 2) << row;
    EXPECT_EQ(PlayerAnims[2].RootMode, 2);  // a run
}

TEST_F(GintTest, MissingAnimationListIsReported) {
    EXPECT_NE(Fatal([] { AnimLoadList("/nowhere/anim.dat"); }).find("Cannot Find Animation List"), std::string::npos);
    EXPECT_NE(Fatal([] { AnimLoadList(""); }).find("No Valid Name For Animation List"), std::string::npos);
}

TEST_F(GintTest, TriggerStartStopAndHandleRange) {
    SceneFrame* f = FrameCreate("door");
    const int32_t frame = SceneFindFrame("door");
    const int32_t h = AnimHandleCreate(1, 0, 0, 500.0f, HANIM_STOPPED, 0, frame);
    EXPECT_EQ(AnimTrigger(h), 1);
    EXPECT_EQ(AnimHandles[h].State, HANIM_START);
    AnimHandles[h].State = HANIM_ONCE;
    EXPECT_EQ(AnimTrigger(h), 0);
    EXPECT_EQ(AnimHandles[h].State, HANIM_ONCE);
    AnimStart(h);
    EXPECT_EQ(AnimHandles[h].State, HANIM_START);
    AnimHandles[h].Time = 77.0f;
    AnimStop(h);
    EXPECT_EQ(AnimHandles[h].State, HANIM_STOPPED);
    EXPECT_EQ(AnimHandles[h].Time, 0.0f);
    // Not visible when stopped: the frame is shown once.
    AnimHandleCreate(0, 0, 0, 500.0f, HANIM_STOPPED, 0, frame);
    EXPECT_NE(f->Flags & FRAME_SHOW_ONCE, 0u);
    for (int32_t bad : {NHAnimations, -1, 1000}) {
        EXPECT_NE(Fatal([&] { AnimTrigger(bad); }).find("Wrong Animation Handle"), std::string::npos) << bad;
        EXPECT_NE(Fatal([&] { AnimStop(bad); }).find("x<NHAnimations"), std::string::npos) << bad;
    }
    EXPECT_NE(Fatal([] { TexAnimTrigger(-1); }).find("x<NHTAnimations"), std::string::npos);
}

TEST_F(GintTest, CopiesTakeNumberedFramesOrMakeNewOnes) {
    // Numbered frames already in the model: A0..., A1....
    FrameCreate("A0flag");
    FrameCreate("A1flag");
    const int32_t a0 = SceneFindFrame("A0flag");
    const int32_t first = AnimHandleCreate(1, 1, 2, 300.0f, 1, 0, a0);
    EXPECT_EQ(AnimHandles[first].Frame, a0);
    EXPECT_EQ(AnimHandles[first + 1].Frame, SceneFindFrame("A1flag"));
    EXPECT_EQ(SceneFindFrame("A1flag"), AnimHandles[first + 1].Frame) << "registered once";
    // Other frames are copied: a new parent and child holding an instance.
    SceneFrame* stand = FrameCreate("stand");
    SceneFrame* parent = FrameCreate("B1post");
    SceneFrame* child = FrameCreate("C1post");
    FrameAddVisual(VisualCreate("post"), child);
    FrameAddChild(child, parent);
    FrameAddChild(parent, stand);
    parent->Local[3][0] = 5.0f;
    const int32_t c1 = SceneFindFrame("C1post");
    const int32_t h = AnimHandleCreate(1, 0, 2, 300.0f, 1, 0, c1);
    EXPECT_EQ(AnimHandles[h].Frame, c1);
    SceneFrame* copy = RFrames[AnimHandles[h + 1].Frame];
    EXPECT_STREQ(copy->Name, "C2post");
    ASSERT_NE(copy->Parent, nullptr);
    EXPECT_STREQ(copy->Parent->Name, "B2post");
    EXPECT_EQ(copy->Parent->Parent, stand);
    EXPECT_EQ(copy->Parent->Local[3][0], 5.0f);
    ASSERT_NE(copy->FirstVisual, nullptr);
    EXPECT_NE(copy->FirstVisual->Flags & VIS_INSTANCE, 0u);
    // Copies that are not recorded start at a random phase of their length.
    EXPECT_GE(AnimHandles[h + 1].Time, 0.0f);
    EXPECT_LT(AnimHandles[h + 1].Time, 300.0f);
}

TEST_F(GintTest, HandleAndGroupTablesAreBounded) {
    FrameCreate("door");
    const int32_t frame = SceneFindFrame("door");
    EXPECT_NE(Fatal([&] {
                  for (int i = 0; i <= MAX_H_ANIMATIONS; ++i) AnimHandleCreate(1, 0, 0, 1.0f, 1, 0, frame);
              }).find("Maximum number of animation handles reached"),
              std::string::npos);
    EXPECT_EQ(NHAnimations, MAX_H_ANIMATIONS);
    // A copy count read from a file near the int limit must not wrap past the
    // check and write beyond the table.
    EXPECT_NE(Fatal([&] {
                  AnimHandleCreate(1, 0, INT32_MAX - 1, 1.0f, 1, 0, frame);
              }).find("Maximum number of animation handles reached"),
              std::string::npos);
    EXPECT_EQ(NHAnimations, MAX_H_ANIMATIONS);
    EXPECT_NE(Fatal([] {
                  for (int i = 0; i <= MAX_HT_ANIMATIONS; ++i) TexAnimHandleCreate(1, 0, 0, 1.0f, 1, 0, 1);
              }).find("Maximum number of texture animation"),
              std::string::npos);
    EXPECT_EQ(NHTAnimations, MAX_HT_ANIMATIONS);
}

TEST_F(GintTest, HandleStatesStepAsTheDriverSays) {
    LoadVenue();
    const int32_t frame = PlayerBodies[0].Rec.FrameIndex;
    const int32_t anim = PlayerAnims[0].Anim;
    // Length 0 playing once: stopped at the first step, hidden without flag 1.
    const int32_t once = AnimHandleCreate(0, 0, 0, 0.0f, HANIM_ONCE, anim, frame);
    // A loop wraps by its length.
    const int32_t loop = AnimHandleCreate(1, 0, 0, 100.0f, 1, anim, frame);
    AnimHandles[loop].Time = 90.0f;
    AnimStepAll();
    EXPECT_EQ(AnimHandles[once].State, HANIM_STOPPED);
    EXPECT_EQ(AnimHandles[once].Time, -1.0f);
    EXPECT_FLOAT_EQ(AnimHandles[loop].Time, 30.0f);
    // Suspended play: no time passes.
    PlaySuspended = 1;
    AnimStepAll();
    PlaySuspended = 0;
    EXPECT_FLOAT_EQ(AnimHandles[loop].Time, 30.0f);
    EXPECT_EQ(FrameMs, 40.0f);
    // A paused handle restarts when its countdown runs out.
    const int32_t paused = AnimHandleCreate(1, 0, 0, 100.0f, HANIM_STOPPED, anim, frame);
    AnimHandles[paused].Flags |= HANIM_PAUSED;
    AnimHandles[paused].Countdown = 50.0f;
    AnimStepAll();
    EXPECT_EQ(AnimHandles[paused].State, HANIM_STOPPED);
    AnimStepAll();
    EXPECT_EQ(AnimHandles[paused].State, HANIM_START);
    AnimStepAll();
    EXPECT_EQ(AnimHandles[paused].State, HANIM_ONCE);
    // In a replay a handle without flag 1 is hidden every frame.
    ReplayMode = 1;
    AnimHandles[once].Time = 5.0f;
    AnimStepAll();
    ReplayMode = 0;
    EXPECT_EQ(AnimHandles[once].Time, -1.0f);
}

TEST_F(GintTest, PausedEntryOfTheVenueListConfiguresItsHandle) {
    ::mkdir(dir_.file("m").c_str(), 0755);
    std::snprintf(ModelsDir, sizeof ModelsDir, "%s/m/", dir_.path().c_str());
    FrameCreate("flag");
    WriteHandleClip(dir_.file("m/a.spa"), "flag", 1);
    WriteFile(dir_.file("m/v.anf"), "a.spa\n_a.spa 200 400\n");
    AnimLoadKeyList("v.anf");
    ASSERT_EQ(NHAnimations, BaseHAnimations + 2);
    const AnimHandle& h = AnimHandles[NHAnimations - 1];
    EXPECT_EQ(h.Flags & HANIM_PAUSED, HANIM_PAUSED);
    EXPECT_EQ(h.State, HANIM_STOPPED);
    EXPECT_EQ(h.Countdown, 300.0f);
    EXPECT_EQ(h.PauseMin, 200.0f);
    EXPECT_EQ(h.PauseMax, 400.0f);
    EXPECT_EQ(AnimHandles[NHAnimations - 2].Flags & HANIM_PAUSED, 0);
    // A missing venue list is skipped; an empty name is reported.
    AnimLoadKeyList("none.anf");
    TexAnimLoadList("none.taf");
    EXPECT_NE(Fatal([] { TexAnimLoadList(""); }).find("No Valid Name For Texture Animation List"), std::string::npos);
}

TEST_F(GintTest, PlayerStepFirstFrameOrderAndVelocity) {
    LoadVenue(ROW_RUN);
    PlayerBody& b = PlayerBodies[4];
    AnimStepAll();
    EXPECT_EQ(b.Rec.Time, 0.0f) << "the first frame does not advance";
    EXPECT_EQ(b.BodyFlags & BODY_FIRST_FRAME, 0u);
    const float x = b.Rec.X, z = b.Rec.Z;
    AnimStepAll();
    EXPECT_EQ(b.Rec.Time, FrameMs);
    EXPECT_EQ(b.SceneObject, &b.Rec);
    // A running player moves, and his velocity is the step over the frame.
    for (int i = 0; i < 20; ++i) AnimStepAll();
    EXPECT_GT(std::hypot(b.Rec.X - x, b.Rec.Z - z), 20.0f);
    // A frame of no time still gives finite velocities.
    FrameMs = 0.0f;
    FrameSeconds = 0.0f;
    AnimStepAll();
    for (float v : b.Velocity) EXPECT_TRUE(std::isfinite(v));
    // A row past the table is reported.
    b.Rec.Row = uint8_t(NPAnimations);
    EXPECT_NE(Fatal([] { AnimStepAll(); }).find("Wrong Player Animation"), std::string::npos);
    b.Rec.Row = ROW_RUN;
}

}  // namespace
