// The match driver: set-up by game mode and options, the match clock and its
// limit, and the frame order under a pause.
#include "BallMote/BallMote_internal.h"
#include "rules/rules_fixture.h"
#include "rules/rules_internal.h"
#include "support/testutil.h"

namespace {

// Each mode is checked twice: straight after StartMatch, which sets a waiting state and leaves the
// period at -1, and after one MatchFrame, which has queued the state to follow. A kick-off match
// keeps period -1 for that frame, while the shoot-out has its own period at once.
TEST_F(RulesTest, SetUpStartsAKickOffOrAShootOutByGameMode) {
    struct Case {
        int32_t mode;
        uint32_t state;
        int32_t restartFlag;
    } cases[] = {{0, MATCH_BEFORE_KICK_OFF, 1},
                 {1, MATCH_BEFORE_KICK_OFF, 1},
                 {5, MATCH_BEFORE_KICK_OFF, 1},
                 {GAME_MODE_PENALTY, MATCH_BEFORE_PENALTY_SHOOTOUT, 0}};
    for (const Case& c : cases) {
        MatchSetup setup = FreshMatchSetup();
        setup.gameMode = c.mode;
        StartMatch(setup);
        EXPECT_EQ(MatchFlow.MatchStateCur, c.state) << c.mode;
        EXPECT_EQ(MatchFlow.MatchStatePrev, MATCH_NOSTATE) << "the first frame sees a change";
        EXPECT_EQ(MatchFlow.MatchPeriod, -1);
        EXPECT_EQ(PeriodClock.PeriodMsLeft, 1000000);
        ViewerHeadlessFrame();
        MatchFrame();
        EXPECT_EQ(BallControl.BControlRestartFlag, c.restartFlag) << c.mode;
        EXPECT_EQ(MatchFlow.MatchStateNext, c.mode == GAME_MODE_PENALTY ? MATCH_PENALTY : MATCH_KICK_OFF);
        EXPECT_EQ(MatchFlow.MatchPeriod, c.mode == GAME_MODE_PENALTY ? MATCH_PERIOD_SHOOTOUT : -1);
    }
}

// The option counts one above the level: 1, 2 and 3 give levels 0, 1 and 2, and the other values
// tried give REFEREE_NONE. 200 does not fit the int8_t level, so the option has to be
// range-checked before it is narrowed.
TEST_F(RulesTest, RefereeOptionGivesItsLevelAndAnythingElseNoReferee) {
    const struct {
        int32_t option;
        int8_t level;
    } cases[] = {{0, REFEREE_NONE}, {1, 0}, {2, 1}, {3, 2}, {4, REFEREE_NONE}, {200, REFEREE_NONE}, {-1, REFEREE_NONE}};
    MatchSetup setup = FreshMatchSetup();
    for (const auto& c : cases) {
        setup.options.referee = 2;
        StartMatch(setup);  // last match had level 1
        setup.options.referee = c.option;
        StartMatch(setup);
        EXPECT_EQ(MatchSettings.refereeLevel, c.level) << c.option;
    }
    setup.options.goldenGoal = 1;
    setup.options.levelScoreEnds = 1;
    // 0x102 is 258, whose low byte is 2; the started match shows just that byte as its skill
    // level.
    setup.options.skillLevel = 0x102;
    StartMatch(setup);
    EXPECT_EQ(MatchSettings.goldenGoal, 1u);
    EXPECT_EQ(MatchSettings.drawAllowed, 1u);
    EXPECT_EQ(MatchSettings.skillLevel, 2);
}

// ClockMsUntil gives b minus a, so it is negative when a is later. The last case is not
// normalised: a is 10000 ms and b is 9 s plus 5000 ms, or 14000 ms, so 4000 ms lie between them,
// yet ClockIsLater calls a the later because its seconds field is greater.
TEST(MatchClock, DifferenceAndOrderFieldByField) {
    const struct {
        GameClock a, b;
        int32_t msFromAToB;
        bool aLater;
    } cases[] = {
        {{0, 2, 0, 0}, {0, 2, 0, 0}, 0, false},       {{0, 2, 0, 1}, {0, 2, 0, 0}, -1, true},
        {{0, 1, 59, 999}, {0, 2, 0, 0}, 1, false},    {{1, 0, 0, 0}, {0, 59, 59, 999}, -1, true},
        {{0, 0, 10, 0}, {0, 0, 9, 5000}, 4000, true},  // seconds weigh before milliseconds
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClockMsUntil(c.a, c.b), c.msFromAToB);
        EXPECT_EQ(ClockIsLater(c.a, c.b), c.aLater);
    }
}

TEST_F(RulesTest, HalfIsUpOnlyPastTwoMinutesAndTheClockRunsOnlyInOpenPlay) {
    StartMatch();
    MatchFlow.MatchPeriod = 0;
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
    FrameMs = 1000.0f;
    // 119 frames of 1000 ms and one of 999.6 ms, rounded to 1000, make 120000 ms, exactly the
    // half's limit.
    for (int i = 0; i < 119; ++i) MatchClockFrame();
    FrameMs = 999.6f;  // rounds to 1000
    MatchClockFrame();
    EXPECT_EQ(PeriodClock.MatchClock.minutes, 2);
    EXPECT_EQ(PeriodClock.MatchClock.seconds, 0);
    EXPECT_EQ(PeriodClock.PeriodTimeUp, 0u) << "exactly 2:00.000 is not over";
    EXPECT_EQ(PeriodClock.PeriodMsLeft, 0);
    FrameMs = 1.0f;
    MatchClockFrame();
    EXPECT_EQ(PeriodClock.PeriodTimeUp, 1u);
    EXPECT_EQ(PeriodClock.PeriodMsLeft, -1);
    // HalfPlaySeconds grows by 0.02 for each counted call, whatever FrameMs is: 119 + 1 + 1 calls
    // give 2.42.
    EXPECT_NEAR(PeriodClock.HalfPlaySeconds, 121 * 0.02f, 1e-4f);

    // The clock stands outside open play, in the shoot-out, and once up.
    const GameClock before = PeriodClock.MatchClock;
    MatchClockFrame();
    // The call above shows the raised flag stopping the clock in open play. It is lowered here so
    // that the states below, and not the flag, have to hold the clock. FrameMs is still 1, so a
    // single counted call would make the clock differ from the copy.
    PeriodClock.PeriodTimeUp = 0;
    for (uint32_t s : {MATCH_THROW_IN, MATCH_GOAL, MATCH_KICK_OFF, MATCH_REFEREE_FOUL}) {
        MatchFlow.MatchStateCur = s;
        MatchClockFrame();
    }
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    MatchFlow.MatchPeriod = MATCH_PERIOD_SHOOTOUT;
    MatchClockFrame();
    EXPECT_EQ(std::memcmp(&PeriodClock.MatchClock, &before, sizeof before), 0);

    // Extra time is a minute; a penalty has 10 s of running play.
    MatchFlow.MatchPeriod = 2;
    PeriodClock.MatchClock = GameClock{0, 1, 0, 0};
    MatchClockFrame();
    EXPECT_EQ(PeriodClock.PeriodTimeUp, 1u);
    PeriodClock.PeriodTimeUp = 0;
    MatchFlow.MatchStateCur = MATCH_PENALTY;
    FrameMs = 10000.0f;
    MatchClockFrame();
    EXPECT_EQ(PeriodClock.PenaltyClock.seconds, 0) << "not while the ball is not in play";
    // The penalty clock still stands at zero, since the frame before was not counted. This 10000
    // ms frame brings it exactly to the limit, which is not yet time up; the next millisecond is.
    MatchFlow.PlayRunning = 1;
    MatchClockFrame();
    EXPECT_EQ(PeriodClock.PeriodTimeUp, 0u);
    FrameMs = 1.0f;
    MatchClockFrame();
    EXPECT_EQ(PeriodClock.PeriodTimeUp, 1u);
}

// The first MatchFrame leaves the kick-off queued. Suspension and replay must each leave the
// current state alone, so that the first ordinary frame afterwards can still take the kick-off and
// begin period 0.
TEST_F(RulesTest, APendingStateWaitsWhilePlayIsSuspendedAndOnlyCommentsRunInAReplay) {
    StartMatch();
    ViewerHeadlessFrame();
    MatchFrame();
    ASSERT_EQ(MatchFlow.MatchStateNextSet, 1);
    PlaySuspended = 1;
    Frames(5);
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_BEFORE_KICK_OFF);
    EXPECT_EQ(MatchFlow.MatchStateNextSet, 1);
    PlaySuspended = 0;
    ReplayMode = 1;
    Frames(5);
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_BEFORE_KICK_OFF);
    ReplayMode = 0;
    ViewerHeadlessFrame();
    MatchFrame();
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_KICK_OFF);
    EXPECT_EQ(MatchFlow.MatchPeriod, 0) << "the kick-off began the first half";
}

}  // namespace

namespace {
// Address of the set-up the hook was last given, cleared before each decoy run so that null means
// the hook was not called.
const MatchSetup* gDrawChoiceAsked = nullptr;
// Answers with the same option that a start without a hook uses for drawAllowed, so having the
// hook set does not by itself alter the frames played.
int32_t RecordDrawChoice(const MatchSetup& setup) {
    gDrawChoiceAsked = &setup;
    return setup.options.levelScoreEnds;
}
}  // namespace

// The match plays by the set-up handed to its start, whatever the front end's
// LiveSetup holds: with LiveSetup the set-up itself or a set-up unlike it in
// every field, the same start plays the same frames (the settings, the
// teams' capabilities and tactics, the kick-off, a shoot-out's penalties),
// the draw choice's hook reads the started set-up, and the start leaves
// LiveSetup as it was.
TEST_F(RulesTest, TheMatchReadsTheSetUpItWasStartedFromNotTheFrontEnds) {
    MatchSetup exhibition = FreshMatchSetup("park", 77);
    exhibition.gameMode = GAME_MODE_EXHIBITION;
    exhibition.options.levelScoreEnds = 0;
    exhibition.options.goldenGoal = 1;
    exhibition.options.skillLevel = 2;
    exhibition.options.referee = 3;
    exhibition.capability[0] = {3, 40};
    exhibition.capability[1] = {1, 12};
    exhibition.tactics[1].entries[0] = {4, 2, 1};
    MatchSetup shootout = FreshMatchSetup("park", 91);
    shootout.gameMode = GAME_MODE_PENALTY;
    const MatchSetup live = LiveSetup;
    const auto hook = MatchHost.DrawChoice;
    for (const MatchSetup& setup : {exhibition, shootout}) {
        SCOPED_TRACE(setup.gameMode == GAME_MODE_PENALTY ? "a shoot-out" : "an exhibition");
        const MatchSetup decoy = DecoyOf(setup);
        // What the start plays over 300 frames: the state, the ball and the
        // bodies each frame.
        const auto play = [&](const MatchSetup& liveSetup) {
            // StartMatch gets the same set-up in each run while LiveSetup changes, so a trace that
            // differs points to code that read LiveSetup.
            LiveSetup = liveSetup;
            StartMatch(setup);
            std::string trace;
            for (int f = 0; f < 300; ++f) {
                Frames(1);
                trace += Joined(MatchFlow.MatchStateCur, ' ', Ball.pos[0], ' ', Ball.pos[1], ' ', Ball.pos[2]);
                for (const PlayerBody& b : PlayerBodies) trace += Joined(' ', b.Rec.X, ' ', b.Rec.Z, ' ', b.Rec.Row);
                trace += '\n';
            }
            return trace;
        };
        const std::string asSetUp = play(setup);
        const PitchRecord* pitch = CurrentPitch;
        for (const bool withHook : {false, true}) {
            SCOPED_TRACE(withHook ? "the competitions' hook" : "no hook");
            MatchHost.DrawChoice = withHook ? RecordDrawChoice : nullptr;
            gDrawChoiceAsked = nullptr;
            EXPECT_TRUE(play(decoy) == asSetUp) << "the match read the front end's set-up";
            if (setup.gameMode == GAME_MODE_EXHIBITION) {
                EXPECT_EQ(MatchSettings.drawAllowed, 0u);
                EXPECT_EQ(MatchSettings.goldenGoal, 1u);
                EXPECT_EQ(MatchSettings.skillLevel, 2u);
                EXPECT_EQ(MatchSettings.refereeLevel, 2);
            }
            // The hook has to get MatchStarted, the match's own set-up, and neither the caller's
            // object nor LiveSetup. This holds for the shoot-out too.
            EXPECT_EQ(gDrawChoiceAsked, withHook ? &MatchStarted : nullptr);
            EXPECT_EQ(CurrentPitch, pitch) << "the ball's pitch is not the set-up's venue";
            EXPECT_EQ(std::memcmp(&LiveSetup, &decoy, sizeof decoy), 0) << "the start wrote the front end's set-up";
        }
    }
    MatchHost.DrawChoice = hook;
    EndMatch();
    LiveSetup = live;
}
