// The ball's world on its own: a pitch loaded by name, the collision faces,
// an empty path, the ball in play; fatal reports throw and leave their log.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "BallMote/BControl.h"
#include "BallMote/ballmote.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmcoll.h"
#include "BallMote/bmintercept.h"
#include "BallMote/bmpitch.h"
#include "engine/gint.h"
#include "matchstate/host.h"
#include "matchstate/prgtrace.h"
#include "matchstate/touches.h"
#include "platform/win32.h"
#include "support/catch_fatal.h"
#include "support/match_start.h"
#include "support/testutil.h"

namespace balltest {

using ::CatchFatal;

inline BallLaunch FreeBall(float x, float y, float z, float vx, float vy, float vz) {
    BallLaunch l{};
    l.command = LAUNCH_FREE;
    l.freeBall.pos[0] = x, l.freeBall.pos[1] = y, l.freeBall.pos[2] = z;
    l.freeBall.vel[0] = vx, l.freeBall.vel[1] = vy, l.freeBall.vel[2] = vz;
    return l;
}

inline BallLaunch Shot(const float* start, const float* target, float speed, float curl, uint32_t high = 0) {
    BallLaunch l{};
    l.command = LAUNCH_SHOT;
    l.source = 1;
    l.shot.speed = speed;
    for (int k = 0; k < 3; ++k) l.shot.start[k] = start[k], l.shot.target[k] = target[k];
    l.shot.curl = curl;
    l.shot.arcHigh = high;
    return l;
}

}  // namespace balltest

class BallTest : public ::testing::Test {
protected:
    TempDir dir_;
    void SetUp() override {
        PlatDebugClear();
        TraceReset();
        BallMoteReset();
        MatchOptionsReset();
        Load("park");
    }
    void TearDown() override {
        BallMoteReset();
        MatchOptionsReset();
        NCollFun = 0;
    }
    // Sets up the ball's world on a venue as a match's start does, then
    // puts the ball in play.
    void Load(const char* venue) {
        BallWorldStart(venue);
        Ball.state = 3;
    }
    const BallSegment& Seg(int i) const { return BallMotePath.segments[i]; }
};
