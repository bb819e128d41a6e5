// Human control driven through the input channels: a pad's script, frame by
// frame, into the slot's commands, channel moves and requests.
#include <cmath>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "input/Totinput.h"
#include "input/kbread.h"
#include "match/banner.h"
#include "match/camera.h"
#include "match/devsel.h"
#include "match/match_internal.h"
#include "match/playerparts.h"
#include "match_fixture.h"
#include "platform/dinput.h"
#include "platform/inputscript.h"
#include "platform/mmsystem.h"

namespace {

// A ball action as it was given, and in which frame.
struct Given {
    int frame;
    // A copy, because the slot's command is rewritten in later frames while the test looks at the
    // list only after the run.
    ControlSlot c;
};

// Start turns a text script into opened and bound pads, and Run plays it frame by frame through
// input, human control and AI. Tests with a case table call SetUp and TearDown themselves for each
// case, on top of the framework's own calls, so both must stand being run twice in a row.
class HumanTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // Script frames count from here. Run adds one before it feeds a frame, so the first frame
        // played is frame 1, and later Run calls go on where the last one stopped.
        frame_ = 0;
        for (int32_t& c : channel_) c = -1;
        TotInputShutdown();
        PlatInputScriptClear();
        PlatInputReset();
        KbReaderReset();
        // Hold times are measured on a driven clock, which makes them depend on the number of
        // frames and not on how fast the test runs.
        PlatClockUseDriven(1000, 0);
        DevSelResetState();
        CameraReset();
        HudBannerReset();
        KickInit();
        SaveMaskInit();
        // The AI plays the slots no pad drives in each frame (Run): a test
        // starts it afresh, not from the plans another test left.
        AiReset();
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        MatchFlow.PlayActive = MatchFlow.PlayRunning = 1;
        CameraHost.Current = 6;  // the stick's (X, Y) is the heading's direction
        // Side 0 stands at x = -100, -150, -200 and -250, side 1 at 100, 150, 200 and 250. With
        // the ball at the origin, each side's slots are thus already in order of distance, keepers
        // 3 and 7 last.
        for (int s = 0; s < 8; ++s) Place(s, s < 4 ? -100.0f - 50.0f * s : 100.0f + 50.0f * (s - 4), 0.0f);
        Ball.pos[0] = Ball.pos[2] = 0.0f;
        Ball.pos[1] = 5.5f;
    }
    void TearDown() override {
        TotInputShutdown();
        PlatInputScriptClear();
        PlatInputReset();
        PlatClockUseReal();
        DevSelResetState();
        CameraReset();
        MatchTest::TearDown();
    }

    // Pads (gamepads unless said otherwise) bound to slots, then the script.
    void Start(const std::vector<int>& slots, const std::string& script, const char* device = "gamepad") {
        // Two slots give "0 devices keyboard gamepad gamepad". The script's joy numbers count only
        // the pads, from 0.
        std::string devices = "0 devices keyboard";
        for (size_t i = 0; i < slots.size(); ++i) devices += std::string(" ") + device;
        std::string error;
        // A failed ASSERT leaves only Start, not the test that called it, so further failures may
        // follow from this one.
        ASSERT_TRUE(PlatInputScriptParse(devices + "\n" + script, error)) << error;
        InputInitParams params = {nullptr, nullptr, 640, 480};
        const int32_t n = TotInputInit(1, &params);
        size_t next = 0;
        for (int32_t ch = 0; ch < n && next < slots.size(); ++ch)
            if (vTotInpChn[ch].Kind == 4 || vTotInpChn[ch].Kind == 5) {
                // Pads are taken in channel order, and channel_ is indexed by pad, not by slot:
                // after Start({3}, ...) the channel bound to slot 3 is channel_[0].
                channel_[next] = ch;
                ASSERT_TRUE(DevSelPlaceDevice(slots[next++], ch));
            }
        HumanCtlReadChannels();
    }
    // Runs frames; the ball actions the slot was given.
    std::vector<Given> Run(int frames, int slot) {
        std::vector<Given> out;
        for (int i = 0; i < frames; ++i) {
            ++frame_;
            // The script's events go in before TotInputUpdate, so that a press written for this
            // frame is seen in this frame.
            PlatInputScriptFrame(frame_);
            TotInputUpdate();
            // As the match's frame runs them: the AI, then the one-two's run.
            if (HumanCtlTick()) {
                AiFrame();
                HumanCtlAfterAi();
            }
            // Every frame in which the slot holds a ball action adds an entry. An action that
            // stayed for a second frame would show up twice, which is what the size checks in the
            // tests rely on.
            if (HumanCtl.ControlSlots[slot].cmdClass == CMD_BALL_ACTION)
                out.push_back({frame_, HumanCtl.ControlSlots[slot]});
            Watch();
        }
        return out;
    }
    virtual void Watch() {}
    static void Owner(int slot, uint32_t state) {
        BallControl.BallOwner = int8_t(slot);
        PlayerFrame.ControlMode[slot] = CONTROL_OWNER;
        PlayerFrame.PlayerMatches[slot].state = state;
    }
    int frame_ = 0;
    int32_t channel_[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

TEST_F(HumanTest, ShotsByHowLongTheButtonIsHeld) {
    // Power is the time held over 400 ms: five frames are 100 ms and give 0.25, and the first step
    // past the limit is 420 ms, hence 1.05. A standing or braking owner who lets go after 40 or 80
    // ms feints instead, while a running one still shoots. At a loose ball 60 ms gives 0.7 and not
    // 0.15, but 360 ms gives the usual 0.9.
    struct Case {
        const char* name;
        int owner;  // -1 loose
        uint32_t state;
        int pressFrames;  // 0: held throughout
        uint8_t kind;
        float power;
    } cases[] = {
        {"held past 400 ms", 0, PS_GAIT1, 0, KICK_SHOT, 420.0f / 400.0f},
        {"quick press by a standing owner", 0, PS_STAND, 2, KICK_FEINT, 0},
        {"quick press by a braking owner", 0, PS_BRAKE, 4, KICK_FEINT, 0},
        {"100 ms by a standing owner", 0, PS_STAND, 5, KICK_SHOT, 0.25f},
        {"quick press by a running owner", 0, PS_GAIT2, 3, KICK_SHOT, 0.15f},
        {"quick press at a loose ball", -1, PS_GAIT1, 3, KICK_SHOT, 0.7f},
        {"long press at a loose ball", -1, PS_GAIT1, 18, KICK_SHOT, 0.9f},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.owner >= 0) Owner(c.owner, c.state);
        std::string script = "1 joy 0 down 0\n";
        if (c.pressFrames) script += std::to_string(1 + c.pressFrames) + " joy 0 up 0\n";
        Start({0}, script);
        std::vector<Given> given = Run(45, 0);
        if (c.owner < 0) {
            // Off the ball the shot waits as a request; the spin follows.
            const ActionRequest& r = ActionRequests.ShotRequests[0];
            EXPECT_EQ(r.kind, KICK_SHOT) << c.name;
            // The request is put in front as if it were a given action, so the checks below serve
            // both kinds of case. The run itself should have returned only the spin.
            Given g{0, ControlSlot{}};
            g.c.gait = uint8_t(r.kind);
            g.c.power = r.power;
            given.insert(given.begin(), g);
        }
        ASSERT_FALSE(given.empty()) << c.name;
        // In a ball action the gait field carries the kind of kick, not a speed.
        EXPECT_EQ(given[0].c.gait, c.kind) << c.name;
        if (c.kind == KICK_SHOT) {
            EXPECT_FLOAT_EQ(given[0].c.power, c.power) << c.name;
        }
        // The shot's aftertouch follows as the spin command.
        if (c.kind == KICK_SHOT) {
            ASSERT_EQ(given.size(), 2u) << c.name;
            EXPECT_EQ(given[1].c.gait, KICK_SPIN) << c.name;
        } else {
            EXPECT_EQ(given.size(), 1u) << c.name;
        }
        TearDown();
    }
}

TEST_F(HumanTest, PassesByReleaseAndStick) {
    // The frames follow from 20 ms steps. A release in frame 3 waits for the stick until more than
    // 200 ms have passed, which is frame 14, so a stick in frame 15 comes too late. A button still
    // held gives the drive in frame 27, at 520 ms, without any release. AIM_MATE is added to the
    // heading only when the stick named the mate.
    struct Case {
        const char* name;
        std::string script;
        uint8_t kind;
        float aim;
        int frame;
    } cases[] = {
        // Released early, the stick names the mate within 200 ms.
        {"early release, then the stick", "1 joy 0 down 2\n3 joy 0 up 2\n5 joy 0 axes 1000 0\n", KICK_MATE_PASS,
         MathHalfPi + AIM_MATE, 5},
        {"early release, no stick", "1 joy 0 down 2\n3 joy 0 up 2\n", KICK_MATE_PASS, 0.0f, 14},
        {"stick too late", "1 joy 0 down 2\n3 joy 0 up 2\n15 joy 0 axes 1000 0\n", KICK_MATE_PASS, 0.0f, 14},
        {"held 300 ms along the stick", "1 joy 0 axes 0 1000\n1 joy 0 down 2\n17 joy 0 up 2\n", KICK_PASS, 0.0f, 17},
        {"held past 500 ms", "1 joy 0 down 2\n", KICK_DRIVE, AIM_NONE, 27},
    };
    for (const Case& c : cases) {
        SetUp();
        Owner(0, PS_GAIT1);
        Start({0}, c.script);
        const std::vector<Given> given = Run(40, 0);
        ASSERT_EQ(given.size(), 1u) << c.name;
        EXPECT_EQ(given[0].c.gait, c.kind) << c.name;
        EXPECT_NEAR(given[0].c.aimHeading, c.aim, 1e-3f) << c.name;
        EXPECT_EQ(given[0].frame, c.frame) << c.name;
        TearDown();
    }
}

class TackleWatch : public HumanTest {
protected:
    void Watch() override {
        // The requests are summed over the frames, so a total of 1 also shows that a request stood
        // for one frame only.
        standing += HumanCtl.TackleRequestStanding[0];
        body += HumanCtl.TackleRequestBodyCheck[0];
        sliding += HumanCtl.TackleRequestSliding[0];
    }
    int standing = 0, body = 0, sliding = 0;
};

TEST_F(TackleWatch, TimedTackleByHowLongTheButtonIsHeld) {
    // The limit lies between 12 and 13 frames: a release after 240 ms still asks for the sliding
    // tackle, one after 260 ms for the body check.
    struct Case {
        int frames;
        int body, sliding;
    } cases[] = {{5, 0, 1}, {12, 0, 1}, {13, 1, 0}, {30, 1, 0}};
    for (const Case& c : cases) {
        SetUp();
        // SetUp does not touch these counters, so each case has to clear them.
        standing = body = sliding = 0;
        Owner(4, PS_GAIT1);
        Start({0}, "1 joy 0 down 3\n" + std::to_string(1 + c.frames) + " joy 0 up 3\n");
        Run(40, 0);
        EXPECT_EQ(body, c.body) << c.frames;
        EXPECT_EQ(sliding, c.sliding) << c.frames;
        TearDown();
    }
    // Shoot next to an opponent's ball asks for the standing tackle.
    SetUp();
    standing = 0;
    Owner(4, PS_GAIT1);
    // The owner, slot 4, stands at x = 100, so this puts slot 0 only 40 away from him instead of
    // 200.
    Place(0, 60.0f, 0.0f);
    Start({0}, "1 joy 0 down 0\n");
    EXPECT_TRUE(Run(10, 0).empty());
    EXPECT_EQ(standing, 1);
}

TEST_F(HumanTest, KeeperDiveWaitsItsWindowThenRequests) {
    // The camera and the end decide which way a push of the stick counts. A push of 800 is
    // positive for camera 4 with end 1 and negative with end 0, and camera 5 has it the other way
    // round. A centred stick asks for the centre.
    struct Case {
        int camera;
        uint32_t end0;
        int stickX;
        int neg, centre, pos;
    } cases[] = {
        {0, 1, 0, 0, 1, 0},   {0, 1, 800, 0, 0, 1}, {4, 1, 800, 0, 0, 1}, {4, 0, 800, 1, 0, 0},
        {5, 1, 800, 1, 0, 0}, {5, 0, 800, 0, 0, 1}, {2, 1, 800, 1, 0, 0}, {3, 0, -800, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        CameraHost.Current = c.camera;
        MatchFlow.TeamEnd[0] = c.end0;
        DeviceChoice.KeeperHuman[0] = 1;
        Start({3}, "1 joy 0 axes " + std::to_string(c.stickX) + " 0\n1 joy 0 down 4\n");
        int firstFrame = 0;
        for (int f = 1; f <= 12 && !firstFrame; ++f) {
            // Stepping one frame at a time stops the run in the very frame the request appears, so
            // the countdown can be checked at its full 200 ms.
            Run(1, 3);
            if (KeeperSaves.DiveRequests[3].active) firstFrame = f;
        }
        // Started in frame 1, then six steps of 20 ms: past 100 ms in frame 7.
        EXPECT_EQ(firstFrame, 7) << c.camera << " " << c.end0;
        const DiveRequest& d = KeeperSaves.DiveRequests[3];
        EXPECT_FLOAT_EQ(d.countdownMs, 200.0f);
        EXPECT_EQ(d.buttonBits, 4);
        EXPECT_EQ(d.dirNeg, c.neg) << c.camera << " " << c.end0 << " " << c.stickX;
        EXPECT_EQ(d.dirCentre, c.centre) << c.camera << " " << c.end0;
        EXPECT_EQ(d.dirPos, c.pos) << c.camera << " " << c.end0 << " " << c.stickX;
        TearDown();
    }
}

// A joystick's aftertouch comes straight from the stick and turns with the
// camera and the end the side plays toward.
TEST_F(HumanTest, AftertouchSignByCameraAndEnd) {
    for (int camera = 4; camera <= 8; ++camera)
        for (uint32_t end : {0u, 1u}) {
            SetUp();
            CameraHost.Current = camera;
            MatchFlow.TeamEnd[0] = end;
            Owner(0, PS_GAIT1);
            Start({0}, "1 joy 0 axes 750 0\n1 joy 0 down 0\n4 joy 0 up 0\n", "joystick");
            const std::vector<Given> given = Run(20, 0);
            ASSERT_FALSE(given.empty());
            // Even cameras turn the sign for end 0, odd ones for end 1. Camera 4 gives -0.5 with
            // end 0 and 0.5 with end 1, and camera 5 the reverse. The shot's curve and the spin
            // that follows must agree.
            const bool mirrored =
                ((camera == 4 || camera == 6 || camera == 8) && end == 0) || ((camera == 5 || camera == 7) && end != 0);
            EXPECT_FLOAT_EQ(given[0].c.curve, mirrored ? -0.5f : 0.5f) << camera << " " << end;
            ASSERT_EQ(given.size(), 2u);
            EXPECT_FLOAT_EQ(given[1].c.spin, mirrored ? -0.5f : 0.5f) << camera << " " << end;
            TearDown();
        }
}

TEST_F(HumanTest, SwitchButtons) {
    // Loose ball: only the request.
    Start({0, 1}, "1 joy 0 down 6\n1 joy 1 down 0\n");
    Run(1, 0);
    EXPECT_EQ(HumanCtl.ControlSlots[0].switchRequest, 1u);
    EXPECT_EQ(SlotDeviceChannel(0), channel_[0]);
    TearDown();
    // The other side's ball: the channel goes to the nearest free mate, and
    // no other slot's buttons are read that frame.
    SetUp();
    Owner(4, PS_GAIT1);
    // Slot 2 at 20 is the nearest mate and slot 1 at 300 the farthest, whether measured from the
    // ball or from slot 0. Keeper 3 at -250 lies in between and must not be picked.
    Place(2, 20.0f, 0.0f);
    Place(1, 300.0f, 0.0f);
    Start({0, 1}, "1 joy 0 down 6\n1 joy 1 down 5\n");
    Run(1, 0);
    EXPECT_EQ(PlayerFrame.SlotChannel[0], -1);
    EXPECT_EQ(SlotDeviceChannel(2), channel_[0]);
    EXPECT_EQ(HumanCtl.SideDisplayMode[0], 0) << "slot 1's display button was read";
    TearDown();
    // The farthest free mate with the other button.
    SetUp();
    Owner(4, PS_GAIT1);
    Place(2, 20.0f, 0.0f);
    Place(1, 300.0f, 0.0f);
    Start({0}, "1 joy 0 down 7\n");
    Run(1, 0);
    EXPECT_EQ(SlotDeviceChannel(1), channel_[0]);
}

TEST_F(HumanTest, TeamOrderByDistanceTiesInSlotOrder) {
    struct Case {
        float x0, x1, x2;
        int order[3];
    } cases[] = {
        {50, 50, 50, {0, 1, 2}},
        {50, 50, 10, {2, 0, 1}},
        {90, 20, 20, {1, 2, 0}},
        {-30, 30, 10, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        // Slot 1 is placed along z and the other two along x, so only the true distance ranks them
        // rightly. In the last case slots 0 and 1 are both 30 away and keep their slot order
        // behind slot 2 at 10.
        Place(0, c.x0, 0);
        Place(1, 0, c.x1);
        Place(2, c.x2, 0);
        TeamRankByBallDistance();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(HumanCtl.TeamOrder[0][i], c.order[i]) << c.x0 << c.x1 << c.x2;
    }
}

TEST_F(HumanTest, AfterAPauseTheChannelsAreBoundBeforeTheFirstCommand) {
    Start({0}, "1 joy 0 axes 1000 0\n");
    Run(1, 0);
    EXPECT_EQ(HumanCtl.ControlSlots[0].cmdClass, CMD_MOVE);
    PlaySuspended = 1;
    // These frames run while play is suspended, so the new binding below must be picked up by the
    // first frame after it. If commands were read before the channels, slot 0 would still get the
    // push.
    Run(3, 0);
    // The device screens gave the pad to the other side meanwhile.
    DevSelResetState();
    ASSERT_TRUE(DevSelPlaceDevice(4, channel_[0]));
    PlaySuspended = 0;
    Run(1, 4);
    EXPECT_EQ(SlotDeviceChannel(4), channel_[0]);
    EXPECT_EQ(HumanCtl.TeamWithoutHuman[0], 1u);
    EXPECT_EQ(HumanCtl.TeamWithoutHuman[1], 0u);
    EXPECT_EQ(HumanCtl.ControlSlots[4].cmdClass, CMD_MOVE);
    // A full push alone gives gait 2; with button 1 held as well it gives 3, as the
    // vanished-channel test shows.
    EXPECT_EQ(HumanCtl.ControlSlots[4].gait, 2);
    EXPECT_FLOAT_EQ(HumanCtl.ControlSlots[4].heading, MathHalfPi);
    EXPECT_EQ(HumanCtl.ControlSlots[0].gait, GAIT_STOP);
}

TEST_F(HumanTest, EightPadsEachDriveTheirOwnSlot) {
    // The game keyboard and the keyboard come first: the last pads are
    // channels 8 and 9. Pads push right and left in turn.
    std::string script;
    // Neighbouring pads push opposite ways, so a shift by one slot would turn every heading
    // around.
    for (int p = 0; p < 8; ++p) script += "1 joy " + std::to_string(p) + (p % 2 ? " axes -1000 0\n" : " axes 1000 0\n");
    Start({0, 1, 2, 3, 4, 5, 6, 7}, script);
    ASSERT_EQ(channel_[7], 9);
    Run(1, 0);
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(SlotDeviceChannel(s), channel_[s]) << s;
        EXPECT_EQ(HumanCtl.ControlSlots[s].cmdClass, CMD_MOVE) << s;
        EXPECT_FLOAT_EQ(HumanCtl.ControlSlots[s].heading, s % 2 ? -MathHalfPi : MathHalfPi) << s;
    }
}

// Keeper 7 is cleared and reads his display button like keeper 3.
TEST_F(HumanTest, SecondKeeperStartsEachFrameClean) {
    DeviceChoice.KeeperHuman[1] = 1;
    HumanCtl.ControlSlots[7].cmdClass = CMD_BALL_ACTION;
    HumanCtl.ControlSlots[7].kickNow = 1;
    HumanCtl.ControlSlots[7].switchRequest = 1;
    Start({7}, "1 joy 0 down 4\n1 joy 0 down 5\n");
    // Set again after Start, so that the stale command is surely there when the frame begins and
    // the frame itself has to clear it.
    HumanCtl.ControlSlots[7].cmdClass = CMD_BALL_ACTION;
    HumanCtl.ControlSlots[7].kickNow = 1;
    Run(1, 7);
    EXPECT_EQ(HumanCtl.ActionLocks[7].running, 1) << "the dive runs";
    EXPECT_EQ(HumanCtl.ControlSlots[7].cmdClass, CMD_NONE);
    EXPECT_EQ(HumanCtl.ControlSlots[7].kickNow, 0u);
    EXPECT_EQ(HumanCtl.SideDisplayMode[1], 1);
    EXPECT_EQ(HumanCtl.SideDisplayMode[0], 0);
}

TEST_F(HumanTest, VanishedChannelLeavesItsSlotStanding) {
    Start({0}, "1 joy 0 axes 1000 0\n1 joy 0 down 1\n");
    Run(1, 0);
    EXPECT_EQ(HumanCtl.ControlSlots[0].gait, 3);
    // The bound device's channel is beyond the channels there are.
    DeviceSlot& bound = DeviceChoice.SlotTable[PlayerFrame.SlotChannel[0]];
    const DeviceSlot saved = bound;
    bound.Channel = 6;
    Run(3, 0);
    // The reference points into the shared table, so the entry is put back before anything else
    // uses it.
    bound = saved;
    EXPECT_EQ(HumanCtl.ControlSlots[0].cmdClass, CMD_NONE);
    EXPECT_EQ(HumanCtl.ControlSlots[0].gait, GAIT_STOP);
    EXPECT_EQ(HumanCtl.ActionLocks[0].running, 0);
}

TEST_F(HumanTest, GiveAndGoCommandsTheReceiverUntilHeKicks) {
    Owner(0, PS_GAIT1);
    Start({0}, "");
    // Heading 0 points along +z, which is why the return pass below is aimed at 50 beyond the
    // passer in z.
    PlayerFrame.PlayerMatches[0].headingCopy = 0.0f;
    OneTwoStart(0, 1);
    // The one-two is started while the passer still owns the ball; letting it go afterwards stands
    // for the pass under way.
    BallControl.BallOwner = -1;
    Run(1, 1);
    const ControlSlot& c = HumanCtl.ControlSlots[1];
    EXPECT_EQ(c.cmdClass, CMD_BALL_ACTION);
    EXPECT_EQ(c.gait, KICK_PASS);
    EXPECT_EQ(c.targetSlot, 0);
    EXPECT_FLOAT_EQ(c.targetZ, PlayerBodies[0].Rec.Z + 50.0f);
    EXPECT_EQ(c.kickNow, 1u);
    // While it runs the passer is first in his team's order, the receiver last.
    EXPECT_EQ(HumanCtl.TeamOrder[0][0], 0);
    // By distance slot 1 would be second, at 150 from the ball against 200 for slot 2, so his last
    // place comes from the one-two.
    EXPECT_EQ(HumanCtl.TeamOrder[0][2], 1);
    // Once the receiver is in his kick, the command to kick at once has to drop, or it would ask
    // him again.
    PlayerFrame.PlayerMatches[1].state = PS_KICK;
    Run(1, 1);
    EXPECT_EQ(HumanCtl.ControlSlots[1].kickNow, 0u);
    // Another owner ends it.
    BallControl.BallOwner = 5;
    Run(1, 1);
    EXPECT_EQ(HumanCtl.OneTwo.active, 0u);
}

}  // namespace
