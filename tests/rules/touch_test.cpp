// Touches, possession, ball out and goals.
#include "engine/hanim.h"
#include "match/match_internal.h"
#include "match/touchwrite.h"
#include "matchstate/touches.h"
#include "rules/rules_fixture.h"
#include "rules/rules_internal.h"

namespace {

// Drives the match rules frame by frame with hand-set globals and checks the restart, award and
// touch events that come out. Ball-out and goal tests place the ball's previous and current
// positions and call MatchCheckBallOut; event tests fill in move, player or tackle state and read
// back FrameTouches. Slots 0 to 3 play for team 0 and 4 to 7 for team 1, with -1 for nobody. Since
// the state is global, tests that loop over cases put it back before each one.
class TouchTest : public RulesTest {
protected:
    // Overrides come after the base SetUp so that they stand. MatchCheckBallOut does nothing
    // unless play is running, so the ball-out tests rely on the flags set here.
    void SetUp() override {
        RulesTest::SetUp();
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
        MatchFlow.PlayActive = MatchFlow.PlayRunning = 1;
        MatchFlow.MatchPeriod = 0;
        Ball.state = 3;
    }
};

TEST_F(TouchTest, BallOutIsJudgedByTheLineCrossedFirst) {
    // Team 0 defends +625. Frame path from prev to now.
    const struct {
        // The spots follow from interpolating along the path. In the first case x goes from 600 to
        // 630 and meets 625 after 25/30 of the frame, giving y 5 + 10 * 0.833 = 13.333 and z 50 *
        // 0.833 = 41.667. Throw-ins are crossed at z 437.5 but taken from z 432 and y 5.5: from
        // (100, 430) to (120, 440) the line is met at 0.75 of the path, hence x 115.
        const char* what;
        float prev[3], now[3];
        int32_t contact;
        uint32_t next;
        int32_t team;
        float spot[3];
    } cases[] = {
        {"over +x, team 0 touched: corner for team 1",
         {600, 5, 0},
         {630, 15, 50},
         1,
         MATCH_CORNER_KICK,
         1,
         {625, 13.333f, 41.667f}},
        {"over +x, team 1 touched: goal kick for team 0",
         {600, 5, 100},
         {630, 5, 100},
         5,
         MATCH_GOAL_KICK,
         0,
         {625, 5, 100}},
        {"over -x, team 1 touched: corner for team 0",
         {-620, 5, 200},
         {-630, 5, 200},
         6,
         MATCH_CORNER_KICK,
         0,
         {-625, 5, 200}},
        {"over the touch line: throw-in at z 432",
         {100, 20, 430},
         {120, 10, 440},
         2,
         MATCH_THROW_IN,
         1,
         {115, 5.5f, 432}},
        {"corner: touch line first", {612, 5, 427.5f}, {632, 5, 447.5f}, 4, MATCH_THROW_IN, 0, {622, 5.5f, 432}},
        {"corner: goal line first", {615, 5, 430}, {635, 5, 440}, 4, MATCH_GOAL_KICK, 0, {625, 5, 435}},
        {"corner: a tie is the goal line",
         {620, 5, 432.5f},
         {630, 5, 442.5f},
         1,
         MATCH_CORNER_KICK,
         1,
         {625, 5, 437.5f}},
    };
    for (const auto& c : cases) {
        // The previous case ended in MATCH_BALL_OUT with an award filled in, so the touch state is
        // reset and normal play restored before the next contact is set.
        MatchTouchReset();
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        Possession.lastContact = c.contact;
        // SetBall takes the current position first and the previous one second, the reverse of the
        // table's column order.
        SetBall(c.now[0], c.now[1], c.now[2], c.prev[0], c.prev[1], c.prev[2]);
        MatchCheckBallOut();
        EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_BALL_OUT) << c.what;
        EXPECT_EQ(MatchFlow.MatchStateNext, c.next) << c.what;
        EXPECT_EQ(Award.awardedTeam, c.team) << c.what;
        // The table rounds thirds to three decimals, so the spot is compared with a tolerance and
        // not exactly.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(Award.restartSpot[k], c.spot[k], 0.01f) << c.what << " " << k;
        EXPECT_TRUE(FrameTouches.ballEventFlags & 0x400) << c.what;
    }
}

TEST_F(TouchTest, WithNobodyKnownTheOtherTeamComesFromTheLastToucherOwnerOrHalf) {
    const struct {
        // The lookup order is lastContact, lastToucher, RestartOwner, then the half. In the first
        // row toucher 5 is on team 1, so team 0 gets the throw; using owner 1 instead would give
        // it to team 1.
        int32_t contact, toucher, owner;
        float x;
        int32_t team;
    } cases[] = {
        {-1, 5, 1, 300, 0},    // the last toucher, not slot 0's team
        {-1, -1, 6, 300, 0},   // the restart owner
        {-1, -1, -1, 300, 0},  // nobody: team 0 defends the +x half the ball left
        {-1, -1, -1, -300, 1},
    };
    for (const auto& c : cases) {
        MatchTouchReset();
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        Possession.lastContact = c.contact;
        Possession.lastToucher = c.toucher;
        Award.RestartOwner = c.owner;
        // x stays constant while z passes 437.5, so each case is a plain throw-in and x serves
        // only to choose the half.
        SetBall(c.x, 5, 440, c.x, 5, 430);
        MatchCheckBallOut();
        EXPECT_EQ(MatchFlow.MatchStateNext, MATCH_THROW_IN);
        EXPECT_EQ(Award.awardedTeam, c.team) << c.toucher << " " << c.owner << " " << c.x;
    }
}

TEST_F(TouchTest, GoalsCountFromOpenPlayAndRestartsAndThrowInsNeedAnotherTouch) {
    // Team 0 defends +625: a ball into the +x goal is team 1's goal.
    const struct {
        const char* what;
        // atKick is the match state when the ball was last kicked, which decides whether a goal
        // may count. For a throw-in it also matters whether lastContact is still the thrower: 5
        // and 5 is no goal, while kicker 5 with contact 6 is one. A scorer of -1 means the row
        // leaves responsiblePlayer unchecked.
        uint32_t atKick;
        int32_t kicker, contact, toucher;
        uint32_t state, next;
        int32_t team, scorer;
    } cases[] = {
        {"open play", MATCH_NORMAL, 5, 5, 5, MATCH_GOAL, MATCH_KICK_OFF_GOAL, 1, 5},
        {"own goal", MATCH_NORMAL, 1, 1, 1, MATCH_GOAL, MATCH_KICK_OFF_GOAL, 1, 1},
        {"keeper's touch last", MATCH_CORNER_KICK, 4, 3, 4, MATCH_GOAL, MATCH_KICK_OFF_GOAL, 1, 4},
        {"penalty", MATCH_PENALTY, 4, 4, 4, MATCH_GOAL, MATCH_KICK_OFF_GOAL, 1, 4},
        {"thrown straight in by team 1: goal kick", MATCH_THROW_IN, 5, 5, 5, MATCH_BALL_OUT, MATCH_GOAL_KICK, 0, -1},
        {"thrown straight in by team 0: corner", MATCH_THROW_IN, 1, 1, 1, MATCH_BALL_OUT, MATCH_CORNER_KICK, 1, -1},
        {"thrown in, touched by another", MATCH_THROW_IN, 5, 6, 5, MATCH_GOAL, MATCH_KICK_OFF_GOAL, 1, 6},
    };
    for (const auto& c : cases) {
        MatchTouchReset();
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        MatchFlow.MatchStateNext = 0;
        Possession.stateAtKick = c.atKick;
        Possession.lastKicker = c.kicker;
        Possession.lastContact = c.contact;
        Possession.lastToucher = c.toucher;
        // The path meets x 625 a quarter of the way from 620 to 640, so z is 10 * 0.25 = 2.5
        // there, which is the restart spot expected below.
        SetBall(640, 20, 10, 620, 20, 0);
        MatchCheckBallOut();
        EXPECT_EQ(MatchFlow.MatchStateCur, c.state) << c.what;
        EXPECT_EQ(MatchFlow.MatchStateNext, c.next) << c.what;
        EXPECT_EQ(Award.awardedTeam, c.team) << c.what;
        if (c.scorer >= 0) {
            EXPECT_EQ(Award.responsiblePlayer, c.scorer) << c.what;
        }
        if (c.state == MATCH_GOAL) {
            // otherPlayer is slot 3 of the conceding team 0, even for the own goal by slot 1. The
            // goal at the other end gives slot 7.
            EXPECT_EQ(Award.otherPlayer, 3) << c.what;
        }
        // Both a goal and a throw-in that went in untouched restart from
        // where the ball crossed the line.
        EXPECT_FLOAT_EQ(Award.restartSpot[0], 625.0f) << c.what;
        EXPECT_FLOAT_EQ(Award.restartSpot[2], 2.5f) << c.what;
        // The flag is set for the disallowed throw-ins too, so it can't be read as a goal having
        // been given. The kicks from other states below leave it clear.
        EXPECT_TRUE(FrameTouches.ballEventFlags & 0x1) << c.what;
    }
    // Kicks from other states never score: the ball is simply out.
    for (uint32_t atKick : {MATCH_BALL_OUT, MATCH_GOAL, MATCH_REFEREE_FOUL, MATCH_BEFORE_KICK_OFF}) {
        MatchTouchReset();
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        Possession.stateAtKick = atKick;
        Possession.lastContact = 5;
        // Same path into the goal as above. With the goal ruled out, contact 5 of team 1 over team
        // 0's line makes it a goal kick.
        SetBall(640, 20, 10, 620, 20, 0);
        MatchCheckBallOut();
        EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_BALL_OUT) << atKick;
        EXPECT_EQ(MatchFlow.MatchStateNext, MATCH_GOAL_KICK) << atKick;
        EXPECT_FALSE(FrameTouches.ballEventFlags & 0x1) << atKick;
    }
}

TEST_F(TouchTest, TheMinusGoalIsCheckedFirstAndANetHitAtItsPosition) {
    Possession.stateAtKick = MATCH_NORMAL;
    Possession.lastToucher = Possession.lastContact = Possession.lastKicker = 1;
    // The ball is already back on the pitch; the net hit of this frame
    // happened inside the -x goal.
    SetBall(-600, 10, 0, -630, 10, 0);
    const float net[3] = {-660, 30, 20};
    // The net hit is recorded with its own position because the ball's end position, x -600, would
    // show no goal. The board hit that follows adds its bit but must not replace that position.
    MatchBallEvent(0x10000, net);
    MatchBallEvent(0x1000, Ball.pos);  // a later board hit keeps the net's position
    MatchCheckBallOut();
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_GOAL);
    EXPECT_EQ(Award.awardedTeam, 0) << "team 1 defends -625";
    EXPECT_EQ(Award.otherPlayer, 7);
    // Both event bits are kept since the kick, although only the net hit supplied the position.
    EXPECT_EQ(Possession.ballEventsSinceKick & 0x11000, 0x11000u);
    // Nothing is checked while the ball is not in play.
    MatchTouchReset();
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    MatchFlow.PlayRunning = 0;
    // This path crosses x 625 and would be out in running play; only the cleared PlayRunning keeps
    // the state normal.
    SetBall(700, 10, 0, 600, 10, 0);
    MatchCheckBallOut();
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_NORMAL);
}

TEST_F(TouchTest, ContactMovesAreClassifiedByMoveAndAnimation) {
    const struct {
        // The three rows with move 25 differ only in animation: 102 is a diving header, 93 a
        // bicycle kick and 50 an ordinary shot on the fly. The move alone therefore can't settle
        // the shot type.
        int32_t move, anim, pending, ownerKind, shotMode;
        uint32_t input, shot;
    } cases[] = {
        {0, 35, 0, 0, 0, SHOTINPUT_PASS, SHOT_NORMAL_ONFLY},   {20, 90, 8, 0, 0, SHOTINPUT_AUTOPASS, SHOT_VOLLEY},
        {21, 24, 0, 3, 2, SHOTINPUT_PASS, SHOT_VOLLEY_HEEL},   {30, 96, 0, 0, 2, SHOTINPUT_SUPER, SHOT_HEADER},
        {38, 105, 0, 0, 0, SHOTINPUT_SHOT, SHOT_MEDIUMHEADER}, {39, 7, 0, 0, 0, SHOTINPUT_CROSS, SHOT_HIGHHEADER},
        {25, 102, 0, 0, 0, SHOTINPUT_SHOT, SHOT_DIVINGHEADER}, {25, 93, 0, 0, 0, SHOTINPUT_SHOT, SHOT_BICYCLE},
        {25, 50, 0, 0, 0, SHOTINPUT_SHOT, SHOT_NORMAL_ONFLY},
    };
    for (const auto& c : cases) {
        MatchTouchEventsClear();
        MoveSearches.MoveSearchRecords[1].move = c.move;
        // ContactMoves is a shared table, so the entry is saved, changed for the one call and put
        // back before the expectations. Entries are one less than the animation number: animation
        // 35 is stored as 34.
        const int32_t kept = ContactMoves[c.move].animEntry;
        ContactMoves[c.move].animEntry = c.anim - 1;
        ActionRequests.PassRequests[1].kind = c.pending;
        ActionRequests.ShotRequests[1].kind = c.ownerKind;
        Ball.launch.source = uint32_t(c.shotMode);
        MatchClassifyMove(1);
        ContactMoves[c.move].animEntry = kept;
        EXPECT_EQ(FrameTouches.TouchEvents[1].kind, PACT_SHOT) << c.move;
        // The class word carries the input in its upper 16 bits and the shot type in the lower 16.
        EXPECT_EQ(FrameTouches.TouchEvents[1].classWord, c.input << 16 | c.shot) << c.move << " " << c.anim;
    }
    // The launch source and the requests would otherwise carry the last row's values into later
    // code that reads them.
    Ball.launch.source = 0;
    ActionRequestsReset();
}

TEST_F(TouchTest, KeeperDivesByMoveStateAndBall) {
    const struct {
        int32_t move;
        uint32_t state;
        // owner and struck are separate ways of meeting the ball: owning it sets gained, striking
        // it sets the hit half of the class word. A kick phase alone is enough to name the dive,
        // as move 47 shows: a medium dive with phase 1 and nothing without it. Outside
        // PS_KEEPER_MOVE the move number is disregarded and the result is deambulation.
        int32_t owner, struck, kickPhase;
        uint32_t dive, hit, gained;
    } cases[] = {
        {41, PS_KEEPER_MOVE, 3, -1, 0, GOALKEEPER_EASYCATCH, 0, 1},
        {44, PS_KEEPER_MOVE, -1, 3, 0, GOALKEEPER_LOW_DIVE, 1, 0},
        {47, PS_KEEPER_MOVE, -1, -1, 1, GOALKEEPER_MEDIUM_DIVE, 0, 0},
        {52, PS_KEEPER_MOVE, -1, 3, 0, GOALKEEPER_HLONG_DIVE, 1, 0},
        {55, PS_KEEPER_MOVE, 3, -1, 0, GOALKEEPER_IMM_DIVE, 0, 1},
        {60, PS_KEEPER_MOVE, 3, -1, 0, GOALKEEPER_NOTHING, 0, 1},
        {47, PS_KEEPER_MOVE, -1, -1, 0, GOALKEEPER_NOTHING, 0, 0},  // neither ball nor kick
        {47, PS_STAND, -1, 3, 0, GOALKEEPER_DEAMBULATION, 1, 0},
    };
    for (const auto& c : cases) {
        MatchTouchEventsClear();
        MoveSearches.MoveSearchRecords[3].move = c.move;
        PlayerFrame.PlayerMatches[3].state = c.state;
        BallControl.BallOwner = int8_t(c.owner);
        BallControl.BallContactSlot = c.struck;
        // The contact part is set along with the slot, and is zero when nobody struck the ball, so
        // the two never disagree.
        BallControl.BallContactPart = c.struck >= 0 ? 1 : 0;
        BallControl.BControlKickPhase = c.kickPhase;
        MatchClassifyMove(3);
        EXPECT_EQ(FrameTouches.TouchEvents[3].kind, PACT_DIVE) << c.move;
        EXPECT_EQ(FrameTouches.TouchEvents[3].classWord, c.dive << 16 | c.hit) << c.move;
        EXPECT_EQ(FrameTouches.TouchEvents[3].gained, c.gained) << c.move;
    }
    BallControl.BControlKickPhase = 0;
}

TEST_F(TouchTest, OwnerChangesBecomeStopsAndTacklesAndAFirstEventStays) {
    MatchRulesReset();
    // Slot 1 takes a loose ball in a reception: a stop by his animation.
    PlayerFrame.PlayerMatches[1].state = PS_STATE11;
    // The animation row picks the kind of stop; row 62 is the one expected as a chest stop.
    PlayerBodies[1].Rec.Row = 62;
    BallControl.BallOwner = 1;
    Ball.state = BALL_STATE_HELD;
    MatchRulesFrame();
    EXPECT_EQ(FrameTouches.TouchEvents[1].kind, PACT_STOPBALL);
    EXPECT_EQ(FrameTouches.TouchEvents[1].classWord, PLSTOP_BALL_CHEST);
    EXPECT_EQ(FrameTouches.TouchEvents[1].gained, 1u);
    EXPECT_EQ(Possession.lastToucher, 1);
    // Closes the frame: the players are recorded as they stand, then the events emptied, so the
    // next MatchRulesFrame starts with slot 1 as the man who loses the ball. Clearing matters
    // because an event already present is kept.
    MatchPlayersSnapshot();
    MatchTouchEventsClear();
    // Slot 5 takes it from him with a sliding tackle from behind.
    PlayerFrame.PlayerMatches[5].state = PS_TACKLE;
    Tackles.TackleRecords[5].phase = 1;
    // Approach 0 is what makes the contact come from behind in the class word expected below.
    Tackles.TackleRecords[5].approach = 0;
    BallControl.BallOwner = 5;
    MatchRulesFrame();
    EXPECT_EQ(FrameTouches.TouchEvents[5].kind, PACT_CONTACT);
    EXPECT_EQ(FrameTouches.TouchEvents[5].classWord, CONTACT_SLIDINGTACKLE << 16 | CONTACTTYPE_FROMBACK);
    EXPECT_EQ(FrameTouches.TouchEvents[5].otherPlayer, 1);
    EXPECT_EQ(FrameTouches.TouchEvents[5].withBall, 1u);
    EXPECT_EQ(FrameTouches.TouchEvents[5].gained, 1u);
    MatchPlayersSnapshot();
    MatchTouchEventsClear();
    // A player who already kicked this frame keeps his kick.
    FrameTouches.TouchEvents[2].kind = PACT_SHOT;
    FrameTouches.TouchEvents[2].classWord = SHOTINPUT_SHOT << 16 | SHOT_NORMAL;
    // Slot 2 also becomes the owner in this frame, which would normally write a stop or tackle
    // over his shot.
    BallControl.BallOwner = 2;
    MatchRulesFrame();
    EXPECT_EQ(FrameTouches.TouchEvents[2].kind, PACT_SHOT);
    // The kept shot still updates Possession, which later decides whether a goal counts.
    EXPECT_EQ(Possession.lastKicker, 2);
    EXPECT_EQ(Possession.stateAtKick, MATCH_NORMAL);
    // Losing the ball to slot 2 gives slot 5 no event of his own.
    EXPECT_EQ(FrameTouches.TouchEvents[5].kind, PACT_NOTHING);
}

TEST_F(TouchTest, SituationFlagsKeepTheAiBitsAndRebuildTheirOwn) {
    // Team 0 defends +625 and attacks -625.
    Place(1, -500, 0);
    Place(4, 300, 0);
    Place(5, -200, 0);
    Place(6, 0, 0);
    Place(0, 500, 0);
    PlayerBodies[0].CentreLow = 1;
    // 62.5 squared is 3906.25, so this puts slot 1 just under 62.5 from the ball, which still
    // counts as near.
    PlayerFrame.PlayerDistSq[1][1] = 3906.0f;
    BallControl.BallOwner = 0;
    // Seeds two bits that must survive, 0x100 and 0x20000000, and three situation bits. Owner and
    // deep own half are now untrue and must go, while near ball must be earned again. At x -500
    // slot 1 is past opponents at 300, 0 and -200, which adds the beyond-defence and
    // attacking-half bits.
    FrameTouches.TouchEvents[1].flags = 0x100 | 0x20000000 | SIT_OWNER | SIT_NEAR_BALL | SIT_DEEP_OWN_HALF;
    SituationFlags(1);
    EXPECT_EQ(FrameTouches.TouchEvents[1].flags,
              0x100u | 0x20000000u | SIT_NEAR_BALL | SIT_BEYOND_DEFENCE | SIT_ATTACKING_HALF);
    SituationFlags(0);
    EXPECT_EQ(FrameTouches.TouchEvents[0].flags, SIT_DEEP_OWN_HALF | SIT_OWNER | SIT_GROUNDED);
    MatchTouchEventsClear();
    // Unlike SituationFlags, the clear drops the preserved bits as well.
    EXPECT_EQ(FrameTouches.TouchEvents[1].flags, 0u);
}

TEST_F(TouchTest, SlotsOutsideTheTableGiveTheRangeReport) {
    // These values lie on both sides of the valid slots 0 to 7. -1 is left out because it legally
    // means nobody.
    for (int32_t bad : {-2, 8, 100}) {
        MatchTouchReset();
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        Possession.lastContact = bad;
        SetBall(100, 5, 440, 100, 5, 430);
        EXPECT_NE(Fatal([] { MatchCheckBallOut(); }).find("Range Error"), std::string::npos) << bad;
    }
    MatchTouchReset();
    EXPECT_NE(Fatal([] { MatchRecordTackle(1, 9, 1, 1); }).find("Range Error"), std::string::npos);
}

}  // namespace

namespace {

// Tackles and body checks played by the tackle code, then judged by the
// rules: the kind and side of the contact come from the move itself, and a
// man brought down by a tackle credits the tackler.
class TackleTouchTest : public TouchTest {
protected:
    // Builds a duel between slot 0 and ball owner slot 4, 20 units apart, with the others lined up
    // at z 300 out of the way. The move lengths are set after TackleInit, and the match state
    // after MatchRulesReset, so neither call can undo them.
    void SetUp() override {
        TouchTest::SetUp();
        AnimResetPlayers();
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) {
            // Gives each slot the footballer of the same number, which lets Skill index Profiles
            // by slot.
            PlayerBodies[s].Footballer = int8_t(s);
            Place(s, -300.0f + 60.0f * float(s), 300.0f);
            PlayerFrame.PlayerMatches[s].state = PS_STAND;
            PlayerFrame.SlotChannel[s] = s;
        }
        TackleInit();
        for (TackleMove& m : Tackles.TackleMoves) {
            m.length = 400.0f;
            m.length2 = 600.0f;
        }
        PlayerFrame.MatchPlayClock = 10.0f;
        MatchRulesReset();
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        MatchFlow.PlayActive = MatchFlow.PlayRunning = 1;
        // Slot 4 holds the ball at (0, 20).
        Place(0, 0.0f, 0.0f);
        Place(4, 0.0f, 20.0f);
        BallControl.BallOwner = 4;
        PlayerFrame.ControlMode[4] = CONTROL_OWNER;
        Ball.state = BALL_STATE_HELD;
        Ball.pos[0] = 0.0f, Ball.pos[1] = 5.5f, Ball.pos[2] = 20.0f;
        // Runs one frame with slot 4 already the owner and then clears it, so his gaining the ball
        // is not among the events a test reads.
        MatchRulesFrame();
        MatchPlayersSnapshot();
        MatchTouchEventsClear();
    }
    static void Skill(int slot, int k, int value) { Footballers.Profiles[slot].Skill[k] = uint8_t(value); }
    // Slot 0 tackles slot 4 (the tackler's tackling and the owner's holding
    // skill given), his contact point on the ball.
    static void Tackle(int32_t* request, int tackling, int holding) {
        Skill(0, 6, tackling);
        Skill(4, 8, holding);
        request[0] = 1;
        // A failed ASSERT here leaves only this helper, not the calling test, whose own assertions
        // then have to catch it.
        ASSERT_EQ(TackleDecide(0), 1);
        Tackles.TackleRecords[0].contactPoint[0] = 0.0f;
        Tackles.TackleRecords[0].contactPoint[2] = 20.0f;
        TackleStatePlay(0);
    }
};

TEST_F(TackleTouchTest, ABodyCheckIsLightFromTheFrontAndFromBehindOtherwise) {
    const struct {
        float targetHeading;  // 0 faces +z, away from the checker
        uint32_t type;
    } cases[] = {{0.0f, CONTACTTYPE_FROMBACK}, {3.14159265f, CONTACTTYPE_LIGHT}};
    for (const auto& c : cases) {
        // The previous case left slot 4 fallen, so the whole duel is rebuilt for each heading.
        SetUp();
        PlayerBodies[4].Rec.Heading = c.targetHeading;
        // Skill 2 is set to opposite extremes so that the check brings the man down, which the
        // ASSERT on PS_FALLEN confirms before the contact is judged.
        Skill(0, 2, 100);
        Skill(4, 2, 0);
        HumanCtl.TackleRequestBodyCheck[0] = 1;
        ASSERT_EQ(TackleDecide(0), 1);
        Tackles.TackleRecords[0].starting = 0;
        Tackles.TackleRecords[0].contactPoint[0] = 0.0f;
        Tackles.TackleRecords[0].contactPoint[2] = 20.0f;
        PlayerBodies[0].Rec.Time = 100.0f;
        // The contact is recorded by this call itself; no MatchRulesFrame is needed before reading
        // the event.
        ChallengeStatePlay(0);
        ASSERT_EQ(PlayerFrame.PlayerMatches[4].state, uint32_t(PS_FALLEN));
        EXPECT_EQ(FrameTouches.TouchEvents[0].kind, PACT_CONTACT);
        EXPECT_EQ(FrameTouches.TouchEvents[0].classWord, uint32_t(CONTACT_BODYCHECK) << 16 | c.type) << c.targetHeading;
        EXPECT_EQ(FrameTouches.TouchEvents[0].otherPlayer, 4);
        // The request lives in global state, so it is withdrawn once the case is done.
        HumanCtl.TackleRequestBodyCheck[0] = 0;
    }
}

TEST_F(TackleTouchTest, ASlidingTackleThatWinsTheBallIsASlidingContact) {
    PlayerBodies[4].Rec.Heading = 3.14159265f;  // facing the tackler
    // Full tackling against no holding skill makes slot 0 win the ball; the next test swaps the
    // two values for the opposite outcome.
    Tackle(HumanCtl.TackleRequestSliding, 100, 0);
    ASSERT_EQ(BallControl.BallOwner, 0);
    MatchRulesFrame();
    EXPECT_EQ(FrameTouches.TouchEvents[0].kind, PACT_CONTACT);
    EXPECT_EQ(FrameTouches.TouchEvents[0].classWord, uint32_t(CONTACT_SLIDINGTACKLE) << 16 | CONTACTTYPE_LIGHT);
    EXPECT_EQ(FrameTouches.TouchEvents[0].gained, 1u);
}

TEST_F(TackleTouchTest, AnOwnerBroughtDownCreditsHisTackler) {
    // A standing tackle the owner resists: he staggers and the ball runs on
    // loose from him, and the tackle is the tackler's contact on him.
    Tackle(HumanCtl.TackleRequestStanding, 0, 100);
    ASSERT_EQ(PlayerFrame.PlayerMatches[4].state, uint32_t(PS_FALLEN));
    ASSERT_EQ(BallControl.BallOwner, -1);
    // The ball's state is set by hand to match its having run loose, before the rules judge the
    // frame.
    Ball.state = BALL_STATE_FLIGHT;
    MatchRulesFrame();
    EXPECT_EQ(FrameTouches.TouchEvents[0].kind, PACT_CONTACT);
    EXPECT_EQ(FrameTouches.TouchEvents[0].classWord, uint32_t(CONTACT_TACKLE) << 16 | CONTACTTYPE_FROMBACK);
    EXPECT_EQ(FrameTouches.TouchEvents[0].otherPlayer, 4);
    // The tackle counts as made with the ball although the tackler didn't win it, so withBall and
    // gained must be read separately.
    EXPECT_EQ(FrameTouches.TouchEvents[0].withBall, 1u);
    EXPECT_EQ(FrameTouches.TouchEvents[0].gained, 0u);
}

}  // namespace
