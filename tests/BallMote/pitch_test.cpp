/*
 * Checks the venue records and the geometry of the pitch, whose lines lie at x = +-625 and z =
 * +-437.5 with a circle of radius 165 around each goal centre at (+-625, 0). Loading a venue
 * points CurrentPitch at its record, passes that record to the ground face and, for one venue,
 * registers a callback for a scenery object. The clamp functions change the point they are given
 * in place and answer whether they moved it. The segment helpers measure in x and z and leave
 * height out.
 */
#include <gtest/gtest.h>

#include "BallMote/BallMote_internal.h"
#include "ball_fixture.h"
#include "engine/conv.h"
#include "engine/conv_internal.h"
#include "engine/hanim.h"
#include "engine/hanim_internal.h"

using balltest::CatchFatal;

TEST_F(BallTest, EachVenueLoadsItsRecordWithItsSurface) {
    struct Case {
        const char* name;
        float rollDecel, bounce;
        uint32_t hitSound;
        int32_t ambient;
    };
    const Case cases[] = {{"quenorgard", 68, 0.6f, 1, 0},
                          {"port", 64, 0.6f, 12, 8},
                          {"park", 64, 0.7f, 13, 7},
                          {"street", 64, 0.7f, 10, 9},
                          {"airport", 60, 0.7f, 10, 5}};
    // The venues load one after another in a single test, so each pass also proves that the record
    // of the one before was replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.name);
        // CurrentPitch points into the table itself, not at a copy.
        ASSERT_EQ(CurrentPitch, &PitchTable[PitchFind(c.name)]);
        EXPECT_EQ(CurrentPitch->rollDecel, c.rollDecel);
        EXPECT_FLOAT_EQ(CurrentPitch->bounce, c.bounce);
        EXPECT_EQ(CurrentPitch->hitSound, c.hitSound);
        EXPECT_EQ(CurrentPitch->ambientScene, c.ambient);
        // These values are shared by the five venues, so they are not columns of the table above.
        EXPECT_EQ(CurrentPitch->hitVolume[2], 100u);
        EXPECT_EQ(CurrentPitch->hitSpeed[1], 160.0f);
        EXPECT_EQ(CurrentPitch->bounceLimit, 60.0f);
        // The ground face takes the record.
        EXPECT_EQ(BallBoxes.BallGround->params, CurrentPitch);
        EXPECT_FLOAT_EQ(BallBoxes.BallGround->response, c.bounce);
        EXPECT_EQ(BallBoxes.BallGround->soundId[0], c.hitSound);
    }
    EXPECT_EQ(PitchFind("Park"), -1);  // names compare exactly
    EXPECT_EQ(PitchFind(nullptr), -1);
}

TEST_F(BallTest, AnUnknownVenueIsTheFatalReportWithItsName) {
    const std::string log = CatchFatal([&] { Load("moon"); });
    EXPECT_NE(log.find("Pitch NAME NOT FOUND moon"), std::string::npos) << log;
}

TEST_F(BallTest, TheBronxRegistersItsSceneryObjectWhichSoundsOnce) {
    Visual vetranm{};
    char name[] = "vetranm";
    vetranm.Name = name;
    // The object is a local of this test. The old count is put back right after the load, so the
    // global list does not keep a pointer to it.
    const int32_t saved = NAllObjs;
    AllObjs[NAllObjs++] = &vetranm;
    NHTAnimations = 0;
    Load("bronx");
    NAllObjs = saved;
    ASSERT_EQ(NCollFun, 1);
    EXPECT_EQ(TabColl[0].CollOb, &vetranm);
    EXPECT_EQ(TabColl[0].CollFun, &BallHitSound);
    // A venue whose texture animations stop short of the object's: no sound, no report.
    EXPECT_EQ(CatchFatal([] { BallHitSound(); }), "");
    // With its animation the first hit starts it; later hits in the match do nothing.
    NHTAnimations = 21;
    TexAnimHandles[20].State = HANIM_STOPPED;
    BallHitSound();
    EXPECT_EQ(TexAnimHandles[20].State, HANIM_START);
    // Set back by hand, so that a second start would show in the state.
    TexAnimHandles[20].State = HANIM_STOPPED;
    BallHitSound();
    EXPECT_EQ(TexAnimHandles[20].State, HANIM_STOPPED);
    NHTAnimations = 0;
    // Loading another venue empties the collision list, which also drops the pointer to the local
    // object.
    Load("park");
    EXPECT_EQ(NCollFun, 0);
}

TEST_F(BallTest, GoalCirclesAndClamps) {
    // First x comes back to the goal line at 625, which is inside the goal circle. The point is
    // then pushed out to 625 - 165 - 5.5 = 454.5.
    float p[3] = {700, 5.5f, 0};
    EXPECT_TRUE(PitchClampAll(p));
    EXPECT_FLOAT_EQ(p[0], 454.5f);
    EXPECT_FLOAT_EQ(p[1], 5.5f);
    EXPECT_FLOAT_EQ(p[2], 0.0f);

    float front[3] = {615, 0, 0};
    EXPECT_TRUE(GoalCircleCheck(0, front, 1));
    // With margin 0 the point goes to the circle itself, 625 - 165 = 460.
    EXPECT_FLOAT_EQ(front[0], 460.0f);
    float centre[3] = {-625, 0, 0};  // no direction of its own: out along the line to the halfway line
    EXPECT_TRUE(GoalCircleCheck(0, centre, 1));
    EXPECT_FLOAT_EQ(centre[0], -460.0f);

    struct Case {
        float x, z, margin;
        int32_t inside;
    };
    // A point is inside when its distance is strictly less than 165 plus the margin: 164 is in,
    // 165 is out, and a margin of 5.5 takes 165 in again. The margin of 300 makes the circle reach
    // the touch line, so there the pitch's edge alone decides.
    const Case cases[] = {
        {625, 164, 0, 1},      {625, 165, 0, 0}, {625, 165, 5.5f, 1},
        {520, 0, 0, 1},        {626, 0, 0, 0},  // behind the goal line: off the pitch
        {600, 437.5f, 300, 1},                  // on the touch line still counts
        {600, 437.6f, 300, 0},
    };
    for (const Case& c : cases) {
        float q[3] = {c.x, 0, c.z};
        // A last argument of 0 only asks, so the point stays where it was.
        EXPECT_EQ(GoalCircleCheck(c.margin, q, 0), c.inside) << c.x << "," << c.z;
        EXPECT_EQ(q[0], c.x);
    }

    float b[3] = {-700, 5.5f, 500};
    EXPECT_TRUE(PitchClampBall(b));
    // The ball is kept 5.5 inside the lines: 625 - 5.5 = 619.5 and 437.5 - 5.5 = 432.
    EXPECT_EQ(b[0], -619.5f);
    EXPECT_EQ(b[2], 432.0f);
    // A point exactly on the limit counts as inside, so a second clamp moves nothing.
    EXPECT_FALSE(PitchClampBall(b));
}

TEST_F(BallTest, ClampedMovesStopAtTheFirstLineOrTheGoalCircle) {
    const float from[3] = {0, 0, 0};
    // The whole move is scaled by that fraction, height included. The end at z = 187.5 is farther
    // from the goal centre than the circle reaches, so no second step follows.
    float to[3] = {1000, 10, 300};  // x reaches 625 first, at 0.625
    EXPECT_TRUE(PitchClampMove(from, to));
    EXPECT_FLOAT_EQ(to[0], 625.0f);
    EXPECT_FLOAT_EQ(to[1], 6.25f);
    EXPECT_FLOAT_EQ(to[2], 187.5f);
    const float from2[3] = {0, 0, 300};
    // z uses up 137.5 of its 300, a fraction of 0.4583, which takes x to 91.667.
    float to2[3] = {200, 0, 600};  // z reaches 437.5 first
    EXPECT_TRUE(PitchClampMove(from2, to2));
    EXPECT_NEAR(to2[0], 91.667f, 1e-3f);
    EXPECT_FLOAT_EQ(to2[2], 437.5f);
    float to3[3] = {1000, 0, 0};  // to the goal line, then back to where the move enters the circle
    EXPECT_TRUE(PitchClampMove(from, to3));
    EXPECT_NEAR(to3[0], 454.5f, 1e-2f);

    const float far[3] = {0, 0, 0};
    float into[3] = {600, 0, 0};
    EXPECT_TRUE(GoalCircleMove(0, far, into));
    EXPECT_NEAR(into[0], 460.0f, 1e-2f);
    // 300 is 325 away from the goal centre, so the move never meets the circle and the target is
    // left alone.
    float stay[3] = {300, 0, 0};
    EXPECT_FALSE(GoalCircleMove(0, far, stay));
    EXPECT_EQ(stay[0], 300.0f);
}

TEST_F(BallTest, PointSegmentMeasures) {
    // b is 50 higher than a, which must not change the parameters or distances below.
    const float a[3] = {0, 0, 0}, b[3] = {100, 50, 0};
    struct Case {
        float px, pz, param, distSq;
    };
    // The parameter is not limited to 0..1, but the distance is taken to the nearer end: (130, 40)
    // gives 1.3, and 30 * 30 + 40 * 40 = 2500 from b.
    const Case cases[] = {{50, 10, 0.5f, 100}, {-20, 0, -0.2f, 400}, {130, 40, 1.3f, 2500}};
    for (const Case& c : cases) {
        const float p[3] = {c.px, 0, c.pz};
        EXPECT_FLOAT_EQ(SegmentParam(p, a, b), c.param);
        EXPECT_FLOAT_EQ(SegmentDistSq(p, a, b), c.distSq);
        EXPECT_EQ(SegmentNear(p, a, b, c.distSq + 1), 1);
        // The limit is a squared distance and is itself excluded.
        EXPECT_EQ(SegmentNear(p, a, b, c.distSq), 0);
    }
    float out[3];
    const float mid[3] = {50, 0, 10};
    SegmentClosestPoint(mid, a, b, out);
    EXPECT_FLOAT_EQ(out[1], 25.0f);  // y follows the segment

    float d2 = 0, along2 = 0;
    const float before[3] = {-20, 0, 0};
    // The two flags decide about points beyond the ends. A point before the start is refused
    // unless the first flag is set, and is then measured from the start.
    EXPECT_FALSE(SegmentProject(before, a, b, 0, 1, &d2, &along2));
    EXPECT_TRUE(SegmentProject(before, a, b, 1, 0, &d2, &along2));
    EXPECT_FLOAT_EQ(d2, 400.0f);
    EXPECT_FLOAT_EQ(along2, 0.0f);
    EXPECT_TRUE(SegmentProject(mid, a, b, 0, 0, &d2, &along2));
    // The length along the segment comes back squared, 50 * 50.
    EXPECT_FLOAT_EQ(along2, 2500.0f);

    // A segment of no length: parameter 0, never a division by zero.
    EXPECT_EQ(SegmentParam(mid, a, a), 0.0f);
    EXPECT_FLOAT_EQ(SegmentDistSq(mid, a, a), 2600.0f);

    const float s0[3] = {0, 0, 0}, s1[3] = {100, 0, 100};
    float f = 0;
    // A point 0.3 off the line in z is accepted and one 1 off is not; the same small slack lets a
    // point 0.3 past the end count.
    const float on[3] = {40, 0, 40.3f}, off[3] = {40, 0, 41}, beyond[3] = {100.3f, 0, 100.2f}, past[3] = {150, 0, 150};
    EXPECT_TRUE(SegmentPointOn(on, s0, s1, &f));
    EXPECT_FLOAT_EQ(f, 0.4f);
    EXPECT_FALSE(SegmentPointOn(off, s0, s1, &f));
    EXPECT_TRUE(SegmentPointOn(beyond, s0, s1, &f));
    EXPECT_FALSE(SegmentPointOn(past, s0, s1, &f));
    const float v0[3] = {10, 0, 0}, v1[3] = {10.2f, 0, 100}, at[3] = {10, 0, 0.3f};
    // By z the fraction would be 0.003.
    EXPECT_TRUE(SegmentPointOn(at, v0, v1, &f));  // steep in z: fraction 0 by the x distance
    EXPECT_EQ(f, 0.0f);
}
