// Collisions between players: pushes, chains, step-outs and blocked movers.
#include "match/collide.h"

#include <cmath>

#include "BallMote/BControl.h"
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

TEST_F(CollideTest, ASetPieceTakerHeldAtHisSpotIsNeverPushed) {
    // The taker is put back on his spot every frame: a push by a man
    // resolved after him would show for a frame and the next put him back,
    // the ball at his feet flipping with him. Whoever presses on him is
    // blocked instead: a man standing in him, and a chain that reaches him
    // through another man.
    struct Case {
        const char* what;
        int32_t mover;
        float x, z;
    } cases[] = {
        {"standing man 12 from him", 4, 6.7f, -10.1f},
        {"man 24 away, a man between", 5, 0.0f, -24.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        Place(0, 0.0f, 0.0f, MathHalfPi);
        PlayerFrame.ControlMode[0] = CONTROL_SET_PIECE;
        Place(4, c.mover == 4 ? c.x : 0.0f, c.mover == 4 ? c.z : -12.0f);
        if (c.mover == 5) Place(5, c.x, c.z);
        CollideReset();
        EXPECT_EQ(CollideResolve(c.mover, 0, nullptr), 0) << c.what;
        CollideApplyAll();
        EXPECT_FLOAT_EQ(PlayerBodies[0].Rec.X, 0.0f) << c.what;
        EXPECT_FLOAT_EQ(PlayerBodies[0].Rec.Z, 0.0f) << c.what;
        EXPECT_EQ(PlayerFrame.PlayerMatches[0].pushed, 0u) << c.what;
    }
    // Once he has taken it he is a player like any other again.
    SetUp();
    Place(0, 0.0f, 0.0f);
    Place(4, 6.7f, -10.1f);
    CollideReset();
    EXPECT_EQ(CollideResolve(4, 0, nullptr), 1);
    CollideApplyAll();
    EXPECT_GT(std::hypot(PlayerBodies[0].Rec.X - 6.7f, PlayerBodies[0].Rec.Z + 10.1f), 20.0f);
}

TEST_F(CollideTest, NoPushCarriesAManIntoABallLaidForASetPiece) {
    // The taker at (0, 0) holds his ball 18 ahead along +x; men keep 30 off
    // it. A standing mover facing +z pushes men ahead of him 24 along +z and
    // men behind him 24 back: the push that brings one within 30 of the
    // ball, and nearer than he was, blocks the mover; one that takes him
    // away is made, as is the first once the ball is in play.
    const struct {
        const char* what;
        float moverZ, manZ;
        bool laid;
        int32_t moved;
        float manAfter;
    } cases[] = {
        {"pushed toward the laid ball", -52, -42, true, 0, -42},
        {"pushed away from it", -32, -42, true, 1, -56},
        {"the same push in open play", -52, -42, false, 1, -28},
    };
    for (const auto& c : cases) {
        SetUp();
        Place(0, 0.0f, 0.0f, MathHalfPi);
        PlayerFrame.ControlMode[0] = c.laid ? CONTROL_SET_PIECE : CONTROL_OWNER;
        BallControl.BallOwner = 0;
        Ball.state = BALL_STATE_HELD;
        Ball.pos[0] = 18.0f;
        Ball.pos[1] = 5.5f;
        Ball.pos[2] = 0.0f;
        Place(5, 18.0f, c.moverZ);
        Place(4, 18.0f, c.manZ);
        CollideReset();
        EXPECT_EQ(CollideResolve(5, 0, nullptr), c.moved) << c.what;
        CollideApplyAll();
        EXPECT_NEAR(Z(4), c.manAfter, 1e-3f) << c.what;
    }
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
