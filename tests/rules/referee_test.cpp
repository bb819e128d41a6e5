// The referee: which contacts are foul candidates, the strictness levels'
// draws, slot order, time wasting, the ends of the periods, the shoot-out
// and the whistles.
#include <cstdio>
#include <cstdlib>

#include "ai/airt.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "match/keeper.h"
#include "platform/dsound.h"
#include "platform/mmsystem.h"
#include "platform/prand.h"
#include "rules/referee.h"
#include "rules/rules_fixture.h"
#include "rules/rules_internal.h"
#include "rules/stats.h"
#include "rules/touch.h"
#include "sound/sndanim.h"
#include "sound/sndname.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"
#include "sound/sndwrite.h"
#include "support/testutil.h"

namespace {

// Puts the match in running open play in the first half with a level 1 referee. The tests count on
// slots 0 to 3 being team 0 and 4 to 7 team 1, with 3 and 7 as the keepers.
class RefereeTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
        MatchFlow.MatchPeriod = 0;
        MatchFlow.PlayActive = MatchFlow.PlayRunning = 1;
        MatchSettings.refereeLevel = 1;
        // Spread out: nobody is near anybody, so no foul is a clear one.
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) Place(s, float(s) * 30.0f - 100.0f, 0.0f);
        // Slots 4 to 7 now stand at x 20 to 110 and z 0, so team-mates are at most 90 apart along
        // x, and their keeper is in his stance. Each of these rules out a clear foul, which would
        // otherwise replace the level's own draws.
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) PlayerFrame.PlayerMatches[s].state = PS_STAND;
    }
    static void Contact(int slot, int victim, uint32_t kind, uint32_t type, uint32_t withBall = 0,
                        uint32_t gained = 0) {
        // The contact kind goes in the upper 16 bits and its type in the lower 16 of one word. The
        // event is stored under the offender's slot and names the victim.
        FrameTouches.TouchEvents[slot] = TouchEvent{PACT_CONTACT, (kind << 16) | type, victim, withBall, gained, 0};
    }
    // The generator's next draws, without using them up.
    static std::vector<int32_t> NextDraws(uint32_t seed, int n) {
        GameSrand(seed);
        std::vector<int32_t> v;
        for (int i = 0; i < n; ++i) v.push_back(GameRand() % 100);
        // Seeding again rewinds the generator, so the code under test meets the numbers just
        // returned. A test that looks at several seeds has to call GameSrand itself before the run
        // it measures.
        GameSrand(seed);
        return v;
    }
};

// For an opponent in the field, a body check needs one of the right types, and a sliding tackle
// also needs the ball to have been gained. A keeper as victim makes even a plain collision a
// candidate. A team-mate, -1 and a slot past the table are turned away before kind or type can
// count.
TEST_F(RefereeTest, WhichContactsAreFoulCandidates) {
    const struct {
        const char* what;
        int victim;
        uint32_t kind, type, withBall, gained;
        bool found, keeper;
    } cases[] = {
        {"body check", 5, CONTACT_BODYCHECK, CONTACTTYPE_LIGHT, 0, 0, true, false},
        {"body check, normal type", 5, CONTACT_BODYCHECK, CONTACTTYPE_NORMAL, 0, 0, false, false},
        {"sliding tackle from behind that took the ball", 5, CONTACT_SLIDINGTACKLE, CONTACTTYPE_FROMBACK, 1, 1, true,
         false},
        {"sliding tackle from the side that took the ball", 5, CONTACT_SLIDINGTACKLE, CONTACTTYPE_LIGHT, 1, 1, true,
         false},
        {"sliding tackle without the ball won", 5, CONTACT_SLIDINGTACKLE, CONTACTTYPE_FROMBACK, 1, 0, false, false},
        {"sliding tackle, side type", 5, CONTACT_SLIDINGTACKLE, CONTACTTYPE_SIDE, 1, 1, false, false},
        {"standing tackle", 5, CONTACT_TACKLE, CONTACTTYPE_FROMBACK, 1, 1, false, false},
        {"collision", 5, CONTACT_COLLIDE, CONTACTTYPE_LIGHT, 1, 1, false, false},
        {"any contact on a keeper", 7, CONTACT_COLLIDE, CONTACTTYPE_NORMAL, 0, 0, true, true},
        {"a team-mate", 2, CONTACT_BODYCHECK, CONTACTTYPE_LIGHT, 0, 0, false, false},
        {"nobody", -1, CONTACT_BODYCHECK, CONTACTTYPE_LIGHT, 0, 0, false, false},
        {"a slot past the table", 9, CONTACT_BODYCHECK, CONTACTTYPE_LIGHT, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that one which finds nothing is not judged by the offender and
        // flags of the case before.
        RefereeStateReset();
        Contact(1, c.victim, c.kind, c.type, c.withBall, c.gained);
        EXPECT_EQ(FoulCandidate(1), c.found) << c.what;
        EXPECT_EQ(Referee.foulFound, c.found ? 1u : 0u) << c.what;
        EXPECT_EQ(Referee.keeperFoul, c.keeper ? 1u : 0u) << c.what;
        if (c.found) {
            EXPECT_EQ(Referee.offender, 1) << c.what;
            EXPECT_EQ(Referee.victim, c.victim) << c.what;
            EXPECT_EQ(Referee.foulAwardedTeam, 1) << c.what;
            EXPECT_EQ(Referee.foulContactKind, c.kind) << c.what;
        }
    }
    // A kick is no contact.
    FrameTouches.TouchEvents[1] = TouchEvent{PACT_SHOT, (SHOTINPUT_SHOT << 16) | SHOT_NORMAL, 5, 0, 0, 0};
    EXPECT_FALSE(FoulCandidate(1));
}

// Levels 3 and 100 lie past the three rows of RefereeTable and must behave like REFEREE_NONE, not
// index the table. Fifty seeds are tried because a single one could let the body check go by a
// lucky draw.
TEST_F(RefereeTest, WithoutARefereeOnlyKeeperFoulsAndTimeWastingAreWhistled) {
    for (int8_t level : {int8_t(REFEREE_NONE), int8_t(3), int8_t(100)}) {
        MatchSettings.refereeLevel = level;
        for (uint32_t seed = 0; seed < 50; ++seed) {
            GameSrand(seed);
            MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
            // At the second and third level the table still holds slot 1's contact with the keeper
            // from the round before, which would be whistled at once if it were not cleared.
            MatchTouchEventsClear();
            Contact(0, 5, CONTACT_BODYCHECK, CONTACTTYPE_LIGHT, 1, 1);
            RefFrame();
            ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_NORMAL) << int(level) << " seed " << seed;
            EXPECT_EQ(Referee.candidateNotCalled, 0u) << "nobody judged it";
        }
        // Slot 0's body check is still in the table, so this also shows that a contact nobody
        // judges does not keep a later slot from being whistled.
        Contact(1, 7, CONTACT_COLLIDE, CONTACTTYPE_NORMAL);
        RefFrame();
        EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_REFEREE_FOUL) << int(level);
        EXPECT_EQ(MatchFlow.MatchStateNext, MATCH_FREE_KICK);
        EXPECT_EQ(Referee.foulCalled, 1u);
        EXPECT_EQ(Award.responsiblePlayer, 1);
        EXPECT_EQ(Award.otherPlayer, 7);
        EXPECT_EQ(Award.awardedTeam, 1);
    }
}

TEST_F(RefereeTest, SlotsAreJudgedInOrderAndAnUnwhistledCandidateLetsTheNextOneBe) {
    MatchSettings.refereeLevel = 0;  // 41 % call, 96 % for a body check
    // Moves the victim away from his place in the row, so that the restart spot checked below can
    // only match if it was taken from him.
    Place(6, 140.0f, 90.0f);
    // A seed whose first draw lets slot 1's body check go.
    uint32_t let = 0;
    while (NextDraws(let, 1)[0] < 41) ++let;
    // And one whose first two draws whistle it.
    uint32_t call = 0;
    while (NextDraws(call, 2)[0] >= 41 || NextDraws(call, 2)[1] >= 96) ++call;

    // With let, the first draw is 41 or more, so slot 1 goes free and the whistle falls on slot 2.
    // With call, the draws are below 41 and 96, so slot 1 is whistled although slot 2's certain
    // foul is waiting as well.
    for (uint32_t seed : {let, call}) {
        RefereeStateReset();
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
        MatchTouchEventsClear();
        Contact(1, 6, CONTACT_BODYCHECK, CONTACTTYPE_LIGHT);
        Contact(2, 7, CONTACT_COLLIDE, CONTACTTYPE_NORMAL);  // on the keeper: always whistled
        // The searches above left the generator at the seed call, so it has to be set here for the
        // first draw of RefFrame to be the one the search looked at.
        GameSrand(seed);
        RefFrame();
        ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_REFEREE_FOUL);
        if (seed == let) {
            EXPECT_EQ(Award.responsiblePlayer, 2);
            // The foul that was let go stays on record with its victim, even though another was
            // whistled in the same frame.
            EXPECT_EQ(Referee.candidateNotCalled, 1u);
            EXPECT_EQ(Referee.notCalledVictim, 6);
        } else {
            EXPECT_EQ(Award.responsiblePlayer, 1);
            EXPECT_EQ(Referee.candidateNotCalled, 0u);
            // The free kick is taken where the victim was.
            EXPECT_FLOAT_EQ(Award.restartSpot[0], 140.0f);
            EXPECT_FLOAT_EQ(Award.restartSpot[2], 90.0f);
            EXPECT_EQ(Referee.foulTimes[0][0], 0u);
            EXPECT_EQ(PlayerRules[1].candidateTimes[0], 0u);
        }
    }
    // Outside open play, or in the shoot-out, nothing is judged.
    for (auto [state, period] : {std::pair{MATCH_THROW_IN, 0}, std::pair{MATCH_NORMAL, MATCH_PERIOD_SHOOTOUT}}) {
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = state;
        MatchFlow.MatchPeriod = period;
        // In open play this contact is whistled without regard to the level, so here it is the
        // state or the period that holds the whistle back and not a draw.
        Contact(1, 7, CONTACT_COLLIDE, CONTACTTYPE_NORMAL);
        RefFrame();
        EXPECT_EQ(MatchFlow.MatchStateCur, state);
        EXPECT_EQ(Referee.foulFound, 0u);
    }
}

// FoulDecide is compared with its own draws, foreseen for each seed. The first must be below the
// level's foulCall and the second below the column for the contact kind. At level 0 a body check
// thus passes 41 and then 96 in a hundred, about 39 in a hundred together.
TEST_F(RefereeTest, TheLevelsDrawTheirPercentages) {
    const struct {
        uint32_t kind;
        // A pointer to member picks the percentage that belongs to the kind, so one loop can read
        // four columns of the same row.
        int32_t RefereeRow::*column;
    } kinds[] = {{CONTACT_COLLIDE, &RefereeRow::collide},
                 {CONTACT_TACKLE, &RefereeRow::tackle},
                 {CONTACT_SLIDINGTACKLE, &RefereeRow::slidingTackle},
                 {CONTACT_BODYCHECK, &RefereeRow::bodyCheck}};
    EXPECT_EQ(RefereeTable[0].foulCall, 41);
    EXPECT_EQ(RefereeTable[2].penalty, 91);
    for (int8_t level = 0; level < 3; ++level) {
        MatchSettings.refereeLevel = level;
        const RefereeRow& row = RefereeTable[level];
        for (const auto& k : kinds) {
            for (uint32_t seed = 0; seed < 40; ++seed) {
                for (uint32_t penalty : {0u, 1u}) {
                    RefereeStateReset();
                    Referee.foulContactKind = k.kind;
                    Referee.penaltyFlag = penalty;
                    const std::vector<int32_t> d = NextDraws(seed, 3);
                    const bool called = d[0] < row.foulCall && d[1] < row.*k.column;
                    ASSERT_EQ(FoulDecide(), called) << int(level) << " kind " << k.kind << " seed " << seed;
                    if (called) {
                        // The third draw can only take a penalty away: a flag of 1 stays if the
                        // draw is below the row's penalty figure, and a flag of 0 is not raised by
                        // it.
                        EXPECT_EQ(Referee.penaltyFlag, penalty && d[2] < row.penalty ? 1u : 0u);
                    }
                }
            }
        }
        // An unknown kind is never whistled.
        RefereeStateReset();
        Referee.foulContactKind = 9;
        GameSrand(5);
        EXPECT_FALSE(FoulDecide());
    }
}

// A clear foul is settled by one draw against 90 in place of the level's two. The generator is
// stepped once here for each FoulDecide call, so if that took a different number of draws the two
// sequences would part and the assertion would soon fail.
TEST_F(RefereeTest, AClearFoulIsCalledNinetyTimesInAHundred) {
    MatchSettings.refereeLevel = 0;
    // The generator's own sequence, followed alongside.
    uint32_t x = 77;
    GameSrand(77);
    int called = 0;
    for (int i = 0; i < 1000; ++i) {
        RefereeStateReset();
        Referee.clearFoul = 1;
        Referee.foulContactKind = CONTACT_TACKLE;  // a kind the level would almost never whistle
        x = x * 214013u + 2531011u;
        const int32_t draw = int32_t((x >> 16) & 0x7FFF) % 100;
        const bool c = FoulDecide();
        ASSERT_EQ(c, draw < 90) << i;
        called += c;
    }
    // 900 calls are expected with a standard deviation of about 9.5, so the band is some three
    // deviations wide on each side. The seed is fixed, so the count is the same in every run.
    EXPECT_GT(called, 870);
    EXPECT_LT(called, 930);
}

// Both penalty rules need 0x40 in the victim's flags. A sliding tackle also needs him to have been
// moving or kicking before, or 0x20 to be set; a body check needs the ball. A foul on the keeper
// gives no penalty, even with values that give one for a field player.
TEST_F(RefereeTest, PenaltyAndClearFoulChecks) {
    const struct {
        const char* what;
        uint32_t kind, withBall, victimFlags, victimBefore;
        bool penalty;
    } cases[] = {
        {"sliding on a marked man who was moving", CONTACT_SLIDINGTACKLE, 1, 0x40, PS_MOVE, true},
        {"sliding on a marked man who was kicking", CONTACT_SLIDINGTACKLE, 1, 0x40, PS_KICK, true},
        {"sliding on a marked man past the defence", CONTACT_SLIDINGTACKLE, 1, 0x40 | 0x20, PS_STAND, true},
        {"sliding on a marked man standing", CONTACT_SLIDINGTACKLE, 1, 0x40, PS_STAND, false},
        {"sliding on an unmarked man", CONTACT_SLIDINGTACKLE, 1, 0x20, PS_MOVE, false},
        {"body check on a marked man with the ball", CONTACT_BODYCHECK, 1, 0x40, PS_STAND, true},
        {"body check on a marked man without it", CONTACT_BODYCHECK, 0, 0x40, PS_STAND, false},
        {"keeper foul", CONTACT_BODYCHECK, 1, 0x40, PS_STAND, false},
    };
    for (const auto& c : cases) {
        RefereeStateReset();
        MatchTouchEventsClear();
        const bool keeper = std::string(c.what) == "keeper foul";
        const int victim = keeper ? 7 : 5;
        Contact(1, victim, c.kind, CONTACTTYPE_FROMBACK, c.withBall, 1);
        // The situation flags are read from the victim's own event, not from the offender's that
        // Contact has just filled.
        FrameTouches.TouchEvents[victim].flags = c.victimFlags;
        PlayerRules[victim].lastState = c.victimBefore;
        Referee.penaltyFlag = 1;  // left from an earlier candidate
        ASSERT_TRUE(FoulCandidate(1)) << c.what;
        EXPECT_EQ(Referee.penaltyFlag, c.penalty ? 1u : 0u) << c.what;
    }

    // A clear foul: the victim deep in his half, his team-mates far from
    // him, his keeper down or out of his stance.
    RefereeStateReset();
    MatchTouchEventsClear();
    // From here every condition of a clear foul is met, and the steps below break and mend them
    // one at a time. The victim is at the origin with his team-mates 250 away along x and 200
    // along z, beyond the limits of 200 and 150.
    Place(4, 0.0f, 0.0f);
    Place(5, 250.0f, 200.0f);
    Place(6, -250.0f, -200.0f);
    Contact(1, 4, CONTACT_BODYCHECK, CONTACTTYPE_LIGHT);
    FrameTouches.TouchEvents[4].flags = SIT_DEEP_OWN_HALF;
    PlayerFrame.PlayerMatches[7].state = PS_KICK;
    FoulCandidate(1);
    EXPECT_EQ(Referee.clearFoul, 1u);
    PlayerFrame.PlayerMatches[7].state = PS_STAND;
    FoulCandidate(1);
    EXPECT_EQ(Referee.clearFoul, 0u) << "the keeper stands in his place";
    FrameTouches.TouchEvents[7].flags = SIT_GROUNDED;
    FoulCandidate(1);
    EXPECT_EQ(Referee.clearFoul, 1u) << "the keeper is down";
    FrameTouches.TouchEvents[7].flags = 0;
    PlayerFrame.KeeperPlaced[1] = 1;
    // The distance is squared: 900 is 30 and 961 is 31. With the keeper marked as placed, 30 still
    // makes the foul clear and 31 does not, so the limit lies between them.
    KeeperPlacedDistSq[1] = 900.0f;
    FoulCandidate(1);
    EXPECT_EQ(Referee.clearFoul, 1u) << "the keeper is nearly in place";
    KeeperPlacedDistSq[1] = 961.0f;
    FoulCandidate(1);
    EXPECT_EQ(Referee.clearFoul, 0u);
    // Brings the keeper's condition back to a clear foul, so that the next results depend on the
    // team-mates alone.
    KeeperPlacedDistSq[1] = 0.0f;
    // Near along x alone is enough, although z is still 200 away; the next placing turns this
    // round, with x far and z near.
    Place(5, 150.0f, 200.0f);
    FoulCandidate(1);
    EXPECT_EQ(Referee.clearFoul, 0u) << "a team-mate within 200 along x";
    Place(5, 250.0f, 100.0f);
    FoulCandidate(1);
    EXPECT_EQ(Referee.clearFoul, 0u) << "a team-mate within 150 along z";
    Place(5, 250.0f, 200.0f);
    FrameTouches.TouchEvents[4].flags = 0;
    FoulCandidate(1);
    EXPECT_EQ(Referee.clearFoul, 0u) << "the victim is not deep in his half";
}

// The count is in milliseconds: 300 frames of 20 ms make 6000, which is still allowed, and frame
// 301 brings the whistle. The teams change ends between the rounds while keeper 7 stays the
// offender, so the restart spot has to follow TeamEnd and not the team number.
TEST_F(RefereeTest, ABallLeftDeadNearAGoalGivesTheAttackersAFreeKickAfterSixSeconds) {
    for (int32_t team : {0, 1}) {
        RefereeStateReset();
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
        MatchFlow.TeamEnd[0] = team == 0 ? 1 : 0;  // team 0 defends +625 in the first round
        MatchFlow.TeamEnd[1] = 1 - MatchFlow.TeamEnd[0];
        // Team 1's keeper lets the ball lie by his goal at -625.
        const int32_t keeper = 7;
        PlayerFrame.PlayerMatches[keeper].ballNearOwnGoal = 1;
        BallControl.BallOwner = -1;
        Ball.state = BALL_STATE_DEAD;
        // Time wasting is whistled without a referee level, so no draw can disturb the frame
        // count.
        MatchSettings.refereeLevel = REFEREE_NONE;
        for (int i = 0; i < 300; ++i) {
            RefFrame();
            ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_NORMAL) << "6000 ms are not yet too long";
        }
        RefFrame();
        ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_REFEREE_FOUL);
        EXPECT_EQ(MatchFlow.MatchStateNext, MATCH_FREE_KICK);
        EXPECT_EQ(Referee.timeWasting, 1u);
        EXPECT_EQ(Referee.foulCalled, 1u);
        EXPECT_EQ(Award.responsiblePlayer, keeper);
        EXPECT_EQ(Award.awardedTeam, 0);
        EXPECT_EQ(Award.otherPlayer, 0);
        const float goalX = MatchFlow.TeamEnd[1] ? 625.0f : -625.0f;
        // The award lies 165 in front of the goal, 625 - 460. EvRestartPlace then moves the kick
        // further out along x to 214, since 625 - 214 = 411.
        EXPECT_FLOAT_EQ(Award.restartSpot[0], goalX > 0 ? 460.0f : -460.0f);
        EXPECT_FLOAT_EQ(Award.restartSpot[2], 0.0f);
        EvRestartPlace(MATCH_FREE_KICK);
        EXPECT_EQ(RestartSpot.Slot, 0);
        EXPECT_NEAR(RestartSpot.X, goalX > 0 ? 214.0f : -214.0f, 0.01f) << "pushed out to 411 from the goal";
        EXPECT_FLOAT_EQ(RestartSpot.Z, 0.0f);
        // Keeper 7's flag must be down before the last part, or his count could run beside that of
        // keeper 3.
        PlayerFrame.PlayerMatches[keeper].ballNearOwnGoal = 0;
    }
    // Picked up in time, the count starts again.
    RefereeStateReset();
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
    PlayerFrame.PlayerMatches[3].ballNearOwnGoal = 1;
    // 200 frames count 4000 ms. The single frame with an owner has to clear that, or the 300
    // frames that follow would bring the total to 10000 ms and a whistle.
    for (int i = 0; i < 200; ++i) RefFrame();
    BallControl.BallOwner = 3;
    RefFrame();
    EXPECT_EQ(Referee.keeperHoldTimer, 0.0f);
    BallControl.BallOwner = -1;
    for (int i = 0; i < 300; ++i) RefFrame();
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_NORMAL);
}

// In open play or with the ball out, time up changes the current state and queues what follows.
// During a goal the current state stays, so the goal can be played out, and only the queued state
// is replaced. With level scores, drawAllowed decides after period 1 between extra time and the
// end, and period 3 leads to the shoot-out.
TEST_F(RefereeTest, TheEndOfAPeriodByPeriodScoreAndOptions) {
    const struct {
        const char* what;
        int32_t period;
        int32_t g0, g1;
        uint32_t drawAllowed;
        uint32_t state;
        uint32_t cur, next;
    } cases[] = {
        {"first half", 0, 0, 0, 0, MATCH_NORMAL, MATCH_END_HALF_TIME, MATCH_BEFORE_KICK_OFF},
        {"second half, a draw: extra time", 1, 1, 1, 0, MATCH_NORMAL, MATCH_END_HALF_TIME, MATCH_BEFORE_KICK_OFF},
        {"second half, a draw allowed", 1, 1, 1, 1, MATCH_NORMAL, MATCH_END_HALF_TIME, MATCH_END},
        {"second half, a winner", 1, 2, 1, 0, MATCH_NORMAL, MATCH_END_HALF_TIME, MATCH_END},
        {"first extra half", 2, 0, 0, 0, MATCH_NORMAL, MATCH_END_HALF_TIME, MATCH_BEFORE_KICK_OFF},
        {"extra time, a draw: the shoot-out", 3, 0, 0, 0, MATCH_NORMAL, MATCH_END_HALF_TIME,
         MATCH_BEFORE_PENALTY_SHOOTOUT},
        {"extra time, a winner", 3, 0, 1, 0, MATCH_NORMAL, MATCH_END_HALF_TIME, MATCH_END},
        {"during a goal in the first half", 0, 1, 0, 0, MATCH_GOAL, MATCH_GOAL, MATCH_END_HALF_TIME},
        {"during a goal that wins the match", 1, 1, 0, 0, MATCH_GOAL, MATCH_GOAL, MATCH_END},
        {"time up in a ball out", 0, 0, 0, 0, MATCH_BALL_OUT, MATCH_END_HALF_TIME, MATCH_BEFORE_KICK_OFF},
    };
    for (const auto& c : cases) {
        RefereeStateReset();
        MatchFlow.MatchPeriod = c.period;
        TeamStats[0].goals = c.g0;
        TeamStats[1].goals = c.g1;
        MatchSettings.drawAllowed = c.drawAllowed;
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = c.state;
        // A queued state that none of the cases expects, so a decision that failed to replace it
        // would show.
        MatchFlow.MatchStateNext = MATCH_KICK_OFF_GOAL;
        PeriodClock.PeriodTimeUp = 1;
        BallControl.BallOwner = 2;  // the ball is not on its way to a goal
        RefDecisions();
        EXPECT_EQ(MatchFlow.MatchStateCur, c.cur) << c.what;
        EXPECT_EQ(MatchFlow.MatchStateNext, c.next) << c.what;
        // Both flags are used up by the decision, so the same time up cannot end a second period.
        EXPECT_EQ(PeriodClock.PeriodTimeUp, 0u) << c.what;
        EXPECT_EQ(Referee.periodEnding, 0u) << c.what;
    }
}

TEST_F(RefereeTest, TimeUpWaitsWhileTheBallIsOnItsWayToGoalAtMostSixSeconds) {
    PeriodClock.PeriodTimeUp = 1;
    BallControl.BallOwner = -1;
    Ball.state = 3;
    SetBall(560, 20, 0, 550, 20, 0);              // in flight inside the goal circle
    Possession.ballEventsSinceKick = 0x10000000;  // the keeper dove at it
    // As with time wasting, 300 calls of 20 ms reach 6000 ms without passing it, and the next call
    // ends the half.
    for (int i = 0; i < 300; ++i) {
        RefDecisions();
        ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_NORMAL) << i;
    }
    RefDecisions();
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_END_HALF_TIME);

    // Once it has left the circle after the dive, at once.
    RefereeStateReset();
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
    PeriodClock.PeriodTimeUp = 1;
    // This call sees the ball still inside the circle and starts the wait. With the ball then at
    // 400 the next call ends the half, so it is the leaving and not the six seconds that decides.
    RefDecisions();
    ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_NORMAL);
    SetBall(400, 20, 0, 420, 20, 0);
    RefDecisions();
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_END_HALF_TIME);
}

TEST_F(RefereeTest, AGoldenGoalEndsTheMatchInExtraTimeOnly) {
    MatchSettings.goldenGoal = 1;
    for (int32_t period : {0, 1, 2, 3}) {
        MatchFlow.MatchPeriod = period;
        // Previous and current state differ, so each round looks like the frame in which the goal
        // was given. Time up is not raised here, which leaves the golden goal as the reason for
        // MATCH_END.
        MatchFlow.MatchStatePrev = MATCH_NORMAL;
        MatchFlow.MatchStateCur = MATCH_GOAL;
        MatchFlow.MatchStateNext = MATCH_KICK_OFF_GOAL;
        RefDecisions();
        EXPECT_EQ(MatchFlow.MatchStateNext, period >= 2 ? MATCH_END : MATCH_KICK_OFF_GOAL) << period;
    }
}

class ShootoutTest : public RefereeTest {
protected:
    void SetUp() override {
        RefereeTest::SetUp();
        // Has to come after the base set-up, which puts MatchPeriod at 0 and would undo the
        // shoot-out's own period.
        ShootoutStart();  // team 0's slot 0 shoots at -625 (team 0 defends +625)
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_PENALTY;
    }
    // Runs one decision in which the state has just changed. Afterwards the previous state is
    // taken from whatever state the decision left, so a following RefDecisions does not see a
    // first frame again.
    static void Change(uint32_t to) {
        MatchFlow.MatchStatePrev = MatchFlow.MatchStateCur;
        MatchFlow.MatchStateCur = to;
        RefDecisions();
        MatchFlow.MatchStatePrev = MatchFlow.MatchStateCur;
    }
};

TEST_F(ShootoutTest, TheTakersTimeAndTheWayAnAttemptEnds) {
    // Ten seconds are up while he still holds the ball: play goes on, and he
    // is still the owner when it does, so the attempt is over.
    MatchFlow.PlayRunning = 1;
    // Time up does not itself end the attempt: it queues open play and lowers the flag. The miss
    // is decided when that state begins and finds slot 0 still on the ball.
    PeriodClock.PeriodTimeUp = 1;
    RefDecisions();
    EXPECT_EQ(MatchFlow.MatchStateNext, MATCH_NORMAL);
    EXPECT_EQ(MatchFlow.MatchStateNextSet, 1);
    EXPECT_EQ(PeriodClock.PeriodTimeUp, 0u);
    BallControl.BallOwner = 0;
    Ball.pos[0] = -60.0f;
    Change(MATCH_NORMAL);
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_MISS_PENALTY);
    // The miss is credited to the team that did not shoot, here team 1, and no player is held
    // responsible.
    EXPECT_EQ(Award.awardedTeam, 1);
    EXPECT_EQ(Award.responsiblePlayer, -1);
    EXPECT_EQ(MatchFlow.MatchStateNext, MATCH_PENALTY);

    const struct {
        const char* what;
        float ballX;
        bool miss;
    } back[] = {{"still over the line", -23.0f, false}, {"brought back over the line", -21.0f, true}};
    // The taker shoots towards -625, so a smaller x is further forward. At -23 the attempt goes on
    // and at -21 it is over, which puts the limit between the two.
    for (const auto& c : back) {
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_PENALTY;
        BallControl.BallOwner = -1;
        Ball.state = 3;
        SetBall(c.ballX, 5.5f, 0, c.ballX, 5.5f, 0);
        Possession.ballEventsSinceKick = 0;
        Change(MATCH_NORMAL);
        EXPECT_EQ(MatchFlow.MatchStateCur == MATCH_MISS_PENALTY, c.miss) << c.what;
    }
    // On its way for six seconds, then a miss.
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
    // -300 is well beyond the line tried above and nobody owns the ball, so only the six seconds
    // can end this attempt.
    SetBall(-300, 5.5f, 0, -290, 5.5f, 0);
    for (int i = 0; i < 300; ++i) {
        RefDecisions();
        ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_NORMAL) << i;
    }
    RefDecisions();
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_MISS_PENALTY);
    // A ball out is a miss; a goal by the taker's team is none.
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
    // A ball out would normally lead to a restart such as this goal kick; in the shoot-out the
    // miss takes its place.
    MatchFlow.MatchStateNext = MATCH_GOAL_KICK;
    Change(MATCH_BALL_OUT);
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_MISS_PENALTY);
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
    // Team 0 is the taker's own team, so the goal stands and the next penalty is queued.
    Award.awardedTeam = 0;
    Change(MATCH_GOAL);
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_GOAL);
    EXPECT_EQ(MatchFlow.MatchStateNext, MATCH_PENALTY);
}

TEST_F(ShootoutTest, EndsAfterACompleteRoundFromTheThirdWhenTheGoalsDiffer) {
    const struct {
        int32_t round, flag, g0, g1;
        bool end;
    } cases[] = {
        {2, 1, 2, 0, false},  // too early, however far apart
        {3, 0, 3, 2, false},  // the round is not complete
        {3, 1, 3, 3, false},  // level
        {3, 1, 3, 2, true},  {5, 1, 4, 5, true}, {5, 1, 4, 4, false},
    };
    for (const auto& c : cases) {
        Shootout.ShootoutRound = c.round;
        Shootout.ShootoutRoundFlag = c.flag;
        // The taker has to agree with the flag: slot 0 shoots first for team 0, and slot 4
        // completes the round for team 1.
        RestartSpot.Slot = c.flag ? 4 : 0;
        // The score is given as it stands after the attempt, since RefDecisions does not add the
        // goal. At 3 to 2 in round 3 the match ends once the round is complete, but goes on while
        // team 1 still has its penalty to take.
        TeamStats[0].goals = c.g0;
        TeamStats[1].goals = c.g1;
        // A goal ends the attempt.
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
        Award.awardedTeam = c.flag;
        Change(MATCH_GOAL);
        EXPECT_EQ(MatchFlow.MatchStateNext, c.end ? MATCH_END : MATCH_PENALTY) << c.round << c.flag << c.g0 << c.g1;
        // So does a miss.
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
        // An owned ball in open play ends the attempt, whichever team is shooting. The score has
        // not changed, so the miss must lead to the same next state as the goal.
        BallControl.BallOwner = 6;
        RefDecisions();
        EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_MISS_PENALTY);
        EXPECT_EQ(MatchFlow.MatchStateNext, c.end ? MATCH_END : MATCH_PENALTY);
        BallControl.BallOwner = -1;
    }
    // The end itself is left alone, also in the frame it begins.
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_END;
    // This owner would mean a miss in open play, and MATCH_END has to hold against it.
    BallControl.BallOwner = 6;
    RefDecisions();
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_END);
    MatchFlow.MatchStatePrev = MATCH_MISS_PENALTY;
    BallControl.BallOwner = -1;
    RefDecisions();
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_END);
}

TEST_F(RefereeTest, WhistlesOutsideTheListAreFatalAndMissingOnesAreOver) {
    // Valid kinds run from 0 to 5, so -1 and 6 are the nearest values outside. Blowing, asking and
    // stopping each have to check the range, and each test looks for a different part of the fatal
    // message.
    for (int32_t kind : {-1, 6, 1000}) {
        EXPECT_NE(Fatal([kind] { RefWhistle(kind); }).find("iFischio>=0"), std::string::npos) << kind;
        EXPECT_NE(Fatal([kind] { RefWhistleDone(kind); }).find("Range Error"), std::string::npos) << kind;
        EXPECT_NE(Fatal([kind] { RefWhistleStop(kind); }).find("referee"), std::string::npos) << kind;
    }
    // No sound data: every whistle is over as soon as it is blown.
    for (int32_t kind = 0; kind < 6; ++kind) {
        RefWhistle(kind);
        EXPECT_TRUE(RefWhistleDone(kind)) << kind;
        // Stopping a whistle that is already over must not be fatal, as callers cannot know
        // whether it ever sounded.
        RefWhistleStop(kind);
    }
}

// Times are kept as whole seconds: 1:05 is 65, and an hour with 900 ms is 3600. Zero marks an
// empty entry. The third time fills the list as 65, 3600, 120; the fourth drops 65, moves the
// others down and puts 121 last.
TEST(RefereeTimes, AListFillsItsEmptyEntriesThenShiftsDown) {
    uint32_t list[3] = {0, 0, 0};
    RefRecordTime(list, 3, GameClock{0, 1, 5, 0});
    RefRecordTime(list, 3, GameClock{1, 0, 0, 900});
    EXPECT_EQ(list[0], 65u);
    EXPECT_EQ(list[1], 3600u);
    EXPECT_EQ(list[2], 0u);
    RefRecordTime(list, 3, GameClock{0, 2, 0, 0});
    RefRecordTime(list, 3, GameClock{0, 2, 1, 0});
    EXPECT_EQ(list[0], 3600u);
    EXPECT_EQ(list[1], 120u);
    EXPECT_EQ(list[2], 121u);
}

}  // namespace

// Whistles on the driven clock with the sound tick: each is still playing
// when blown and over once its sound has played, which is what the state
// machine waits for; halted, it is over at once.
TEST(RefereeWhistles, AWhistleLastsAsLongAsItsSoundOnTheDrivenClock) {
    TempDir dir;
    std::snprintf(DataRoot, sizeof DataRoot, "%s", dir.path().c_str());
    GameDrive = 0;
    const std::string sounds = dir.path() + "/data/sounds/";
    ASSERT_EQ(RunBounded(("mkdir -p '" + sounds + "'").c_str()), 0);
    // A 0.3 s tone in the scene of context "common".
    std::vector<int16_t> tone(6615, 6000);
    // 6615 samples at 22050 a second last 0.3 s. The length is passed in bytes, two for each
    // 16-bit sample.
    SndWavWriteFile((sounds + "whis.wav").c_str(), SndWavMake(SndFormat{1, 22050, 16}, tone.data(), 6615 * 2));
    SndScnWrite("fx", "", "data\\sounds", {SndInfoMake("whis", 0, 0, 2)});
    std::vector<SndListName> scenes(1);
    SndNameSet(&scenes[0], "fx", "common", "");
    SndScnWriteTable(1, scenes.data());
    // Sound animations 1-8, each playing the tone once.
    std::vector<SndListName> anims(8);
    for (int i = 0; i < 8; ++i) {
        const std::string name = "anim" + std::to_string(i + 1);
        const SndAnimObject obj = SndAnimObjectMake(1, "", 100, 100, 0, 0, 0);
        const SndAnimKey key{0, SA_OP_PLAY, 0, 0};
        ASSERT_TRUE(SndAnimWrite(name.c_str(), SndAnimHead{1, 1, 0, 0, 1}, &obj, &key));
        // Each animation is listed under "common", the context attached below, where the scene
        // with its tone is listed too. All these files must be written before SndStartup and
        // SndAttach load them.
        SndNameSet(&anims[i], name.c_str(), "common", "");
    }
    SndListWrite((sounds + "sndantbl.slt").c_str(), anims);
    PlatDSoundReset();
    PlatClockUseDriven(1000, 0);
    // Must match the 20 ms given to PlatClockAdvance below, or the sound clock and the driven
    // clock would run at different speeds.
    FrameMs = 20.0f;  // the sound clock steps by the frame
    ASSERT_EQ(SndStartup(nullptr), 1);
    ASSERT_EQ(SndAttach("common"), 1);
    for (int32_t kind = 0; kind < 6; ++kind) {
        RefWhistle(kind);
        EXPECT_FALSE(RefWhistleDone(kind)) << kind;
        int32_t ms = 0;
        // The bound of 5000 ms turns a whistle that never ends into a failed check instead of a
        // test that hangs.
        while (!RefWhistleDone(kind) && ms < 5000) {
            PlatClockAdvance(20);
            SndTick();
            ms += 20;
        }
        // The tone fills 15 steps of 20 ms. The range allows one step less and five more, for the
        // ticks it takes to start the sound and notice its end.
        EXPECT_GE(ms, 280) << kind;
        EXPECT_LE(ms, 400) << kind;
    }
    RefWhistle(3);
    // The clock is not advanced between blowing and stopping, so it is the stop that ends this
    // whistle.
    RefWhistleStop(3);
    EXPECT_TRUE(RefWhistleDone(3));
    // The sound system is shut down while its device and clock are still in place; then the
    // globals go back, so that later tests do not run on the driven clock.
    SndShutdown();
    PlatDSoundReset();
    PlatClockUseReal();
    FrameMs = 0.0f;
}
