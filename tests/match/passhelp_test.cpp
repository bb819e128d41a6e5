// Pass and shot target helpers: route threats, free passes and crosses,
// the choice of mate, counting opponents and the wall pass, on flight tables
// of one known speed (500 units/s for every kind and distance).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "BallMote/BallMote_internal.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmflight.h"
#include "engine/maths.h"
#include "match/match.h"
#include "match/passhelp.h"
#include "matchstate/match_state.h"
#include "rules/crowdstand.h"
#include "rules/rules_internal.h"

namespace {

constexpr float SPEED = 500.0f;

class PassHelp : public ::testing::Test {
protected:
    void SetUp() override {
        MathTablesInit();
        MatchPlayReset();
        MatchStateReset();
        PassHelpReset();
        std::memset(PlayerBodies, 0, sizeof PlayerBodies);
        // Team 0 defends +625 and attacks -625; team 1 the other way.
        MatchFlow.TeamEnd[0] = 1;
        MatchFlow.TeamEnd[1] = 0;
        for (int32_t i = 0; i < KICK_TABLE_SIZE; ++i) {
            const float d = KICK_TABLE_STEP * float(i + 1);
            for (auto& kind : KickTableData.KickTables) kind[i] = {d / SPEED, SPEED, SPEED * SPEED};
            // Every cross rises above the players 100 after the kick and
            // comes back down 100 before its end.
            KickTableData.KickHeights[i] = {100.0f, d - 100.0f, 3};
        }
        // Everybody far off the pitch, behind and across, where no line
        // passes near.
        for (int s = 0; s < 8; ++s) Place(s, 3000.0f, s < 4 ? 5000.0f : -5000.0f);
    }
    void TearDown() override {
        KickTablesReset();
        PassHelpReset();
        MatchPlayReset();
    }
    static void Place(int s, float x, float z) {
        PlayerBodies[s].Rec.X = PlayerBodies[s].CurPos[0] = x;
        PlayerBodies[s].Rec.Z = PlayerBodies[s].CurPos[2] = z;
    }
};

TEST_F(PassHelp, RouteThreatWeighsBallTimeAgainstTheOpponentsReach) {
    const float a[3] = {0, 0, 0}, b[3] = {500, 0, 0};
    // Opponent 4 stands 100 beside the middle of the line: ball time² 0.25
    // plus margin 0.125 over his time² 10000 / reach².
    struct Case {
        const char* what;
        uint32_t busy;
        float vx;
        float expected;
    } const cases[] = {
        {"standing", 0, 0.0f, 0.375f / (10000.0f / 50625.0f)},
        {"moving away from the passer", 0, 1.0f, 0.375f / (10000.0f / 50625.0f)},
        {"moving toward the passer", 0, -1.0f, 0.375f / (10000.0f / 90000.0f)},
        {"busy", 1, -1.0f, 0.375f / (10000.0f / 40000.0f)},
    };
    for (const Case& c : cases) {
        Place(4, 250, 100);
        PlayerFrame.SlotFlags[4].busy = c.busy;
        PlayerFrame.PlayerMatches[4].velocityCopy[0] = c.vx;
        float along = 0, perp = 0;
        int32_t slot = -1;
        EXPECT_NEAR(AiRouteThreat(0, a, b, 0.125f, SPEED * SPEED, 0, 0, &along, &perp, &slot), c.expected, 1e-4f)
            << c.what;
        EXPECT_EQ(slot, 4) << c.what;
        EXPECT_FLOAT_EQ(along, 62500.0f);
        EXPECT_FLOAT_EQ(perp, 10000.0f);
    }
    PlayerFrame.SlotFlags[4].busy = 0;
    PlayerFrame.PlayerMatches[4].velocityCopy[0] = 0;

    // The worse of two opponents is reported; one within 40 is sure to win,
    // whatever the speeds.
    Place(5, 100, 39);
    int32_t slot = -1;
    EXPECT_EQ(AiRouteThreat(0, a, b, 0.0f, 1e12f, 0, 0, nullptr, nullptr, &slot), ROUTE_THREAT_SURE);
    EXPECT_EQ(slot, 5);
    // Behind the passer he does not count unless before is allowed.
    Place(4, 3000, -5000);
    Place(5, -30, 20);
    EXPECT_EQ(AiRouteThreat(0, a, b, 0.0f, 1e12f, 0, 0, nullptr, nullptr, &slot), 0.0f);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(AiRouteThreat(0, a, b, 0.0f, 1e12f, 1, 0, nullptr, nullptr, nullptr), ROUTE_THREAT_SURE);

    // The opposing keeper is his goal-line centre (-625, 0): within 132 of a
    // line that projects onto it, and only then.
    const float near[3] = {-300, 0, 0}, toGoal[3] = {-600, 0, 100}, short_[3] = {-450, 0, 0};
    EXPECT_EQ(AiRouteThreat(0, near, toGoal, 0.0f, 1e12f, 0, 0, nullptr, nullptr, &slot), ROUTE_THREAT_SURE);
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(AiRouteThreat(0, near, short_, 0.0f, 1e12f, 0, 0, nullptr, nullptr, nullptr), 0.0f);
    // For team 1 the same line is its own keeper's: no threat.
    EXPECT_EQ(AiRouteThreat(1, near, toGoal, 0.0f, 1e12f, 0, 0, nullptr, nullptr, nullptr), 0.0f);
    // A ball without speed never arrives: an opponent on the route wins.
    Place(5, 250, 300);
    EXPECT_GE(AiRouteThreat(0, a, b, 0.0f, 0.0f, 0, 0, nullptr, nullptr, nullptr), 1.0f);
}

TEST_F(PassHelp, PassesShorterThan250AreNeverFreeAndKickKindsSplitAt630) {
    const float a[2] = {0, 0};
    struct Case {
        float x;
        bool free;
        int32_t kind;
    } const cases[] = {{0, false, 5}, {249.9f, false, 5}, {250, true, 5}, {629.9f, true, 5}, {630, true, 6}};
    for (const Case& c : cases) {
        const float b[2] = {c.x, 0};
        EXPECT_EQ(AiPassRouteFree2D(0, a, b), c.free) << c.x;
        EXPECT_EQ(AiKickKindByRange2D(a, b), c.kind) << c.x;
    }
    // An opponent on the line closes it.
    const float b[2] = {400, 0};
    Place(6, 200, 20);
    EXPECT_FALSE(AiPassRouteFree2D(0, a, b));

    // The shot kind from slot to slot, with the offset added to the target.
    Place(0, 0, 0);
    Place(1, 0, 629);
    float d = -1, h = -1;
    EXPECT_EQ(AiShotKind(0, 1, &d, &h, nullptr), 5);
    EXPECT_NEAR(d, 629.0f, 0.01f);
    EXPECT_NEAR(h, 0.0f, 1e-3f);
    const float offset[3] = {0, 0, 1};
    EXPECT_EQ(AiShotKind(0, 1, &d, &h, offset), 6);
    EXPECT_EQ(AiShotKind(-1, 1, &d, &h, nullptr), 0);
    EXPECT_EQ(AiShotKind(0, -1, &d, &h, nullptr), 0);

    // Flight times come from the pass tables by distance: 1000 reads the
    // entry built for 1062.5.
    const float far[2] = {0, 1000};
    EXPECT_FLOAT_EQ(AiPassTime2D(a, far), 1062.5f / SPEED);
    EXPECT_FLOAT_EQ(AiCrossTime2D(a, far), 1062.5f / SPEED);
}

TEST_F(PassHelp, CrossesAreCutOnlyWhereTheBallIsLow) {
    const float a[2] = {0, 0}, b[2] = {1000, 0};
    struct Case {
        const char* what;
        float x, z;
        bool free;
    } const cases[] = {
        {"nobody", 3000, -5000, true},
        {"under the high part", 500, 0, true},
        {"at the kick", 50, 0, false},
        {"at the landing", 1000, 60, false},
    };
    for (const Case& c : cases) {
        Place(4, c.x, c.z);
        EXPECT_EQ(AiCrossRouteFree2D(0, a, b), c.free) << c.what;
    }
    Place(4, 3000, -5000);
    // A cross that never rises above the players is never free.
    for (auto& e : KickTableData.KickHeights) e.flag = 2;
    EXPECT_FALSE(AiCrossRouteFree2D(0, a, b));
    // Without tables (before a match) no cross is free and nothing divides by 0.
    KickTablesReset();
    EXPECT_FALSE(AiCrossRouteFree2D(0, a, b));
}

TEST_F(PassHelp, KeeperPassNeedsAFreeKeeperAShortLineAndNoThreat) {
    Place(3, 600, 0);  // team 0's keeper, in front of his goal at +625
    const float point[2] = {300, 50};
    EXPECT_TRUE(AiKeeperPassFree(1, point));
    PlayerFrame.SlotFlags[3].acted = 1;
    EXPECT_FALSE(AiKeeperPassFree(1, point));
    PlayerFrame.SlotFlags[3].acted = 0;
    PlayerFrame.PlayerMatches[3].state = PS_START;
    EXPECT_FALSE(AiKeeperPassFree(1, point));
    PlayerFrame.PlayerMatches[3].state = PS_STAND;
    const float far[2] = {-40, 0};
    EXPECT_FALSE(AiKeeperPassFree(1, far));
    Place(5, 450, 25);
    EXPECT_FALSE(AiKeeperPassFree(1, point));
}

TEST_F(PassHelp, CountingOpponentsNearTheLineToGoal) {
    // Slot 1 at the centre attacks -625; opponent 4 on that line, 5 beside
    // it at 150, 6 far off, and the keeper 7 on it does not count.
    Place(1, 0, 0);
    Place(4, -300, 10);
    Place(5, -200, 150);
    Place(7, -600, 0);
    PlayerDistSqUpdate();
    EXPECT_EQ(AiCountOpponentsNear(1, nullptr, 200.0f * 200.0f, 0), 2);
    EXPECT_EQ(AiCountOpponentsNear(1, nullptr, 100.0f * 100.0f, 0), 1);
    // With a limit, only those nearer the player (or the point) than it.
    EXPECT_EQ(AiCountOpponentsNear(1, nullptr, 200.0f * 200.0f, 260.0f * 260.0f), 1);
    const float point[3] = {-300, 0, 0};
    EXPECT_EQ(AiCountOpponentsNear(1, point, 200.0f * 200.0f, 20.0f * 20.0f), 1);
    EXPECT_EQ(AiCountOpponentsWithin(1, 260.0f * 260.0f), 1);
    EXPECT_EQ(AiCountOpponentsWithin(1, 301.0f * 301.0f), 2);
    EXPECT_FALSE(AiPlayerUnmarked(1, 100.0f * 100.0f));
    EXPECT_FALSE(AiMateUnmarked(1));
    Place(4, 300, 0);  // behind him, away from the goal he attacks
    Place(5, -200, 250);
    EXPECT_TRUE(AiMateUnmarked(1));
}

TEST_F(PassHelp, ChoosingAMate) {
    // Team 0's keeper at +600 plays up toward -625.
    Place(3, 600, 0);
    Place(0, 300, 0);
    Place(1, 100, 200);
    Place(2, -500, -100);
    AiMarkFreeMates(3);
    EXPECT_EQ(FreeMates.AiFreeMate[3], 0u);
    EXPECT_EQ(FreeMates.AiFreeMate[0], 1u);
    EXPECT_EQ(FreeMates.AiFreeMate[1], 1u);
    EXPECT_EQ(FreeMates.AiFreeMate[2], 1u);
    // The forward mate is the free unmarked one nearest the attacked line,
    // the decided one the nearest along x.
    EXPECT_EQ(AiChooseForwardMate(3), 2);
    EXPECT_EQ(AiDecideAction(3), 0);
    Place(6, -500, -220);  // marks 2 and stands where the cross to him lands
    AiMarkFreeMates(3);
    EXPECT_EQ(FreeMates.AiFreeMate[2], 0u);
    FreeMates.AiFreeMate[2] = 1;
    EXPECT_EQ(AiChooseForwardMate(3), 1);  // free but marked
    Place(6, 3000, -5000);

    // No forward mate when every free mate is 1250 or more from the line.
    Place(0, 625, 100);
    Place(1, 625, -100);
    Place(2, 625, 300);
    FreeMates.AiFreeMate[0] = FreeMates.AiFreeMate[1] = FreeMates.AiFreeMate[2] = 1;
    EXPECT_EQ(AiChooseForwardMate(3), -1);
    Place(2, 624, 300);
    EXPECT_EQ(AiChooseForwardMate(3), 2);
    FreeMates.AiFreeMate[0] = FreeMates.AiFreeMate[1] = FreeMates.AiFreeMate[2] = 0;
    EXPECT_EQ(AiDecideAction(3), -1);

    // The mate chosen for a pass: the nearest available one the pass
    // reaches, by box distance below 1250; acted and busy mates are not.
    Place(0, 300, 0);
    Place(1, 200, 300);
    Place(2, -500, -100);
    EXPECT_EQ(AiChooseMate(3, 0.5f), 0);
    PlayerFrame.SlotFlags[0].busy = 1;
    EXPECT_EQ(AiChooseMate(3, 0.5f), 1);
    Place(5, 400, 250);  // on the line to 1
    EXPECT_EQ(AiChooseMate(3, 0.5f), 2);
    Place(2, -640, -300);  // 1240 along x from the keeper
    EXPECT_EQ(AiChooseMate(3, 0.5f), 2);
    Place(2, -650, -300);
    EXPECT_EQ(AiChooseMate(3, 0.5f), -1);
    EXPECT_EQ(AiPassRating(3, 3, 0.5f, 115600.0f, nullptr, nullptr, nullptr), ROUTE_THREAT_SURE);

    // Out of his goal, the keeper does not play the nearest mate across its
    // front nearer the line than he stands, nor from wide of a post; from
    // his line he may.
    PlayerFrame.SlotFlags[0].busy = 0;
    Place(5, 3000, -5000);
    Place(3, 475, 70);
    Place(0, 518, -160);
    Place(1, 200, 200);
    EXPECT_TRUE(AiPassAcrossOwnGoal(3, 0));
    EXPECT_FALSE(AiPassAcrossOwnGoal(3, 1));
    EXPECT_EQ(AiChooseMate(3, 0.5f), 1);
    Place(0, 300, -160);  // crosses the middle farther out than he stands
    EXPECT_FALSE(AiPassAcrossOwnGoal(3, 0));
    Place(3, 489, 93);  // wide of the post, it crosses in front of his goal
    Place(0, 447, -198);
    EXPECT_TRUE(AiPassAcrossOwnGoal(3, 0));
    Place(3, 600, 20);
    Place(0, 518, -160);
    EXPECT_FALSE(AiPassAcrossOwnGoal(3, 0));
    EXPECT_EQ(AiChooseMate(3, 0.5f), 0);

    // A mate running into an opponent's path is rated by where he will be.
    Place(0, 300, 0);
    PlayerFrame.SlotFlags[0].busy = 0;
    Place(5, 250, -300);
    const float still = AiPassRating(3, 0, 0.5f, 115600.0f, nullptr, nullptr, nullptr);
    PlayerFrame.PlayerMatches[0].velocityCopy[2] = -300.0f;
    int32_t opponent = -1;
    const float running = AiPassRating(3, 0, 0.5f, 115600.0f, nullptr, nullptr, &opponent);
    EXPECT_LT(still, 1.0f);
    EXPECT_GE(running, 1.0f);
    EXPECT_EQ(opponent, 5);
}

TEST_F(PassHelp, WallPassStrikePoint) {
    // Mirror rule: a at 32 from the wall, b at 82: the wall point splits the
    // run along x in the ratio 32 : 82.
    const float a[3] = {0, 0, 400}, b[3] = {300, 0, 350};
    float w[3] = {}, h = 0, r = 0;
    ASSERT_TRUE(AiWallPassTest(0, a, b, 0.0f, -1.0f, w, &h, &r));
    const float wx = 300.0f * 32.0f / 114.0f;
    const float d1 = std::hypot(wx, 32.0f);
    EXPECT_NEAR(r, BallCurveReach(d1, 680.0f), 0.05f);
    EXPECT_NEAR(h, std::atan2(wx, 32.0f), 2e-3f);
    EXPECT_NEAR(w[0], r * std::sin(h), 0.05f);
    EXPECT_NEAR(w[2], 400.0f + r * std::cos(h), 0.05f);

    // Both points on the wall: no mirror line, the halfway point, no NaN.
    const float a2[2] = {0, 432}, b2[2] = {100, 432};
    float w2[2] = {-1, -1};
    ASSERT_TRUE(AiWallPassCheck2D(0, a2, b2, w2));
    EXPECT_TRUE(std::isfinite(w2[0]) && std::isfinite(w2[1]));
    EXPECT_GT(w2[0], 0.0f);
    EXPECT_LE(w2[0], 50.0f + 1e-3f);
    EXPECT_NEAR(w2[1], 432.0f, 1e-3f);
    const float a3[2] = {0, -431.5f}, b3[2] = {100, -432.5f};
    EXPECT_TRUE(AiWallPassCheck2D(0, a3, b3, w2));
    EXPECT_TRUE(std::isfinite(w2[0]));

    struct Case {
        const char* what;
        float ax, az, bx, bz;
    } const none[] = {
        {"passer 150 from the wall", 0, 282, 100, 400},
        {"receiver 400 from the wall", 0, 400, 100, 32},
        {"first leg of 200", 0, 400, 1000, 420},
    };
    for (const Case& c : none) {
        const float p[2] = {c.ax, c.az}, q[2] = {c.bx, c.bz};
        EXPECT_FALSE(AiWallPassCheck2D(0, p, q, w2)) << c.what;
    }
    // An opponent at the wall point closes it.
    Place(4, wx, 420);
    EXPECT_FALSE(AiWallPassTest(0, a, b, 0.0f, -1.0f, w, &h, &r));

    // From slot to mate only when both stand near the same wall.
    Place(4, 3000, -5000);
    Place(0, 0, 400);
    Place(1, 300, 350);
    EXPECT_TRUE(AiWallPassCheck(0, 1, 0.0f, -1.0f, w, &h, &r));
    Place(1, 300, -50);
    EXPECT_FALSE(AiWallPassCheck(0, 1, 0.0f, -1.0f, w, &h, &r));
}

TEST_F(PassHelp, PointsThatAreNoNumbersOrFarOffGiveAnswersNotFaults) {
    const float nan = std::nanf(""), inf = INFINITY;
    const float odd[][2] = {{nan, 0}, {0, nan}, {inf, 0}, {-inf, inf}, {1e30f, -1e30f}, {625, 437.5f}};
    const float centre[2] = {0, 0};
    Place(4, 100, 0);
    for (const auto& p : odd) {
        float w[2];
        AiPassRouteFree2D(0, centre, p);
        AiPassRouteFree2D(1, p, centre);
        AiCrossRouteFree2D(0, p, centre);
        AiWallPassCheck2D(0, p, centre, w);
        AiKeeperPassFree(2, p);
        EXPECT_GE(AiPassTime2D(centre, p), 0.0f);
        const int32_t kind = AiKickKindByRange2D(centre, p);
        EXPECT_TRUE(kind == 5 || kind == 6);
        Place(1, p[0], p[1]);
        AiMarkFreeMates(1);
        AiChooseMate(1, 0.5f);
        AiShotKind(1, 2, nullptr, nullptr, nullptr);
    }
}

TEST_F(PassHelp, CrowdStandMoodsAreKeptForTheCrowd) {
    CrowdStandModesA();
    EXPECT_EQ(CrowdStandState[0], 1);
    EXPECT_EQ(CrowdStandState[1], 4);
    CrowdStandModesB();
    EXPECT_EQ(CrowdStandState[0], 4);
    EXPECT_EQ(CrowdStandState[1], 1);
}

}  // namespace
