// The player frame on the default venue with the engine's player step, and
// the body services that step keeps for the player logic.
#include <cmath>

#include "BallMote/BControl.h"
#include "BallMote/BallMote_internal.h"
#include "match/humanctl.h"
#include "match/match_internal.h"
#include "match/playerparts.h"
#include "match/position.h"
#include "match/skill.h"
#include "match/teamquery.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "rules/touch.h"
#include "venue_fixture.h"

namespace {

class MatchSceneTest : public MatchVenueTest {
protected:
    void SetUp() override {
        MatchVenueTest::SetUp();
        GameSrand(42);
    }
    static float RowLength(int row) { return PlayerAnims[row].Duration; }
};

TEST_F(MatchSceneTest, StandingPlayersStayStandingForFiveHundredFrames) {
    LoadVenue(2);
    StartMatch();
    float start[NUM_PLAYER_SLOTS][2];
    for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        start[s][0] = PlayerBodies[s].Rec.X;
        start[s][1] = PlayerBodies[s].Rec.Z;
    }
    for (int frame = 0; frame < 500; ++frame) {
        SceneMenuFrameBegin();
        MatchPlayFrame();
        AnimStepAll();
    }
    for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        EXPECT_EQ(PlayerFrame.PlayerMatches[s].state, PS_STAND) << s;
        EXPECT_EQ(PlayerFrame.ControlMode[s], CONTROL_OFF_BALL) << s;
        if (s == 3 || s == 7) {
            // A keeper far from his goal walks back into his guarding
            // radius and, with play stopped, stands free in the field stance.
            const float dx = PlayerBodies[s].Rec.X - (s == 3 ? 595.0f : -595.0f), dz = PlayerBodies[s].Rec.Z;
            EXPECT_LE(dx * dx + dz * dz, 6400.0f) << s;
            EXPECT_EQ(PlayerBodies[s].Rec.Row, 108) << s;
            continue;
        }
        EXPECT_EQ(PlayerBodies[s].Rec.Row, 27) << s;
        EXPECT_NEAR(PlayerBodies[s].Rec.X, start[s][0], 1.0f) << s;
        EXPECT_NEAR(PlayerBodies[s].Rec.Z, start[s][1], 1.0f) << s;
    }
    EXPECT_EQ(BallControl.BallOwner, -1);
    EXPECT_NEAR(PlayerFrame.MatchPlayClock, 500 * FrameSeconds, 0.01f);
    EXPECT_FLOAT_EQ(PlayerFrame.PlayerDistSq[0][0], start[0][0] * start[0][0] + start[0][1] * start[0][1]);
}

TEST_F(MatchSceneTest, EndedFlagSecondSlotAndQueuedGesture) {
    LoadVenue(27);
    PlayerBody& b = PlayerBodies[2];
    AnimStepAll();
    EXPECT_EQ(b.AnimEnded, 0);
    // The row's time passes its length: ended, and it loops on.
    b.Rec.Time = RowLength(27) - 1.0f;
    AnimStepAll();
    EXPECT_EQ(b.AnimEnded, 1);
    EXPECT_EQ(b.Rec.Row, 27);
    // Applying a request clears it and serves the queued gesture byte.
    uint8_t gesture = 0;
    b.QueuedGesture = &gesture;
    b.PendingAnim = 4 + 1;
    b.Started = 1;
    AnimStepAll();
    EXPECT_EQ(b.Rec.Row, 4);
    EXPECT_EQ(b.AnimEnded, 0);
    EXPECT_EQ(b.Started, 0);
    EXPECT_EQ(gesture, 1);
    EXPECT_EQ(b.QueuedGesture, nullptr);
    // The second slot takes over where the cycle ends and reports it.
    uint8_t done = 0;
    b.SecondAnim = 9 + 1;
    b.SecondDone = &done;
    AnimStepAll();
    EXPECT_EQ(b.Rec.Row, 4);
    EXPECT_EQ(done, 0);
    b.Rec.Time = RowLength(4) - 1.0f;
    AnimStepAll();
    EXPECT_EQ(b.Rec.Row, 9);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(b.SecondAnim, 0);
    // A second-slot row past the table is reported.
    b.SecondAnim = NPAnimations + 1;
    b.Rec.Time = RowLength(9) - 1.0f;
    EXPECT_NE(Fatal([] { AnimStepAll(); }).find("Wrong Player Animation"), std::string::npos);
}

TEST_F(MatchSceneTest, WallBytesClearWithoutACheckAndTheMatchRecordLiftsTheBody) {
    LoadVenue(27);
    AnimStepAll();
    PlayerBody& b = PlayerBodies[5];
    b.WallX = 1;
    b.EdgeZ = -1;
    b.CheckMore[7] = 3;
    // A check that leaves the bytes as they are.
    b.PosCheck = [](int32_t, float, float) -> int32_t { return 0; };
    AnimStepAll();
    EXPECT_EQ(b.WallX, 1) << "a live update with a check keeps them";
    EXPECT_EQ(b.PosCheck, nullptr);
    AnimStepAll();
    EXPECT_EQ(b.WallX, 0);
    EXPECT_EQ(b.EdgeZ, 0);
    EXPECT_EQ(b.CheckMore[7], 0);
    EXPECT_EQ(b.Lifted, 0);
    PlayerFrame.PlayerMatches[5].CollideMark = 1;
    AnimStepAll();
    EXPECT_EQ(b.Lifted, 1);
    // The special-shot look takes only 0 or 1 and a slot.
    ScenePlayerSetAnim(5, 1);
    ScenePlayerSetAnim(5, 0);
    EXPECT_NE(Fatal([] { ScenePlayerSetAnim(8, 1); }).find("Wrong Player Slot"), std::string::npos);
    EXPECT_NE(Fatal([] { ScenePlayerSetAnim(1, 2); }).find("Wrong Player Look"), std::string::npos);
}

// One frame of the viewer's match step, without drawing.
void PlayFrame() {
    SceneMenuFrameBegin();
    MatchPlayFrame();
    AnimStepAll();
}

TEST_F(MatchSceneTest, OwnerShiftsUpOneGaitAtATime) {
    LoadVenue(27);
    StartMatch();
    BallControl.BallOwner = 1;
    PlayerFrame.ControlMode[1] = PlayerFrame.PrevControlMode[1] = CONTROL_OWNER;
    PlayerFrame.PlayerMatches[1].state = PS_GAIT1;
    PlayerBodies[1].Rec.Row = 28;
    HumanCtl.ControlSlots[1].cmdClass = CMD_MOVE;
    HumanCtl.ControlSlots[1].gait = 3;
    HumanCtl.ControlSlots[1].heading = PlayerBodies[1].Rec.Heading;
    uint32_t last = PS_GAIT1;
    for (int frame = 0; frame < 40 && last != PS_GAIT3; ++frame) {
        PlayFrame();
        const uint32_t now = PlayerFrame.PlayerMatches[1].state;
        EXPECT_TRUE(now == last || now == last + 1) << last << " -> " << now;
        last = now;
    }
    EXPECT_EQ(last, PS_GAIT3);
    PlayFrame();
    EXPECT_EQ(PlayerBodies[1].Rec.Row, 30);
}

TEST_F(MatchSceneTest, SprinterTurnsAroundAndRunsOn) {
    LoadVenue(27);
    StartMatch();
    PlayerFrame.PlayerMatches[2].state = PS_GAIT3;
    PlayerBodies[2].Rec.Row = 11;
    HumanCtl.ControlSlots[2].cmdClass = CMD_MOVE;
    HumanCtl.ControlSlots[2].gait = 3;
    HumanCtl.ControlSlots[2].heading = PlayerBodies[2].Rec.Heading;
    for (int i = 0; i < 3; ++i) PlayFrame();
    HumanCtl.ControlSlots[2].heading = WrapAngle(PlayerBodies[2].Rec.Heading + 3.0f);
    PlayFrame();
    EXPECT_EQ(PlayerFrame.PlayerMatches[2].state, PS_START);
    EXPECT_EQ(PlayerBodies[2].Rec.Row, 10);
    int frames = 0;
    while (PlayerFrame.PlayerMatches[2].state == PS_START && frames < 200) {
        PlayFrame();
        ++frames;
    }
    EXPECT_EQ(PlayerFrame.PlayerMatches[2].state, PS_GAIT3) << "the commanded gait after the turn";
    EXPECT_LT(frames, 200);
}

TEST_F(MatchSceneTest, FeintIsRefusedOffThePitch) {
    LoadVenue(27);
    StartMatch();
    BallControl.BallOwner = 1;
    PlayerFrame.ControlMode[1] = PlayerFrame.PrevControlMode[1] = CONTROL_OWNER;
    HumanCtl.ControlSlots[1].sideStep = -1;
    PlayerBodies[1].Rec.Z = 475.0f;
    PlayFrame();
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_STAND);
    EXPECT_EQ(PlayerFrame.SlotFlags[1].frameFlag, 1u);
    PlayerBodies[1].Rec.X = 0.0f;
    PlayerBodies[1].Rec.Z = 0.0f;
    PlayFrame();
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_OWNER_TURN);
    EXPECT_EQ(PlayerBodies[1].Rec.Row, 40);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].savedGait, PS_STAND);
}

}  // namespace

namespace {

// The held ball sits on the holder's ball bone, but never beyond the boards.
TEST_F(MatchSceneTest, HeldBallStaysInsideTheBoards) {
    struct Case {
        float x, z, heading;
        float limitX, limitZ;  // 0: not pressed against that board
    } cases[] = {
        {100, 0, 1.5708f, 0, 0},     {630, 0, 1.5708f, 619.5f, 0},     {-630, 100, -1.5708f, -619.5f, 0},
        {0, -445, 3.1416f, 0, -432}, {612, 428, 0.7854f, 619.5f, 432},
    };
    LoadVenue(29);
    for (const Case& c : cases) {
        PlayerBody& b = PlayerBodies[0];
        b.Rec.X = c.x;
        b.Rec.Z = c.z;
        b.Rec.Heading = c.heading;
        b.CurPos[0] = c.x;
        b.CurPos[2] = c.z;
        ScenePlayerPlaceFrame(0);
        AnimStepAll();
        BallControl.BallOwner = 0;
        PlayerFrame.ControlMode[0] = CONTROL_OWNER;
        Ball.state = BallControl.BallLastState = BALL_STATE_HELD;
        Ball.pendingState = BALL_STATE_NONE;
        float bone[4];
        ASSERT_NE(BonePositionAt(0, bone), nullptr);
        // Held there already (a ball just taken comes over a few frames).
        Ball.pos[0] = bone[0], Ball.pos[1] = bone[1], Ball.pos[2] = bone[2];
        BControlFrame();
        EXPECT_EQ(Ball.state, BALL_STATE_HELD);
        EXPECT_FLOAT_EQ(Ball.pos[0], c.limitX != 0 ? c.limitX : bone[0]) << c.x << " " << c.z;
        EXPECT_FLOAT_EQ(Ball.pos[2], c.limitZ != 0 ? c.limitZ : bone[2]) << c.x << " " << c.z;
        if (c.limitX != 0) {
            EXPECT_GT(std::fabs(bone[0]), 619.5f) << "the foot goes beyond";
        }
        if (c.limitZ != 0) {
            EXPECT_GT(std::fabs(bone[2]), 432.0f) << "the foot goes beyond";
        }
        EXPECT_NEAR(Ball.pos[1], 5.5f, 1.0f);
    }
}

// A ball just taken from farther away travels to the holder's ball bone at
// most 28 a frame, then stays on it: no take makes it jump.
TEST_F(MatchSceneTest, ATakenBallComesToTheHolderWithoutAJump) {
    LoadVenue(29);
    PlayerBody& b = PlayerBodies[0];
    b.Rec.X = b.CurPos[0] = 100.0f;
    b.Rec.Z = b.CurPos[2] = 0.0f;
    b.Rec.Heading = 1.5708f;
    ScenePlayerPlaceFrame(0);
    AnimStepAll();
    float bone[4];
    ASSERT_NE(BonePositionAt(0, bone), nullptr);
    BallControl.BallOwner = 0;
    PlayerFrame.ControlMode[0] = CONTROL_OWNER;
    Ball.state = BallControl.BallLastState = BALL_STATE_HELD;
    Ball.pendingState = BALL_STATE_NONE;
    // A catch at chest height, 70 up and to the side of where he holds it.
    Ball.pos[0] = bone[0] + 40.0f, Ball.pos[1] = bone[1] + 57.0f, Ball.pos[2] = bone[2];
    const float gap = std::hypot(40.0f, 57.0f);
    int frames = 0;
    for (float left = gap; left > 0.01f && frames < 10; ++frames) {
        const float was[3] = {Ball.pos[0], Ball.pos[1], Ball.pos[2]};
        BControlFrame();
        const float step = std::hypot(Ball.pos[0] - was[0], Ball.pos[1] - was[1], Ball.pos[2] - was[2]);
        EXPECT_LE(step, 28.0f + 1e-3f) << frames;
        left = std::hypot(Ball.pos[0] - bone[0], Ball.pos[1] - bone[1], Ball.pos[2] - bone[2]);
    }
    EXPECT_EQ(frames, 3) << "70 at 28 a frame";
    BControlFrame();
    EXPECT_FLOAT_EQ(Ball.pos[0], bone[0]);
    EXPECT_FLOAT_EQ(Ball.pos[1], bone[1]);
}

}  // namespace
