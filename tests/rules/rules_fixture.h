// The match rules without a viewer: every record of the players, the ball and
// the rule modules back to the start, a seeded generator, 20 ms frames and a
// throwing exit hook so that range reports can be caught.
#pragma once
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
#include "ai/ai.h"
#include "ai/airt.h"
#include "match/actionreq.h"
#include "match/banner.h"
#include "match/kick.h"
#include "match/match_fixture.h"
#include "match/movesearch.h"
#include "match/movetable.h"
#include "match/playerparts.h"
#include "match/position.h"
#include "match/tackle.h"
#include "matchstate/host.h"
#include "rules/driver.h"
#include "rules/referee.h"
#include "rules/restart.h"
#include "rules/stats.h"

class RulesTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        AiReset();
        ViewerRequestsReset();
        HudBannerReset();
        BallMotePath.exitKind = BEXIT_STAYS;
    }

    // Runs the rules for n frames.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ViewerHeadlessFrame();
            MatchFrame();
        }
    }
    // Runs frames until the state is s (at most limit); true when it came.
    static bool RunUntil(uint32_t s, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (MatchFlow.MatchStateCur == s) return true;
            ViewerHeadlessFrame();
            MatchFrame();
        }
        return MatchFlow.MatchStateCur == s;
    }
    static void SetBall(float x, float y, float z, float px, float py, float pz) {
        Ball.pos[0] = x, Ball.pos[1] = y, Ball.pos[2] = z, Ball.pos[3] = 1.0f;
        Ball.prevPos[0] = px, Ball.prevPos[1] = py, Ball.prevPos[2] = pz;
    }
};
