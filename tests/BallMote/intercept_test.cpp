/*
 * Launches balls from known positions and velocities and checks the chain of entries that tells
 * where and when the ball can be met. Most tests hand a launch to BallLaunchPath and then read the
 * globals it fills, BallMotePath for the motion and BallIntercept for the chain. An entry holds
 * two height bands, and a band's points split the segment into windows that open and close. The
 * globals are rewritten by the next launch, so a reference taken through Entry() shows the latest
 * chain.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BallMote/BallMote_internal.h"
#include "ball_fixture.h"

using balltest::CatchFatal;
using balltest::FreeBall;

namespace {
// Gives a reference into the live chain without a range check, so i has to be below
// BallIntercept.count.
const InterceptSegment& Entry(int i) { return BallIntercept.segments[i]; }
}  // namespace

TEST_F(BallTest, AChainStartsOnlyFromABallOnThePitch) {
    // x = 700 lies past the goal line at 625, so no chain is made and the count reads -1, not 0.
    BallLaunch out = FreeBall(700, 5.5f, 0, -100, 0, 0);
    BallLaunchPath(&out);
    EXPECT_EQ(BallIntercept.count, -1);
    // Exactly on the pitch's edges still counts as on it.
    constexpr float kEdges[2][3] = {{625, 5.5f, 437.5f}, {-625, 5.5f, -437.5f}};
    for (const float* p : kEdges) {
        BallLaunch edge = FreeBall(p[0], p[1], p[2], 0, 0, 0);
        BallLaunchPath(&edge);
        EXPECT_GE(BallIntercept.count, 1);
        EXPECT_LE(BallIntercept.count, MAX_INTERCEPT_ENTRIES);
    }
}

TEST_F(BallTest, ABallOverTheTouchLineStopsTheChainThere) {
    // Over the boards and down outside.
    BallLaunch l = FreeBall(0, 50, 300, 0, 200, 400);
    BallLaunchPath(&l);
    ASSERT_EQ(BallIntercept.count, 2);
    EXPECT_EQ(Entry(0).type, POINT_FIRST);
    EXPECT_EQ(Entry(1).type, POINT_STOP);
    // A stop with atRest 0 means that the ball crossed a line while still moving.
    EXPECT_EQ(Entry(1).atRest, 0);
    const InterceptBand& band = Entry(0).band[0];
    ASSERT_GE(band.pointCount, 1);
    const InterceptPoint& last = band.points[band.pointCount - 1];
    EXPECT_EQ(last.type, POINT_STOP);
    EXPECT_FLOAT_EQ(last.position[2], 437.5f);
    EXPECT_FALSE(InterceptEndsAtRest(&BallIntercept, 0, 0));
}

TEST_F(BallTest, WindowsCloseInsideAGoalArea) {
    // A roll through the goal area of the goal at -625, to rest beyond it.
    BallLaunch l = FreeBall(-350, 5.5f, -250, -119.6f, 0, 239.3f);
    BallLaunchPath(&l);
    ASSERT_EQ(BallIntercept.count, 2);
    EXPECT_EQ(Entry(1).type, POINT_STOP);
    EXPECT_EQ(Entry(1).atRest, 1);
    const InterceptBand& band = Entry(0).band[0];
    ASSERT_EQ(band.pointCount, 2);
    EXPECT_EQ(band.points[0].type, POINT_DAREA_INTO);
    EXPECT_EQ(band.points[1].type, POINT_DAREA_OUTTO);
    // Window edges come in pairs, one that opens and one that closes. Here they are 0 to the way
    // into the area and the way out to 1, so two windows count as 4.
    ASSERT_EQ(band.windowCount, 4);
    EXPECT_EQ(InterceptWindowEdge(&Entry(0), 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(InterceptWindowEdge(&Entry(0), 0, 1), band.points[0].s);
    EXPECT_FLOAT_EQ(InterceptWindowEdge(&Entry(0), 0, 2), band.points[1].s);
    EXPECT_EQ(InterceptWindowEdge(&Entry(0), 0, 3), 1.0f);
    // An index past the last edge answers -1.
    EXPECT_EQ(InterceptWindowEdge(&Entry(0), 0, 4), -1.0f);
    int32_t w = -1;
    EXPECT_TRUE(InterceptInWindow(&BallIntercept, 0, 0.05f, 0, &w));
    EXPECT_EQ(w, 0);
    // The midpoint falls between edges 1 and 2, where no window is open.
    const float inside = 0.5f * (band.points[0].s + band.points[1].s);
    EXPECT_FALSE(InterceptInWindow(&BallIntercept, 0, inside, 0, &w));
    EXPECT_EQ(w, 2);  // the pair that opens after it
    EXPECT_TRUE(InterceptEndsAtRest(&BallIntercept, 0, 0));
    EXPECT_TRUE(InterceptHasWindows(&Entry(0), 1));
}

TEST_F(BallTest, BandCrossingsCloseTheWindowWhileTheBallIsHigh) {
    BallSetHeight(0, 30);
    BallSetHeight(1, 1000);
    BallLaunch l = FreeBall(0, 5.5f, 0, 0, 300, 200);  // toward a touch line: no goal area
    BallLaunchPath(&l);
    ASSERT_GE(BallIntercept.count, 2);
    const InterceptBand& band = Entry(0).band[0];
    ASSERT_EQ(band.pointCount, 2);
    EXPECT_EQ(band.points[0].type, POINT_HEIGHT_GOUP);
    EXPECT_EQ(band.points[1].type, POINT_HEIGHT_GODOWN);
    EXPECT_EQ(band.points[0].position[1], 30.0f);
    EXPECT_LT(band.points[0].s, band.points[1].s);
    EXPECT_EQ(band.windowCount, 4);
    EXPECT_EQ(Entry(0).band[1].pointCount, 0);  // never above 1000
    // With no points the whole segment stays one window, which is two edges.
    EXPECT_EQ(Entry(0).band[1].windowCount, 2);

    // Starting above nine tenths of the band and rising: closed from the start.
    BallLaunch high = FreeBall(0, 28, 0, 0, 100, 200);
    // Band 0 is set to 30, so its nine tenths are 27 and a start at 28 is already over them.
    BallLaunchPath(&high);
    // This is the same storage that band refers to, so band must not be read for the first ball
    // from here on.
    const InterceptBand& h = Entry(0).band[0];
    ASSERT_GE(h.pointCount, 1);
    EXPECT_EQ(h.points[0].type, POINT_HEIGHT_GOUP);
    EXPECT_EQ(h.points[0].s, 0.0f);
    EXPECT_EQ(h.points[0].position[2], Entry(0).position[2]);
    ASSERT_GE(h.windowCount, 2);
    EXPECT_NE(h.windows[0], -1);

    // Only 0 and 1 are valid bands; 2 here and -1 below both end in the fatal report.
    EXPECT_NE(CatchFatal([] { InterceptHasWindows(&BallIntercept.segments[0], 2); }).find("jHeight>=0 && jHeight<2"),
              std::string::npos);
    EXPECT_NE(CatchFatal([] { InterceptWindowEdge(&BallIntercept.segments[0], -1, 0); }).find("bmintercept"),
              std::string::npos);
}

TEST_F(BallTest, PassingAnEntryOfAFullChainAppendsTheNext) {
    // A fast roll into a corner: board after board.
    BallLaunch l = FreeBall(0, 5.5f, 200, 2400, 0, 1800);
    BallLaunchPath(&l);
    ASSERT_EQ(BallIntercept.count, MAX_INTERCEPT_ENTRIES);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(Entry(i).type, POINT_CHANGE);
    // Copied by value, because the advance below moves the entries down by one place.
    const int32_t second = Entry(2).ballSegment;
    float pos[3];
    uint32_t bits;
    // 0.01 s past the first segment is just enough to pass entry 1. The old entry 2 then sits at 1
    // and a new one fills the end, so the count stays at its maximum.
    ASSERT_TRUE(BallMoteGetState(BallMotePath.segments[0].duration + 0.01f, 1, pos, nullptr, &bits, nullptr));
    ASSERT_EQ(BallIntercept.count, MAX_INTERCEPT_ENTRIES);
    EXPECT_EQ(Entry(0).type, POINT_FIRST);
    EXPECT_EQ(Entry(1).ballSegment, second);
}

TEST_F(BallTest, AFullPathEndsTheChainWithACut) {
    BallLaunch l = FreeBall(0, 1000, 0, 0, 0, 0);  // more bounces than the path holds
    BallLaunchPath(&l);
    ASSERT_EQ(BallMotePath.count, MAX_BALL_SEGMENTS);
    ASSERT_GE(BallIntercept.count, 2);
    const InterceptSegment& last = Entry(BallIntercept.count - 1);
    // POINT_CONTINUE in place of POINT_STOP tells that the path ran out of segments, not that the
    // ball stopped.
    EXPECT_EQ(last.type, POINT_CONTINUE);
    EXPECT_EQ(last.ballSegment, MAX_BALL_SEGMENTS - 1);
    EXPECT_EQ(last.position[1], BallMotePath.segments[MAX_BALL_SEGMENTS - 1].endPos[1]);
}
