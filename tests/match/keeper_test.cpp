// The keepers: guarding or free, the guarding point between goal and ball,
// the hold and the distribution of a ball in the hands, the area each
// keeper publishes, and channels or balls at the edges of the tables.
#include <cmath>

#include "BallMote/BallMote_internal.h"
#include "BallMote/ballmote.h"
#include "BallMote/ballobject.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmcoll.h"
#include "BallMote/bmflight.h"
#include "BallMote/bmpitch.h"
#include "match/devsel.h"
#include "match/keeper.h"
#include "match/keeperarea.h"
#include "match/kick.h"
#include "match/match_internal.h"
#include "match/movesearch.h"
#include "match/passhelp.h"
#include "match/playerparts.h"
#include "match_fixture.h"
#include "matchstate/host.h"
#include "support/match_start.h"

namespace {

class Keepers : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        KeeperReset();
        PassHelpReset();
        KickReset();
        BallObjectReset();
        RunTablesInit();
        // The saves as a match has them, whatever a test before left.
        MoveInit();
        SaveMaskInit();
        // Team 0 defends +625 (keeper 3), team 1 -625 (keeper 7).
        MatchFlow.TeamEnd[0] = 1;
        MatchFlow.TeamEnd[1] = 0;
        // Every kind flies at 500 units/s and every cross rises over the
        // players 100 after the kick and comes down 100 before its end.
        for (int32_t i = 0; i < KICK_TABLE_SIZE; ++i) {
            const float d = KICK_TABLE_STEP * float(i + 1);
            for (auto& kind : KickTableData.KickTables) kind[i] = {d / 500.0f, 500.0f, 250000.0f};
            KickTableData.KickHeights[i] = {100.0f, d - 100.0f, 3};
        }
        // Everybody far off the pitch, where no pass line passes near.
        for (int s = 0; s < 8; ++s) Place(s, 3000.0f, s < 4 ? 5000.0f : -5000.0f);
        for (int s = 0; s < 8; ++s) PlayerFrame.PlayerMatches[s].state = PS_STAND;
        PlayerBodies[3].Steered = PlayerBodies[7].Steered = 1;
    }
    void TearDown() override {
        KickTablesReset();
        PassHelpReset();
        KeeperReset();
        MatchTest::TearDown();
    }
    // Placed standing: the previous position is the current one.
    static void Put(int slot, float x, float z, float heading = 0.0f) {
        Place(slot, x, z, heading);
        PlayerBodies[slot].PrevPos[0] = x;
        PlayerBodies[slot].PrevPos[2] = z;
    }
    // Keeper 3 afresh, in open play without the ball, facing the field from
    // (x, z) in the given state, his clip neither pending nor ended.
    static void KeeperInPlay(float x, float z, uint32_t state) {
        KeeperReset();
        MatchFlow.PlayActive = MatchFlow.PlayRunning = 1;
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        Put(3, x, z, -MathHalfPi);
        PlayerFrame.ControlMode[3] = PlayerFrame.PrevControlMode[3] = CONTROL_OFF_BALL;
        PlayerFrame.PlayerMatches[3].state = state;
        PlayerBodies[3].PendingAnim = 0;
        PlayerBodies[3].AnimEnded = 0;
    }
    // Keeper 3 holds the ball in open play, on his goal line facing the field.
    static void KeeperHolds(float holdMs, bool hands) {
        Put(3, 600.0f, 0.0f, -MathHalfPi);
        BallControl.BallOwner = 3;
        PlayerFrame.ControlMode[3] = PlayerFrame.PrevControlMode[3] = CONTROL_OWNER;
        PlayerFrame.PlayerMatches[3].inHands = hands ? 1 : 0;
        PlayerFrame.PlayerMatches[3].holdMs = holdMs;
        MatchFlow.PlayRunning = MatchFlow.PlayActive = 1;
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        MatchFlow.MatchPeriod = 0;
    }
    static void ExpectMove(int slot, uint8_t gait, float heading, uint32_t turnOnly, uint8_t confirmed,
                           const char* what) {
        const ControlSlot& c = HumanCtl.ControlSlots[slot];
        EXPECT_EQ(c.cmdClass, CMD_MOVE) << what;
        EXPECT_EQ(c.gait, gait) << what;
        EXPECT_NEAR(WrapAngle(c.heading - heading), 0.0f, 1e-3f) << what;
        EXPECT_EQ(c.turnOnly, turnOnly) << what;
        EXPECT_EQ(c.confirmed, confirmed) << what;
    }
};

TEST_F(Keepers, GaitTwoIsGaitZeroBeforeTheGoalPlayPositionsHim) {
    MatchFlow.PlayActive = 1;
    Put(3, 560.0f, 0.0f, MathHalfPi);
    PlayerFrame.PlayerMatches[3].state = PS_GAIT2;
    KeeperSlotUpdate(3);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_GAIT0);
    // The ball lies straight in front of the goal: his point is the goal point.
    EXPECT_EQ(PlayerFrame.KeeperPlaced[0], 1);
    EXPECT_NEAR(KeeperPlacedDistSq[0], 35.0f * 35.0f, 0.5f);
    ExpectMove(3, 0, MathHalfPi, 0, 0, "runs back to the goal point");
    EXPECT_EQ(PlayerBodies[3].Steered, 1) << "guarding";
}

TEST_F(Keepers, GuardingPointLiesBetweenGoalAndBall) {
    struct Case {
        const char* what;
        int slot;
        float ballX, ballZ;
        float prevX, prevZ, x, z;
        bool looseLevel;  // level 1 against a human
        float distSq;     // left to the point, -1: not placed
        uint8_t gait;
        float heading;
        float endX, endZ;
    } const cases[] = {
        {"straight ahead: the goal point", 3, 0, 0, 595, 0, 595, 0, false, 0, GAIT_STOP, 0, 595, 0},
        {"the other goal", 7, 100, 0, -595, 0, -595, 0, false, 0, GAIT_STOP, 0, -595, 0},
        {"on the wing: 90.5 out", 3, 595, 400, 595, 0, 595, 0, false, 8190.25f, 0, 0, 595, 0},
        {"diagonal: out along the line", 3, 295, 300, 595, 0, 595, 0, false, 2.0f * 45.25f * 45.25f, 0, -MathPi / 4,
         595, 0},
        {"passed the point: put on it", 3, 595, 400, 595, 80, 595, 95, false, 0, GAIT_STOP, 0, 595, 90.5f},
        {"passed at level 1 against a human: left", 3, 595, 400, 595, 80, 595, 95, true, 20.25f, GAIT_STOP, 0, 595, 95},
        {"within 40 at level 1 against a human: stands", 3, 595, 400, 595, 60, 595, 60, true, 30.5f * 30.5f, GAIT_STOP,
         0, 595, 60},
        {"within 40 otherwise: runs", 3, 595, 400, 595, 60, 595, 60, false, 30.5f * 30.5f, 0, 0, 595, 60},
    };
    for (const Case& c : cases) {
        KeeperReset();
        Ball.pos[0] = c.ballX;
        Ball.pos[2] = c.ballZ;
        Put(c.slot, c.x, c.z);
        PlayerBodies[c.slot].PrevPos[0] = c.prevX;
        PlayerBodies[c.slot].PrevPos[2] = c.prevZ;
        Skills.SkillLevel = c.looseLevel ? 1 : 0;
        HumanCtl.TeamWithoutHuman[1 - SlotTeam(c.slot)] = c.looseLevel ? 0 : 1;
        HumanCtl.ControlSlots[c.slot] = ControlSlot{};
        KeeperPosition(c.slot);
        const int team = SlotTeam(c.slot);
        EXPECT_EQ(PlayerFrame.KeeperPlaced[team], 1) << c.what;
        EXPECT_NEAR(KeeperPlacedDistSq[team], c.distSq, 0.5f) << c.what;
        EXPECT_EQ(HumanCtl.ControlSlots[c.slot].gait, c.gait) << c.what;
        if (c.gait == 0) {
            EXPECT_NEAR(WrapAngle(HumanCtl.ControlSlots[c.slot].heading - c.heading), 0.0f, 1e-3f) << c.what;
        }
        EXPECT_FLOAT_EQ(PlayerBodies[c.slot].Rec.X, c.endX) << c.what;
        EXPECT_FLOAT_EQ(PlayerBodies[c.slot].Rec.Z, c.endZ) << c.what;
        EXPECT_FLOAT_EQ(PlayerBodies[c.slot].CurPos[2], c.endZ) << c.what;
    }
}

TEST_F(Keepers, ChannelWithoutInputLeavesHimWhereHeIs) {
    Ball.pos[0] = 595.0f;
    Ball.pos[2] = 400.0f;
    Put(3, 595.0f, 0.0f);
    PlayerFrame.SlotChannel[3] = 0;
    PlayerBodies[3].InputWord = 0;
    HumanCtl.ControlSlots[3] = ControlSlot{};
    KeeperPosition(3);
    EXPECT_EQ(HumanCtl.ControlSlots[3].cmdClass, CMD_NONE);
    EXPECT_EQ(PlayerFrame.KeeperPlaced[0], 0);
    PlayerBodies[3].InputWord = 1;
    KeeperPosition(3);
    EXPECT_EQ(HumanCtl.ControlSlots[3].cmdClass, CMD_MOVE);
    EXPECT_EQ(PlayerFrame.KeeperPlaced[0], 1);
}

TEST_F(Keepers, GuardingOrFreeAndTheStanceBetween) {
    struct Case {
        const char* what;
        int32_t playActive;
        float keeperX;
        int owner;
        float ballX;
        uint32_t state;
        bool guarding;
        bool stance;
    } const cases[] = {
        {"far from the goal point, play stopped", 0, 400, -1, 0, PS_STAND, true, false},
        {"play stopped", 0, 595, -1, 0, PS_STAND, false, true},
        {"own ball in the other half", 1, 560, 0, -100, PS_STAND, false, true},
        {"own ball on the halfway line", 1, 560, 0, 0, PS_STAND, true, false},
        {"own ball in the other half, 60 out", 1, 535, 0, -100, PS_STAND, true, false},
        {"the opponents' ball", 1, 560, 4, -100, PS_STAND, true, false},
        {"a change outside states 0-4 waits", 1, 560, 0, -100, PS_STATE11, true, false},
    };
    for (const Case& c : cases) {
        MatchFlow.PlayActive = c.playActive;
        Put(3, c.keeperX, 0.0f);
        BallControl.BallOwner = int8_t(c.owner);
        Ball.pos[0] = c.ballX;
        Ball.pos[2] = 0.0f;
        PlayerFrame.PlayerMatches[3].state = c.state;
        PlayerBodies[3].Steered = 1;
        PlayerBodies[3].PendingAnim = 0;
        EXPECT_EQ(KeeperNeedsGoalPlay(3), c.guarding) << c.what;
        EXPECT_EQ(PlayerFrame.PlayerMatches[3].state == PS_STANCE, c.stance) << c.what;
        EXPECT_EQ(PlayerBodies[3].PendingAnim, c.stance ? 115 : 0) << c.what;
    }
    // Back to guarding: the other stance.
    PlayerFrame.PlayerMatches[3].state = PS_STAND;
    PlayerBodies[3].Steered = 0;
    Put(3, 400.0f, 0.0f);
    EXPECT_TRUE(KeeperNeedsGoalPlay(3));
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_STANCE);
    EXPECT_EQ(PlayerBodies[3].PendingAnim, 114);
}

TEST_F(Keepers, StruckInGoalHeReacts) {
    MatchFlow.PlayActive = 1;
    Put(3, 595.0f, 0.0f);
    BallControl.BallContactSlot = 3;
    BallControl.BallContactPart = 1;
    KeeperSlotUpdate(3);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_BALL_HIT);
    EXPECT_EQ(PlayerBodies[3].PendingAnim, 159);
    EXPECT_EQ(KeeperSaves.MoveSearchHit[3], 1);
    EXPECT_EQ(PlayerFrame.SlotFlags[3].acted, 1u);
}

TEST_F(Keepers, ComputerKeeperTurnsFirstThenPassesOrFallsBack) {
    // Mates 150 up the pitch, free and unmarked.
    Put(0, 450.0f, 100.0f);
    Put(1, 450.0f, -100.0f);
    Put(2, 420.0f, 0.0f);

    KeeperHolds(500.0f, true);
    ASSERT_TRUE(KeeperPass(3, 1, KEEPER_LIMIT_PLAY_MS));
    ExpectMove(3, GAIT_STOP, -MathHalfPi, 1, 0, "turns to the field in his first second");

    KeeperHolds(1200.0f, true);
    ASSERT_TRUE(KeeperPass(3, 1, KEEPER_LIMIT_PLAY_MS));
    EXPECT_EQ(HumanCtl.ControlSlots[3].cmdClass, CMD_BALL_ACTION);
    EXPECT_EQ(HumanCtl.ControlSlots[3].gait, KICK_MATE_PASS);
    EXPECT_EQ(HumanCtl.ControlSlots[3].targetSlot, 0) << "the nearest mate by box distance (slot order on ties)";
    EXPECT_FLOAT_EQ(PlayerFrame.PlayerMatches[3].holdMs, 0.0f);

    // Nobody free: he waits for the limit, then clears toward the other half.
    for (int s = 0; s < 3; ++s) PlayerFrame.SlotFlags[s].acted = 1;
    struct Case {
        const char* what;
        float holdMs, limit;
        bool hands;
        bool order;
    } const cases[] = {
        {"before the open-play limit", 2000, KEEPER_LIMIT_PLAY_MS, false, false},
        {"after the open-play limit", 2600, KEEPER_LIMIT_PLAY_MS, false, true},
        {"after the set-piece limit", 1600, KEEPER_LIMIT_SET_PIECE_MS, false, true},
        {"in the hands: the release first", 2600, KEEPER_LIMIT_PLAY_MS, true, true},
    };
    for (const Case& c : cases) {
        KeeperHolds(c.holdMs, c.hands);
        HumanCtl.ControlSlots[3] = ControlSlot{};
        EXPECT_EQ(KeeperPass(3, 1, c.limit), c.order) << c.what;
        if (!c.order) continue;
        if (c.hands) {
            ExpectMove(3, GAIT_STOP, -MathHalfPi, 0, 1, c.what);
            continue;
        }
        EXPECT_EQ(HumanCtl.ControlSlots[3].cmdClass, CMD_BALL_ACTION) << c.what;
        EXPECT_EQ(HumanCtl.ControlSlots[3].gait, KICK_CROSS) << c.what;
        EXPECT_EQ(HumanCtl.ControlSlots[3].kickNow, 1u) << c.what;
        EXPECT_EQ(HumanCtl.ControlSlots[3].targetSlot, -1) << c.what;
        EXPECT_FLOAT_EQ(HumanCtl.ControlSlots[3].targetX, -312.5f) << c.what;
        EXPECT_EQ(BallObject.lastDeflector, 3) << c.what;
        EXPECT_FLOAT_EQ(BallObject.lastDeflectorRadiusSq, 61256.25f) << c.what;
    }
}

TEST_F(Keepers, FreeMateUpThePitchGetsTheThrow) {
    Put(0, 450.0f, 100.0f);
    Put(1, 450.0f, -100.0f);
    Put(2, 0.0f, 0.0f);  // 600 up the pitch
    KeeperHolds(0.0f, false);
    EXPECT_FALSE(KeeperPass(3, 0, KEEPER_LIMIT_PLAY_MS)) << "not turned yet";
    ASSERT_TRUE(KeeperPass(3, 1, KEEPER_LIMIT_PLAY_MS));
    EXPECT_EQ(HumanCtl.ControlSlots[3].gait, KICK_CROSS);
    EXPECT_EQ(HumanCtl.ControlSlots[3].targetSlot, 2);
    EXPECT_FLOAT_EQ(HumanCtl.ControlSlots[3].targetX, 0.0f);
    EXPECT_EQ(HumanCtl.ControlSlots[3].kickNow, 0u);
    EXPECT_EQ(BallObject.lastDeflector, 3);

    // A forward in the goal area holds the clearance back; the third
    // outfield player of the other side is not looked at.
    Put(6, 560.0f, 50.0f);
    EXPECT_TRUE(KeeperGoalAreaClear(3));
    Put(5, 560.0f, 50.0f);
    EXPECT_FALSE(KeeperGoalAreaClear(3));
}

TEST_F(Keepers, LongThrowFromTheHandsDropsTheBallFirst) {
    KeeperHolds(0.0f, true);
    KeeperThrowTo(3, 2, 750.0f);
    ExpectMove(3, GAIT_STOP, HumanCtl.ControlSlots[3].heading, 0, 1, "750: the release first");
    KeeperThrowTo(3, 2, 749.0f);
    EXPECT_EQ(HumanCtl.ControlSlots[3].cmdClass, CMD_BALL_ACTION);
    EXPECT_EQ(HumanCtl.ControlSlots[3].targetSlot, 2);
    KickUpdate(3);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_KICK);
    EXPECT_EQ(PlayerBodies[3].PendingAnim, 121) << "thrown from the hands";
}

TEST_F(Keepers, HumanKeeperLetsGoAfterSixSeconds) {
    KeeperHolds(5990.0f, true);
    PlayerFrame.SlotChannel[3] = 0;
    PlayerBodies[3].Steered = 0;
    PlayerFrame.PlayerMatches[3].state = PS_STAND;
    HumanCtl.ControlSlots[3] = ControlSlot{};
    HumanCtl.ControlSlots[3].cmdClass = CMD_MOVE;
    HumanCtl.ControlSlots[3].gait = GAIT_STOP;
    KeeperSlotUpdate(3);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_STAND) << "still his";
    EXPECT_FLOAT_EQ(PlayerFrame.PlayerMatches[3].holdMs, 6010.0f);
    KeeperSlotUpdate(3);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_RELEASE);
    EXPECT_EQ(PlayerBodies[3].PendingAnim, 116);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].inHands, 0u) << "the ball drops to his feet";
    EXPECT_EQ(PlayerFrame.SlotFlags[3].busyAnim, 1u);
}

TEST_F(Keepers, ComputerKeeperWalksBackThenTurnsOnTheSpot) {
    // A forward in the area: no pass yet, he walks to his goal line.
    Put(4, 560.0f, 0.0f);
    KeeperHolds(0.0f, true);
    Put(3, 500.0f, 0.0f, MathHalfPi);
    KeeperWithBallAi(3, KEEPER_LIMIT_PLAY_MS);
    ExpectMove(3, 0, MathHalfPi, 0, 0, "toward the goal line's centre");
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].releaseTurned, 0u);
    Put(3, 600.0f, 0.0f, MathHalfPi);
    KeeperWithBallAi(3, KEEPER_LIMIT_PLAY_MS);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].releaseTurned, 1u);
    ExpectMove(3, GAIT_STOP, -MathHalfPi, 1, 0, "turns to the field");
    // The turn on the spot is played, not only commanded.
    const float before = PlayerBodies[3].Rec.Heading;
    KeeperSlotUpdate(3);
    EXPECT_LT(std::fabs(WrapAngle(PlayerBodies[3].Rec.Heading + MathHalfPi)),
              std::fabs(WrapAngle(before + MathHalfPi)));
}

TEST_F(Keepers, EachKeeperPublishesHisArea) {
    MatchFlow.PlayActive = 1;
    Put(3, 580.0f, 10.0f);
    Put(7, -500.0f, -20.0f);
    KeeperSlotUpdate(3);
    KeeperSlotUpdate(7);
    const KeeperAreaRect& a = KeeperAreas[0];
    EXPECT_EQ(a.valid, 1);
    EXPECT_FLOAT_EQ(a.xFrom, 540.0f);
    EXPECT_FLOAT_EQ(a.xTo, 625.0f);
    EXPECT_FLOAT_EQ(a.zFrom, -30.0f);
    EXPECT_FLOAT_EQ(a.zTo, 50.0f);
    const KeeperAreaRect& b = KeeperAreas[1];
    EXPECT_EQ(b.valid, 1);
    EXPECT_FLOAT_EQ(b.xFrom, -625.0f);
    EXPECT_FLOAT_EQ(b.xTo, -460.0f);
    EXPECT_FLOAT_EQ(b.zFrom, -60.0f);
    EXPECT_FLOAT_EQ(b.zTo, 20.0f);
    KeeperReset();
    EXPECT_EQ(KeeperAreas[0].valid, 0);
}

TEST_F(Keepers, LostChannelsAndBallsOnTheEdgesStayInTheTables) {
    MatchFlow.PlayActive = 1;
    Put(3, 595.0f, 0.0f);
    Put(7, -595.0f, 0.0f);
    // A channel past the device table, and one whose word index is broken.
    PlayerFrame.SlotChannel[3] = 40;
    DeviceChoice.SlotTable[0].Indicator = 200;
    PlayerFrame.SlotChannel[7] = 0;
    const float edges[][2] = {{625, 437.5f}, {-625, -437.5f}, {625, -437.5f}, {595, 0}, {-595, 0}, {0, 0}};
    for (const auto& e : edges) {
        Ball.pos[0] = e[0];
        Ball.pos[2] = e[1];
        KeeperSlotUpdate(3);
        KeeperSlotUpdate(7);
        for (int k : {3, 7}) {
            EXPECT_EQ(PlayerBodies[k].InputWord, 0u);
            EXPECT_TRUE(std::isfinite(PlayerBodies[k].Rec.X) && std::isfinite(PlayerBodies[k].Rec.Heading));
        }
    }
    DeviceChoice.SlotTable[0].Indicator = 0;
    // Computer keepers with the ball on the pitch's edges.
    PlayerFrame.SlotChannel[3] = PlayerFrame.SlotChannel[7] = -1;
    for (const auto& e : edges) {
        Ball.pos[0] = e[0];
        Ball.pos[2] = e[1];
        KeeperPosition(3);
        KeeperPosition(7);
        EXPECT_TRUE(std::isfinite(HumanCtl.ControlSlots[3].heading) && std::isfinite(HumanCtl.ControlSlots[7].heading));
        EXPECT_TRUE(std::isfinite(KeeperPlacedDistSq[0]) && std::isfinite(KeeperPlacedDistSq[1]));
    }
}

TEST_F(Keepers, FreeKeeperGoesForASlowLowBallNearHisGoal) {
    struct Case {
        const char* what;
        float ballX, ballZ;
        uint32_t slow, low;
        int owner;
        bool goes;
    } const cases[] = {
        {"slow and low, near his goal", 520, 60, 1, 1, -1, true},
        {"fast", 520, 60, 0, 1, -1, false},
        {"in the air", 520, 60, 1, 0, -1, false},
        {"at rest 170 from the goal line's centre, where no outfield player may go", 455, 0, 1, 1, -1, true},
        {"beyond the ring nobody else may enter", 440, 0, 1, 1, -1, false},
        {"in somebody's hands", 520, 60, 1, 1, 0, false},
    };
    MatchFlow.PlayActive = 1;
    for (const Case& c : cases) {
        Put(3, 580.0f, 0.0f);
        Ball.pos[0] = c.ballX;
        Ball.pos[2] = c.ballZ;
        Ball.belowFast = c.slow;
        Ball.lowApex = c.low;
        BallControl.BallOwner = int8_t(c.owner);
        const float dx = c.ballX - 625.0f;
        PlayerFrame.PlayerMatches[3].ballNearOwnGoal = dx * dx + c.ballZ * c.ballZ < KEEPER_NEAR_GOAL_SQ ? 1 : 0;
        HumanCtl.ControlSlots[3] = ControlSlot{};
        KeeperFieldPlay(3);
        EXPECT_EQ(PlayerBodies[3].Steered, 0) << c.what;
        // A ball that is his he runs for in his fast run.
        EXPECT_EQ(HumanCtl.ControlSlots[3].gait, c.goes ? 3 : GAIT_STOP) << c.what;
        if (c.goes) {
            EXPECT_NEAR(WrapAngle(HumanCtl.ControlSlots[3].heading - TabHeading(c.ballZ, c.ballX - 580.0f)), 0.0f,
                        1e-3f)
                << c.what;
        }
    }
}

// Frames of a computer keeper holding the ball, as the frame update runs
// them: the control step copies the busy flag before every frame, and a
// requested animation is taken to have run when asked.
class KeeperHolding : public Keepers {
protected:
    void Frames(int n, bool animationsEnd = false, bool humanStands = false) {
        for (int i = 0; i < n && PlayerFrame.PlayerMatches[3].state != PS_KICK; ++i) {
            PlayerFrame.SlotFlags[3].busy = PlayerFrame.SlotFlags[3].busyAnim;
            PlayerFrame.SlotFlags[3].busyAnim = 0;
            if (humanStands) {
                HumanCtl.ControlSlots[3] = ControlSlot{};
                HumanCtl.ControlSlots[3].cmdClass = CMD_MOVE;
                HumanCtl.ControlSlots[3].gait = GAIT_STOP;
            }
            if (animationsEnd) {
                PlayerBodies[3].PendingAnim = 0;
                PlayerBodies[3].AnimEnded = 1;
            }
            KeeperSlotUpdate(3);
        }
    }
};

TEST_F(KeeperHolding, TurnsForASecondThenRollsTheBallToANearMate) {
    Put(0, 450.0f, 100.0f);
    Put(1, 450.0f, -100.0f);
    KeeperHolds(0.0f, true);
    Frames(45);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_STAND) << "still turned to the field";
    EXPECT_EQ(HumanCtl.ControlSlots[3].turnOnly, 1u);
    Frames(10);
    ASSERT_EQ(PlayerFrame.PlayerMatches[3].state, PS_KICK);
    EXPECT_EQ(Kicks.KickRecords[3].kind, KICK_MATE_PASS);
    EXPECT_EQ(Kicks.KickRecords[3].receiver, 0);
    EXPECT_EQ(PlayerBodies[3].PendingAnim, 122) << "rolled from the hands";
}

TEST_F(KeeperHolding, LongThrowComesFromTheFeetAfterTheRelease) {
    Put(0, 450.0f, 100.0f);
    Put(2, -200.0f, 0.0f);  // free, unmarked, 800 away
    KeeperHolds(1500.0f, true);
    Frames(1);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_RELEASE);
    EXPECT_EQ(PlayerBodies[3].PendingAnim, 116);
    Frames(5, true);
    ASSERT_EQ(PlayerFrame.PlayerMatches[3].state, PS_KICK);
    EXPECT_EQ(Kicks.KickRecords[3].kind, KICK_CROSS);
    EXPECT_EQ(Kicks.KickRecords[3].receiver, 2);
    EXPECT_EQ(PlayerBodies[3].PendingAnim, 58) << "a throw from the feet is a standing cross";
    EXPECT_EQ(BallObject.lastDeflector, 3);
}

// A loose ball that will come to rest near his goal frees the keeper to
// come out for it; a ball rolling to rest far away does not.
TEST_F(Keepers, BallComingToRestInHisCircleFreesTheKeeper) {
    BallWorldStart("park");
    struct Case {
        const char* what;
        float x, z, vx;
        bool rests;
    } const cases[] = {
        {"rolling to rest in front of his goal", 540.0f, 30.0f, 40.0f, true},
        {"rolling to rest in midfield", 0.0f, 30.0f, 40.0f, false},
    };
    for (const Case& c : cases) {
        MatchFlow.PlayActive = 1;
        Put(3, 590.0f, 0.0f);
        PlayerFrame.PlayerMatches[3].state = PS_STAND;
        PlayerBodies[3].Steered = 1;
        Ball.state = BALL_STATE_ROLLING;
        BallLaunch l{};
        l.command = LAUNCH_FREE;
        l.freeBall.pos[0] = c.x, l.freeBall.pos[1] = 5.5f, l.freeBall.pos[2] = c.z;
        l.freeBall.vel[0] = c.vx;
        BallLaunchPath(&l);
        Ball.pos[0] = c.x, Ball.pos[1] = 5.5f, Ball.pos[2] = c.z;
        Ball.lowApex = 1;
        KeeperSlotUpdate(3);
        EXPECT_EQ(PlayerWords.KeeperBallComesToRest, c.rests ? 1 : 0) << c.what;
        EXPECT_EQ(PlayerBodies[3].Steered, c.rests ? 0 : 1) << c.what;
        EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, c.rests ? PS_STANCE : PS_STAND) << c.what;
    }
    BallMoteReset();
}

// A low ball rolling into his goal past a guarding keeper, a shot or a
// mate's back-pass alike, draws him into its path when it passes within his
// reach; a ball passing farther off, going wide of the goal or flying keeps
// him on his guarding point between the goal and the ball.
TEST_F(Keepers, GuardingKeeperStepsIntoALowBallRollingIntoHisGoal) {
    BallWorldStart("park");
    struct Case {
        const char* what;
        float keeperX, keeperZ;
        float x, z, vx, vz;  // the ball rolling from (x, z)
        int lastTouch;       // the slot that played it
        uint32_t low;
        bool steps;
    } const cases[] = {
        {"a shot rolling in 30 beside him", 589, 19, 350, -60, 700, 140, 4, 1, true},
        {"a shot rolling in 42 beside him as he walks", 565, -15, 300, 40, 800, -40, 5, 1, true},
        {"a mate's back-pass rolling in 40 beside him", 590, -20, 250, 20, 750, 0, 1, 1, true},
        {"a shot rolling in 98 from him", 595, 30, 350, -90, 700, 60, 4, 1, false},
        // His side's ball has no shooter to cover against: he meets it
        // wherever it crosses his goal line.
        {"a mate's pass rolling in 98 from him", 595, 30, 350, -90, 700, 60, 1, 1, true},
        {"a shot rolling wide of the post to the boards", 589, 19, 350, 80, 900, 160, 4, 1, false},
        {"a shot in the air", 589, 19, 350, -60, 700, 140, 4, 0, false},
    };
    for (const Case& c : cases) {
        KeeperReset();
        MatchFlow.PlayActive = MatchFlow.PlayRunning = 1;
        Put(3, c.keeperX, c.keeperZ);
        PlayerBodies[3].PrevPos[0] = c.keeperX;
        PlayerBodies[3].PrevPos[2] = c.keeperZ;
        PlayerFrame.PlayerMatches[3].state = PS_GAIT0;
        PlayerBodies[3].Steered = 1;
        HumanCtl.ControlSlots[3] = ControlSlot{};
        BallLaunch l{};
        l.command = LAUNCH_FREE;
        l.freeBall.pos[0] = c.x, l.freeBall.pos[1] = 5.5f, l.freeBall.pos[2] = c.z;
        l.freeBall.vel[0] = c.vx, l.freeBall.vel[2] = c.vz;
        BallLaunchPath(&l);
        Ball.state = BALL_STATE_ROLLING;
        BallControl.BallOwner = -1;
        Ball.pos[0] = c.x, Ball.pos[1] = 5.5f, Ball.pos[2] = c.z;
        Ball.vel[0] = c.vx, Ball.vel[1] = 0.0f, Ball.vel[2] = c.vz;
        Ball.belowFast = 1;
        Ball.lowApex = c.low;
        Possession.lastContact = Possession.lastToucher = c.lastTouch;
        float exit[4];
        const int32_t kind = BallMoteGetExit(exit);
        const bool intoGoal = kind != BEXIT_STAYS && kind != BEXIT_OUT && std::fabs(exit[2]) < 77.5f;
        ASSERT_EQ(intoGoal, std::string(c.what).find("wide") == std::string::npos) << c.what << ": the fixture's path";
        // The point of the ball's way to the goal line nearest him.
        const float ux = exit[0] - c.x, uz = exit[2] - c.z;
        const float t = ((c.keeperX - c.x) * ux + (c.keeperZ - c.z) * uz) / (ux * ux + uz * uz);
        const float mx = c.x + t * ux, mz = c.z + t * uz;
        KeeperPosition(3);
        const float toPath = TabHeading(mz - c.keeperZ, mx - c.keeperX);
        const float toPoint = WrapAngle(HumanCtl.ControlSlots[3].heading - toPath);
        if (c.steps) {
            EXPECT_EQ(HumanCtl.ControlSlots[3].gait, 0) << c.what << ": he moves";
            EXPECT_NEAR(toPoint, 0.0f, 1e-2f) << c.what << ": into the ball's path";
            EXPECT_NEAR(KeeperPlacedDistSq[0],
                        (mx - c.keeperX) * (mx - c.keeperX) + (mz - c.keeperZ) * (mz - c.keeperZ), 1.0f)
                << c.what;
        } else {
            EXPECT_TRUE(HumanCtl.ControlSlots[3].gait == GAIT_STOP || std::fabs(toPoint) > 0.1f)
                << c.what << ": to his guarding point";
        }
    }
    BallMoteReset();
}

// A low loose ball at (x, y, z) moving at (vx, vy, vz), owned by no one, on
// the path a free ball is given.
void LooseLowBall(float x, float y, float z, float vx, float vy, float vz) {
    BallLaunch l{};
    l.command = LAUNCH_FREE;
    l.freeBall.pos[0] = x, l.freeBall.pos[1] = y, l.freeBall.pos[2] = z;
    l.freeBall.vel[0] = vx, l.freeBall.vel[1] = vy, l.freeBall.vel[2] = vz;
    BallLaunchPath(&l);
    const bool rolling = y <= 5.5f && vy == 0.0f;
    Ball.state = vx == 0.0f && vz == 0.0f && rolling ? BALL_STATE_DEAD
                 : rolling                           ? BALL_STATE_ROLLING
                                                     : BALL_STATE_FLIGHT;
    BallControl.BallOwner = -1;
    Ball.pos[0] = x, Ball.pos[1] = y, Ball.pos[2] = z;
    Ball.vel[0] = vx, Ball.vel[1] = vy, Ball.vel[2] = vz;
    Ball.belowFast = Ball.lowApex = 1;
}

// One on the ground at (x, z), rolling at (vx, vz) or lying dead.
void LooseBallOnTheGround(float x, float z, float vx, float vz) { LooseLowBall(x, 5.5f, z, vx, 0.0f, vz); }

// His own action over (the ball has left his kick, or his reaction to being
// struck has shown), a computer keeper comes out of its clip for a loose ball
// whose way ends in his goal or that comes within his reach; a reaction just
// begun plays on, and so does a kick whose ball goes away up the pitch.
TEST_F(Keepers, HisActionOverHeTurnsToTheLooseBall) {
    BallWorldStart("park");
    struct Case {
        const char* what;
        uint32_t state;
        float shownMs;
        float x, z, vx, vz;  // the ball rolling from (x, z)
        bool breaksOff;
    } const cases[] = {
        {"struck, the ball rolling into his goal", PS_BALL_HIT, 300, 540, -60, 150, 40, true},
        {"struck a moment ago", PS_BALL_HIT, 40, 540, -60, 150, 40, false},
        {"struck, the ball lying beside him", PS_BALL_HIT, 300, 560, 60, 0, 0, true},
        {"his kick away up the pitch", PS_KICK, 0, 450, 0, -700, 0, false},
        {"his kick back at him off a mate", PS_KICK, 0, 450, 0, 500, 0, true},
    };
    for (const Case& c : cases) {
        KeeperInPlay(595.0f, 0.0f, c.state);
        PlayerBodies[3].Rec.Time = c.shownMs;
        KeeperSaves.MoveSearchHit[3] = 1;
        Kicks.KickRecords[3] = KickRecord{};
        Kicks.KickRecords[3].kind = c.state == PS_KICK ? KICK_MATE_PASS : KICK_NONE;
        Kicks.KickRecords[3].launched = c.state == PS_KICK ? 1 : 0;
        LooseBallOnTheGround(c.x, c.z, c.vx, c.vz);
        KeeperSlotUpdate(3);
        EXPECT_EQ(PlayerFrame.PlayerMatches[3].state != c.state, c.breaksOff) << c.what;
    }
    BallMoteReset();
}

// A dive past its contact key plays on into his getting up; that gives way to
// a slow ball beside him, coming back at him or rolling into his goal (he lay
// there while the ball he parried rolled in), never to a fast one or before
// the dive has met the ball.
TEST_F(Keepers, HisDiveGivesWayToASlowBallOnceItHasMetTheBall) {
    BallWorldStart("park");
    struct Case {
        const char* what;
        bool pastContact;
        float x, z, vx, vz;  // the ball rolling from (x, z)
        bool breaksOff;
    } const cases[] = {
        {"the parried ball lying beside him", true, 560, 60, 0, 0, true},
        {"a slow ball rolling into his goal past him", true, 540, -60, 150, 40, true},
        {"a slow ball off the post coming back at him", true, 610, 90, -60, -120, true},
        {"the dive not yet at its contact", false, 560, 60, 0, 0, false},
        {"a fast ball going past him", true, 540, -60, 600, 0, false},
        {"a slow ball far up the pitch", true, 200, 0, -100, 0, false},
    };
    for (const Case& c : cases) {
        KeeperInPlay(595.0f, 0.0f, PS_KEEPER_MOVE);
        PlayerBodies[3].Steered = 1;
        PlayerBodies[3].Rec.Time = 400.0f;
        MoveSearches.MoveSearchRecords[3] = MoveSearchRecord{};
        MoveSearches.MoveSearchRecords[3].contactDone = c.pastContact ? 1 : 0;
        LooseBallOnTheGround(c.x, c.z, c.vx, c.vz);
        KeeperSlotUpdate(3);
        EXPECT_EQ(PlayerFrame.PlayerMatches[3].state != PS_KEEPER_MOVE, c.breaksOff) << c.what;
        // Up out of the dive he is on his feet, not back in his stance.
        if (c.breaksOff) {
            EXPECT_NE(PlayerFrame.PlayerMatches[3].state, PS_STANCE) << c.what;
        }
    }
    BallMoteReset();
}

// A still or slow ball in his ring with no opponent nearer to it is his to
// gather: out walking to it he does not go down into his stance (it held him
// a second beside the ball), and a stance he is in gives way to it at once.
// An opponent nearer, or the ball beyond his ring, and he guards his goal.
TEST_F(Keepers, AStillOrSlowBallInHisRingIsHisToGather) {
    BallWorldStart("park");
    struct Case {
        const char* what;
        uint32_t state;
        int steered;
        float x, z, vx;  // the ball from (x, z), rolling along x
        float opponentX;
        bool gathers;
    } const cases[] = {
        {"rolling slowly to rest in his ring as he walks to it", PS_GAIT0, 0, 472, -9, 20, 3000, true},
        {"lying still in his ring, his stance under way", PS_STANCE, 1, 472, -9, 0, 3000, true},
        {"rolling slowly, an opponent nearer to it", PS_GAIT0, 0, 472, -9, 20, 480, false},
        {"lying still beyond his ring", PS_GAIT0, 0, 420, -9, 0, 3000, false},
    };
    for (const Case& c : cases) {
        KeeperInPlay(509.0f, -2.0f, c.state);
        Put(4, c.opponentX, -9.0f);
        PlayerBodies[3].Steered = uint8_t(c.steered);
        HumanCtl.ControlSlots[3] = ControlSlot{};
        BallLaunch l{};
        l.command = LAUNCH_FREE;
        l.freeBall.pos[0] = c.x, l.freeBall.pos[1] = 5.5f, l.freeBall.pos[2] = c.z;
        l.freeBall.vel[0] = c.vx;
        BallLaunchPath(&l);
        Ball.state = c.vx == 0.0f ? BALL_STATE_DEAD : BALL_STATE_ROLLING;
        BallControl.BallOwner = -1;
        Ball.pos[0] = c.x, Ball.pos[1] = 5.5f, Ball.pos[2] = c.z;
        Ball.vel[0] = c.vx, Ball.vel[1] = 0.0f, Ball.vel[2] = 0.0f;
        Ball.belowFast = Ball.lowApex = 1;
        KeeperSlotUpdate(3);
        EXPECT_EQ(PlayerBodies[3].Steered == 0, c.gathers) << c.what;
        EXPECT_EQ(PlayerFrame.PlayerMatches[3].state != PS_STANCE, c.gathers) << c.what;
        if (c.gathers) {
            EXPECT_EQ(HumanCtl.ControlSlots[3].cmdClass, CMD_MOVE) << c.what;
            EXPECT_NEAR(WrapAngle(HumanCtl.ControlSlots[3].heading - TabHeading(c.z + 2.0f, c.x - 509.0f)), 0.0f, 1e-2f)
                << c.what << ": to the ball";
        }
    }
    BallMoteReset();
}

// A loose ball on its way into his goal cuts his stance clip short, the one
// up out of guarding as well as the one down into it: he guards at once. His
// side's pass from the other half flew in beside him while he played out
// both. A ball going wide of his goal, or one a mate holds, leaves the clip
// to play on.
TEST_F(Keepers, ABallOnItsWayIntoHisGoalCutsHisStanceShort) {
    BallWorldStart("park");
    struct Case {
        const char* what;
        int steered;  // 0: coming up out of guarding, 1: going down into it
        float vx, vz;
        int owner;
        bool cut;
        float x = 350.0f, z = 100.0f, y = 5.5f, vy = 0.0f;
        float kx = 563.0f, kz = 25.0f;
        bool opponentNearer = false;  // not his to gather
    } const cases[] = {
        {"a mate's pass at his goal as he comes up", 0, 800, -200, -1, true},
        {"a mate's pass at his goal as he goes down", 1, 800, -200, -1, true},
        {"a ball going wide of his goal", 0, 800, 700, -1, false},
        {"the ball at a mate's feet", 0, 800, -200, 1, false},
        // Its way ends where it bounces on the goal line's band, 10 short
        // of the line.
        {"a slow ball bouncing in off a mate", 1, 246, -171, -1, true, 523.2f, 107.3f, 21.8f, 30.0f, 575.0f, 0.0f,
         true},
    };
    for (const Case& c : cases) {
        KeeperInPlay(c.kx, c.kz, PS_STANCE);
        PlayerBodies[3].Steered = uint8_t(c.steered);
        HumanCtl.ControlSlots[3] = ControlSlot{};
        LooseLowBall(c.x, c.y, c.z, c.vx, c.vy, c.vz);
        if (c.opponentNearer) Put(4, c.x + 10.0f, c.z + 10.0f);
        if (c.owner >= 0) {
            BallControl.BallOwner = int8_t(c.owner);
            Ball.state = BALL_STATE_HELD;
        }
        KeeperSlotUpdate(3);
        EXPECT_EQ(PlayerFrame.PlayerMatches[3].state != PS_STANCE, c.cut) << c.what;
        if (c.cut) {
            EXPECT_EQ(PlayerBodies[3].Steered, 1) << c.what << ": guarding";
        }
    }
    BallMoteReset();
}

TEST_F(Keepers, SeededSweepStaysInTheTables) {
    srand(77);
    auto coord = [](float half) { return float(rand() % 2001 - 1000) * half / 1000.0f; };
    int fatals = 0;
    for (int round = 0; round < 3000; ++round) {
        for (int s = 0; s < 8; ++s) Put(s, coord(640.0f), coord(450.0f), coord(3.2f));
        Ball.pos[0] = coord(700.0f);
        Ball.pos[2] = coord(500.0f);
        Ball.belowFast = rand() & 1;
        Ball.lowApex = rand() & 1;
        MatchFlow.PlayActive = rand() & 1;
        MatchFlow.PlayRunning = rand() & 1;
        MatchFlow.MatchStateCur = (rand() & 1) ? MATCH_NORMAL : MATCH_GOAL_KICK;
        const int k = (rand() & 1) ? 3 : 7;
        PlayerMatch& pm = PlayerFrame.PlayerMatches[k];
        pm.state = uint32_t(rand() % 22);
        pm.inHands = rand() & 1;
        pm.holdMs = float(rand() % 8000);
        const int mode = rand() % 3;
        PlayerFrame.ControlMode[k] = PlayerFrame.PrevControlMode[k] = mode;
        BallControl.BallOwner = int8_t(mode ? k : (rand() % 9) - 1);
        PlayerFrame.SlotChannel[k] = (rand() % 3) - 1;
        PlayerFrame.SlotFlags[k].busy = rand() & 1;
        PlayerBodies[k].Steered = rand() & 1;
        for (int s = 0; s < 8; ++s) PlayerFrame.SlotFlags[s].acted = rand() & 1;
        HumanCtl.ControlSlots[k] = ControlSlot{};
        HumanCtl.ControlSlots[k].cmdClass = uint8_t(rand() % 3);
        HumanCtl.ControlSlots[k].gait = uint8_t(rand() % 5);
        const std::string f = Fatal([&] { KeeperSlotUpdate(k); });
        if (!f.empty()) {
            if (++fatals < 5) ADD_FAILURE() << round << " state " << pm.state << " mode " << mode << "\n" << f;
        }
        ASSERT_TRUE(std::isfinite(PlayerBodies[k].Rec.Heading) && std::isfinite(HumanCtl.ControlSlots[k].heading));
    }
    EXPECT_EQ(fatals, 0);
}

// A human who keeps the ball in his hands past six seconds lets it go and
// then clears it, even though the clearance falls due while the release plays.
TEST_F(KeeperHolding, HumanKeeperReleasesThenClearsAfterSixSeconds) {
    KeeperHolds(5990.0f, true);
    PlayerFrame.SlotChannel[3] = 0;
    PlayerBodies[3].Steered = 0;
    Frames(1, false, true);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_STAND);
    Frames(1, false, true);
    ASSERT_EQ(PlayerFrame.PlayerMatches[3].state, PS_RELEASE);
    Frames(3, false, true);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_RELEASE);
    EXPECT_GT(PlayerFrame.PlayerMatches[3].holdMs, KEEPER_HUMAN_HOLD_MS) << "the hold is not forgotten";
    Frames(5, true, true);
    ASSERT_EQ(PlayerFrame.PlayerMatches[3].state, PS_KICK);
    EXPECT_EQ(Kicks.KickRecords[3].kind, KICK_CROSS) << "the clearance";
    EXPECT_LT(PlayerFrame.PlayerMatches[3].holdMs, 100.0f);
}

}  // namespace
