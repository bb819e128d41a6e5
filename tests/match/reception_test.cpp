// Loose-ball reception on the default data: the look-ahead samples, the
// take-over of a slow ball, the reception of a faster one, its failure when
// somebody else takes the ball first, and the control sound.
#include <cmath>
#include <vector>

#include "BallMote/BControl.h"
#include "BallMote/BallMote_internal.h"
#include "BallMote/ballobject.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmintercept.h"
#include "match/actionreq.h"
#include "match/humanctl.h"
#include "match/kick.h"
#include "match/match_internal.h"
#include "match/playerparts.h"
#include "match/reception.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "rules/touch.h"
#include "venue_fixture.h"

namespace {

constexpr float kReceptionPi = 3.14159265f;

struct Played {
    uint32_t scene, sound, volume;
    bool operator==(const Played&) const = default;
};
std::vector<Played> gPlayed;

class ReceptionTest : public MatchVenueTest {
protected:
    void SetUp() override {
        MatchVenueTest::SetUp();
        FrameMs = 20.0f;
        FrameSeconds = 0.02f;
        KickReset();
        GameSrand(42);
        LoadVenue(ROW_STAND);
        Fresh();
    }
    // A match started afresh on the loaded venue, the ball in play.
    static void Fresh() {
        PlayStart();
        Possession.looseSeconds = 1.0f;
        // Everybody but slot 1 stands far from the play.
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s)
            Place(s, -400.0f + 100.0f * float(s % 4), s < 4 ? 350.0f : -350.0f, 0);
        gPlayed.clear();
        ReceptionSound = [](uint32_t scene, uint32_t sound, uint32_t volume) {
            gPlayed.push_back({scene, sound, volume});
        };
    }
    void TearDown() override {
        ReceptionReset();
        MatchVenueTest::TearDown();
    }
    static void Place(int slot, float x, float z, float heading) {
        PlayerBody& b = PlayerBodies[slot];
        b.CurPos[0] = b.Rec.X = b.PrevPos[0] = x;
        b.CurPos[2] = b.Rec.Z = b.PrevPos[2] = z;
        b.Rec.Heading = heading;
    }
    // A loose ball at p with velocity v along its path.
    static void Loose(float x, float z, float vx, float vz) {
        BallLaunch l{};
        l.command = LAUNCH_FREE;
        l.freeBall.pos[0] = x, l.freeBall.pos[1] = 5.5f, l.freeBall.pos[2] = z;
        l.freeBall.vel[0] = vx, l.freeBall.vel[2] = vz;
        BallLaunchPath(&l);
        Ball.state = BALL_STATE_ROLLING;
        Ball.pendingState = BALL_STATE_NONE;
        Ball.launch = BallLaunch{};
        BallControl.BallOwner = -1;
        ASSERT_TRUE(BallMoteGetState(0, 0, Ball.pos, Ball.vel, nullptr, nullptr));
        for (int k = 0; k < 3; ++k) Ball.prevPos[k] = Ball.pos[k];
        BControlFlagsUpdate();
    }
    // A ball flying along -x from (x, y, z) at speed, kicked by kicker (a
    // shot or a pass) and touched by nobody since.
    static void Thrown(float x, float y, float z, float speed, int32_t kicker, bool shot) {
        BallLaunch l{};
        l.command = LAUNCH_FREE;
        l.freeBall.pos[0] = x, l.freeBall.pos[1] = y, l.freeBall.pos[2] = z;
        l.freeBall.vel[0] = -speed;
        BallLaunchPath(&l);
        Ball.state = BALL_STATE_FLIGHT;
        Ball.launch = BallLaunch{};
        BallControl.BallOwner = -1;
        ASSERT_TRUE(BallMoteGetState(0, 0, Ball.pos, Ball.vel, nullptr, nullptr));
        for (int k = 0; k < 3; ++k) Ball.prevPos[k] = Ball.pos[k];
        Possession.lastKicker = Possession.lastToucher = kicker;
        Possession.lastKickClass = shot ? uint32_t(SHOTINPUT_SHOT) << 16 : 0u;
        BControlFlagsUpdate();
    }
    // Where slot's reception meets the ball, as his body stands now.
    static void ContactPoint(int slot, float* out) {
        // The body's own place when its row has no reception: the failed
        // assertion ends only this helper, and its callers go on with the
        // point.
        const SceneRecord& r = PlayerBodies[slot].Rec;
        out[0] = r.X;
        out[1] = r.Y;
        out[2] = r.Z;
        const int32_t i = ReceptionIndex(Reception.ReceptionSlots[slot].row);
        ASSERT_GE(i, 0);
        const float* p = Reception.ReceptionAnims[i].contactPoint;
        const float c = std::cos(r.Heading), sn = std::sin(r.Heading);
        out[0] = r.X + p[0] * c + p[2] * sn;
        out[1] = r.Y + p[1];
        out[2] = r.Z - p[0] * sn + p[2] * c;
    }
    // Slot 1, standing at the centre facing +x, starts a reception of a
    // ball rolling at him at 900.
    static void StartReception() {
        Place(1, 0.0f, 0.0f, kReceptionPi / 2);
        Loose(260.0f, 0.0f, -900.0f, 0.0f);
        for (int i = 0; i < 40 && PlayerFrame.PlayerMatches[1].state != PS_STATE11; ++i) Frame();
        ASSERT_EQ(PlayerFrame.PlayerMatches[1].state, PS_STATE11);
    }
    // The reception's own frames: the look-ahead, his play, his animation.
    static void ReceptionFrame() {
        SceneMenuFrameBegin();
        BallLookAheadUpdate();
        if (PlayerFrame.PlayerMatches[1].state == PS_STATE11) ReceptionPlay(1);
        AnimStepAll();
    }
    // One frame: the players, their animations, then the ball along its path.
    static void Frame() {
        SceneMenuFrameBegin();
        MatchPlayFrame();
        AnimStepAll();
        if (Ball.state < BALL_STATE_DEAD) {
            for (int k = 0; k < 3; ++k) Ball.prevPos[k] = Ball.pos[k];
            if (!BallMoteGetState(FrameSeconds, 1, Ball.pos, Ball.vel, nullptr, nullptr)) Ball.state = BALL_STATE_DEAD;
            BControlFlagsUpdate();
        }
    }
};

// A rolling ball toward a standing player: slow (along the ground its larger
// component below 480), it is simply taken; at 900 the player meets it with
// a reception and takes it at the contact, with one control sound.
TEST_F(ReceptionTest, ASlowBallIsTakenOverAFastOneReceived) {
    struct Case {
        float vx, vz;
        bool reception;
    } cases[] = {{-353.6f, -353.6f, false}, {-900.0f, 0.0f, true}};
    for (const Case& t : cases) {
        Fresh();
        Place(1, 0.0f, 0.0f, kReceptionPi / 2);
        Loose(t.vx * -0.29f, t.vz * -0.29f, t.vx, t.vz);
        bool received = false;
        for (int i = 0; i < 40 && BallControl.BallOwner < 0; ++i) {
            Frame();
            if (PlayerFrame.PlayerMatches[1].state == PS_STATE11) received = true;
        }
        EXPECT_EQ(BallControl.BallOwner, 1) << t.vx;
        EXPECT_EQ(PlayerFrame.ControlMode[1], CONTROL_OWNER) << t.vx;
        EXPECT_EQ(received, t.reception) << t.vx;
        if (t.reception) {
            ASSERT_EQ(gPlayed.size(), 1u);
            EXPECT_EQ(gPlayed[0].scene, 3u);
            EXPECT_EQ(gPlayed[0].sound, 8u);
        } else {
            EXPECT_TRUE(gPlayed.empty());
        }
    }
}

// The sound of the control: 100 above 600, 50 above 120, else none; once.
TEST_F(ReceptionTest, ControlSoundByBallSpeedPlaysOnce) {
    struct Case {
        float speed;
        std::vector<Played> sounds;
    } cases[] = {
        {700.0f, {{3, 8, 100}}}, {601.0f, {{3, 8, 100}}}, {600.0f, {{3, 8, 50}}}, {121.0f, {{3, 8, 50}}}, {120.0f, {}},
    };
    for (const Case& t : cases) {
        gPlayed.clear();
        BallControl.BallOwner = -1;
        Ball.vel[0] = 0.0f;
        Ball.vel[1] = 0.0f;
        Ball.vel[2] = t.speed;
        PlayerMatch& pm = PlayerFrame.PlayerMatches[1];
        pm.state = PS_STATE11;
        pm.frameContact = 0;
        ReceptionSlot& r = Reception.ReceptionSlots[1];
        r = ReceptionSlot{};
        r.row = 60;
        r.arrivedX = r.arrivedZ = 1;
        r.contactTime = 100.0f;
        PlayerBodies[1].Rec.Row = 60;
        PlayerBodies[1].Rec.Time = 200.0f;
        ContactPoint(1, Ball.pos);
        ReceptionPlay(1);
        EXPECT_EQ(BallControl.BallOwner, 1) << t.speed;
        EXPECT_EQ(gPlayed, t.sounds) << t.speed;
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) EXPECT_EQ(PlayerFrame.PlayerMatches[s].frameContact, 1u);
        for (PlayerMatch& m : PlayerFrame.PlayerMatches) m.frameContact = 0;
    }
}

// A reception whose contact comes after another player took the ball ends
// without it, marked failed and missed.
TEST_F(ReceptionTest, AReceptionFailsWhenTheBallWasTakenFirst) {
    Place(1, 0.0f, 0.0f, kReceptionPi / 2);
    Loose(260.0f, 0.0f, -900.0f, 0.0f);
    for (int i = 0; i < 40 && PlayerFrame.PlayerMatches[1].state != PS_STATE11; ++i) Frame();
    ASSERT_EQ(PlayerFrame.PlayerMatches[1].state, PS_STATE11);
    // Slot 5 takes the ball before the contact.
    BallControl.BallOwner = 5;
    PlayerFrame.ControlMode[5] = CONTROL_OWNER;
    for (int i = 0; i < 30 && !Reception.ReceptionSlots[1].contactPassed; ++i) {
        SceneMenuFrameBegin();
        BallLookAheadUpdate();
        ReceptionPlay(1);
        AnimStepAll();
    }
    EXPECT_TRUE(Reception.ReceptionSlots[1].contactPassed);
    EXPECT_EQ(Reception.ReceptionSlots[1].failed, 1);
    EXPECT_EQ(Reception.ReceptionSlots[1].arrivedCount, -1);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].frameStart, 1u);
    EXPECT_EQ(BallControl.BallOwner, 5);
    EXPECT_TRUE(gPlayed.empty());
}

// He takes the ball only where it is: at his contact point at the contact
// it is his; 50 or 150 away it is not, and he plays on without it.
TEST_F(ReceptionTest, AReceptionTakesTheBallOnlyWithinItsReach) {
    for (const float off : {0.0f, 50.0f, 150.0f}) {
        SCOPED_TRACE(off);
        Fresh();
        StartReception();
        for (int i = 0; i < 40 && !Reception.ReceptionSlots[1].contactPassed && BallControl.BallOwner < 0; ++i) {
            float at[3];
            ContactPoint(1, at);
            Ball.pos[0] = at[0];
            Ball.pos[1] = at[1];
            Ball.pos[2] = at[2] + off;
            ReceptionFrame();
        }
        ASSERT_TRUE(Reception.ReceptionSlots[1].contactPassed || BallControl.BallOwner == 1);
        EXPECT_EQ(BallControl.BallOwner, off == 0.0f ? 1 : -1);
        EXPECT_EQ(gPlayed.size(), off == 0.0f ? 1u : 0u);
    }
}

// A ball that another player strikes away before the contact ends the
// reception there and then: he stops and decides again, and does not take
// the ball at the contact, even when it comes back to his feet.
TEST_F(ReceptionTest, AReceptionEndsWhenAnotherPlayerStrikesTheBall) {
    StartReception();
    ASSERT_FALSE(Reception.ReceptionSlots[1].contactPassed);
    // Slot 5's body turns the ball away, as the body test serves it.
    BallLaunch& l = Ball.launch;
    l = BallLaunch{};
    l.command = LAUNCH_FREE;
    l.source = 3;
    for (int k = 0; k < 3; ++k) l.freeBall.pos[k] = Ball.pos[k];
    l.freeBall.pos[3] = 1.0f;
    l.freeBall.vel[2] = 600.0f;
    Ball.pendingState = BALL_STATE_FLIGHT;
    BallControl.BallContactTouch = 1;
    BallControl.BallContactSlot = 5;
    BControlCommitState(1);
    BallControl.BallContactTouch = 0;
    ReceptionFrame();
    EXPECT_NE(PlayerFrame.PlayerMatches[1].state, PS_STATE11) << "he decides again";
    EXPECT_EQ(Reception.ReceptionSlots[1].failed, 1);
    for (int i = 0; i < 40; ++i) {
        float at[3];
        ContactPoint(1, at);
        for (int k = 0; k < 3; ++k) Ball.pos[k] = at[k];
        ReceptionFrame();
    }
    EXPECT_EQ(BallControl.BallOwner, -1);
    EXPECT_TRUE(gPlayed.empty());
}

// A receiver is a body like any other before he takes the ball: a ball that
// meets his chest while he waits for it at his feet is turned by it, and his
// reception ends.
TEST_F(ReceptionTest, ABallMeetsAReceiversBodyBeforeTheContact) {
    StartReception();
    ASSERT_FALSE(Reception.ReceptionSlots[1].contactPassed);
    const SceneRecord& r = PlayerBodies[1].Rec;
    const float from[3] = {r.X + 18.0f, 64.0f, r.Z}, v[3] = {-1000.0f, 0.0f, 0.0f};
    BallLaunch l{};
    l.command = LAUNCH_FREE;
    for (int k = 0; k < 3; ++k) l.freeBall.pos[k] = from[k], l.freeBall.vel[k] = v[k];
    BallLaunchPath(&l);
    Ball.state = BALL_STATE_FLIGHT;
    Ball.launch = BallLaunch{};
    ASSERT_TRUE(BallMoteGetState(0, 0, Ball.pos, Ball.vel, nullptr, nullptr));
    BallObjectSound = [](uint32_t, uint32_t, uint32_t) {};
    // His body where the scene has placed it, as the match frame's walk does.
    SceneRenderRoot();
    BallObjectUpdate();
    EXPECT_EQ(BallControl.BallContactSlot, 1) << "his chest turns the ball";
    EXPECT_EQ(BallControl.BallOwner, -1);
    BControlCommitState(1);
    BallControl.BallContactTouch = 0;
    ReceptionFrame();
    EXPECT_NE(PlayerFrame.PlayerMatches[1].state, PS_STATE11);
}

// A mate's pass that comes onto a player within the frame, beyond his
// take-over where the frame starts, is his where it touches him when his
// take-over takes it there and it touches him near his carry; not an
// opponent's pass, nor a mate's shot, nor one touching his hand out of his
// carry's reach, nor one touching a man in a tackle. Unless taken, the ball
// is left where it was.
TEST_F(ReceptionTest, AMatesPassThatComesOntoHimIsTakenWhereItTouches) {
    const struct {
        const char* what;
        uint32_t state;
        float speed, touchZ;
        int32_t kicker;
        bool shot, taken;
    } cases[] = {
        {"his keeper's throw at 420", PS_STAND, 420.0f, 0.0f, 3, false, true},
        {"a throw at 680 at him walking to it", PS_GAIT1, 680.0f, 0.0f, 3, false, true},
        {"a throw touching him beside his carry", PS_GAIT1, 420.0f, 8.0f, 3, false, true},
        {"an opponent's pass", PS_GAIT1, 420.0f, 0.0f, 5, false, false},
        {"a mate's shot", PS_GAIT1, 420.0f, 0.0f, 2, true, false},
        {"a throw touching his hand", PS_STAND, 420.0f, 24.0f, 3, false, false},
        {"a throw at a man in a tackle", PS_TACKLE, 420.0f, 0.0f, 3, false, false},
    };
    for (const auto& c : cases) {
        Fresh();
        Place(1, 0.0f, 0.0f, kReceptionPi / 2);
        PlayerFrame.PlayerMatches[1].state = c.state;
        SceneMenuFrameBegin();
        AnimStepAll();
        // Touching him in front, above where he carries the ball.
        float held[3];
        ASSERT_TRUE(BonePositionAt(1, held));
        const float at[3] = {held[0], held[1] + 18.0f, held[2] + c.touchZ};
        Thrown(24.0f, at[1], c.touchZ, c.speed, c.kicker, c.shot);
        BallLookAheadUpdate();
        EXPECT_EQ(ReceptionTakeAtTouch(1, at), c.taken ? 1 : 0) << c.what;
        EXPECT_EQ(BallControl.BallOwner, c.taken ? 1 : -1) << c.what;
        EXPECT_FLOAT_EQ(Ball.pos[0], c.taken ? at[0] : 24.0f) << c.what;
        if (!c.taken) continue;
        // The frames after: he keeps it, and it goes down to his feet in
        // steps no longer than a take-over's.
        BControlCommitState(1);
        for (int f = 0; f < 3; ++f) {
            const float before[3] = {Ball.pos[0], Ball.pos[1], Ball.pos[2]};
            SceneMenuFrameBegin();
            MatchPlayFrame();
            AnimStepAll();
            BControlFrame();
            EXPECT_EQ(BallControl.BallOwner, 1) << c.what << ", frame " << f;
            EXPECT_LE(std::hypot(Ball.pos[0] - before[0], Ball.pos[1] - before[1], Ball.pos[2] - before[2]), 30.0f)
                << c.what << ", frame " << f;
        }
        EXPECT_LT(Ball.pos[1], 15.0f) << c.what << ": at his feet";
    }
}

// A mate's pass that meets a player's body above where he may take it drops
// off him: it gives back little of its speed and does not rise. An
// opponent's pass, or a mate's shot, springs back off him as off any body.
TEST_F(ReceptionTest, AMatesPassThatMeetsHisBodyUntakenIsCushioned) {
    const struct {
        const char* what;
        int32_t kicker;
        bool shot, cushioned;
        float side = 0.0f;  // the ball's line off his middle
    } cases[] = {
        {"his keeper's throw", 3, false, true},
        {"his keeper's throw at his flank", 3, false, true, 6.0f},
        {"an opponent's pass", 5, false, false},
        {"a mate's shot", 2, true, false},
    };
    constexpr float kSpeed = 420.0f;
    for (const auto& c : cases) {
        Fresh();
        Place(1, 0.0f, 0.0f, kReceptionPi / 2);
        PlayerFrame.PlayerMatches[1].state = PS_STAND;
        SceneMenuFrameBegin();
        AnimStepAll();
        Thrown(40.0f, 40.0f, c.side, kSpeed, c.kicker, c.shot);
        bool met = false;
        for (int f = 0; f < 10 && !met; ++f) {
            SceneMenuFrameBegin();
            AnimStepAll();
            PlayerFrame.PlayerMatches[1].frameStart = 1;  // in the body test
            BControlFrame();
            met = BallControl.BallContactSlot == 1;
        }
        ASSERT_TRUE(met) << c.what;
        EXPECT_EQ(BallControl.BallOwner, -1) << c.what << ": not taken";
        float p[3], v[3];
        ASSERT_TRUE(BallMoteGetState(0, 0, p, v, nullptr, nullptr));
        const float across = std::hypot(v[0], v[2]);
        if (!c.cushioned) {
            EXPECT_GT(across, 0.25f * kSpeed) << c.what;
            continue;
        }
        EXPECT_LT(across, 0.15f * kSpeed) << c.what;
        EXPECT_LE(v[1], 0.0f) << c.what << ": it drops";
        // The frames after: it drops beside him, slowly, and never rises.
        for (int f = 0; f < 3; ++f) {
            const float before[3] = {Ball.pos[0], Ball.pos[1], Ball.pos[2]};
            SceneMenuFrameBegin();
            AnimStepAll();
            PlayerFrame.PlayerMatches[1].frameStart = 1;
            BControlFrame();
            EXPECT_LE(Ball.pos[1], before[1] + 0.01f) << c.what << ", frame " << f;
            EXPECT_LE(std::hypot(Ball.pos[0] - before[0], Ball.pos[2] - before[2]),
                      0.15f * kSpeed * FrameSeconds + 0.5f)
                << c.what << ", frame " << f;
        }
    }
}

// Near the lines no sample is valid; inside they are.
TEST_F(ReceptionTest, NoSamplesNearTheLines) {
    struct Case {
        float x, z;
        bool valid;
    } cases[] = {{0, 0, true}, {618, 0, false}, {-618, 0, false}, {0, 430, false}, {0, -430, false}, {600, 420, true}};
    for (const Case& t : cases) {
        Loose(t.x, t.z, 0.0f, 0.0f);
        Ball.vel[0] = 1.0f;
        BallLookAheadUpdate();
        bool any = false;
        for (const ReceptionSample& s : Reception.ReceptionSamples) any = any || s.valid;
        EXPECT_EQ(any, t.valid) << t.x << " " << t.z;
    }
    // With an owner nothing is sampled; the ball is out only beyond the
    // edges.
    BallControl.BallOwner = 2;
    struct Edge {
        float x, z;
        int32_t out;
    } edges[] = {{625.0f, 437.5f, 0}, {-625.0f, -437.5f, 0}, {625.01f, 0, 1}, {0, -437.51f, 1}};
    for (const Edge& e : edges) {
        Ball.pos[0] = e.x;
        Ball.pos[2] = e.z;
        BallLookAheadUpdate();
        EXPECT_EQ(Reception.BallOutOfPitch, e.out) << e.x << " " << e.z;
        EXPECT_EQ(Reception.BallNearLine, 1);
        for (const ReceptionSample& s : Reception.ReceptionSamples) EXPECT_EQ(s.valid, 0);
    }
}

// The take-over distance on an axis is 0 when the ball passed the player
// between two frames; a ball within 20 of him but more than 30 from where he
// would carry it is not taken over (it would jump there in one frame), nor
// one within reach of a man lying on the ground.
TEST_F(ReceptionTest, ABallThatPassedBesideCountsZeroOnThatAxis) {
    struct Case {
        float beforeX, nowX;
        bool taken;
        uint32_t state = PS_GAIT1;
    } cases[] = {
        {-30.0f, 30.0f, true},             // swapped sides: 0
        {25.0f, 30.0f, false},             // the nearer is 25
        {25.0f, 19.0f, true},              // within 20
        {-25.0f, -19.0f, false},           // within 20 but behind him, far from where he carries it
        {25.0f, 19.0f, false, PS_FALLEN},  // a man felled to the ground takes nothing
    };
    Reception.ReceptionSwitch = 1;
    for (const Case& t : cases) {
        BallControl.BallOwner = -1;
        PlayerFrame.ControlMode[1] = CONTROL_OFF_BALL;
        // His body posed where he stands: the ball is carried where his
        // clip holds it, and a ball taken over must lie near that point.
        Place(1, 0.0f, 0.0f, kReceptionPi / 2);
        SceneMenuFrameBegin();
        AnimStepAll();
        Place(1, 0.0f, 0.0f, kReceptionPi / 2);
        PlayerFrame.PlayerMatches[1].state = t.state;
        Ball.prevPos[0] = t.beforeX;
        Ball.pos[0] = t.nowX;
        Ball.prevPos[2] = Ball.pos[2] = 5.0f;
        Ball.pos[1] = 5.5f;
        Ball.vel[0] = 300.0f;
        Ball.state = BALL_STATE_ROLLING;
        EXPECT_EQ(BallTakeOver(1), t.taken ? 1 : 0) << t.beforeX << " " << t.nowX;
        EXPECT_EQ(BallControl.BallOwner, t.taken ? 1 : -1);
    }
}

// An animation whose contact is its last key spends no allowance after it.
TEST_F(ReceptionTest, AllowanceRateIsZeroWhenTheContactEndsTheClip) {
    const int i = ReceptionIndex(60);
    ASSERT_GE(i, 0);
    ASSERT_TRUE(Reception.ReceptionAnims[i].loaded);
    Place(1, 0.0f, 0.0f, 0.0f);
    Ball.pos[0] = 300.0f;
    BallControl.BallOwner = -1;
    Reception.ReceptionAnims[i].duration = Reception.ReceptionAnims[i].contactTime;
    ReceptionStart(1, 60, Reception.ReceptionAnims[i].contactTime);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_STATE11);
    EXPECT_EQ(Reception.ReceptionSlots[1].allowanceRate, 0.0f);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].circleAllowance, -10.0f);
    ReceptionInit();
    Place(1, 0.0f, 0.0f, 0.0f);
    PlayerFrame.PlayerMatches[1].state = PS_STAND;
    ReceptionStart(1, 60, Reception.ReceptionAnims[i].contactTime);
    EXPECT_LT(Reception.ReceptionSlots[1].allowanceRate, 0.0f);
    EXPECT_TRUE(std::isfinite(Reception.ReceptionSlots[1].allowanceRate));
}

// The default receptions meet the ball in front of the body, at the foot,
// the thigh and the chest, and rest at their contact key before they end;
// the chest reception's height is the ball's upper band, above the lower.
TEST_F(ReceptionTest, DefaultReceptionsMeetTheBallInFrontAtTheirHeights) {
    struct Case {
        int row;
        float low, high;
    } cases[] = {{64, 0, 20}, {60, 0, 20}, {61, 0, 20}, {62, 20, 50}, {63, 20, 50}, {70, 50, 90}};
    for (const Case& t : cases) {
        const int i = ReceptionIndex(t.row);
        ASSERT_GE(i, 0) << t.row;
        const ReceptionAnim& a = Reception.ReceptionAnims[i];
        EXPECT_TRUE(a.loaded) << t.row;
        EXPECT_GT(a.contactTime, 0.0f) << t.row;
        EXPECT_GT(a.length2, a.contactTime) << t.row;
        EXPECT_GE(a.duration, a.length2) << t.row;
        EXPECT_GT(a.contactPoint[2], 0.0f) << t.row << ": in front";
        EXPECT_GE(a.contactPoint[1], t.low) << t.row;
        EXPECT_LT(a.contactPoint[1], t.high) << t.row;
        EXPECT_TRUE(std::isfinite(a.endAngle)) << t.row;
    }
    EXPECT_EQ(BallIntercept.bandHeight[1], Reception.ReceptionAnims[ReceptionIndex(70)].contactPoint[1]);
    EXPECT_GT(BallIntercept.bandHeight[1], BallIntercept.bandHeight[0]);
}

// A computer player passes to a standing mate along the ground: the ball
// leaves the passer at the kick's contact and the mate gets it.
TEST_F(ReceptionTest, APassIsReceivedByAMate) {
    HumanCtl.TeamWithoutHuman[0] = 1;
    Place(0, 0.0f, 0.0f, kReceptionPi / 2);
    Place(1, 250.0f, 0.0f, -kReceptionPi / 2);
    BallControl.BallOwner = 0;
    Ball.state = BALL_STATE_HELD;
    PlayerFrame.ControlMode[0] = PlayerFrame.PrevControlMode[0] = CONTROL_OWNER;
    for (int k = 0; k < 3; ++k) Ball.pos[k] = Ball.prevPos[k] = 0.0f;
    Ball.pos[1] = 5.5f;
    ControlSlot& c = HumanCtl.ControlSlots[0];
    c = ControlSlot{};
    c.cmdClass = CMD_BALL_ACTION;
    c.gait = KICK_MATE_PASS;
    c.targetSlot = 1;
    c.targetX = 250.0f;
    c.targetZ = 0.0f;
    Kicks.KickRecords[0].receiver = 1;
    bool loose = false;
    for (int i = 0; i < 150 && BallControl.BallOwner != 1; ++i) {
        Frame();
        if (i == 0) HumanCtl.ControlSlots[0] = ControlSlot{};
        loose = loose || BallControl.BallOwner < 0;
    }
    EXPECT_TRUE(Kicks.KickRecords[0].launched);
    EXPECT_TRUE(loose) << "the ball travelled on its own";
    EXPECT_EQ(BallControl.BallOwner, 1);
    EXPECT_EQ(PlayerFrame.ControlMode[1], CONTROL_OWNER);
    EXPECT_NEAR(Ball.pos[0], 250.0f, 60.0f);
}

}  // namespace
