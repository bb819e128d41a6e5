// Contact moves on the default venue: the search for a move that meets the
// ball, the wind-up, the contact (a touch, a catch or a miss) and the end,
// the hooks that play the ball, and the keeper's choice of saves.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BallMote/BControl.h"
#include "BallMote/ballmote.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmflight.h"
#include "BallMote/bmpitch.h"
#include "match/humanctl.h"
#include "match/keeper.h"
#include "match/kick.h"
#include "match/match_internal.h"
#include "match/movesearch.h"
#include "match/playerparts.h"
#include "match/reception.h"
#include "match/slots.h"
#include "match/teamquery.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "rules/touch.h"
#include "venue_fixture.h"

namespace {

constexpr float kPi = 3.14159265f;

int gContactCalls = 0, gEndCalls = 0;
void CountContact(int32_t) { ++gContactCalls; }
void CountEnd(int32_t) { ++gEndCalls; }

class MoveSearchTest : public MatchVenueTest {
protected:
    void SetUp() override {
        MatchVenueTest::SetUp();
        KickReset();
        LoadVenue(ROW_STAND);
        AnimStepAll();
        PlayStart();
        MatchFlow.TeamEnd[0] = 1;  // team 0 defends +625
        MatchFlow.TeamEnd[1] = 0;
        FrameMs = 20.0f;
        FrameSeconds = 0.02f;
        PlayerFrame.MatchLastFrameMs = 20.0f;
        gContactCalls = gEndCalls = 0;
    }
    void TearDown() override {
        MoveHooksReset();
        BallMoteReset();
        MatchVenueTest::TearDown();
    }

    static void Place(int slot, float x, float z, float heading = 0.0f) {
        PlayerBody& b = PlayerBodies[slot];
        b.Rec.X = b.CurPos[0] = x;
        b.Rec.Z = b.CurPos[2] = z;
        b.Rec.Heading = heading;
        b.Velocity[0] = b.Velocity[1] = b.Velocity[2] = 0.0f;
        b.PrevPos[0] = x, b.PrevPos[1] = 0.0f, b.PrevPos[2] = z;
    }
    // A ball lying still at p.
    static void Still(float x, float y, float z) {
        BallMoteClear();
        Ball.state = BALL_STATE_DEAD;
        Ball.pos[0] = x, Ball.pos[1] = y, Ball.pos[2] = z, Ball.pos[3] = 1.0f;
        Ball.vel[0] = Ball.vel[1] = Ball.vel[2] = 0.0f;
        BallControl.BallOwner = -1;
    }
    // A loose ball at p with velocity v along its path.
    static void Loose(float x, float y, float z, float vx, float vy, float vz) {
        BallLaunch l{};
        l.command = LAUNCH_FREE;
        l.freeBall.pos[0] = x, l.freeBall.pos[1] = y, l.freeBall.pos[2] = z;
        l.freeBall.vel[0] = vx, l.freeBall.vel[1] = vy, l.freeBall.vel[2] = vz;
        BallLaunchPath(&l);
        Ball.state = BALL_STATE_FLIGHT;
        Ball.pendingState = BALL_STATE_NONE;
        Ball.launch = BallLaunch{};
        BallControl.BallOwner = -1;
        float vel[3];
        ASSERT_TRUE(BallMoteGetState(0, 0, Ball.pos, vel, nullptr, nullptr));
        for (int k = 0; k < 3; ++k) Ball.vel[k] = vel[k];
    }
    static void Range(int slot, int first, int end, uint8_t allowed = 1) {
        MoveSearchRecord& r = MoveSearches.MoveSearchRecords[slot];
        r.first = first;
        r.end = end;
        for (int m = 0; m < NUM_CONTACT_MOVES; ++m) r.allowed[m] = m >= first && m < end ? allowed : 0;
        r.sideFactor = 1.0f;
    }
    // Slot 1 standing at the centre with a pass request on, a ball rolling
    // across in front of him.
    static void PassRequestOnRollingBall() {
        Place(1, 0.0f, 0.0f, kPi / 2.0f);
        PlayerFrame.PlayerMatches[1].state = PS_STAND;
        ActionRequests.PassRequests[1] = ActionRequest{};
        ActionRequests.PassRequests[1].kind = KICK_PASS;
        ActionRequests.PassRequests[1].power = 0.5f;
        Kicks.KickRecords[1].toPoint = 0;
        Loose(-250.0f, 5.5f, -15.0f, 350.0f, 0.0f, 0.0f);
    }
    // The ball's and the bodies' step of a frame, the players' logic left to
    // the test.
    static void Step() {
        SceneMenuFrameBegin();
        BControlFrame();
        AnimStepAll();
    }
    // One frame as the match plays it: the players, their bodies, the ball.
    static void PlayFrame() {
        SceneMenuFrameBegin();
        MatchPlayFrame();
        AnimStepAll();
        BControlFrame();
        PlayerFrame.MatchLastFrameMs = FrameMs;
    }
};

// Outfield move 4 met head on (h = 0, the contact point where the table has
// it): the meeting point must lie on the pitch, the ball within the move's
// height band and the step left within its box.
TEST_F(MoveSearchTest, SearchAcceptsOnlyMeetingsOnThePitchInHeightAndReach) {
    const ContactMove& m = ContactMoves[4];
    const float* k = m.contactPoint;
    ASSERT_GT(k[1], 0.0f);
    struct Case {
        float x, dy, sideStep, foreStep;
        int found;
    } cases[] = {
        {625.0f, 0.0f, 0.0f, 0.0f, 1},
        {625.5f, 0.0f, 0.0f, 0.0f, 0},
        {-625.0f, 0.0f, 0.0f, 0.0f, 1},
        {-625.5f, 0.0f, 0.0f, 0.0f, 0},
        {300.0f, m.above - 0.01f, 0.0f, 0.0f, 1},
        {300.0f, m.above + 0.01f, 0.0f, 0.0f, 0},
        {300.0f, -m.below + 0.01f, 0.0f, 0.0f, 1},
        {300.0f, -m.below - 0.01f, 0.0f, 0.0f, 0},
        {300.0f, 0.0f, m.sideMaxExt[0] - 0.5f, 0.0f, 1},
        {300.0f, 0.0f, m.sideMaxExt[0] + 0.5f, 0.0f, 0},
        {300.0f, 0.0f, m.sideMinExt[0] - 0.5f, 0.0f, 0},
        {300.0f, 0.0f, 0.0f, m.reachExt[0] - 0.5f, 1},
        {300.0f, 0.0f, 0.0f, -m.reachExt[0] - 0.5f, 0},
    };
    for (const Case& t : cases) {
        MoveInit();
        Still(t.x, k[1] + t.dy, 300.0f);
        // The body stands so that the step left is (sideStep, foreStep).
        Place(0, t.x - k[0] - t.sideStep, 300.0f - k[2] - t.foreStep, 0.3f);
        PlayerFrame.PlayerMatches[0].state = PS_STAND;
        PlayerBodies[0].PendingAnim = 0;
        Range(0, 4, 5);
        MoveSearches.MoveSearchRecords[0].wantedHeading = m.contactHeading;
        PlayerFrame.MoveStarted = 0;
        EXPECT_EQ(MoveSearch(0), t.found) << t.x << " " << t.dy << " " << t.sideStep << " " << t.foreStep;
        const MoveSearchRecord& r = MoveSearches.MoveSearchRecords[0];
        if (t.found) {
            EXPECT_EQ(PlayerFrame.PlayerMatches[0].state, PS_MOVE);
            EXPECT_EQ(r.move, 4);
            EXPECT_EQ(r.noTouch, 0);
            EXPECT_EQ(PlayerFrame.MoveStarted, 1);
            EXPECT_EQ(PlayerBodies[0].PendingAnim, m.animEntry + 1);
            EXPECT_NEAR(r.target[0], t.x - k[0], 1e-3f);
            EXPECT_NEAR(r.target[2], 300.0f - k[2], 1e-3f);
            EXPECT_NEAR(r.heading, 0.0f, 1e-4f) << "the body turns to face the wanted way";
        } else {
            EXPECT_EQ(PlayerFrame.PlayerMatches[0].state, PS_STAND);
            EXPECT_EQ(PlayerFrame.MoveStarted, 0);
            EXPECT_EQ(PlayerBodies[0].PendingAnim, 0);
        }
    }
}

TEST_F(MoveSearchTest, NothingIsSearchedForAnEmptyRangeOrWhilePlayStops) {
    Still(300.0f, ContactMoves[4].contactPoint[1], 300.0f);
    Place(0, 300.0f - ContactMoves[4].contactPoint[0], 300.0f - ContactMoves[4].contactPoint[2]);
    MoveSearches.MoveSearchRecords[0].wantedHeading = ContactMoves[4].contactHeading;
    Range(0, 4, 5);
    MatchFlow.PlayRunning = 0;
    EXPECT_EQ(MoveSearch(0), 0);
    MatchFlow.PlayRunning = 1;
    MoveSearches.MoveSearchRecords[0].end = 4;
    EXPECT_EQ(MoveSearch(0), 0);
    // A range past the table is cut to it.
    Range(0, 4, 5);
    MoveSearches.MoveSearchRecords[0].first = -20;
    MoveSearches.MoveSearchRecords[0].end = 500;
    EXPECT_EQ(MoveSearch(0), 1);
    EXPECT_EQ(MoveSearches.MoveSearchRecords[0].move, 4);
}

// The contact frame of a move whose body has arrived: it touches the ball by
// arrival only while no other move has touched it since it started and the
// ball's path was not rebuilt this frame, and only a ball within 30 of the
// move's contact point; a move that never plays the ball, or an inexact
// match, never touches it.
TEST_F(MoveSearchTest, ArrivalTouchesOnlyWhileNoOtherMoveHasTouched) {
    struct Case {
        int move;
        int lock, rebuilt, noTouch;
        int touched;
        float off = 20.0f;  // the ball's height above the contact point
    } cases[] = {
        {4, 0, 0, 0, 1},          // a first-touch pass meets the ball
        {4, 1, 0, 0, 0},          // another move touched it first
        {4, 0, 1, 0, 0},          // its path was rebuilt this frame
        {4, 0, 0, 1, 0},          // inexact
        {53, 0, 0, 0, 1},         // a parry
        {54, 0, 0, 0, 0},         // the parry that never plays the ball
        {4, 0, 0, 0, 0, 40.0f},   // the ball flies by out of reach
        {53, 0, 0, 0, 0, 40.0f},  // out of the hands' reach
    };
    for (const Case& t : cases) {
        MoveInit();
        MoveSetHooks(0, NUM_CONTACT_MOVES - 1, CountContact, CountEnd);
        gContactCalls = gEndCalls = 0;
        const int slot = t.move >= MOVE_FIRST_KEEPER ? 3 : 1;
        Place(slot, 400.0f, 0.0f);
        const ContactMove& m = ContactMoves[t.move];
        PlayerBodies[slot].Rec.Row = uint8_t(m.animEntry);
        PlayerBodies[slot].Rec.Time = m.contactTime + 1.0f;
        // Straight above the contact point: out of the move's own contact
        // test, which reaches less high, and within its reach or not.
        float bone[4];
        ASSERT_NE(BonePosition(slot, bone, PlayerBodies[slot].Rec.Time + FrameMs), nullptr);
        Loose(bone[0], bone[1] + t.off, bone[2], 0.0f, 0.0f, 0.0f);
        MoveSearchRecord& r = MoveSearches.MoveSearchRecords[slot];
        r.move = t.move;
        r.noTouch = t.noTouch || m.noContact;
        r.arrivedX = r.arrivedZ = 1;
        r.turnDone = 1;
        r.recoveryDone = 1;
        r.target[0] = 400.0f;
        r.target[2] = 0.0f;
        MoveSearches.MoveTouchLock[slot] = t.lock;
        Ball.rebuilt = uint32_t(t.rebuilt);
        PlayerFrame.PlayerMatches[slot].state = uint32_t(m.actionState);
        PlayerBodies[slot].Rec.Row = uint8_t(m.animEntry);
        PlayerBodies[slot].Rec.Time = m.contactTime + 1.0f;
        PlayerFrame.MoveStarted = 0;
        MoveStatePlay(slot);
        SCOPED_TRACE(t.move);
        EXPECT_EQ(r.touched, t.touched) << t.lock << t.rebuilt << t.noTouch;
        EXPECT_EQ(r.contactDone, 1);
        EXPECT_EQ(gContactCalls, t.touched);
        for (int s = 0; s < 8; ++s) EXPECT_EQ(MoveSearches.MoveTouchLock[s], t.touched || (s == slot && t.lock)) << s;
        if (t.touched) {
            EXPECT_EQ(BallControl.BallContactTouch, 1);
            EXPECT_EQ(Ball.skipAdvance, 1u);
            EXPECT_EQ(PlayerFrame.PendingRelease, 1);
        } else {
            EXPECT_EQ(r.ballAway, 1);
            EXPECT_EQ(PlayerFrame.PlayerMatches[slot].ballAway, 1u);
        }
        BallControl.BallContactTouch = 0;
        PlayerFrame.PendingRelease = 0;
    }
}

// The early contact test: the keeper's hands one frame ahead against the
// ball's next step. A locked move still touches through it; a ball somebody
// holds, or one outside the keeper's circle, is never met.
TEST_F(MoveSearchTest, EarlyContactMeetsTheBallAtTheHands) {
    struct Case {
        float offset;  // of the ball from the hands along x
        int owner, lock;
        bool hit;
    } cases[] = {
        {0.0f, -1, 0, true},   {0.0f, -1, 1, true}, {0.0f, 5, 0, false}, {11.0f, -1, 0, true},  // within 1.5 x margin 8
        {13.0f, -1, 0, false},
    };
    for (const Case& t : cases) {
        MoveInit();
        MoveSetHooks(0, NUM_CONTACT_MOVES - 1, CountContact, CountEnd);
        gContactCalls = 0;
        const ContactMove& m = ContactMoves[53];
        Place(3, 580.0f, 0.0f, -kPi / 2.0f);
        PlayerBodies[3].Rec.Row = uint8_t(m.animEntry);
        PlayerBodies[3].Rec.Time = 0.0f;
        AnimStepAll();
        PlayerBodies[3].Rec.Time = 40.0f;
        float hands[4];
        ASSERT_NE(BonePosition(3, hands, 40.0f + FrameMs), nullptr);
        Still(hands[0] + t.offset, hands[1], hands[2]);
        BallControl.BallOwner = int8_t(t.owner);
        MoveSearchRecord& r = MoveSearches.MoveSearchRecords[3];
        r.move = 53;
        r.recoveryDone = 1;
        r.turnDone = 1;
        MoveSearches.MoveTouchLock[3] = t.lock;
        PlayerFrame.PlayerMatches[3].state = PS_KEEPER_MOVE;
        PlayerFrame.MoveStarted = 0;
        EXPECT_EQ(MoveContactTest(3), t.hit ? 1 : 0) << t.offset << " " << t.owner;
        EXPECT_NEAR(MoveSearches.MoveContactPoint[3][0], hands[0] + t.offset, 1e-3f);
        MoveStatePlay(3);
        EXPECT_EQ(r.touched, t.hit ? 1 : 0) << t.offset << " " << t.owner;
        EXPECT_EQ(r.contactDone, t.hit ? 1 : 0) << "the early contact is the contact frame";
        EXPECT_EQ(gContactCalls, t.hit ? 1 : 0);
    }
    // Outside the keeper's circle the hands never meet the ball.
    MoveInit();
    Place(3, 380.0f, 0.0f, -kPi / 2.0f);
    PlayerBodies[3].Rec.Row = uint8_t(ContactMoves[53].animEntry);
    AnimStepAll();
    float hands[4];
    ASSERT_NE(BonePosition(3, hands, PlayerBodies[3].Rec.Time + FrameMs), nullptr);
    Still(hands[0], hands[1], hands[2]);
    MoveSearches.MoveSearchRecords[3].move = 53;
    EXPECT_EQ(MoveContactTest(3), 0);
}

TEST_F(MoveSearchTest, KeeperBoxForbidsOwnCircleToFieldPlayersAndTheFieldToKeepers) {
    struct Case {
        int slot;
        float px, x, z;
        int forbidden;
    } cases[] = {
        {1, 400.0f, 625.0f - 181.0f, 0.0f, 1},  {1, 400.0f, 625.0f - 182.0f, 0.0f, 0},
        {1, -400.0f, 625.0f - 100.0f, 0.0f, 0}, {1, -400.0f, -625.0f, 181.0f, 1},
        {3, 580.0f, 625.0f - 164.0f, 0.0f, 0},  {3, 580.0f, 625.0f - 165.0f, 0.0f, 1},
        {7, -580.0f, -625.0f, 100.0f, 0},       {7, -580.0f, 0.0f, 0.0f, 1},
    };
    for (const Case& t : cases) {
        Place(t.slot, t.px, 0.0f);
        const float p[3] = {t.x, 10.0f, t.z};
        EXPECT_EQ(KeeperBoxTest(t.slot, p), t.forbidden) << t.slot << " " << t.x << " " << t.z;
    }
}

// The first-time kicks' hooks fill the ball's kick request from the slot's
// pending request and kick record.
TEST_F(MoveSearchTest, FirstTimeHooksPlayThePendingRequest) {
    MoveInit();
    const int s = 1;
    Loose(100.0f, 5.5f, 50.0f, 0.0f, 0.0f, 0.0f);
    MoveSearches.MoveSearchRecords[s].wantedHeading = 1.0f;
    static const float receiverVel[3] = {100.0f, 0.0f, -50.0f};
    struct Case {
        const char* what;
        void (*hook)(int32_t);
        int requestKind;  // pass request for the passes and crosses, shot request for shots
        int toPoint, inHands;
        uint32_t command, pendingState;
    } cases[] = {
        {"mate pass", FirstTouchPassHook, KICK_MATE_PASS, 1, 0, LAUNCH_GROUND, 2},
        {"pass by heading", FirstTouchPassHook, KICK_PASS, 0, 0, LAUNCH_LOFTED, 2},
        {"pass to a point", FirstTouchPassHook, KICK_PASS, 1, 0, LAUNCH_LOFTED, 2},
        {"shot", FirstTimeShotHook, KICK_SHOT, 0, 0, LAUNCH_SHOT, 0},
        {"drive", FirstTimeShotHook, KICK_DRIVE, 0, 0, LAUNCH_LOFTED, 1},
        {"cross by heading", FirstTimeCrossHook, KICK_CROSS, 0, 0, LAUNCH_LOFTED, 2},
        {"cross from the hands", FirstTimeCrossHook, KICK_CROSS, 0, 1, LAUNCH_LOFTED, 2},
        {"cross to a point", FirstTimeCrossHook, KICK_CROSS, 1, 0, LAUNCH_LOFTED, 2},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const bool shot = t.hook == FirstTimeShotHook;
        ActionRequest& q = shot ? ActionRequests.ShotRequests[s] : ActionRequests.PassRequests[s];
        q = ActionRequest{};
        q.kind = t.requestKind;
        q.power = 0.5f;
        q.targetX = -200.0f;
        q.targetZ = 120.0f;
        KickRecord& k = Kicks.KickRecords[s];
        k.toPoint = t.toPoint;
        k.aim[0] = 400.0f, k.aim[1] = 30.0f, k.aim[2] = -100.0f, k.aim[3] = 0.0f;
        k.receiverVel = receiverVel;
        k.lead = 0.25f;
        k.launched = 0;
        PlayerFrame.PlayerMatches[s].inHands = uint32_t(t.inHands);
        Ball.launch = BallLaunch{};
        Ball.pendingState = BALL_STATE_NONE;
        t.hook(s);
        const BallLaunch& l = Ball.launch;
        EXPECT_EQ(l.command, t.command);
        EXPECT_EQ(Ball.pendingState, t.pendingState);
        EXPECT_EQ(q.done, 1);
        EXPECT_EQ(k.launched, 1);
        EXPECT_EQ(l.source, t.inHands ? 5u : 1u);
        EXPECT_EQ(Ball.effectNext, -1);
        switch (t.command) {
        case LAUNCH_GROUND: {
            EXPECT_FLOAT_EQ(l.ground.target[0], 400.0f);
            EXPECT_FLOAT_EQ(l.ground.target[2], -100.0f);
            EXPECT_FLOAT_EQ(l.ground.start[0], 100.0f);
            EXPECT_EQ(l.targetVel, receiverVel);
            EXPECT_FLOAT_EQ(l.ground.leadTime, 0.25f);
            // The kick's aim leads the receiver by the pass's flight time.
            const float tf = KickTableTime(TABLE_AUTOPASS, std::hypot(300.0f, 150.0f));
            EXPECT_NEAR(k.aim[0], 400.0f + 100.0f * tf, 1e-3f);
            EXPECT_NEAR(k.aim[2], -100.0f - 50.0f * tf, 1e-3f);
            break;
        }
        case LAUNCH_SHOT:
            EXPECT_FLOAT_EQ(l.shot.target[0], 400.0f);
            EXPECT_FLOAT_EQ(l.shot.target[1], 30.0f);
            EXPECT_FLOAT_EQ(l.shot.speed, 0.5f * 600.0f + 800.0f);
            EXPECT_FLOAT_EQ(l.shot.start[0], 100.0f);
            EXPECT_EQ(l.shot.curl, 0.0f);
            break;
        default: {
            const bool cross = t.hook == FirstTimeCrossHook;
            EXPECT_EQ(l.lofted.hasTarget, uint32_t(t.toPoint));
            EXPECT_FLOAT_EQ(l.lofted.start[0], 100.0f);
            if (t.toPoint) {
                EXPECT_FLOAT_EQ(l.lofted.targetX, -200.0f);
                EXPECT_FLOAT_EQ(l.lofted.targetZ, 120.0f);
                EXPECT_EQ(l.targetVel, receiverVel);
            } else {
                EXPECT_FLOAT_EQ(l.lofted.heading, 1.0f);
                const float far = cross ? 0.5f * (t.inHands ? 900.0f : 812.5f) + 150.0f : 400.0f;
                EXPECT_FLOAT_EQ(l.lofted.distance, far);
            }
            EXPECT_FLOAT_EQ(l.lofted.elevation, cross ? (t.inHands ? 0.4f : 0.5233f) : 0.15f);
            EXPECT_FLOAT_EQ(l.lofted.targetHeight, cross ? (t.inHands ? 40.0f : 60.0f) : 0.0f);
            break;
        }
        }
    }
}

// A parry sends the ball back off the hands as off a wall that faces the way
// the keeper faces, keeping a fifth of its speed, plus his own run (at most
// 400 on an axis).
TEST_F(MoveSearchTest, DeflectionReflectsTheBallOffTheHands) {
    MoveInit();
    struct Case {
        int move;
        float vx, vz, runZ;
        float wx, wz;
    } cases[] = {
        {53, 1000.0f, 0.0f, 0.0f, -200.0f, 0.0f},
        {53, 1000.0f, 300.0f, 900.0f, -200.0f, 60.0f + 400.0f},
        {55, 600.0f, 0.0f, -100.0f, -120.0f, -100.0f},
    };
    for (const Case& t : cases) {
        Place(3, 580.0f, 0.0f, -kPi / 2.0f);  // facing the field (-x)
        PlayerFrame.PlayerMatches[3].AnimHeading = 0.0f;
        PlayerBodies[3].Velocity[2] = t.runZ;
        Loose(560.0f, 40.0f, 0.0f, t.vx, 0.0f, t.vz);
        MoveSearches.MoveSearchRecords[3].move = t.move;
        MoveSearches.MoveContactPoint[3][1] = 33.0f;
        t.move >= MOVE_FIRST_HEIGHT_PARRY ? DeflectAtHeightHook(3) : DeflectHook(3);
        const BallLaunch& l = Ball.launch;
        EXPECT_EQ(l.command, LAUNCH_FREE);
        EXPECT_EQ(Ball.pendingState, BALL_STATE_FLIGHT);
        EXPECT_EQ(BallControl.BallContactTouch, 1);
        EXPECT_EQ(l.source, 4u);
        EXPECT_NEAR(l.freeBall.vel[0], t.wx, 0.5f) << t.move;
        EXPECT_NEAR(l.freeBall.vel[2], t.wz, 0.5f) << t.move;
        EXPECT_FLOAT_EQ(l.freeBall.pos[1], t.move >= MOVE_FIRST_HEIGHT_PARRY ? 33.0f : Ball.pos[1]);
        BallControl.BallContactTouch = 0;
    }
}

// The keeper's choice of saves: a human keeper saves only on his dive
// request (and in the frame it fires he may only hold the ball, diving short
// to the side he leans to); the computer keeper may use every side.
TEST_F(MoveSearchTest, KeeperSaveChooseOpensTheSavesTheDiveRequestAllows) {
    struct Case {
        int channel;
        int active, fired, neg, pos, centre, buttons;
        int answer, first, end;
        std::vector<int> open;  // moves given a non-zero byte
    } cases[] = {
        {0, 0, 0, 0, 1, 0, 4, 0, 0, 0, {}},
        {0, 0, 1, 0, 0, 1, 4, 0, 0, 0, {}},
        {0, 0, 1, 1, 0, 0, 4, 1, 47, 48, {47}},
        {0, 0, 1, 0, 1, 0, 4, 1, 48, 49, {48}},
        {0, 1, 0, 0, 1, 0, 4, -1, 40, 59, {44, 46, 48}},
        {0, 1, 0, 1, 0, 0, 2, -1, 40, 59, {43, 45, 47, 51, 55, 56}},
        {-1, 0, 0, 0, 0, 0, 0, -1, 40, 59, {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}},
    };
    for (const Case& t : cases) {
        MoveInit();
        SaveMaskInit();
        PlayerFrame.SlotChannel[3] = t.channel;
        Place(3, 595.0f, 0.0f, -kPi / 2.0f);
        PlayerFrame.PlayerMatches[3].state = PS_STAND;
        Still(400.0f, 5.5f, 0.0f);  // in the keeper's half, still
        Possession.lastKicker = Possession.lastToucher = -1;
        DiveRequest& d = KeeperSaves.DiveRequests[3];
        d = DiveRequest{};
        d.active = t.active;
        d.fired = t.fired;
        d.dirNeg = t.neg, d.dirPos = t.pos, d.dirCentre = t.centre;
        d.buttonBits = t.buttons;
        Range(3, 0, 0, 0);
        const int answer = KeeperSaveChoose(3);
        SCOPED_TRACE(std::to_string(t.channel) + " " + std::to_string(t.fired) + std::to_string(t.neg));
        const MoveSearchRecord& r = MoveSearches.MoveSearchRecords[3];
        if (t.answer >= 0) {
            EXPECT_EQ(answer, t.answer);
        }
        if (t.end == 0) continue;
        EXPECT_EQ(r.first, t.first);
        EXPECT_EQ(r.end, t.end);
        EXPECT_GT(r.sideFactor, 0.0f);
        for (int m = MOVE_FIRST_KEEPER; m < NUM_CONTACT_MOVES; ++m) {
            const bool open = std::find(t.open.begin(), t.open.end(), m) != t.open.end();
            EXPECT_EQ(r.allowed[m] != 0, open) << m;
        }
        if (t.answer == 1) {
            // Held only: started at once, without geometry.
            EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_KEEPER_MOVE);
            EXPECT_EQ(r.direct, 1);
            EXPECT_EQ(r.move, t.first);
        }
    }
}

// A computer keeper saves no ball his own side touched last unless it is on
// its way into his goal; everything else opens his saves as before, and a
// human keeper dives when he asks to.
TEST_F(MoveSearchTest, AComputerKeeperMakesNoSaveAtHisSidesBallThatIsNotGoingIn) {
    const float kAcross[6] = {500.0f, 5.5f, -150.0f, 0.0f, 0.0f, 400.0f};
    const float kIn[6] = {500.0f, 5.5f, -50.0f, 500.0f, 0.0f, 40.0f};
    const struct {
        const char* what;
        const float* ball;
        int32_t kicker, contact;
        bool human, opened;
    } cases[] = {
        {"his mate's pass across his area", kAcross, 1, 1, false, false},
        {"his own clearance across it", kAcross, 3, 3, false, false},
        {"an opponent's shot off his mate's shin across it", kAcross, 5, 1, false, false},
        {"an opponent's pass across it", kAcross, 5, 5, false, true},
        {"his mate's pass an opponent has touched", kAcross, 1, 5, false, true},
        {"his mate's pass on its way into his goal", kIn, 1, 1, false, true},
        {"his mate's pass, a human keeper diving", kAcross, 1, 1, true, true},
    };
    for (const auto& c : cases) {
        MoveInit();
        SaveMaskInit();
        PlayerFrame.SlotChannel[3] = c.human ? 0 : -1;
        Place(3, 595.0f, 0.0f, -kPi / 2.0f);
        PlayerFrame.PlayerMatches[3].state = PS_STAND;
        Loose(c.ball[0], c.ball[1], c.ball[2], c.ball[3], c.ball[4], c.ball[5]);
        Possession.lastKicker = Possession.lastToucher = c.kicker;
        Possession.lastContact = c.contact;
        Possession.lastKickClass = 0;
        DiveRequest& d = KeeperSaves.DiveRequests[3];
        d = DiveRequest{};
        d.active = c.human ? 1 : 0;
        d.dirNeg = d.dirPos = d.dirCentre = 1;
        d.buttonBits = 4;
        Range(3, 0, 0, 0);
        KeeperSaveChoose(3);
        const MoveSearchRecord& r = MoveSearches.MoveSearchRecords[3];
        EXPECT_EQ(r.end == NUM_CONTACT_MOVES, c.opened) << c.what;
    }
}

// Animation rows whose marks lie outside their clip, or a clip of one key,
// keep the table, the search, the play of a move and a kick inside their
// data; a move whose contact key is its last key keeps its allowance.
TEST_F(MoveSearchTest, MarksOutsideTheClipStayInsideTheTables) {
    auto object = [](int row) { return PlayerObjects[PlayerAnims[row].Anim]; };
    object(ContactMoves[4].animEntry)->KeyMarkA = 1000;
    object(ContactMoves[4].animEntry)->KeyMarkB = 1001;
    object(ContactMoves[40].animEntry)->NKeys = 1;
    object(ContactMoves[53].animEntry)->KeyMarkA = 0;
    object(46)->KeyMarkA = 5000;  // the standing shot
    const int32_t last = ContactMoves[41].animEntry;
    PlayerAnims[last].Duration = ScenePlayerAnimLength(PlayerAnims[last].Anim);
    MoveInit();
    EXPECT_EQ(ContactMoves[41].decay, 0.0f);
    for (int m = 0; m < NUM_CONTACT_MOVES; ++m) {
        EXPECT_TRUE(std::isfinite(ContactMoves[m].decay)) << m;
        EXPECT_TRUE(std::isfinite(ContactMoves[m].contactPoint[0])) << m;
    }
    // A keeper facing a ball coming at him, every save open; a field player
    // with the first-touch passes open.
    Place(3, 590.0f, 0.0f, -kPi / 2.0f);
    Place(1, 200.0f, 0.0f, kPi / 2.0f);
    Loose(300.0f, 30.0f, 0.0f, 500.0f, 0.0f, 0.0f);
    Range(3, MOVE_FIRST_KEEPER, NUM_CONTACT_MOVES, 7);
    Range(1, 0, 21);
    MoveSearches.MoveSearchRecords[1].wantedHeading = kPi / 2.0f;
    for (int f = 0; f < 40; ++f) {
        for (int s : {1, 3}) {
            if (PlayerFrame.PlayerMatches[s].state == PS_MOVE || PlayerFrame.PlayerMatches[s].state == PS_KEEPER_MOVE) {
                MoveStatePlay(s);
                MoveContactTest(s);
            } else {
                MoveSearch(s);
            }
        }
        Step();
        PlayerFrame.MoveStarted = 0;
    }
    // The shot whose contact key is past its clip never gets there; nothing
    // is read outside the clip meanwhile.
    PlayStart();
    BallControl.BallOwner = 2;
    Ball.state = BALL_STATE_HELD;
    PlayerFrame.ControlMode[2] = PlayerFrame.PrevControlMode[2] = CONTROL_OWNER;
    PlayerFrame.SlotChannel[2] = 0;
    PlayerFrame.PlayerMatches[2].state = PS_STAND;
    HumanCtl.ControlSlots[2] = ControlSlot{};
    HumanCtl.ControlSlots[2].cmdClass = CMD_BALL_ACTION;
    HumanCtl.ControlSlots[2].gait = KICK_SHOT;
    HumanCtl.ControlSlots[2].power = 1.0f;
    HumanCtl.ControlSlots[2].targetSlot = -1;
    HumanCtl.ControlSlots[2].aimHeading = AIM_NONE;
    KickUpdate(2);
    EXPECT_EQ(PlayerFrame.PlayerMatches[2].state, PS_KICK);
    for (int f = 0; f < 10; ++f) {
        KickUpdate(2);
        SceneMenuFrameBegin();
        AnimStepAll();
    }
    EXPECT_EQ(Kicks.KickRecords[2].launched, 0);
}

// Keeper 3 guards the +x goal facing the field; a ball flies past him on
// his left at the height of the dive's hands, 240 ms (move 44's contact)
// from the meeting. How far beyond the hands it passes picks the variant box
// it fits exactly; beyond the widest, with the inexact bit, the dive starts
// 80 ms late and never touches.
TEST_F(MoveSearchTest, DiveVariantsByHowFarTheBallPasses) {
    struct Case {
        float beyond;  // how far beyond the hands the ball passes
        uint8_t mode;  // the move's allowed byte
        float factor;
        int found, exact, variant;
    } cases[] = {
        {25.0f, 7, 1.0f, 1, 1, 2}, {50.0f, 7, 1.0f, 1, 1, 1},
        {50.0f, 5, 1.0f, 1, 0, 0},                             // variant 1 not allowed: inexact
        {25.0f, 7, 2.0f, 1, 1, 1},                             // a slow reaction halves the side reach
        {65.0f, 7, 1.0f, 1, 0, 0}, {65.0f, 6, 1.0f, 0, 0, 0},  // inexact not taken: searched on
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::to_string(t.beyond) + " mode " + std::to_string(t.mode));
        MoveInit();
        Place(3, 610.0f, 0.0f, -kPi / 2.0f);
        PlayerFrame.PlayerMatches[3].state = PS_STAND;
        PlayerBodies[3].PendingAnim = 0;
        const float c = (ContactMoves[44].contactTime + PlayerFrame.MatchLastFrameMs) * 0.001f;
        const float* hands = ContactMoves[44].contactPoint;
        const float meetX = 610.0f - hands[2];
        Loose(meetX - 800.0f * c, hands[1] + 3.5f, hands[0] + t.beyond, 800.0f, 196.0f * c, 0.0f);
        Range(3, 44, 45, t.mode);
        MoveSearches.MoveSearchRecords[3].sideFactor = t.factor;
        PlayerFrame.MoveStarted = 0;
        ASSERT_EQ(MoveSearch(3), t.found);
        if (!t.found) continue;
        const MoveSearchRecord& r = MoveSearches.MoveSearchRecords[3];
        EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_KEEPER_MOVE);
        EXPECT_EQ(r.variant, t.variant);
        EXPECT_EQ(r.noTouch, t.exact ? 0 : 1);
        const int32_t anim = ContactMoves[44].animEntry + 1;
        if (t.exact) {
            EXPECT_EQ(PlayerBodies[3].PendingAnim, anim);
            continue;
        }
        // Inexact: the animation waits 80 ms, and the keeper slides toward
        // the side the ball passes instead.
        EXPECT_EQ(PlayerBodies[3].PendingAnim, 0);
        EXPECT_EQ(r.deferredAnim, anim);
        EXPECT_GT(r.target[2], PlayerBodies[3].CurPos[2]);
        int waited = 0;
        for (; waited < 10 && PlayerBodies[3].PendingAnim == 0; ++waited) {
            PlayerFrame.MoveStarted = 0;
            MoveStatePlay(3);
        }
        EXPECT_EQ(waited, 5) << "four frames of 20 ms, started in the fifth";
        EXPECT_EQ(PlayerBodies[3].PendingAnim, anim);
        for (int f = 0; f < 40 && PlayerFrame.PlayerMatches[3].state == PS_KEEPER_MOVE; ++f) {
            Step();
            PlayerFrame.MoveStarted = 0;
            MoveStatePlay(3);
            EXPECT_EQ(r.touched, 0) << f;
        }
        EXPECT_EQ(r.contactDone, 1);
        EXPECT_EQ(BallControl.BallOwner, -1);
    }
}

// The match plays a ball at the computer keeper standing in his goal: struck
// at his chest from afar, or rolling along the grass from close by (off a
// body or a short pass: too near for a dive) at his feet or a stride beside
// him, or driven along the grass well wide of him. His save choice finds a
// catch (a dive for the wide one), he plays it, and holds the ball.
TEST_F(MoveSearchTest, KeeperCatchesABallStruckAtHimOrRollingPastHim) {
    struct Case {
        const char* what;
        float x, y, z, vx, vy;
        int first, end;  // the moves it may be met by
    } cases[] = {
        {"struck at his chest", 350.0f, 50.0f, 0.0f, 700.0f, 77.0f, MOVE_FIRST_KEEPER, MOVE_FIRST_DIVE},
        {"rolling at his feet", 530.0f, BALL_RADIUS, 0.0f, 350.0f, 0.0f, MOVE_FIRST_KEEPER, MOVE_FIRST_DIVE},
        {"rolling a stride to his left", 530.0f, BALL_RADIUS, 25.0f, 350.0f, 0.0f, MOVE_FIRST_KEEPER, MOVE_FIRST_DIVE},
        {"rolling a stride to his right", 530.0f, BALL_RADIUS, -25.0f, 350.0f, 0.0f, MOVE_FIRST_KEEPER,
         MOVE_FIRST_DIVE},
        {"driven along the grass wide to his left", 300.0f, BALL_RADIUS, 70.0f, 800.0f, 0.0f, MOVE_FIRST_DIVE,
         MOVE_FIRST_DIVE + 2},
        {"driven along the grass wide to his right", 300.0f, BALL_RADIUS, -70.0f, 800.0f, 0.0f, MOVE_FIRST_DIVE,
         MOVE_FIRST_DIVE + 2},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        MoveInit();
        PlayerFrame.SlotChannel[3] = -1;
        Place(3, 595.0f, 0.0f, -kPi / 2.0f);
        PlayerFrame.PlayerMatches[3] = PlayerMatch{};
        PlayerFrame.PlayerMatches[3].state = PS_STAND;
        PlayerBodies[3].Steered = 1;
        Loose(t.x, t.y, t.z, t.vx, t.vy, 0.0f);
        int moveSeen = -1;
        for (int f = 0; f < 60 && BallControl.BallOwner != 3; ++f) {
            PlayFrame();
            if (PlayerFrame.PlayerMatches[3].state == PS_KEEPER_MOVE && moveSeen < 0)
                moveSeen = MoveSearches.MoveSearchRecords[3].move;
        }
        EXPECT_GE(moveSeen, t.first);
        EXPECT_LT(moveSeen, t.end);
        EXPECT_EQ(BallControl.BallOwner, 3);
        EXPECT_EQ(MoveSearches.MoveSearchRecords[3].touched, 1);
        for (int f = 0; f < 60 && PlayerFrame.PlayerMatches[3].state == PS_KEEPER_MOVE; ++f) PlayFrame();
        EXPECT_EQ(PlayerFrame.PlayerMatches[3].inHands, 1u);
        EXPECT_NE(PlayerFrame.PlayerMatches[3].state, PS_KEEPER_MOVE) << "the catch ends";
    }
}

// A field player with a pass request meets a ball rolling across him: the
// first-touch pass sends it the way he wants, and he ends standing.
TEST_F(MoveSearchTest, FirstTouchPassPlaysTheRollingBallOn) {
    PassRequestOnRollingBall();
    MoveSearchRecord& r = MoveSearches.MoveSearchRecords[1];
    int found = -1;
    for (int f = 0; f < 60 && found < 0; ++f) {
        Range(1, 0, 21);
        r.wantedHeading = 0.0f;  // on along +z
        PlayerFrame.MoveStarted = 0;
        if (MoveSearch(1)) found = r.move;
        Step();
        PlayerFrame.MatchLastFrameMs = FrameMs;
    }
    ASSERT_GE(found, 0);
    EXPECT_LE(found, 20);
    for (int f = 0; f < 40 && !r.contactDone; ++f) {
        Step();
        PlayerFrame.MoveStarted = 0;
        MoveStatePlay(1);
    }
    EXPECT_EQ(r.touched, 1);
    EXPECT_EQ(ActionRequests.PassRequests[1].done, 1);
    BControlFrame();
    EXPECT_GT(Ball.vel[2], 100.0f) << "played on along +z";
    EXPECT_LT(std::fabs(Ball.vel[0]), Ball.vel[2] * 0.2f);
    for (int f = 0; f < 100 && PlayerFrame.PlayerMatches[1].state == PS_MOVE; ++f) {
        Step();
        MoveStatePlay(1);
    }
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_STAND);
}

// The ball meets his body in the frame his contact key comes, before the
// move has played it: within the move's reach it is played there (the pass
// goes on where he meant it), not bounced back off his shin.
TEST_F(MoveSearchTest, AMoveStillToPlayTheBallPlaysItWhereItMeetsHisBody) {
    const struct {
        const char* what;
        float side, up;  // from the part that plays it: times its reach, above it
        bool beforeKey, done, noTouch, played;
    } cases[] = {
        {"at the part that plays it", 0.0f, 0.0f, false, false, false, true},
        {"beside it, within the reach", 0.6f, 0.0f, false, false, false, true},
        {"beside it, beyond the reach", 1.2f, 0.0f, false, false, false, false},
        {"above the height it reaches", 0.0f, 1.2f, false, false, false, false},
        {"a frame before his contact key", 0.0f, 0.0f, true, false, false, false},
        {"after the move has played it", 0.0f, 0.0f, false, true, false, false},
        {"a move that never touches the ball", 0.0f, 0.0f, false, false, true, false},
    };
    bool first = true;
    for (const auto& c : cases) {
        if (!first) TearDown(), SetUp();
        first = false;
        PassRequestOnRollingBall();
        MoveSearchRecord& r = MoveSearches.MoveSearchRecords[1];
        bool found = false;
        for (int f = 0; f < 60 && !found; ++f) {
            Range(1, 0, 21);
            r.wantedHeading = 0.0f;  // on along +z
            PlayerFrame.MoveStarted = 0;
            found = MoveSearch(1) != 0;
            Step();
        }
        ASSERT_TRUE(found) << c.what;
        // Up to the frame whose step reaches the contact key (or the one
        // before): the move has not played the ball yet.
        const ContactMove& cm = ContactMoves[r.move];
        const PlayerBody& b = PlayerBodies[1];
        const float until = cm.contactTime - (c.beforeKey ? FrameMs : 0.0f);
        for (int f = 0; f < 40 && b.Rec.Time < until; ++f) {
            PlayerFrame.MoveStarted = 0;
            MoveStatePlay(1);
            Step();
        }
        ASSERT_EQ(r.contactDone, 0) << c.what;
        ASSERT_GE(b.Rec.Time, until) << c.what;
        ASSERT_EQ(b.Rec.Time < cm.contactTime, c.beforeKey) << c.what;
        r.contactDone = c.done;
        r.noTouch = c.noTouch;
        float bone[4];
        ASSERT_TRUE(BonePosition(1, bone, b.Rec.Time));
        const float reach = 1.5f * cm.margin[0];
        const float at[3] = {bone[0], bone[1] + c.up * cm.above, bone[2] + c.side * reach};
        const float ballBefore = Ball.pos[0];
        Possession.lastKicker = Possession.lastToucher = 5;  // the opponents' pass: the move was for it
        EXPECT_EQ(ReceptionTakeAtTouch(1, at), c.played ? 1 : 0) << c.what;
        EXPECT_EQ(r.touched, c.played ? 1 : 0) << c.what;
        EXPECT_FLOAT_EQ(Ball.pos[0], c.played ? at[0] : ballBefore) << c.what;
        if (!c.played) continue;
        EXPECT_EQ(r.contactDone, 1) << c.what;
        EXPECT_EQ(ActionRequests.PassRequests[1].done, 1) << c.what;
        // The frames after: the ball goes on along +z as he played it, and
        // the move does not play it a second time at its key.
        BControlFrame();
        for (int f = 0; f < 3; ++f) {
            ActionRequests.PassRequests[1].done = 0;
            PlayFrame();
            EXPECT_EQ(ActionRequests.PassRequests[1].done, 0) << c.what << ", frame " << f;
        }
        EXPECT_GT(Ball.vel[2], 100.0f) << c.what << ": played on along +z";
        EXPECT_GT(Ball.pos[2], at[2]) << c.what;
    }
}

// After the contact a save with a recovery animation queues it and ends only
// once it has taken over; move 49, which has none, ends right after.
TEST_F(MoveSearchTest, RecoveryComesBeforeTheEnd) {
    struct Case {
        int move, variant, touch;
        int recovery;  // row queued, -1 none
    } cases[] = {{49, 2, 0, -1}, {43, 2, 0, 148}, {43, 2, 1, 146}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.move);
        MoveInit();
        MoveSetHooks(MOVE_FIRST_KEEPER, NUM_CONTACT_MOVES - 1, CountContact, CountEnd);
        gEndCalls = 0;
        const ContactMove& m = ContactMoves[t.move];
        Place(3, 590.0f, 0.0f, -kPi / 2.0f);
        MoveSearchRecord& r = MoveSearches.MoveSearchRecords[3];
        r.move = t.move;
        r.variant = t.variant;
        PlayerBodies[3].Rec.Row = uint8_t(m.animEntry);
        PlayerBodies[3].Rec.Time = m.contactTime + 1.0f;
        // A ball in the hands' reach (a catch takes none farther).
        float hands[4];
        ASSERT_NE(BonePosition(3, hands, PlayerBodies[3].Rec.Time + FrameMs), nullptr);
        Loose(hands[0], hands[1] + 20.0f, hands[2], 0.0f, 0.0f, 0.0f);
        r.noTouch = t.touch ? 0 : 1;
        r.arrivedX = r.arrivedZ = 1;
        r.turnDone = 1;
        r.recoveryDone = m.recoveryAnim[0] < 0 ? 1 : 0;
        PlayerFrame.PlayerMatches[3].state = PS_KEEPER_MOVE;
        PlayerBody& b = PlayerBodies[3];
        b.Rec.Row = uint8_t(m.animEntry);
        b.Rec.Time = m.contactTime + 1.0f;
        b.AnimEnded = 0;
        b.SecondAnim = 0;
        PlayerFrame.MoveStarted = 0;
        MoveStatePlay(3);  // the contact frame: a catch with the widest box, or a miss
        EXPECT_EQ(r.contactDone, 1);
        EXPECT_EQ(r.touched, t.touch);
        EXPECT_EQ(r.variant, t.touch ? t.variant : 0);
        EXPECT_EQ(gEndCalls, 0);
        MoveStatePlay(3);
        if (t.recovery < 0) {
            EXPECT_EQ(gEndCalls, 1);
            continue;
        }
        EXPECT_EQ(gEndCalls, 0);
        EXPECT_EQ(b.SecondAnim, t.recovery + 1);
        b.AnimEnded = 1;  // the save's animation is over: the recovery runs
        MoveStatePlay(3);
        EXPECT_EQ(r.recoveryDone, 1);
        EXPECT_EQ(b.AnimEnded, 0) << "the end waits for the recovery's own end";
        EXPECT_EQ(gEndCalls, 1);
    }
}

}  // namespace
