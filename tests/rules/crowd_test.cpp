// The crowd on the driven clock with the real sound system: which event a
// frame applies, the loop's start, the fades and hold times, chants and the
// stands' moods; and a run without any sound data.
#include <cstring>
#include <functional>

#include "match/passhelp.h"
#include "matchstate/touches.h"
#include "rules/crowdstand.h"
#include "rules/rules_internal.h"
#include "sound_fixture.h"

namespace {

class CrowdTest : public SoundRulesTest {
protected:
    void SetUp() override {
        SoundRulesTest::SetUp();
        PassHelpReset();
        CrowdStandReset();
    }
    static void Venue(const char* name) { std::snprintf(MatchStarted.venue, sizeof MatchStarted.venue, "%s", name); }
    // A state that no event reacts to, so the crowd starts from its record.
    static void Idle() { MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_BALL_OUT; }
    // The home crowd set up before the kick-off.
    static void HomeCrowdBeforeKickOff() {
        Venue("quenorgard");
        MatchFlow.MatchStateCur = MATCH_BEFORE_KICK_OFF;
        MatchFlow.MatchStatePrev = MATCH_NOSTATE;
        CrowdInit();
    }
    // This frame's change of state.
    static void ChangeTo(uint32_t s) {
        MatchFlow.MatchStatePrev = MATCH_NORMAL;
        MatchFlow.MatchStateCur = s;
    }
    static uint32_t LoopVolume() {
        uint32_t v = 999;
        SndHandleGetVolume(crowd.handle, &v);
        return v;
    }
};

TEST_F(CrowdTest, EachVenueKindStartsItsLoopFromItsRecord) {
    StartSound();
    struct Case {
        const char* venue;
        int32_t volume, frequency, quietVolume, nAnim;
    } cases[] = {{"quenorgard", 0, 8000, 20, 2}, {"park", 10, 7805, 15, 0}, {"bronx", 10, 7805, 15, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue);
        Venue(c.venue);
        Idle();
        CrowdInit();
        CrowdSoundInit();
        EXPECT_EQ(crowd.state, -1);
        EXPECT_EQ(crowd.volume, c.volume);
        EXPECT_EQ(crowd.frequency, c.frequency);
        EXPECT_EQ(crowd.lpPitchCrowd->nAnim, c.nAnim);
        ASSERT_TRUE(Sounding(crowd.handle));
        EXPECT_EQ(LoopVolume(), uint32_t(c.volume));
        // The sound-options screen starts it again: a loop that still
        // sounds is kept.
        const uint32_t h = crowd.handle;
        CrowdSoundInit();
        EXPECT_EQ(crowd.handle, h);
        SndHandleStopNow(h);

        // Before the kick-off the crowd is quiet at once, at the mood's level.
        MatchFlow.MatchStateCur = MATCH_BEFORE_KICK_OFF;
        MatchFlow.MatchStatePrev = MATCH_NOSTATE;
        CrowdInit();
        EXPECT_EQ(crowd.state, CROWD_STATE_QUIET);
        EXPECT_EQ(crowd.volume, c.quietVolume);
        EXPECT_EQ(crowd.target, c.quietVolume);
        SndHandleStopNow(crowd.handle);
    }
}

TEST_F(CrowdTest, TheFirstEventThatFiresIsApplied) {
    StartSound();
    struct Case {
        const char* what;
        std::function<void()> set;
        int32_t event;
    } cases[] = {
        {"play runs", [] { MatchFlow.PlayActive = 1; }, CROWD_EVENT_NORMAL},
        {"kick-off", [] { MatchFlow.PlayActive = 1, ChangeTo(MATCH_KICK_OFF); }, CROWD_EVENT_KICK_OFF},
        {"before the match", [] { ChangeTo(MATCH_BEFORE_PENALTY_SHOOTOUT); }, CROWD_EVENT_BEFORE_MATCH},
        {"a goal", [] { ChangeTo(MATCH_GOAL); }, CROWD_EVENT_GOAL_HAPPY},
        {"after the goal", [] { MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_GOAL; },
         CROWD_EVENT_AFTER_GOAL_HAPPY},
        {"a human side wins", [] { ChangeTo(MATCH_END), Award.awardedTeam = 0, HumanCtl.TeamWithoutHuman[0] = 0; },
         CROWD_EVENT_WIN},
        {"the computer wins", [] { ChangeTo(MATCH_END), Award.awardedTeam = 1, HumanCtl.TeamWithoutHuman[1] = 1; },
         CROWD_EVENT_LOOSE},
        {"a draw", [] { ChangeTo(MATCH_END), Award.awardedTeam = -1; }, CROWD_EVENT_DRAW},
        {"a free kick", [] { ChangeTo(MATCH_REFEREE_FOUL), MatchFlow.MatchStateNext = MATCH_FREE_KICK; },
         CROWD_EVENT_FOUL},
        {"a penalty given", [] { ChangeTo(MATCH_REFEREE_FOUL), MatchFlow.MatchStateNext = MATCH_PENALTY; },
         CROWD_EVENT_PENALTY_FISCHIATO},
        {"waiting for the penalty",
         [] {
             MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_REFEREE_FOUL,
             MatchFlow.MatchStateNext = MATCH_PENALTY;
         },
         CROWD_EVENT_PENALTY_DURING},
        {"the shoot-out", [] { MatchFlow.PlayActive = 1, MatchFlow.MatchPeriod = MATCH_PERIOD_SHOOTOUT; },
         CROWD_EVENT_PENALTY_DURING},
        {"a missed penalty", [] { ChangeTo(MATCH_MISS_PENALTY); }, CROWD_EVENT_PENALTY_MISS},
        {"the post, ball coming back",
         [] {
             MatchFlow.PlayActive = 1;
             const float at[4] = {625, 40, 77, 1};
             MatchBallEvent(0x2, at);
             Ball.vel[0] = -300;
         },
         CROWD_EVENT_WOOD},
        {"the post, ball going in",
         [] {
             MatchFlow.PlayActive = 1;
             const float at[4] = {625, 40, 77, 1};
             MatchBallEvent(0x2, at);
             Ball.vel[0] = 300;
         },
         CROWD_EVENT_NORMAL},
        {"the boards by the goal",
         [] {
             MatchFlow.PlayActive = 1;
             const float at[4] = {-640, 20, 90, 1};
             MatchBallEvent(0x1000, at);
             Ball.vel[0] = 200;
         },
         CROWD_EVENT_OUT_LITTLE},
        {"a shot just wide",
         [] {
             ChangeTo(MATCH_BALL_OUT), MatchFlow.MatchStateNext = MATCH_GOAL_KICK;
             Possession.lastKickClass = SHOTINPUT_SHOT << 16;
             Award.restartSpot[0] = 625, Award.restartSpot[1] = 30, Award.restartSpot[2] = 100;
         },
         CROWD_EVENT_OUT_LITTLE},
        {"a shot far wide",
         [] {
             ChangeTo(MATCH_BALL_OUT), MatchFlow.MatchStateNext = MATCH_GOAL_KICK;
             Possession.lastKickClass = SHOTINPUT_SUPER << 16;
             Award.restartSpot[0] = 625, Award.restartSpot[1] = 30, Award.restartSpot[2] = 300;
         },
         CROWD_EVENT_OUT_MUCH},
        {"a pass out",
         [] {
             ChangeTo(MATCH_BALL_OUT), MatchFlow.MatchStateNext = MATCH_GOAL_KICK;
             Possession.lastKickClass = SHOTINPUT_PASS << 16;
             Award.restartSpot[0] = 625, Award.restartSpot[1] = 30, Award.restartSpot[2] = 300;
         },
         -1},
        {"a diving save",
         [] {
             MatchFlow.PlayActive = 1, Possession.keeperTouched = 1, Possession.lastKickClass = SHOTINPUT_SHOT << 16;
             FrameTouches.TouchEvents[7] = TouchEvent{PACT_DIVE, GOALKEEPER_LOW_DIVE << 16, -1, 0, 0, 0};
         },
         CROWD_EVENT_DIVE},
        {"an easy catch",
         [] {
             MatchFlow.PlayActive = 1, Possession.keeperTouched = 1, Possession.lastKickClass = SHOTINPUT_SHOT << 16;
             FrameTouches.TouchEvents[7] = TouchEvent{PACT_DIVE, GOALKEEPER_EASYCATCH << 16, -1, 0, 0, 0};
         },
         CROWD_EVENT_NORMAL},
        // The stand-in referee judges nothing; without a referee the event
        // cannot fire at all.
        {"no referee", [] { MatchFlow.PlayActive = 1, MatchSettings.refereeLevel = REFEREE_NONE; }, CROWD_EVENT_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Idle();
        CrowdInit();
        MatchFlow.MatchStateNext = MATCH_NORMAL;
        MatchFlow.PlayActive = 0;
        MatchFlow.MatchPeriod = 0;
        MatchTouchEventsClear();
        MatchPossessionReset();
        c.set();
        CrowdFrame();
        EXPECT_EQ(crowd.lastEvent, c.event);
        if (c.event >= 0) {
            EXPECT_EQ(crowd.requested, crowd.lpPitchCrowd->events[c.event].state);
        }
        SndHandleStopNow(crowd.handle);
        MatchBallEvent(0, Ball.pos);
    }
}

TEST_F(CrowdTest, AGoalShoutsAndTheStandsCheerTheScorer) {
    StartSound();
    Venue("park");
    Idle();
    CrowdInit();
    Step();
    const uint32_t before = SndHandlesUsed();
    MatchFlow.MatchStateCur = MATCH_GOAL;
    Step();
    EXPECT_EQ(SndHandlesUsed(), before + 1);  // the roar
    EXPECT_EQ(crowd.requested, CROWD_STATE_VERY_HAPPY);
    EXPECT_EQ(crowd.sidesMood, 2);
    EXPECT_EQ(CrowdStandState[0], 4);
    EXPECT_EQ(CrowdStandState[1], 1);
    // The state machine calms the stands at the end of the goal; the same
    // mood again changes nothing.
    CrowdSetSidesMood(1);
    EXPECT_EQ(CrowdStandState[0], 1);
    CrowdStandReset();
    CrowdSetSidesMood(1);
    EXPECT_EQ(CrowdStandState[0], 0);
    CrowdSetSidesMood(0);
    EXPECT_EQ(crowd.sidesMood, 0);
    EXPECT_EQ(CrowdStandState[0], 0);
}

TEST_F(CrowdTest, ANewMoodWaitsForTheHoldAndTheFadeRunsInTheHelpersSteps) {
    StartSound();
    HomeCrowdBeforeKickOff();
    ASSERT_EQ(crowd.state, CROWD_STATE_QUIET);
    MatchFlow.MatchStatePrev = MatchFlow.MatchStateCur = MATCH_NORMAL;
    MatchFlow.PlayActive = 1;
    // Quiet holds 5 s before the normal murmur may take over.
    int frames = 0;
    while (crowd.state == CROWD_STATE_QUIET && frames < 1000) Step(), ++frames;
    EXPECT_EQ(frames, 5020 / 20);
    EXPECT_EQ(crowd.state, CROWD_STATE_NORMAL);

    // The fade from 20 to 35 over 1000 ms: one helper step every period.
    uint32_t period = 0;
    int32_t step = 0;
    SndFadeComputeStep(&period, &step, 1000, 20, 35);
    ASSERT_EQ(period, 100u);
    uint32_t expect = 20;
    int steps = 0;
    while (expect != 35) {
        expect = SndFadeStepValue(expect, step, 35);
        ++steps;
        Step(int(period / 20));
        ASSERT_EQ(crowd.volume, int32_t(expect)) << "step " << steps;
        EXPECT_EQ(LoopVolume(), expect);
    }
    EXPECT_EQ(steps, 15);
    EXPECT_EQ(crowd.fading, 0);
}

// The sound switched off and on again: the crowd's loop plays on at the
// level its mood reached meanwhile; switched off before the set-up, the loop
// starts once the sound is on.
TEST_F(CrowdTest, TheLoopSoundsAgainAtItsLevelWhenTheSoundComesBack) {
    StartSound();
    HomeCrowdBeforeKickOff();
    Step();
    ASSERT_TRUE(Sounding(crowd.handle));
    MatchFlow.MatchStatePrev = MatchFlow.MatchStateCur = MATCH_NORMAL;
    MatchFlow.PlayActive = 1;
    for (int frames = 0; crowd.state == CROWD_STATE_QUIET && frames < 1000; ++frames) Step();
    ASSERT_EQ(crowd.fading, 1);  // from 20 to 35 over a second
    const uint32_t loop = crowd.handle;
    SndGroupEnable(SND_GROUP_MASTER, 0);
    Step(100);
    EXPECT_FALSE(Sounding(crowd.handle));
    EXPECT_EQ(crowd.volume, 35);
    SndGroupEnable(SND_GROUP_MASTER, 1);
    Step();
    EXPECT_EQ(crowd.handle, loop);
    EXPECT_TRUE(Sounding(crowd.handle));
    EXPECT_EQ(LoopVolume(), 35u);

    SndHandleStopNow(crowd.handle);
    SndGroupEnable(SND_GROUP_MASTER, 0);
    CrowdInit();
    Step(10);
    EXPECT_FALSE(Sounding(crowd.handle));
    SndGroupEnable(SND_GROUP_MASTER, 1);
    Step();
    EXPECT_TRUE(Sounding(crowd.handle));
    EXPECT_EQ(LoopVolume(), uint32_t(crowd.volume));
}

TEST_F(CrowdTest, TheHomeCrowdsHappyMoodHoldsAQuarterSecondTheOthersTwoAndAHalf) {
    StartSound();
    struct Case {
        const char* venue;
        int32_t holdMs;
    } cases[] = {{"quenorgard", 250}, {"park", 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue);
        Venue(c.venue);
        // Enter the happy mood at once (the scan at set-up applies it).
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_GOAL;
        CrowdInit();
        ASSERT_EQ(crowd.state, CROWD_STATE_HAPPY);
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
        MatchFlow.PlayActive = 1;
        int frames = 0;
        while (crowd.state == CROWD_STATE_HAPPY && frames < 1000) Step(), ++frames;
        EXPECT_EQ(frames, c.holdMs / 20 + 1);  // the first frame past the hold
        SndHandleStopNow(crowd.handle);
    }
}

TEST_F(CrowdTest, TheHomeCrowdChantsOnlyInOpenPlay) {
    StartSound();
    Venue("quenorgard");
    Idle();
    CrowdInit();
    // Outside play and during a penalty no chance is drawn.
    GameSrand(77);
    const int32_t next = GameRand();
    GameSrand(77);
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_PENALTY;
    MatchFlow.PlayActive = 1;
    CrowdFrame();
    EXPECT_EQ(GameRand(), next);
    // In open play each chant has its 1 in 1000 every frame.
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
    MatchFlow.MatchStateNext = MATCH_NORMAL;
    int frames = 0;
    while (!SndAnimIsPlaying(SndAnimFind(1)) && !SndAnimIsPlaying(SndAnimFind(2)) && frames < 20000) Step(), ++frames;
    EXPECT_LT(frames, 20000);
    EXPECT_GT(frames, 0);
}

TEST_F(CrowdTest, WithoutSoundDataMoodsStillChange) {
    // No sound system: no loop, no shout; a fade ends at once.
    HomeCrowdBeforeKickOff();
    CrowdSoundInit();
    EXPECT_EQ(crowd.handle, 0u);
    MatchFlow.MatchStatePrev = MatchFlow.MatchStateCur = MATCH_NORMAL;
    MatchFlow.PlayActive = 1;
    Step(251);
    EXPECT_EQ(crowd.state, CROWD_STATE_NORMAL);
    Step();
    EXPECT_EQ(crowd.volume, 35);
    MatchFlow.MatchStateCur = MATCH_GOAL;
    Step(200);
    EXPECT_EQ(crowd.state, CROWD_STATE_HAPPY);
}

TEST_F(CrowdTest, ARecordWithTooManyChantsOrAnUnknownMoodIsFatal) {
    PitchCrowd bad = PitchCrowdHome;
    bad.nAnim = 6;
    const std::string log = Fatal([&] { CrowdInitRecord(&bad); });
    EXPECT_NE(log.find("crowd.lpPitchCrowd->nAnim<=5"), std::string::npos) << log;
    EXPECT_NE(log.find("crowd"), std::string::npos);
    for (int32_t mood : {3, -1}) {
        const std::string m = Fatal([&] { CrowdSetSidesMood(mood); });
        EXPECT_NE(m.find("690"), std::string::npos) << m;
    }
}

}  // namespace

namespace {

// The rules, the crowd and the commentary together: a match is started, a
// goal goes in, and what is heard follows it.
class MatchHeardTest : public SoundRulesTest {
protected:
    void SetUp() override {
        SoundRulesTest::SetUp();
        PassHelpReset();
        CrowdStandReset();
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) PlayerFrame.PlayerMatches[s].state = PS_STAND;
    }
    // One frame as the viewer runs it, with the sound clock: the AI's
    // position flags, the rules, the sound tick.
    static void Frame() {
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s)
            AiSituationBits[s] = SlotIsKeeper(s) ? 0u : SITUATION_CLEAR_OF_AREA | SITUATION_IN_POSITION;
        ViewerHeadlessFrame();
        MatchFrame();
        PlatClockAdvance(20);
        SndTick();
    }
};

TEST_F(MatchHeardTest, AGoalIsCheeredAndCalledAndItsEventLastsAsLongAsTheCall) {
    StartSound();
    StartMatch();
    // The kick-off is announced before play starts.
    bool kickOffCalled = false;
    for (int i = 0; i < 3000 && MatchFlow.MatchStateCur != MATCH_NORMAL; ++i) {
        Frame();
        kickOffCalled |= CommentPlayedNow[COMMENT_VOICE] == 11;
    }
    ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_NORMAL);
    EXPECT_TRUE(kickOffCalled);
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_EQ(crowd.state, CROWD_STATE_NORMAL);

    // Slot 5 (team 1) scores into the +x goal.
    Ball.state = 3;
    Possession.stateAtKick = MATCH_NORMAL;
    Possession.lastKicker = Possession.lastToucher = Possession.lastContact = 5;
    SetBall(640, 20, 0, 620, 20, 0);
    const uint32_t handlesBefore = SndHandlesUsed();
    Frame();
    ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_GOAL);
    EXPECT_EQ(crowd.lastEvent, CROWD_EVENT_GOAL_HAPPY);
    EXPECT_GT(SndHandlesUsed(), handlesBefore) << "the roar";
    EXPECT_EQ(crowd.sidesMood, 2);
    // The commentator calls the goal; a player of team 0 groans; the goal
    // event waits until the call is over.
    bool called = false, groaned = false;
    for (int32_t v = 0; v < 4; ++v) groaned |= CommentPlayedNow[v] == 2;
    int frames = 0;
    while (MatchFlow.MatchStateCur == MATCH_GOAL && frames < 3000) {
        Frame();
        ++frames;
        called |= CommentPlayedNow[COMMENT_VOICE] == 1;
        for (int32_t v = 0; v < 4; ++v) groaned |= CommentPlayedNow[v] == 2;
        if (MatchFlow.MatchStateCur == MATCH_GOAL && called) {
            // Still calling, or the tail after it.
            EXPECT_FALSE(CommentIsPending(COMMENT_VOICE, 1, 1));
        }
    }
    EXPECT_TRUE(called);
    EXPECT_TRUE(groaned);
    EXPECT_FALSE(CommentIsPlaying(COMMENT_VOICE, 1, 1)) << "the event ended before its call";
    EXPECT_NE(MatchFlow.MatchStateCur, MATCH_GOAL);
    EXPECT_GE(crowd.state, CROWD_STATE_HAPPY);
}

}  // namespace
