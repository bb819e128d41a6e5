// Collisions between players: pushes, chains, step-outs and blocked movers.
#include "match/collide.h"

#include "match/match_fixture.h"
#include "match/match_internal.h"
#include "match/position.h"
#include "match/slots.h"

namespace {

class CollideTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        PositionReset();
        CollideStateReset();
        // Everybody well apart, along a line away from the action.
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) {
            Place(s, -300.0f + 60.0f * float(s), 300.0f);
            PlayerFrame.PlayerMatches[s].state = PS_STAND;
            PlayerFrame.SlotChannel[s] = -1;
        }
    }
    static float Z(int s) { return PlayerBodies[s].Rec.Z; }
};

TEST_F(CollideTest, StandingMoverPushesTheManAheadAndHeStaggers) {
    Place(0, 0.0f, 0.0f);
    Place(1, 0.0f, 10.0f);
    PlayerFrame.SlotChannel[1] = 0;
    CollideReset();
    ASSERT_EQ(CollideResolve(0, 1, nullptr), 1);
    EXPECT_FLOAT_EQ(Z(1), 10.0f);  // nothing reaches the body before the apply step
    CollideApplyAll();
    EXPECT_NEAR(Z(1), 24.0f, 1e-3f);
    EXPECT_NEAR(PlayerBodies[1].Rec.X, 0.0f, 1e-3f);
    EXPECT_NEAR(PlayerBodies[1].CurPos[2], 24.0f, 1e-3f);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].pushed, 1u);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, uint32_t(PS_RECOVER));
    EXPECT_EQ(PlayerBodies[1].PendingAnim, 75);
    EXPECT_EQ(PlayerFrame.SlotFlags[1].acted, 1u);
    EXPECT_FLOAT_EQ(Z(0), 0.0f);
}

TEST_F(CollideTest, ChainsPushUpToTheirDepthAndRollBackBeyondIt) {
    // Men 19 apart ahead of the mover; each push reaches the next. The
    // keepers among them are pushed toward the middle, where they may go.
    for (int n : {6, 7}) {
        SetUp();
        Place(0, 400.0f, -150.0f);
        for (int k = 1; k <= n; ++k) Place(k, 400.0f, -150.0f + 19.0f * float(k));
        CollideReset();
        const int32_t moved = CollideResolve(0, 0, nullptr);
        CollideApplyAll();
        if (n == 6) {
            EXPECT_EQ(moved, 1);
            for (int k = 1; k <= n; ++k) EXPECT_NEAR(Z(k), -150.0f + 24.0f * float(k), 1e-3f) << k;
        } else {
            EXPECT_EQ(moved, 0);
            for (int k = 1; k <= n; ++k) EXPECT_FLOAT_EQ(Z(k), -150.0f + 19.0f * float(k)) << k;
        }
    }
}

TEST_F(CollideTest, MovingIntoAStandingManStepsBackInsteadOfShovingHim) {
    Place(0, 0.0f, 0.0f);
    PlayerBodies[0].PrevPos[2] = -10.0f;  // last step: 10 along +z
    PlayerFrame.PlayerMatches[0].moving = 1;
    Place(1, 0.0f, 10.0f);
    CollideReset();
    int32_t turned = -1;
    ASSERT_EQ(CollideResolve(0, 1, &turned), 1);
    EXPECT_EQ(turned, 1);
    EXPECT_NEAR(Z(0), -6.0f, 1e-3f);  // 1.2 x the half step back
    CollideApplyAll();
    EXPECT_FLOAT_EQ(Z(1), 10.0f);
}

TEST_F(CollideTest, ABlockedOwnerLosesTheBallOnlyInOpenPlay) {
    struct Case {
        uint32_t matchState;
        int32_t period;
        uint32_t state;
        bool loses;
    } cases[] = {
        {MATCH_NORMAL, 1, PS_STAND, true},    {MATCH_NORMAL, 1, PS_STATE11, false},
        {MATCH_NORMAL, 1, PS_TACKLE, false},  {MATCH_NORMAL, 1, PS_FALLEN, false},
        {MATCH_KICK_OFF, 1, PS_STAND, false}, {MATCH_NORMAL, MATCH_PERIOD_SHOOTOUT, PS_STAND, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Place(0, 0.0f, 0.0f);
        Place(1, 0.0f, 10.0f);
        MatchFlow.MatchStateCur = c.matchState;
        MatchFlow.MatchPeriod = c.period;
        PlayerFrame.PlayerMatches[0].state = c.state;
        PlayerFrame.PlayerMatches[0].mayChaseNow = 1;
        BallControl.BallOwner = 0;
        PlayerFrame.ControlMode[0] = CONTROL_OWNER;
        CollideReset();
        // The man in the way has been resolved already this frame: he cannot give.
        Collide.Collisions[1].resolved = 1;
        EXPECT_EQ(CollideResolve(0, 0, nullptr), 0);
        CollideApplyAll();
        EXPECT_FLOAT_EQ(Z(1), 10.0f);
        EXPECT_EQ(BallControl.BallOwner, c.loses ? -1 : 0) << c.matchState << " " << c.state;
        EXPECT_EQ(PlayerFrame.PlayerMatches[0].mayChaseNow, c.matchState == MATCH_NORMAL && c.period == 1 ? 0u : 1u);
    }
}

}  // namespace
