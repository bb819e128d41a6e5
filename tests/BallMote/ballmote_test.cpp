#include <gtest/gtest.h>

#include <cmath>

#include "BallMote/BallMote_internal.h"
#include "ball_fixture.h"
#include "rules/rules_internal.h"

using balltest::CatchFatal;
using balltest::FreeBall;
using balltest::Shot;

namespace {
constexpr float kPiF = 3.14159265f;

// Peeks every 1/25 s through the path's first n seconds; false when any
// peek fails or is reported.
bool PeekThrough(float seconds) {
    bool ok = true;
    const std::string log = CatchFatal([&] {
        for (float t = 0; t <= seconds && ok; t += 0.04f)
            ok = BallMoteGetState(t, 0, nullptr, nullptr, nullptr, nullptr);
    });
    return ok && log.empty();
}
}  // namespace

TEST_F(BallTest, AShotStartsHighEnoughAndAimsFarEnough) {
    const float start[3] = {0, 2, 0}, target[3] = {50, 5.5f, 0};
    BallLaunch l = Shot(start, target, 1000, 0);
    BallLaunchPath(&l);
    const BallSegment& s = Seg(0);
    ASSERT_EQ(s.horizKind, HORIZ_CURVE);
    EXPECT_EQ(s.curve.p0[1], 5.9f);
    EXPECT_FLOAT_EQ(s.curve.p3[0], 110.0f);
    // No curl: L = d / (m + 2), both inner points on the straight line.
    const float m = 0.0016f * 110 + 1, L = 110 / (m + 2);
    EXPECT_FLOAT_EQ(s.spinTo, L);
    EXPECT_FLOAT_EQ(s.spinFrom, m * L);
    EXPECT_FLOAT_EQ(s.curve.p1[0], m * L);
    EXPECT_NEAR(s.curve.p1[2], 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(s.curve.p2[0], 110 - L);
    EXPECT_EQ(s.swerve, 0u);
    EXPECT_EQ(s.spinTilt, 0.0f);
    EXPECT_EQ(s.stateBits, BALL_KICKED);
    EXPECT_TRUE(s.eventBits & BEV_AIRBORNE);
    // Its spin in the air is the rolling spin.
    float pos[3], vel[3], spin[3];
    ASSERT_TRUE(BallMoteGetState(0.05f, 0, pos, vel, nullptr, spin));
    EXPECT_FLOAT_EQ(spin[0], vel[0] / 5.5f);
    EXPECT_EQ(spin[1], 0.0f);

    // A curled shot swerves, tilts its spin and arrives from the curled side.
    BallLaunch c = Shot(start, target, 1000, 0.3f);
    BallLaunchPath(&c);
    EXPECT_EQ(Seg(0).swerve, 1u);
    EXPECT_FLOAT_EQ(Seg(0).spinTilt, 0.7853982f);
    EXPECT_LT(Seg(0).curve.p1[2], 0.0f);
    ASSERT_TRUE(BallMoteGetState(0.05f, 0, pos, vel, nullptr, spin));
    EXPECT_NE(spin[1], 0.0f);
}

TEST_F(BallTest, KickedFlightsHoldForTheirWholeDuration) {
    const float start[3] = {0, 5.5f, 0};
    {  // Aimed high: lands after the curve, going on straight.
        const float target[3] = {400, 60, 0};
        BallLaunch l = Shot(start, target, 800, 0);
        BallLaunchPath(&l);
        const BallSegment& s = Seg(0);
        EXPECT_GT(s.duration, s.curve.curveTime);
        EXPECT_TRUE(PeekThrough(s.duration));
        float a[3], b[3], v[3];
        ASSERT_TRUE(BallMoteGetValues(s, s.curve.curveTime, a, v, nullptr));
        ASSERT_TRUE(BallMoteGetValues(s, s.duration, b, nullptr, nullptr));
        EXPECT_NEAR(b[0], a[0] + v[0] * (s.duration - s.curve.curveTime), 1e-2f);
        EXPECT_NEAR(b[1], 5.5f, 1e-2f);
    }
    {  // Slow and capped in elevation: lands before the curve's end, and ends there.
        const float target[3] = {300, 5.5f, 0};
        BallLaunch l = Shot(start, target, 400, 0);
        BallLaunchPath(&l);
        const BallSegment& s = Seg(0);
        EXPECT_LT(s.duration, s.horizTime);
        EXPECT_FLOAT_EQ(s.duration, s.axisY.limit);
        EXPECT_TRUE(PeekThrough(s.duration));
    }
    {  // A short tap of a lofted kick never leaves the floor: it keeps its height.
        BallLaunch l{};
        l.command = LAUNCH_LOFTED;
        l.lofted.elevation = 0.15f;
        l.lofted.start[1] = 5.5f;
        l.lofted.distance = 50;
        l.lofted.heading = kPiF / 2;  // along +x
        BallLaunchPath(&l);
        const BallSegment& s = Seg(0);
        EXPECT_NEAR(s.curve.p3[0], 110.0f, 1e-3f);
        EXPECT_EQ(s.axisY.origin, 5.5f);
        EXPECT_EQ(s.axisY.speed, 0.0f);
        EXPECT_FLOAT_EQ(s.duration, s.horizTime);
        EXPECT_TRUE(PeekThrough(s.duration + 1.0f));
        EXPECT_EQ(Seg(1).stateBits, BALL_ROLLING);
    }
}

TEST_F(BallTest, ARollStopsWhenItsFirstMovingAxisDoes) {
    BallLaunch l = FreeBall(0, 5.5f, 0, 100, 0, 1);
    BallLaunchPath(&l);
    ASSERT_EQ(BallMotePath.count, 2);
    EXPECT_EQ(Seg(0).stateBits, BALL_ROLLING);
    EXPECT_NEAR(Seg(0).duration, 0.94f, 0.005f);
    EXPECT_TRUE(Seg(0).eventBits & BEV_REST);
    EXPECT_EQ(Seg(1).stateBits, BALL_AT_REST);
    EXPECT_EQ(Seg(1).duration, 4294967296.0f);
    EXPECT_EQ(Seg(0).endVel[0], 0.0f);
    float time = 0, point[3];
    int32_t inCircle = -1;
    ASSERT_TRUE(BallMoteTimeToStop(&time, point, &inCircle));
    EXPECT_FLOAT_EQ(time, Seg(0).duration);
    EXPECT_EQ(point[0], Seg(0).endPos[0]);
    EXPECT_EQ(inCircle, 0);

    // Toward the goal it ends at the edge of the clamp box, crossing the line inside the mouth.
    BallLaunch g = FreeBall(500, 5.5f, 0, 300, 0, 0);
    BallLaunchPath(&g);
    EXPECT_EQ(Seg(0).snapAxis, 0);
    EXPECT_FLOAT_EQ(Seg(0).endPos[0], 619.5f);
    EXPECT_NEAR(Seg(0).duration, (300 - std::sqrt(300.0f * 300 - 128 * 119.5f)) / 64, 1e-4f);
    EXPECT_TRUE(Seg(0).eventBits & BEV_GOAL_LINE);
    float exitPoint[4];
    EXPECT_EQ(BallMoteGetExit(exitPoint), BEXIT_GOAL_LINE);
    EXPECT_FLOAT_EQ(exitPoint[0], 619.5f);
}

TEST_F(BallTest, LandingsRollOrBounceByTheirVerticalSpeed) {
    struct Case {
        float height, vx;
        uint32_t next;
    };
    // From 10 the landing speed is 59.4, 41.6 after the bounce: it rolls
    // (or rests, with nothing to roll on); from 30 it bounces again.
    const Case cases[] = {{10, 0, BALL_AT_REST}, {10, 50, BALL_ROLLING}, {30, 0, BALL_FLYING}, {30, 50, BALL_FLYING}};
    for (const Case& c : cases) {
        BallLaunch l = FreeBall(0, c.height, 0, c.vx, 0, 0);
        BallLaunchPath(&l);
        EXPECT_EQ(Seg(0).stateBits, BALL_FLYING);
        EXPECT_TRUE(Seg(0).eventBits & BEV_GROUND);
        EXPECT_EQ(Seg(1).stateBits, c.next) << c.height << " " << c.vx;
    }
    float t = 0;
    ASSERT_TRUE(BallMoteTimeToGround(&t));
    EXPECT_FLOAT_EQ(t, Seg(0).duration);

    // On the net roof the ball comes to rest at once.
    BallLaunch roof = FreeBall(650, 76, 0, 30, 0, 0);
    BallLaunchPath(&roof);
    EXPECT_EQ(BallMotePath.count, 1);
    EXPECT_EQ(Seg(0).stateBits, BALL_AT_REST);
    EXPECT_EQ(Seg(0).endPos[1], 76.0f);
}

TEST_F(BallTest, AFullChainStopsAtEightAndRegrowsAsTheBallMoves) {
    BallLaunch l = FreeBall(0, 1000, 0, 0, 0, 0);
    const uint32_t bits = BallLaunchPath(&l);
    EXPECT_EQ(BallMotePath.count, 8);
    EXPECT_EQ(bits & 0x60000u, 0x60000u);
    float total = 0;
    for (int i = 0; i < 8; ++i) total += Seg(i).duration;
    EXPECT_FLOAT_EQ(BallMotePath.pathTime, total);
    // Peeking past the end fails; the path itself is untouched.
    EXPECT_FALSE(BallMoteGetState(total + 1, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(BallMoteGetState(total - 0.01f, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(BallMotePath.current, 0);

    float pos[3];
    uint32_t frame = 0;
    ASSERT_TRUE(BallMoteGetState(Seg(0).duration + 0.01f, 1, pos, nullptr, &frame, nullptr));
    EXPECT_TRUE(frame & BFRAME_PASSED_END);
    EXPECT_TRUE(frame & BEV_GROUND);
    EXPECT_EQ(BallMotePath.current, 1);
    ASSERT_TRUE(BallMoteGetState(0.02f, 1, pos, nullptr, &frame, nullptr));
    EXPECT_EQ(BallMotePath.current, 0);  // compacted: the current segment leads again
    EXPECT_EQ(BallMotePath.count, 8);
    // Advancing far beyond the end starts again from the last segment.
    EXPECT_TRUE(BallMoteGetState(1000, 1, pos, nullptr, &frame, nullptr));
    EXPECT_GE(BallMotePath.count, 1);
}

TEST_F(BallTest, PeeksFollowTheBallState) {
    Ball.state = BALL_STATE_DEAD;
    Ball.pos[0] = 12;
    float pos[3], time = -1;
    uint32_t bits = 0;
    ASSERT_TRUE(BallMoteGetState(1, 0, pos, nullptr, &bits, nullptr));
    EXPECT_EQ(pos[0], 12.0f);
    EXPECT_EQ(bits, BALL_AT_REST);
    ASSERT_TRUE(BallMoteTimeToStop(&time, pos, nullptr));
    EXPECT_EQ(time, 0.0f);
    Ball.state = BALL_STATE_HELD;
    EXPECT_FALSE(BallMoteGetState(0, 0, pos, nullptr, &bits, nullptr));
    EXPECT_FALSE(BallMoteTimeToStop(&time, pos, nullptr));
    Ball.state = 3;
    EXPECT_FALSE(BallMoteGetState(0, 0, pos, nullptr, &bits, nullptr));  // empty path
    EXPECT_FALSE(BallMoteGetState(0.04f, 1, pos, nullptr, &bits, nullptr));
    EXPECT_EQ(bits, 0u);

    // A peek across a board hit remembers where the ball strikes it.
    BallLaunch l = FreeBall(0, 5.5f, 300, 0, 0, 400);
    BallLaunchPath(&l);
    ASSERT_TRUE(Seg(0).eventBits & BEV_BOARD);
    ASSERT_TRUE(BallMoteGetState(Seg(0).duration + 0.1f, 0, pos, nullptr, nullptr, nullptr));
    EXPECT_EQ(Ball.hitPoint, Seg(0).endPos);
    ASSERT_TRUE(BallMoteGetState(0.01f, 0, pos, nullptr, nullptr, nullptr));
    EXPECT_EQ(Ball.hitPoint, nullptr);

    // Advancing across it raises the board event for the rules.
    FrameTouches.ballEventFlags = 0;
    ASSERT_TRUE(BallMoteGetState(Seg(0).duration + 0.01f, 1, pos, nullptr, &bits, nullptr));
    EXPECT_TRUE(bits & BEV_BOARD);
    EXPECT_TRUE(FrameTouches.ballEventFlags & BEV_BOARD);
    EXPECT_FLOAT_EQ(FrameTouches.ballEventPos[2], 437.5f - 5.9f);
    EXPECT_EQ(BallMotePath.lastFrameBits & BEV_BOARD, BEV_BOARD);
}

TEST_F(BallTest, AHitInsideAFrameRebuildsThePath) {
    // A straight shot into the goal meets the back net between two frames.
    const float start[3] = {500, 20, 0}, target[3] = {700, 20, 0};
    BallLaunch l = Shot(start, target, 1500, 0);
    BallLaunchPath(&l);
    uint32_t all = 0, bits = 0;
    float pos[3];
    for (int i = 0; i < 25 && !(all & BFRAME_MID_HIT); ++i) {
        ASSERT_TRUE(BallMoteGetState(0.04f, 1, pos, nullptr, &bits, nullptr));
        all |= bits;
    }
    EXPECT_TRUE(all & BFRAME_MID_HIT);
    EXPECT_TRUE(all & BEV_NET);
    EXPECT_LT(pos[0], 669 - 5.5f + 0.01f);
    EXPECT_NE(Seg(0).stateBits, BALL_KICKED);  // now a free ball
    EXPECT_TRUE(FrameTouches.ballEventFlags & BEV_NET);
}

TEST_F(BallTest, ExitsThroughTheMouthOverTheBarOrNowhere) {
    struct Case {
        float sx, sz, tx, ty, tz, curl;
        int32_t kind;
    };
    const Case cases[] = {
        {400, 0, 640, 30, 0, 0, BEXIT_STRAIGHT_GOAL},  // under the bar
        {400, 0, 640, 200, 0, 0, BEXIT_OUT},           // over it
        {300, -100, 640, 30, 0, 0.3f, BEXIT_CURVE_GOAL},
        {-400, 0, -640, 30, 20, 0, BEXIT_STRAIGHT_GOAL},
        {0, 0, 0, 5.5f, 200, 0, BEXIT_STAYS},  // toward the touch line: the board holds it
        {400, 0, 640, 30, 300, 0, BEXIT_OUT},  // wide of the goal
        // Aimed at the line itself, as every shot is: the line is judged where
        // the curve ends, not where the ball lands behind the goal.
        {400, 0, 625, 30, 0, 0, BEXIT_GOAL_LINE},
        {300, -100, 625, 60, 50, 0.3f, BEXIT_GOAL_LINE},
        {-350, 80, -625, 20, -90, -0.2f, BEXIT_GOAL_LINE},
        {400, 0, 625, 120, 0, 0, BEXIT_OUT},   // over the bar
        {400, 0, 625, 30, 150, 0, BEXIT_OUT},  // wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tx << " " << c.ty << " " << c.tz << " curl " << c.curl);
        const float start[3] = {c.sx, 5.5f, c.sz}, target[3] = {c.tx, c.ty, c.tz};
        BallLaunch l = Shot(start, target, 1500, c.curl);
        BallLaunchPath(&l);
        float point[4];
        EXPECT_EQ(BallMoteGetExit(point), c.kind);
        if (c.kind == BEXIT_STRAIGHT_GOAL || c.kind == BEXIT_CURVE_GOAL) {
            EXPECT_FLOAT_EQ(std::fabs(point[0]), 625.0f);
        }
        // The goal line's exit is the kick's arrival: its target on the line.
        EXPECT_EQ((Seg(0).eventBits & BEV_GOAL_LINE) != 0, c.kind == BEXIT_GOAL_LINE);
        if (c.kind == BEXIT_GOAL_LINE) {
            EXPECT_FLOAT_EQ(point[0], c.tx);
            EXPECT_NEAR(point[1], c.ty, 0.5f);
            EXPECT_NEAR(point[2], c.tz, 1e-3f);
        }
    }
}

TEST_F(BallTest, AReaimBendsTheKickTowardItsArrivalNotItsLanding) {
    const float start[3] = {400, 5.5f, 0}, target[3] = {625, 30, 40};
    BallLaunch l = Shot(start, target, 1500, 0);
    BallLaunchPath(&l);
    float pos[3];
    ASSERT_TRUE(BallMoteGetState(0.04f, 1, pos, nullptr, nullptr, nullptr));
    BallLaunch bend{};
    bend.command = LAUNCH_REAIM;
    bend.reaim.curl = 0.3f;
    BallLaunchPath(&bend);
    const BallSegment& s = Seg(0);
    ASSERT_EQ(s.stateBits, BALL_KICKED);
    EXPECT_EQ(s.swerve, 1u);
    EXPECT_NEAR(s.curve.p3[0], 625.0f, 0.01f);
    EXPECT_NEAR(s.curve.p3[1], 30.0f, 0.5f);
    EXPECT_NEAR(s.curve.p3[2], 40.0f, 0.01f);
    float point[4];
    EXPECT_EQ(BallMoteGetExit(point), BEXIT_GOAL_LINE);
}

TEST_F(BallTest, CurvedPassReachIsNeverNegativeOrInfinite) {
    struct Case {
        float d, v, reach;
    };
    const Case cases[] = {{100, 500, 100},   {1000, 500, 1000}, {1249, 800, 1249}, {1250, 800, 1250},
                          {1300, 800, 1300}, {5000, 300, 5000}, {300, 0, 300}};
    for (const Case& c : cases) {
        const float r = BallCurveReach(c.d, c.v);
        EXPECT_TRUE(std::isfinite(r));
        EXPECT_FLOAT_EQ(r, c.reach) << c.d;
    }
}

TEST_F(BallTest, BandHeightsTakeBandsZeroAndOneOnly) {
    BallSetHeight(0, 30);
    BallSetHeight(1, 55);
    EXPECT_EQ(BallIntercept.bandHeight[0], 30.0f);
    EXPECT_EQ(BallIntercept.bandHeight[1], 55.0f);
    for (int32_t band : {2, -1}) {
        const std::string log = CatchFatal([&] { BallSetHeight(band, 1); });
        EXPECT_NE(log.find("iHeight<2 && iHeight>=0"), std::string::npos) << log;
        EXPECT_NE(log.find("Range Error"), std::string::npos);
    }
}

TEST_F(BallTest, GroundPassesRollToTheTargetAtTheirArrivalSpeed) {
    BallLaunch l{};
    l.command = LAUNCH_GROUND;
    l.ground.start[1] = 5.5f;
    l.ground.target[0] = 200;
    BallLaunchPath(&l);
    const float s0 = std::sqrt(2 * 64 * 200 + 115600.0f);
    EXPECT_NEAR(Seg(0).duration, (s0 - 340) / 64, 1e-5f);
    EXPECT_NEAR(Seg(0).endPos[0], 200.0f, 1e-2f);
    EXPECT_NEAR(Seg(0).endVel[0], 340.0f, 1e-2f);
    float dx, dz, d, h;
    BallGroundPassGeometry(&dx, &dz, &d, &h);
    EXPECT_EQ(d, 200.0f);
    EXPECT_EQ(h, 0.0f);

    // Longer or raised: a hop, then the lead toward a moving receiver.
    const float receiver[3] = {0, 0, 100};
    BallLaunch hop{};
    hop.command = LAUNCH_GROUND;
    hop.ground.start[1] = 5.5f;
    hop.ground.target[0] = 500;
    hop.targetVel = receiver;
    BallLaunchPath(&hop);
    EXPECT_EQ(Seg(0).stateBits, BALL_FLYING);
    EXPECT_GT(Seg(0).axes.axisZ.speed, 0.0f);
    EXPECT_GT(hop.ground.target[2], 0.0f);
    EXPECT_TRUE(PeekThrough(Seg(0).duration));
}

// A pass to a mate running back toward the passer's own goal: led by his run
// the way would cross that goal line in the mouth; the lead is then not
// taken and the ball goes to the mate's spot. Leads that miss the goal, that
// run away from it, or a launch naming no goal keep the lead.
TEST_F(BallTest, APassIsNotLedIntoThePassersOwnGoal) {
    struct Case {
        const char* name;
        float ownGoalX, runX, runZ;
        bool led;
    } cases[] = {
        {"run toward own goal", 625.0f, 300.0f, -40.0f, false},
        {"no goal named", 0.0f, 300.0f, -40.0f, true},
        {"the other goal", -625.0f, 300.0f, -40.0f, true},
        {"run wide of the goal", 625.0f, 300.0f, 400.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float run[3] = {c.runX, 0, c.runZ};
        BallLaunch l{};
        l.command = LAUNCH_GROUND;
        l.ground.start[0] = -100;
        l.ground.start[1] = 5.5f;
        l.ground.start[2] = 300;
        l.ground.target[0] = 250;
        l.ground.target[2] = 100;
        l.ground.ownGoalX = c.ownGoalX;
        l.targetVel = run;
        BallLaunchPath(&l);
        // Unled the ball goes straight at the target; led, its way turns.
        const float vx = Seg(0).axes.axisX.speed, vz = Seg(0).axes.axisZ.speed;
        const float turned = std::fabs(vx * (100 - 300) - vz * (250 + 100)) / std::hypot(vx, vz);
        EXPECT_EQ(turned > 1.0f, c.led) << vx << " " << vz;
    }
}

TEST_F(BallTest, LobsGoStraightUpToTheirApex) {
    BallLaunch l{};
    l.command = LAUNCH_LOB;
    l.lob.pos[1] = 5.5f;
    l.lob.apex = 105.9f;
    l.lob.distance = 100;
    l.lob.heading = 0;  // along +z
    BallLaunchPath(&l);
    EXPECT_EQ(Seg(0).stateBits, BALL_FLYING);
    EXPECT_FLOAT_EQ(Seg(0).axisY.speed, std::sqrt(784.0f * 100));
    EXPECT_FLOAT_EQ(Seg(0).axes.axisZ.speed, 100 / (std::sqrt(784.0f * 100) / 392));
    EXPECT_EQ(Seg(0).axes.axisX.speed, 0.0f);
}

TEST_F(BallTest, DumpsGoToTheTraceLog) {
    BallLaunch l = FreeBall(0, 5.5f, 0, 100, 0, 1);
    BallLaunchPath(&l);
    uint32_t bits = 0;
    BallMoteGetState(0.04f, 1, nullptr, nullptr, &bits, nullptr);
    BallMoteDump(0.04f, bits);
    const BallPath& p = BallMotePath;
    char expected[400];
    std::snprintf(expected, sizeof expected,
                  "\n  iMote: 0, dt=0.040000\n P=[%10.5f,%10.5f,%10.5f]\n V=[%10.5f,%10.5f,%10.5f]"
                  "\n Spin=[%10.5f,%10.5f,%10.5f]\n state :10, groundMote=1",
                  p.pos[0], p.pos[1], p.pos[2], p.vel[0], p.vel[1], p.vel[2], p.spin[0], p.spin[1], p.spin[2]);
    EXPECT_EQ(ReadFile(dir_.file("prgtrace.log")), expected);
    EXPECT_NEAR(p.pos[0], 100 * 0.04f - 32 * 0.04f * 0.04f, 1e-3f);
    EXPECT_FLOAT_EQ(p.spin[0], p.vel[0] / 5.5f);
}
