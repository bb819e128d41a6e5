// Keyframe animations: ".spa" files through the writer and the reader,
// posing, milestones, reference points, and broken files.
#include <cmath>

#include "anim/anim_fixture.h"
#include "engine/convanim_internal.h"
#include "engine/gint_internal.h"
#include "engine/mblare_internal.h"

namespace {

// Each test builds a SpaContent in memory, writes it as a ".spa" file, loads it into an Animation
// and then checks the loaded fields or the pose that AnimationBind puts on a frame and its visual.
// The expected numbers rest on the pattern MakeSpa generates: at key k the root stands at x = 10k
// + 5 and z = 100k + 7, with 10 ms between keys. Binding also leaves results in globals such as
// AnimFrac and AnimDeltaX, so these are read before the next bind. A body is made with one joint
// fewer than the animation has matrices, because the first matrix drives the frame itself.
class SpaTest : public AnimTest {
protected:
    Animation* Load(const SpaContent& c, const char* name = "a.spa") {
        WriteSpa(name, c);
        Animation* an = AnimationCreate();
        AnimationLoad(an, name);
        return an;
    }
};

// Row 3 of the frame's local matrix holds the translation, so indices 0 to 2 of the result are x,
// y and z.
const float* Translation(SceneFrame* f) { return &f->Local[3][0]; }

}  // namespace

TEST_F(SpaTest, WrittenFileReadsBack) {
    SpaContent c = MakeSpa(4, 3, true);
    c.Header.Tag = 0x1234;
    c.Header.PlayerWeight = 0.5f;
    // Two small numbers share the one ObjCode word of the header; the loader unpacks them again
    // into KeyMarkA and KeyMarkB.
    ObjCodePack(reinterpret_cast<int32_t*>(&c.Header.ObjCode), 7, 3);
    c.RootMoves = 1;
    c.MileStones = {{0, 0}, {2, 1}, {3, 3}};
    Animation* an = Load(c);
    EXPECT_EQ(an->NKeys, 4);
    EXPECT_EQ(an->NMatrices, 3);
    EXPECT_EQ(an->KeyTime, 10.0f);
    EXPECT_EQ(an->Tag, 0x1234);
    EXPECT_EQ(an->RootMoves, 1);
    EXPECT_EQ(an->KeyMarkA, 7);
    EXPECT_EQ(an->KeyMarkB, 3);
    ASSERT_EQ(an->NMileStones, 3);
    EXPECT_EQ(an->MileStones[1].From, 2);
    EXPECT_EQ(an->MileStones[2].Loop, 3);
    EXPECT_EQ(0, std::memcmp(an->Data, c.Transforms.data(), c.Transforms.size() * 4));
    EXPECT_EQ(0, std::memcmp(an->BBoxes, c.Boxes.data(), c.Boxes.size() * 4));
    ASSERT_NE(an->Ref, nullptr);
    EXPECT_EQ(0, std::memcmp(an->Ref, c.Refs.data(), c.Refs.size() * 4));
    // A player weight above 0.001 makes it a player object.
    ASSERT_EQ(NPlayerObjects, 1);
    EXPECT_EQ(PlayerObjects[0], an);
    EXPECT_EQ(NAllAnimations, 1);
}

TEST_F(SpaTest, PosingPlacesTheKeyAndHoldsTheEnds) {
    Animation* an = Load(MakeSpa(5, 3));
    SceneFrame* f = Body("body", 2);
    Visual* v = f->FirstVisual;
    // Time divided by 10 ms gives the key and the fraction: 25 ms is key 2 and a half. 1.0e12 ms
    // would be key 1.0e11, more than a 32-bit integer holds, and must still end on key 4; a
    // negative time ends on key 0.
    struct Case {
        float time;
        int key;
        float frac;
    } cases[] = {{0.0f, 0, 0.0f}, {25.0f, 2, 0.5f}, {40.0f, 4, 0.0f}, {1.0e12f, 4, 0.0f}, {-35.0f, 0, 0.0f}};
    for (const Case& c : cases) {
        AnimationBind(an, f, c.time);
        // The root is placed on the whole key, not between keys: at 25 ms x is 25, not 30. The
        // remaining half step is reported through AnimFrac and the deltas.
        EXPECT_EQ(Translation(f)[0], 10.0f * c.key + 5) << c.time;
        EXPECT_EQ(Translation(f)[2], 100.0f * c.key + 7) << c.time;
        EXPECT_EQ(f->Local[3][3], 1.0f);
        EXPECT_EQ(f->Local[0][3], 0.0f);
        // The visual points straight into the animation's own data, 3 matrices of 12 floats for
        // each key, so the pose lasts no longer than that data.
        EXPECT_EQ(v->CurrentJoints, an->Data + c.key * 36) << c.time;
        EXPECT_EQ(v->Box.max.x, static_cast<float>(c.key)) << c.time;
        if (c.key == 2) {
            EXPECT_FLOAT_EQ(AnimFrac, c.frac);
            // Towards the next key: 10 and 100 per key, half-way.
            EXPECT_FLOAT_EQ(AnimDeltaX, 5.0f);
            EXPECT_FLOAT_EQ(AnimDeltaZ, 50.0f);
        }
    }
}

TEST_F(SpaTest, LastKeyDisplacementFollowsRootMoves) {
    for (uint32_t rootMoves : {0u, 1u}) {
        SpaContent c = MakeSpa(3, 1);
        c.RootMoves = rootMoves;
        Animation* an = Load(c);
        SceneFrame* f = Body("b", 0);
        AnimationBind(an, f, 25.0f);  // key 2 of 3, half-way to key 0
        // After the last key comes key 0, and the displacement is half of key 0's own translation,
        // (5, 7) / 2 = (2.5, 3.5). It is not the difference between the keys, which would throw
        // the body back by 10 in x. Without RootMoves it is zero.
        EXPECT_FLOAT_EQ(AnimDeltaX, rootMoves ? 2.5f : 0.0f);
        EXPECT_FLOAT_EQ(AnimDeltaZ, rootMoves ? 3.5f : 0.0f);
    }
    // A single key: its next key is itself.
    SpaContent one = MakeSpa(1, 1);
    one.RootMoves = 1;
    Animation* an = Load(one, "one.spa");
    SceneFrame* f = Body("c", 0);
    AnimationBind(an, f, 5.0f);
    EXPECT_FLOAT_EQ(AnimDeltaX, 2.5f);
}

TEST_F(SpaTest, MileStonesLoopTheirSectionsAndRestartWhenTimeGoesBack) {
    SpaContent c = MakeSpa(10, 1);
    // Each pair is a starting key and the first key of its loop; the loop ends just before the
    // next pair's loop key. Key 7 lies 3 past the start at 4, and 3 modulo the loop length 3 is 0,
    // so it shows key 2.
    c.MileStones = {{0, 0}, {4, 2}, {8, 5}};
    Animation* an = Load(c);
    SceneFrame* f = Body("b", 0);
    // From 0 the keys cycle 0..1, from 4 they cycle 2..4, from 8 on the last
    // key holds.
    const int expected[] = {0, 1, 0, 1, 2, 3, 4, 2, 9, 9, 9, 9};
    for (int k = 0; k < 12; ++k) {
        // The extra millisecond keeps the time inside key k, clear of rounding at the boundary.
        AnimationBind(an, f, 10.0f * k + 1.0f);
        EXPECT_EQ(Translation(f)[0], 10.0f * expected[k] + 5) << k;
    }
    EXPECT_EQ(an->CurMileStone, 2);
    // The animation remembers its current milestone between binds, so an earlier time has to reset
    // the search. Key 2 then falls in the first section, and 2 modulo 2 gives key 0.
    AnimationBind(an, f, 21.0f);
    EXPECT_EQ(an->CurMileStone, 0);
    EXPECT_EQ(Translation(f)[0], 5.0f);
    // Key 5 is one past the start at 4, so the second loop shows key 2 + 1 = 3, at x = 35.
    AnimationBind(an, f, 51.0f);
    EXPECT_EQ(an->CurMileStone, 1);
    EXPECT_EQ(Translation(f)[0], 35.0f);
}

TEST_F(SpaTest, ReferencePointsAreReadAtAClampedKey) {
    SpaContent c = MakeSpa(4, 1, true);
    c.Header.PlayerWeight = 1.0f;
    // Contact key 2 x 7 = 14 lies past the last key: key 3 is used.
    ObjCodePack(reinterpret_cast<int32_t*>(&c.Header.ObjCode), 7, 3);
    // Key 3's root turned by 90 degrees about y.
    const size_t k3 = 3 * 12;
    const float rot[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    // Only the nine rotation floats are replaced; the three translation floats behind them stay,
    // which is why the second point below is still moved by (35, 3, 307).
    std::memcpy(&c.Transforms[k3], rot, sizeof rot);
    Animation* an = Load(c);
    const float* a = PlayerAnimRefPointA(0);
    const float* b = PlayerAnimRefPointB(0);
    const float* at = PlayerAnimRefPointBAt(0, 12.0f);
    // Each answer keeps its own values, and each is a point (w = 1).
    EXPECT_NEAR(a[0], 0.0f, 1e-6);  // (3, 0, 0) turned only
    EXPECT_NEAR(a[2], -3.0f, 1e-6);
    EXPECT_EQ(a[3], 1.0f);
    EXPECT_NEAR(b[0], 35.0f, 1e-6);  // (0, 3, 0) turned and moved
    EXPECT_NEAR(b[1], 6.0f, 1e-6);
    EXPECT_NEAR(b[2], 307.0f, 1e-6);
    EXPECT_EQ(b[3], 1.0f);
    // 12 ms is key 1: the point's height 1 plus the root's height 1 gives 2.
    EXPECT_NEAR(at[1], 2.0f, 1e-6);
    EXPECT_EQ(AnimationRefAt(an, 15.0f), an->Ref + 12);
    EXPECT_EQ(AnimationRefAt(an, 1.0e9f), an->Ref + 36);
    EXPECT_EQ(AnimationRefAt(an, -50.0f), an->Ref);
    // Without reference blocks there is nothing to read.
    SpaContent none = MakeSpa(2, 1);
    none.Header.PlayerWeight = 1.0f;
    Animation* bare = Load(none, "bare.spa");
    EXPECT_EQ(AnimationRefAt(bare, 0.0f), nullptr);
    // The index counts player objects in load order, so 1 is the animation loaded second.
    EXPECT_EQ(PlayerAnimRefPointBAt(1, 0.0f), nullptr);
}

TEST_F(SpaTest, CopyBodySharesThePoseWithAScaledBox) {
    SpaContent c = MakeSpa(3, 2);
    Animation* an = Load(c);
    SceneFrame* f = Body("body", 1);
    SceneFrame* shadow = Body("shadow", 1);
    shadow->Flags |= FRAME_SHADOW;
    shadow->Local[0][0] = 0.5f;
    FrameAddChild(shadow, f);
    AnimationBind(an, f, 20.0f);  // key 2: x from -2 to 2, y from 0 to 2
    Visual* copy = shadow->FirstVisual;
    EXPECT_EQ(copy->CurrentJoints, f->FirstVisual->CurrentJoints);
    // The box shrinks about its own centre, not about the origin: y from 0 to 2 has centre 1 and
    // half-size 1, which at scale 0.5 gives 0.5 to 1.5.
    EXPECT_FLOAT_EQ(copy->Box.min.x, -1.0f);
    EXPECT_FLOAT_EQ(copy->Box.max.x, 1.0f);
    EXPECT_FLOAT_EQ(copy->Box.min.y, 0.5f);
    EXPECT_FLOAT_EQ(copy->Box.max.y, 1.5f);
}

TEST_F(SpaTest, HierarchicalAnimationGetsAHandleAndStepsItsSound) {
    SpaContent c = MakeSpa(6, 1);
    c.Header.Hierarchical = 1;
    c.Hier.HierA = 1;
    c.Hier.LengthMode = 1;
    c.Hier.SndAnim = 3;
    SoundAnims(3);
    std::strcpy(c.Hier.FrameName, "flag");
    FrameCreate("flag");
    Animation* an = Load(c);
    EXPECT_EQ(NPlayerObjects, 1);
    EXPECT_EQ(NHAnimations, 1);
    EXPECT_EQ(NRFrames, 1);
    EXPECT_EQ(an->SndAnim, 3);
    SceneFrame* f = Body("b", 0);
    SndAnim* sa = SndAnimFind(3);
    ASSERT_NE(sa, nullptr);  // loaded and started with the animation
    EXPECT_EQ(sa->State, SA_PLAYING);
    AnimationBind(an, f, 31.0f);
    // The sound is stepped in keys rather than milliseconds: 31 ms at 10 ms a key is 3.
    EXPECT_EQ(sa->LastTime, 3u);
}

TEST_F(SpaTest, TrailIsQueuedBeforeTheSceneAndBoundWhileItRuns) {
    SpaContent c = MakeSpa(11, 1);
    c.HasTrail = true;
    c.Trail = {-5.0f, 500.0f, 10, 2.0f, 255, 128, 1, {1, 2, 3}, "foot", "blare.ppm"};
    Animation* an = Load(c);
    EXPECT_EQ(an->TrailStrips, 10);
    EXPECT_EQ(an->TrailStart, 0.0f);  // clamped to the first key
    EXPECT_EQ(an->TrailEnd, 100.0f);  // and to the last
    // Opaque alpha, then red 255, green 128 and blue 1, one byte each from the top.
    EXPECT_EQ(an->TrailParamA, 0xFFFF8001u);
    EXPECT_EQ(an->TrailParamD, 2.0f);
    EXPECT_EQ(an->TrailData[2], 3.0f);
    EXPECT_EQ(an->TrailData[3], 1.0f);
    ASSERT_EQ(NPendingMBlare, 1);
    EXPECT_STREQ(MBlareTextures[0].Joint, "foot");
    EXPECT_EQ(MBlareTextures[0].An, an);
    // A scene's animation freed with the scene leaves the queue.
    Animation* venue = Load(c, "venue.spa");
    ASSERT_EQ(NPendingMBlare, 2);
    // This frees the animations from index 1 on, so venue must not be used afterwards. Its queue
    // entry has to go too, or the queue would keep a pointer to freed memory.
    AnimationFreeFrom(1);
    ASSERT_EQ(NPendingMBlare, 1);
    EXPECT_EQ(MBlareTextures[0].An, an);
    (void)venue;

    // While the scene runs the default visual gets the record at once; its
    // joint must exist.
    SceneStarted = 1;
    Texture("blare.ppm");
    SceneFrame* f = Body("Player", 0);
    Visual* v = f->FirstVisual;
    MBlareSetDefaultObj(v);
    // Replacing one character turns "foot" into "%oot", which is still accepted: the leading "%"
    // alone selects the visual's own matrix, so no joint is looked up.
    c.Trail.Joint[0] = '%';
    Load(c, "b.spa");
    EXPECT_NE(v->MBlare, nullptr);
    EXPECT_TRUE(v->Flags & VIS_TRAIL);
    std::strcpy(c.Trail.Joint, "knee");
    EXPECT_NE(Fatal([&] { Load(c, "c.spa"); }).find("Invalid Child knee"), std::string::npos);
}

TEST_F(SpaTest, BrokenFilesGiveTheirReports) {
    SceneFrame* f = Body("b", 1);
    struct Case {
        const char* what;
        std::function<void(SpaContent&)> change;
        const char* report;
    } cases[] = {
        {"initial key", [](SpaContent& c) { c.Header.InitKey = 1.0f; }, "(An->InitKey)==0.0\n"},
        {"no keys", [](SpaContent& c) { c.NKeys = 0; }, "Wrong Animation File"},
        {"key time zero", [](SpaContent& c) { c.Header.KeyTime = 0.0f; }, "Wrong Animation File"},
        {"equal loops",
         [](SpaContent& c) {
             // Loop keys must rise strictly, as two equal ones would leave a section with no keys
             // to cycle through.
             c.MileStones = {{0, 0}, {2, 1}, {3, 1}};
         },
         "Wrong Animation MileStones"},
        {"from out of order",
         [](SpaContent& c) {
             c.MileStones = {{0, 0}, {3, 1}, {2, 2}};
         },
         "Wrong Animation MileStones"},
        {"loop backwards",
         [](SpaContent& c) {
             c.MileStones = {{0, 2}, {3, 1}};
         },
         "Wrong Animation MileStones"},
        {"late first milestone",
         [](SpaContent& c) {
             c.MileStones = {{2, 0}, {3, 1}};
         },
         "Wrong Animation MileStones"},
        {"loop past the keys",
         [](SpaContent& c) {
             // The file has 4 keys, so the highest loop key it can name is 3.
             c.MileStones = {{0, 0}, {3, 5}};
         },
         "Wrong Animation MileStones"},
        {"trail of 200 strips",
         [](SpaContent& c) {
             c.HasTrail = true;
             c.Trail.NStrips = 200;
         },
         "NStrips<MAX_STRIPS"},
    };
    for (const Case& k : cases) {
        // Every case starts from a fresh valid file, so its one change is the sole cause of the
        // report.
        SpaContent c = MakeSpa(4, 2);
        k.change(c);
        EXPECT_NE(Fatal([&] { Load(c); }).find(k.report), std::string::npos) << k.what;
    }
    // A model with another joint count.
    Animation* an = Load(MakeSpa(4, 3), "three.spa");
    // The joint count is checked when the animation meets a body, not at load: three matrices need
    // a body of two joints, and this one has one.
    EXPECT_NE(Fatal([&] { AnimationBind(an, f, 0.0f); }).find("Animation not compatible with model"),
              std::string::npos);
    EXPECT_NE(Fatal([&] {
                  Animation* x = AnimationCreate();
                  AnimationLoad(x, "missing.spa");
              }).find("p!=NULL\nconv\nat line"),
              std::string::npos);
}

TEST_F(SpaTest, TruncatedAndMutatedFilesAreRefusedWithoutReadingPastThem) {
    // References, a trail and milestones are all present, so the cuts can fall in optional parts
    // as well as in the head.
    SpaContent c = MakeSpa(3, 2, true);
    c.HasTrail = true;
    c.Trail.NStrips = 4;
    c.MileStones = {{0, 0}, {2, 2}};
    const std::vector<uint8_t> good = SpaMake(c);
    // Every cut is refused.
    for (size_t cut : {size_t{0}, size_t{10}, size_t{43}, size_t{47}, size_t{100}, size_t{160}, good.size() - 1}) {
        Write("cut.spa", std::string(good.begin(), good.begin() + cut));
        EXPECT_NE(Fatal([&] { AnimationLoad(AnimationCreate(), "cut.spa"); }).find("Cannot Load Animation"),
                  std::string::npos)
            << cut;
    }
    // Absurd counts in the head (keys, matrices, milestones) and absurd
    // flags; each either refuses the file or reads a sound one.
    struct Mutation {
        size_t offset;
        // Written over four bytes of the good file. A count of 0x40000000 matrices, at 48 bytes
        // each, makes a size whose low 32 bits are zero, so a size check in 32-bit arithmetic
        // would let it pass.
        uint32_t value;
    } mutations[] = {{0, 0xFFFFFFFFu}, {4, 0x7FFFFFFFu}, {4, 0x40000000u}, {24, 0xFFFFFFF0u},
                     {0, 0},           {16, 7},          {28, 1},          {32, 0}};
    // A first milestone far below zero.
    {
        SpaContent low = MakeSpa(4, 1);
        // The distance from this start to key 2 is 2147483650, too large for a signed 32-bit
        // integer. It is even, so the two-key loop lands on key 0.
        low.MileStones = {{INT32_MIN, 0}, {3, 2}};
        Animation* an = AnimationCreate();
        WriteSpa("low.spa", low);
        AnimationLoad(an, "low.spa");
        SceneFrame* f = Body("low", 0);
        AnimationBind(an, f, 25.0f);
        EXPECT_EQ(f->Local[3][0], 5.0f);  // key 2 on the line from INT32_MIN, looped into 0..1
    }
    for (const Mutation& m : mutations) {
        std::vector<uint8_t> bad = good;
        std::memcpy(&bad[m.offset], &m.value, 4);
        Write("bad.spa", std::string(bad.begin(), bad.end()));
        // The report is ignored because some of these files may load; the point is that the reader
        // survives them.
        Fatal([&] { AnimationLoad(AnimationCreate(), "bad.spa"); });
        // Clears whatever the attempt created, loaded or not, before the next one.
        AnimationFreeFrom(0);
    }
}
