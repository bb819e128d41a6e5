#include <gtest/gtest.h>

#include "BallMote/BallMote_internal.h"
#include "ball_fixture.h"

namespace {
CollisionBox* FindBox(uint32_t axis, float plane, uint32_t flags, float x) {
    for (CollisionBox* b = BallBoxes.BallBoxFirst; b; b = b->next)
        if (b->normAxis == axis && b->min[axis] == plane && (b->flags & flags) == flags && b->min[0] <= x &&
            b->max[0] >= x)
            return b;
    return nullptr;
}
}  // namespace

TEST(QuadRoots, GuardedSolutions) {
    struct Case {
        float a, b, c;
        bool ok;
        float t1, t2;
    };
    const Case cases[] = {
        {0, 0, 5, false, 0, 0},  {0, 0, 0, false, 0, 0},
        {1, 0, -4, true, -2, 2}, {0, 2, -4, true, 2, 2},
        {1, -3, 2, true, 1, 2},  {1, 3, 2, true, -2, -1},
        {2, 4, 0, true, -2, 0},  {1, 0, 4, false, 0, 0},
        {1, -2, 1, true, 1, 1},  {1e20f, -3e20f, 2e20f, true, 1, 2},
    };
    for (const Case& c : cases) {
        float t1 = 99, t2 = 99;
        ASSERT_EQ(QuadRoots(c.a, c.b, c.c, &t1, &t2), c.ok) << c.a << " " << c.b << " " << c.c;
        if (!c.ok) continue;
        EXPECT_FLOAT_EQ(t1, c.t1);
        EXPECT_FLOAT_EQ(t2, c.t2);
    }
    float s1, s2;
    const float p[3] = {0, 0, 0}, q[3] = {10, 0, 0}, k[3] = {5, 0, 0};
    ASSERT_TRUE(LineCircle(p, q, k, 2, &s1, &s2));
    EXPECT_FLOAT_EQ(s1, 0.3f);
    EXPECT_FLOAT_EQ(s2, 0.7f);
    float e;
    EXPECT_EQ(EarliestPositive(3, 1, &e), 2);
    EXPECT_EQ(e, 1.0f);
    EXPECT_EQ(EarliestPositive(3, -1, &e), 1);
    EXPECT_EQ(EarliestPositive(0, 2, &e), 2);
    EXPECT_EQ(EarliestPositive(-1, 0, &e), -1);
    EXPECT_EQ(e, 0.0f);
}

TEST(AxisTime, FirstTimeTheMotionReachesItsTarget) {
    // A ball slowing down reaches the edge at the first root, not when it would come back.
    EXPECT_FLOAT_EQ(AxisTimeTo({0, 100, -64, 0}, 50), 0.625f);
    EXPECT_FLOAT_EQ(AxisTimeTo({0, 100, 0, 0}, 50), 0.5f);
    EXPECT_NEAR(AxisTimeTo({0, 100, 64, 0}, 50), (std::sqrt(16400.0f) - 100) / 64, 1e-5f);
    EXPECT_NEAR(AxisTimeTo({10, 0, -392, 0}, 5.5f), std::sqrt(9.0f / 392.0f), 1e-6f);
    EXPECT_EQ(AxisTimeTo({0, 100, -64, 0}, 500), 0.0f);  // stops short: never
    EXPECT_EQ(AxisTimeTo({0, 100, 0, 0}, -50), 0.0f);    // behind it: never
    AxisMotion m{0, -20, 0, 0};
    float edge = 0;
    ASSERT_TRUE(AxisTimeToEdge(&m, -40, 40, &edge));
    EXPECT_EQ(edge, -40.0f);
    EXPECT_FLOAT_EQ(m.limit, 2.0f);
    m = {0, 0, 0, 7};
    EXPECT_FALSE(AxisTimeToEdge(&m, -40, 40, &edge));
    EXPECT_EQ(m.limit, 0.0f);
    const float in[3] = {619, 0, 0}, out[3] = {620, 0, 0}, v[3] = {100, 0, 0}, still[3] = {0, 0, 0};
    EXPECT_TRUE(OutsideClampBox(in, v));
    EXPECT_FALSE(OutsideClampBox(in, still));
    EXPECT_TRUE(OutsideClampBox(out, still));
}

TEST_F(BallTest, FacesAreBuiltInOrder) {
    EXPECT_EQ(BallBoxes.BallBoxCount, 1 + 2 * 13 + 6);
    EXPECT_EQ(BallBoxes.BallBoxFirst, BallBoxes.BallGround);
    const CollisionBox* back = FindBox(0, 669, BEV_NET, 669);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->min[2], -79.0f);
    EXPECT_EQ(back->max[1], 69.0f);
    const CollisionBox* front = FindBox(0, -625, BEV_FRAME | BEV_POST, -625);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->direction, 1);  // the goal at -625 is struck from the pitch side, +x
    const CollisionBox* bar = FindBox(0, 625, BEV_FRAME | BEV_BAR, 625);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->direction, -1);
    EXPECT_EQ(bar->min[1], 69.0f);
    EXPECT_EQ(bar->max[1], 72.0f);

    const float mouth[3] = {625, 104, -113}, high[3] = {625, 105, 0};
    EXPECT_TRUE(GoalInsideMouth(mouth));
    EXPECT_FALSE(GoalInsideMouth(high));
    const float inGoal[3] = {-650, 30, 70}, deep[3] = {-673, 30, 0}, line[3] = {619.5f, 69, 77.5f};
    EXPECT_TRUE(GoalInsideBox(inGoal, 0));
    EXPECT_FALSE(GoalInsideBox(inGoal, 1));
    EXPECT_FALSE(GoalInsideBox(deep, 0));
    EXPECT_TRUE(GoalInsideBox(line, 1));
}

TEST_F(BallTest, APostHitSoundsByTheSpeedAlongItsNormal) {
    struct Case {
        float speed;
        uint32_t volume;  // 0: silent
    };
    const Case cases[] = {{10, 0}, {20, 33}, {159, 33}, {160, 66}, {320, 100}, {900, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Ending against the front of the post at x = 625, z 77.5 to 80.5.
        float pos[3] = {619.5f, 30, 79}, vel[3] = {c.speed, 0, 0};
        BallSound sounds[5] = {};
        const uint32_t bits = BoxResolve(pos, vel, sounds, nullptr);
        EXPECT_EQ(bits & (BEV_FRAME | BEV_POST | BEV_BAR), BEV_FRAME | BEV_POST);
        EXPECT_FLOAT_EQ(pos[0], 625 - 5.9f);
        EXPECT_FLOAT_EQ(vel[0], -0.5f * c.speed);
        if (c.volume) {
            EXPECT_EQ(sounds[0].scene, 3u);
            EXPECT_EQ(sounds[0].id, 3u);
            EXPECT_EQ(sounds[0].volume, c.volume);
        } else {
            EXPECT_EQ(sounds[0].scene, 0u);
        }
    }
}

TEST_F(BallTest, EndOfSegmentResolution) {
    // A landing: pushed up, bounced with the pitch's restitution, the ground's sound.
    float pos[3] = {0, 5.5f, 0}, vel[3] = {100, -200, 0};
    BallSound sounds[5] = {};
    EXPECT_EQ(BoxResolve(pos, vel, sounds, nullptr), BEV_GROUND);
    EXPECT_FLOAT_EQ(pos[1], 5.9f);
    EXPECT_FLOAT_EQ(vel[0], 70.0f);
    EXPECT_FLOAT_EQ(vel[1], 140.0f);
    EXPECT_EQ(sounds[0].id, 13u);
    EXPECT_EQ(sounds[0].volume, 50u);
    // Touching a face with no normal speed: pushed out to the side it lies on.
    float touching[3] = {0, 20, 437.0f}, still[3] = {0, 0, 0};
    EXPECT_EQ(BoxResolve(touching, still, sounds, nullptr), BEV_BOARD);
    EXPECT_FLOAT_EQ(touching[2], 437.5f - 5.9f);
    float on[3] = {0, 20, 437.5f};
    EXPECT_EQ(BoxResolve(on, still, sounds, nullptr), BEV_BOARD | BEV_OUTSIDE);
    EXPECT_FLOAT_EQ(on[2], 437.5f + 5.9f);
    // A corner: each axis answers to one face only.
    float corner[3] = {619.6f, 20, 431.9f}, fast[3] = {300, 0, 300};
    EXPECT_EQ(BoxResolve(corner, fast, sounds, nullptr), BEV_BOARD);
    EXPECT_FLOAT_EQ(fast[0], -75.0f);
    EXPECT_FLOAT_EQ(fast[2], -75.0f);
}

TEST_F(BallTest, MovesCrossTheFirstFace) {
    // Between the posts the goal line has no face: the back net stops the ball.
    const float from[3] = {600, 20, 0};
    float to[3] = {700, 20, 0};
    const CollisionBox* hit = BoxCrossFirst(from, to, nullptr, nullptr);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->flags, BEV_NET);
    EXPECT_FLOAT_EQ(to[0], 669 - 5.5f);
    const float fromNeg[3] = {-600, 20, 10};
    float toNeg[3] = {-700, 20, 10};
    ASSERT_NE(BoxCrossFirst(fromNeg, toNeg, nullptr, nullptr), nullptr);
    EXPECT_FLOAT_EQ(toNeg[0], -669 + 5.5f);
    // Beside the goal the board comes first.
    const float side[3] = {600, 20, 200};
    float sideTo[3] = {700, 20, 200};
    ASSERT_NE(BoxCrossFirst(side, sideTo, nullptr, nullptr), nullptr);
    EXPECT_FLOAT_EQ(sideTo[0], 619.5f);
    // Rolling on the ground never meets the ground; a switched-off face is passed and back on after.
    const float roll[3] = {0, 5.5f, 0};
    float rollTo[3] = {50, 5.4f, 0};
    EXPECT_EQ(BoxCrossFirst(roll, rollTo, nullptr, nullptr), nullptr);
    CollisionBox* backNet = FindBox(0, 669, BEV_NET, 669);
    float to2[3] = {700, 20, 0};
    const CollisionBox* next = BoxCrossFirst(from, to2, backNet, nullptr);
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(backNet->enabled, 1u);
    // The post's front from the pitch, not from inside the goal.
    const float atPost[3] = {600, 20, 79};
    float atPostTo[3] = {640, 20, 79};
    const CollisionBox* post = BoxCrossFirst(atPost, atPostTo, nullptr, nullptr);
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->flags, BEV_FRAME | BEV_POST);
    EXPECT_FLOAT_EQ(atPostTo[0], 619.5f);

    // Floors: the net roof and the crossbar top hold the ball; else the ground.
    const float overRoof[3] = {650, 80, 0}, underRoof[3] = {650, 60, 0}, field[3] = {0, 300, 0};
    EXPECT_EQ(BoxFloorUnder(overRoof)->min[1], 70.5f);
    EXPECT_EQ(BoxFloorUnder(underRoof), BallBoxes.BallGround);
    EXPECT_EQ(BoxFloorUnder(field), BallBoxes.BallGround);
    const float onBar[3] = {-626, 77.5f, 0};
    EXPECT_EQ(BoxFloorUnder(onBar)->min[1], 72.0f);
}
