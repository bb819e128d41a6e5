// The match rules without a viewer: every record of the players, the ball and
// the rule modules back to the start, a seeded generator, 20 ms frames and a
// throwing exit hook so that range reports can be caught. A test about a
// started match starts it as the game does, from a set-up, and ends it.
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
#include "simulation/simulation.h"
#include "support/match_start.h"

class RulesTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        AiReset();
        ViewerRequestsReset();
        HudBannerReset();
        BallMotePath.exitKind = BEXIT_STAYS;
    }
    void TearDown() override {
        EndMatch();
        MatchTest::TearDown();
    }

    // Starts a match from the set-up as the game starts every match (a
    // match still running is ended first); the start places the kick-off,
    // so a test places players, the ball and the state after it.
    void StartMatch(const MatchSetup& setup = FreshMatchSetup()) {
        EndMatch();
        MatchStart(setup);
        started_ = true;
    }
    void EndMatch() {
        if (started_) MatchEnd();
        started_ = false;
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

private:
    bool started_ = false;
};
