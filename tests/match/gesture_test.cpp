// Idle gestures of a standing owner, and the celebrations after a goal and
// at the end of the match.
#include "match/gesture.h"

#include <algorithm>
#include <vector>

#include "match/match_fixture.h"
#include "match/playerparts.h"
#include "rules/touch.h"

namespace {

// These tests call GestureUpdate directly and never run the body step. A requested row therefore
// stays in PendingAnim until the test reads it, and whatever the body would answer has to be
// written by hand.
class GestureTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) {
            PlayerFrame.PlayerMatches[s].state = PS_STAND;
            GestureReset(s);
        }
        // Minus one means no side was awarded anything. A value left by an earlier case would make
        // the slots celebrate where the test expects none of them to.
        Award.awardedTeam = -1;
        Award.responsiblePlayer = -1;
    }
    static void Frame(int s) {
        // Clearing acted makes this an idle frame. A test that wants the player to act must set
        // the flag and call GestureUpdate itself, because this helper would wipe it.
        PlayerFrame.SlotFlags[s].acted = 0;
        GestureUpdate(s);
    }
};

TEST_F(GestureTest, AnIdleOwnerGesturesAfterThreeSecondsUnlessHeActs) {
    MatchFlow.PlayActive = 1;
    BallControl.BallOwner = 1;
    PlayerFrame.ControlMode[1] = CONTROL_OWNER;
    // 2.9 s idle, then he acts: the wait starts again.
    for (int i = 0; i < 145; ++i) Frame(1);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].gestureAnim, -1);
    PlayerFrame.SlotFlags[1].acted = 1;
    GestureUpdate(1);
    EXPECT_FLOAT_EQ(PlayerFrame.PlayerMatches[1].gestureIdle, 0.0f);
    for (int i = 0; i < 145; ++i) Frame(1);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].gestureAnim, -1);
    // A frame counts 20 ms, so 145 frames are 2.9 s and these ten more make 3.1 s. The
    // three-second limit falls inside this loop.
    for (int i = 0; i < 10; ++i) Frame(1);
    const int32_t a = PlayerFrame.PlayerMatches[1].gestureAnim;
    EXPECT_TRUE(a == 89 || a == 21) << a;
    // PendingAnim holds the row plus one, so that zero can mean no request: row 89 is asked for as
    // 90.
    EXPECT_EQ(PlayerBodies[1].PendingAnim, a + 1);
    EXPECT_EQ(PlayerBodies[1].QueuedGesture, &PlayerFrame.PlayerMatches[1].gesture);
    // The body starts it: the player plays it out in the idle-gesture state.
    PlayerBodies[1].Rec.Row = uint8_t(a);
    // Stands in for the body step, which sets the byte behind QueuedGesture to 1 when it applies
    // the requested row.
    PlayerFrame.PlayerMatches[1].gesture = 1;
    Frame(1);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, uint32_t(PS_CELEBRATE));
    // Nobody else gestures while play runs.
    EXPECT_EQ(PlayerFrame.PlayerMatches[2].gestureAnim, -1);
}

TEST_F(GestureTest, AfterAGoalAndAtTheEndEachSideTakesItsTable) {
    const std::vector<int> scorerT = {167, 69, 144, 145, 150}, sideT = {1, 12, 66}, winT = {1, 12, 66, 167, 144};
    const std::vector<int> loseKeeper = {165, 160, 159, 166}, loseField = {159, 151, 160, 166};
    auto in = [](const std::vector<int>& t, int a) { return std::find(t.begin(), t.end(), a) != t.end(); };
    // Side 0 is awarded in all but the last case, with slot 1 as the scorer. For scorerAnim, -3
    // means any row of the winners' table and -1 means no gesture; other values are the exact row.
    // A personal celebration of kind 3 gives row 9, while kind 5 gives none.
    struct Case {
        uint32_t state;
        int32_t awarded;
        int32_t personalFlag, personalKind;
        int32_t scorerAnim;  // -2: any of the scorer table
    } cases[] = {
        {6, 0, 0, 0, -2},  {6, 0, 1, 3, 9},          {6, 0, 1, 5, -1},
        {19, 0, 0, 0, -2}, {MATCH_END, 0, 0, 0, -3}, {MATCH_END, -1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        // Run again for each case, since the gestures picked in the case before would otherwise
        // still stand in the slots.
        SetUp();
        MatchFlow.MatchStateCur = c.state;
        Award.awardedTeam = c.awarded;
        Award.responsiblePlayer = 1;
        BallControl.BallOwner = 6;
        PlayerFrame.ControlMode[6] = CONTROL_OWNER;
        Footballers.Profiles[1].SpecialPlayer = c.personalFlag;
        Footballers.Profiles[1].Celebration = c.personalKind;
        // One frame is enough here: a celebration does not wait out the three idle seconds.
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) Frame(s);
        const int32_t sc = PlayerFrame.PlayerMatches[1].gestureAnim;
        if (c.awarded < 0) {
            for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) EXPECT_EQ(PlayerFrame.PlayerMatches[s].gestureAnim, -1) << s;
            continue;
        }
        if (c.scorerAnim == -2) EXPECT_TRUE(in(scorerT, sc)) << sc;
        else if (c.scorerAnim == -3) EXPECT_TRUE(in(winT, sc)) << sc;
        else EXPECT_EQ(sc, c.scorerAnim);
        EXPECT_EQ(PlayerBodies[1].PendingAnim, sc < 0 ? 0 : sc + 1);
        EXPECT_TRUE(in(c.state == MATCH_END ? winT : sideT, PlayerFrame.PlayerMatches[0].gestureAnim));
        EXPECT_TRUE(in(loseKeeper, PlayerFrame.PlayerMatches[7].gestureAnim))
            << PlayerFrame.PlayerMatches[7].gestureAnim;
        EXPECT_TRUE(in(loseField, PlayerFrame.PlayerMatches[4].gestureAnim))
            << PlayerFrame.PlayerMatches[4].gestureAnim;
        EXPECT_EQ(PlayerFrame.PlayerMatches[6].gestureAnim, -1);  // the ball owner keeps playing
    }
}

}  // namespace
