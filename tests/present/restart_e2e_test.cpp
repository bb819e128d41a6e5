// A human who lets go of the keys at a restart, in the match viewer's own
// frames: every kind of restart his side is given is taken, by the computer
// once his ten seconds are over, whoever holds the ball and whichever way he
// faces; the seconds left and the hand-over (at a penalty, that his time ran
// out) are said at his side's bar, and the match clock goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "BallMote/BControl.h"
#include "BallMote/bmpitch.h"
#include "engine/maths.h"
#include "engine/screen.h"
#include "frontend/options.h"
#include "match/humanctl.h"
#include "match/match.h"
#include "matchstate/match_state.h"
#include "platform/dinput.h"
#include "present/loadbarpower3d_internal.h"
#include "present/myviewer.h"
#include "present/viewer_fixture.h"
#include "rules/driver.h"
#include "rules/touch.h"
#include "support/testutil.h"

namespace {

ScreenRecord RestartBelow = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

class HumanRestartTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        ViewerReturnScreen = &RestartBelow;
        LiveSetup.options.replayOnGoal = 0;
        ScreenSetFirst(&RestartBelow);
        ScreenRunFrame();
        ScreenPush(&MatchViewerScreen);
        // The keyboard pushed to the first side, then Space through the
        // device screen and the presentation.
        for (int i = 0; i < 300; ++i) {
            const bool asks = CurScreen == &ScreenDevSelSetup || CurScreen == &ScreenPresentation;
            PlatInputKey(kLeft, CurScreen == &ScreenDevSelSetup && i % 8 == 0);
            PlatInputKey(kSpace, asks && i % 8 == 4);
            Pass();
            if (CurScreen == &MatchViewerScreen && DevicesAssigned && PresentationDone && ViewerRequests.FadeInFinished)
                break;
        }
        // Halves long enough for every case.
        MatchSettings.halfLength = GameClock{};
        MatchSettings.halfLength.minutes = 30;
        ASSERT_EQ(HumanCtl.TeamWithoutHuman[0], 0) << "the keyboard plays the first side";
        ASSERT_NE(HumanCtl.TeamWithoutHuman[1], 0);
        // Into open play from the kick-off, however long the computer takes.
        for (int i = 0; i < 1500 && MatchFlow.MatchStateCur != MATCH_NORMAL; ++i) Pass();
        ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_NORMAL);
    }
};

struct RestartCase {
    const char* name;
    uint32_t stop, next;  // the stoppage and the restart it leads to
    int32_t awarded;      // the side given the restart
    int32_t keeper;       // a keeper's restart: his slot
};

// The stoppage, as the rules raise it: the restart awarded, its spot in the
// awarded side's attacking half (a throw-in's on the touch line).
void RaiseStoppage(const RestartCase& c) {
    const bool awayEnd = MatchFlow.TeamEnd[c.awarded] != 0;
    const float attackX = awayEnd ? -625.0f : 625.0f;
    MatchFlow.MatchStateCur = c.stop;
    MatchFlow.MatchStateNext = c.next;
    Award.awardedTeam = c.awarded;
    Award.otherPlayer = c.keeper;
    Award.responsiblePlayer = -1;
    const float spot[4] = {c.next == MATCH_THROW_IN ? 100.0f : attackX * (c.next == MATCH_FREE_KICK ? 0.4f : 1.0f),
                           BALL_RADIUS, c.next == MATCH_THROW_IN ? 432.0f : 150.0f, 1.0f};
    std::memcpy(Award.restartSpot, spot, sizeof spot);
}

// The restart stands from the first frame its taker holds the ball until
// play goes on; turned toward his own goal when handed it, as a player who
// pressed keys at it may leave him.
TEST_F(HumanRestartTest, EveryKindOfRestartIsTakenAndTheClockGoesOn) {
    const RestartCase kCases[] = {
        {"kick-off after a goal, the human's keeper", MATCH_GOAL, MATCH_KICK_OFF_GOAL, 1, 3},
        {"goal kick", MATCH_BALL_OUT, MATCH_GOAL_KICK, 0, 3},
        {"corner", MATCH_BALL_OUT, MATCH_CORNER_KICK, 0, -1},
        {"throw-in", MATCH_BALL_OUT, MATCH_THROW_IN, 0, -1},
        {"free kick", MATCH_REFEREE_FOUL, MATCH_FREE_KICK, 0, -1},
        {"free kick, the keeper's", MATCH_REFEREE_FOUL, MATCH_FREE_KICK, 0, 3},
        {"penalty", MATCH_REFEREE_FOUL, MATCH_PENALTY, 0, -1},
        {"kick-off after a goal, the computer's keeper", MATCH_GOAL, MATCH_KICK_OFF_GOAL, 0, 7},
    };
    constexpr float kFrameMs = 40.0f;
    for (const RestartCase& c : kCases) {
        SCOPED_TRACE(c.name);
        RaiseStoppage(c);
        int32_t waited = 0, held = 0, turned = 0;
        bool counted = false, said = false, handed = false;
        std::string early;
        for (int i = 0; i < 1500; ++i) {
            Pass();
            const uint32_t st = MatchFlow.MatchStateCur;
            const int32_t owner = BallControl.BallOwner;
            const bool taking = st == c.next && owner >= 0 && PlayerFrame.ControlMode[owner] == CONTROL_SET_PIECE;
            if (taking && !turned) {
                // Facing his own goal.
                turned = 1;
                SceneRecord& r = PlayerBodies[owner].Rec;
                const float own = MatchFlow.TeamEnd[SlotTeam(owner)] ? 625.0f : -625.0f;
                r.Heading = WrapAngle(TabHeading(-r.Z, own - r.X));
            }
            if (taking) ++held;
            if (st == c.next) ++waited;
            const std::string label = PowerBarNoticeSide == SlotTeam(owner >= 0 ? owner : 0) ? PowerBarNotice : "";
            counted |= label.rfind(c.next == MATCH_PENALTY ? "Shoot In " : "Take It In ", 0) == 0;
            said |= label == (c.next == MATCH_PENALTY ? "Time Up - Play On" : "Taken For You");
            if (taking) handed |= RestartTakenForHuman(owner);
            if (taking && label == "Taken For You" && !handed && early.empty())
                early = "said after " + std::to_string(int(float(held) * kFrameMs)) + " ms held";
            if (st == MATCH_NORMAL && waited > 0) break;
        }
        ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_NORMAL) << "the restart stood " << waited * kFrameMs << " ms";
        EXPECT_LE(held * kFrameMs, 11000.0f) << "the taker held it";
        EXPECT_EQ(early, "") << "the hand-over said before it happened";
        // A penalty is the rules' own to end: its taker's time runs on the
        // clock, and his attempt is over when it is out; his seconds are
        // counted, and that they ran out is said.
        if (c.next == MATCH_PENALTY) {
            EXPECT_LE(waited * kFrameMs, 13000.0f);
            EXPECT_TRUE(counted) << "the seconds left are said";
            EXPECT_TRUE(said) << "the end of his time is said";
        } else if (c.keeper >= 0 ? SlotTeam(c.keeper) == 0 : c.awarded == 0) {
            EXPECT_TRUE(counted) << "the seconds left are said";
            EXPECT_TRUE(said) << "the hand-over is said";
        }
        // The clock runs again.
        const int32_t left = PeriodClock.PeriodMsLeft;
        Passes(50);
        EXPECT_LT(PeriodClock.PeriodMsLeft, left);
        // Back to open play for the next case.
        for (int i = 0; i < 600 && MatchFlow.MatchStateCur != MATCH_NORMAL; ++i) Pass();
    }
    // In open play his players who stand with the ball are challenged for
    // it: none holds it ten seconds.
    int32_t holder = -1, holding = 0, longest = 0;
    for (int i = 0; i < 1500; ++i) {
        Pass();
        const int32_t owner = BallControl.BallOwner;
        const bool human =
            MatchFlow.MatchStateCur == MATCH_NORMAL && owner >= 0 && owner < 3 && PlayerFrame.SlotChannel[owner] >= 0;
        holding = human && owner == holder ? holding + 1 : human ? 1 : 0;
        holder = human ? owner : -1;
        longest = std::max(longest, holding);
    }
    EXPECT_LT(longest * kFrameMs, 10000.0f) << "a human-driven player held the ball";
}

// A restart the player presses under "TAKE IT IN 1" (9.9 s; a free kick
// also at 9.5 s) is his: the press takes about half a second to become a
// kick, and the hand-over waits for a kick begun. Nothing then says it was
// taken for him: the countdown goes once his ten seconds are over, in the
// frame they end too. Pass (D) pressed for two frames, as a tap.
TEST_F(HumanRestartTest, ARestartPressedUnderTheLastSecondIsKickedByThePlayer) {
    constexpr uint8_t kPass = 0x20;
    struct PressCase {
        RestartCase restart;
        float pressLeft;  // ms left when pressed
    };
    const PressCase kCases[] = {
        {{"kick-off after a goal, the keeper's", MATCH_GOAL, MATCH_KICK_OFF_GOAL, 1, 3}, 100.0f},
        {{"goal kick", MATCH_BALL_OUT, MATCH_GOAL_KICK, 0, 3}, 100.0f},
        {{"corner", MATCH_BALL_OUT, MATCH_CORNER_KICK, 0, -1}, 100.0f},
        {{"throw-in", MATCH_BALL_OUT, MATCH_THROW_IN, 0, -1}, 100.0f},
        {{"free kick", MATCH_REFEREE_FOUL, MATCH_FREE_KICK, 0, -1}, 100.0f},
        {{"free kick at 9.5 s", MATCH_REFEREE_FOUL, MATCH_FREE_KICK, 0, -1}, 500.0f},
    };
    for (const PressCase& p : kCases) {
        const RestartCase& c = p.restart;
        SCOPED_TRACE(c.name);
        RaiseStoppage(c);
        int32_t taker = -1, pressedAt = -1, handed = 0, frame = 0;
        std::string shown, after;
        for (; frame < 1500; ++frame) {
            float left = 0.0f;
            const int32_t side = RestartHumanWait(&left);
            const int32_t owner = BallControl.BallOwner;
            const bool taking = MatchFlow.MatchStateCur == c.next && owner >= 0 && owner < 4 &&
                                PlayerFrame.ControlMode[owner] == CONTROL_SET_PIECE;
            if (taking) taker = owner;
            if (pressedAt < 0 && taking && side == 0 && left > 0.0f && left <= p.pressLeft) {
                pressedAt = frame;
                shown = PowerBarNoticeSide == 0 ? PowerBarNotice : "";
            }
            PlatInputKey(kPass, pressedAt >= 0 && frame - pressedAt < 2);
            Pass();
            if (taker >= 0) handed |= RestartTakenForHuman(taker) ? 1 : 0;
            // What his side's bar says from the frame his time is over.
            if (pressedAt >= 0 && PowerBarNoticeSide == 0 && (frame - pressedAt) * 40 >= p.pressLeft)
                after += std::string(PowerBarNotice) + "; ";
            if (MatchFlow.MatchStateCur == MATCH_NORMAL && pressedAt >= 0) break;
        }
        PlatInputKey(kPass, false);
        ASSERT_GE(pressedAt, 0) << "the last second was reached";
        EXPECT_EQ(shown, "Take It In 1");
        EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_NORMAL) << "the ball was played";
        EXPECT_EQ(handed, 0) << "not handed to the computer: his taker, on his keys, played it";
        EXPECT_EQ(after, "") << "nothing said once his time is over";
        EXPECT_LE((frame - pressedAt) * 40, 2000) << "kicked soon after the press";
        for (int i = 0; i < 600 && MatchFlow.MatchStateCur != MATCH_NORMAL; ++i) Pass();
        Passes(25);
    }
}

}  // namespace
