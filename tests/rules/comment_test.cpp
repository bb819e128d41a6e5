// The commentary: which request a voice keeps, when a line may start and
// when it expires, the variant by side, the situations that ask for lines,
// a replay, and a run without sound data.
#include <functional>

#include "matchstate/touches.h"
#include "rules/rules_internal.h"
#include "sound_fixture.h"

namespace {

// Requests can be checked without sound by reading a voice's pendingId right after asking. Tests
// that need lines heard call StartSound first and then run frames, through Step or Hear, and read
// what each voice played from CommentPlayedNow.
class CommentTest : public SoundRulesTest {
protected:
    void SetUp() override {
        SoundRulesTest::SetUp();
        // Both sides start as computer sides. A test that needs a human's side clears that side's
        // entry to 0 itself.
        HumanCtl.TeamWithoutHuman[0] = HumanCtl.TeamWithoutHuman[1] = 1;
    }
    // The answer is -1 when the voice has no request waiting, the same value Quiet writes to drop
    // one.
    static int32_t Pending(int32_t voice = COMMENT_VOICE) { return CommentVoices[voice].pendingId; }
    // Frames until the voice plays something (at most limit).
    static int FramesUntilPlayed(int32_t voice, int limit = 500) {
        // The check follows the Step, so the count includes the frame in which the line was heard:
        // 1 means the very next frame. No line within the limit gives -1.
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (CommentPlayedNow[voice] >= 0) return i;
        }
        return -1;
    }
    // Runs the commentary once with every voice long quiet, so that a line
    // asked for now is heard now; answers what each voice played.
    static std::vector<int32_t> Hear() {
        // Five seconds is past both waits, the 0.05 s before another line and the 3 s before the
        // same line again, so neither can hold a line back. CommentFrame is called directly, so it
        // reads the touches, clock and match state just as the test set them.
        for (CommentVoice& v : CommentVoices) v.silence = 5.0f;
        CommentFrame();
        // The result is a copy indexed by voice, with -1 for a voice that started nothing. It
        // stays valid when later frames write CommentPlayedNow again.
        return std::vector<int32_t>(CommentPlayedNow, CommentPlayedNow + COMMENT_VOICES);
    }
    // Lets the voice's line end and clears its request.
    static void Quiet(int32_t voice = COMMENT_VOICE) {
        SndHandleStopNow(CommentVoices[voice].handle);
        CommentVoices[voice].pendingId = -1;
        Step();
    }
};

// The smaller priority number wins, and the order of asking does not matter. With 5 pending, 9
// replaces it because 6 is less than 7; with 9 pending, 5 is turned away. Ids 10 and 11 tie, so 10
// is kept both ways round.
TEST_F(CommentTest, AVoiceKeepsItsMostImportantRequest) {
    struct Case {
        int32_t pending, pendingSide, next, nextSide, kept;
    } cases[] = {
        {9, 0, 5, 0, 9},                         // a free kick (6) outranks a corner (7)
        {5, 0, 9, 0, 9},    {11, 0, 10, 0, 10},  // equal priority: the lower id stays
        {10, 0, 11, 0, 10}, {57, 0, -1, 0, 57},  // no line
    };
    for (const Case& c : cases) {
        // Starts each pair with an empty voice; otherwise the line kept by the previous pair would
        // compete as well.
        CommentInit();
        CommentRequest(COMMENT_VOICE, c.pendingSide, c.pending);
        CommentRequest(COMMENT_VOICE, c.nextSide, c.next);
        EXPECT_EQ(Pending(), c.kept) << c.pending << " then " << c.next;
    }
    // The same line for the other side: a human's side takes it from the
    // computer's, not the other way round.
    HumanCtl.TeamWithoutHuman[0] = 0;
    CommentInit();
    CommentRequest(COMMENT_VOICE, 1, 5);
    CommentRequest(COMMENT_VOICE, 0, 5);
    EXPECT_EQ(CommentVoices[COMMENT_VOICE].pendingSide, 0);
    CommentRequest(COMMENT_VOICE, 1, 5);
    EXPECT_EQ(CommentVoices[COMMENT_VOICE].pendingSide, 0);
    // A side other than 0 or 1 is side 0, for the request and the queries.
    CommentInit();
    CommentRequest(COMMENT_VOICE, -1, 11);
    EXPECT_TRUE(CommentIsPending(COMMENT_VOICE, -1, 11));
    EXPECT_TRUE(CommentIsPending(COMMENT_VOICE, 0, 11));
    // A done flag goes with the request that was taken, never with another.
    int32_t flag = 0;
    CommentRequest(COMMENT_VOICE, 0, 12);
    CommentSetDoneFlag(COMMENT_VOICE, &flag);
    EXPECT_EQ(CommentVoices[COMMENT_VOICE].doneFlag, nullptr);
}

TEST_F(CommentTest, ALineStartsAfterSilenceAndTheSameLineWaitsThreeSeconds) {
    StartSound();
    CommentRequest(COMMENT_VOICE, 0, 5);
    // 0.05 s of silence first: the third 20 ms frame.
    EXPECT_EQ(FramesUntilPlayed(COMMENT_VOICE), 3);
    // Starting a line moves it from pending to playing, so a caller waiting on it sees one state
    // or the other, not both.
    EXPECT_TRUE(CommentIsPlaying(COMMENT_VOICE, 0, 5));
    EXPECT_FALSE(CommentIsPending(COMMENT_VOICE, 0, 5));
    // The short clip ends; another line follows after 0.05 s.
    while (CommentIsPlaying(COMMENT_VOICE, 0, 5)) Step();
    CommentRequest(COMMENT_VOICE, 0, 7);
    EXPECT_LE(FramesUntilPlayed(COMMENT_VOICE), 3);
    while (CommentIsPlaying(COMMENT_VOICE, 0, 7)) Step();
    // The same line again only once the voice has been quiet for 3 s.
    CommentRequest(COMMENT_VOICE, 0, 7);
    // The voice may already have been quiet for a moment when the request is made. That time
    // counts toward the 3 s, so it is added to the frames waited below.
    const float quietBefore = CommentVoices[COMMENT_VOICE].silence;
    const int frames = FramesUntilPlayed(COMMENT_VOICE);
    ASSERT_GT(frames, 0);
    const float quiet = quietBefore + 0.02f * float(frames);
    // The lower bound leaves room for rounding in the summed frame times, the upper one for about
    // two 20 ms frames. For example, 0.02 s of earlier quiet and 149 frames make 3.00 s.
    EXPECT_GE(quiet, 2.99f);
    EXPECT_LT(quiet, 3.05f);
    EXPECT_TRUE(CommentIsPlaying(COMMENT_VOICE, 0, 7));
}

TEST_F(CommentTest, ARequestExpiresAfterItsDelayAndWait) {
    StartSound();
    const CommentVariant& v35 = CommentTable[35].voices[0][0];
    // Pins the sum the frame counts below are built on: 65 frames are 1.3 s, just short of 1.4 s,
    // and ten more reach 1.5 s, just past it. A changed table entry fails here rather than in the
    // timing checks.
    ASSERT_FLOAT_EQ(v35.tDelay + v35.tEx, 1.4f);
    // Keep the voice busy with the long clip: comment 0's list starts with it.
    bool busy = false;
    // A pick may choose any sound of the comment's list, so it is repeated until the voice holds
    // the long one. The voice's handle is compared with sound 1 of scene 10 to tell which was
    // chosen.
    for (int tries = 0; tries < 50 && !busy; ++tries) {
        Quiet();
        Step(3);
        CommentPick(COMMENT_VOICE, 0, 0);
        busy = SndObjOwnsHandle(SndScnGetSound(10, 1), CommentVoices[COMMENT_VOICE].handle) != 0;
    }
    ASSERT_TRUE(busy);
    CommentRequest(COMMENT_VOICE, 1, 35);
    Step(65);  // 1.3 s
    EXPECT_TRUE(CommentIsPending(COMMENT_VOICE, 1, 35));
    Step(10);  // 1.5 s
    EXPECT_FALSE(CommentIsPending(COMMENT_VOICE, 1, 35));
    // The request was dropped, not started late: it is neither waiting nor playing.
    EXPECT_FALSE(CommentIsPlaying(COMMENT_VOICE, 1, 35));
}

TEST_F(CommentTest, ASideWithAHumanGetsItsOwnVariant) {
    StartSound();
    HumanCtl.TeamWithoutHuman[0] = 0;  // a human plays team 0
    // Comment 28 (a won match) is only said to a human's side.
    EXPECT_TRUE(CommentPick(COMMENT_VOICE, 0, 28));
    Quiet();
    EXPECT_FALSE(CommentPick(COMMENT_VOICE, 1, 28));
    // Comment 3: the human side's variant has a second line.
    bool second = false;
    // Which sound a pick takes varies, so the pair is tried 40 times. The human side must give
    // sound 7 at least once, while the computer side must give sound 6 in every round.
    for (int i = 0; i < 40; ++i) {
        Quiet();
        Step(3);
        ASSERT_TRUE(CommentPick(COMMENT_VOICE, 0, 3));
        second |= SndObjOwnsHandle(SndScnGetSound(10, 7), CommentVoices[COMMENT_VOICE].handle) != 0;
        Quiet();
        Step(3);
        ASSERT_TRUE(CommentPick(COMMENT_VOICE, 1, 3));
        EXPECT_TRUE(SndObjOwnsHandle(SndScnGetSound(10, 6), CommentVoices[COMMENT_VOICE].handle));
    }
    EXPECT_TRUE(second);
    // A line without sounds is never heard.
    EXPECT_FALSE(CommentPick(COMMENT_VOICE, 0, 4));
}

TEST_F(CommentTest, TheClosingSecondsAreSaidOncePerHalf) {
    StartSound();
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
    MatchFlow.MatchPeriod = 0;
    PeriodClock.PeriodMsLeft = 10000;
    EXPECT_EQ(Hear()[COMMENT_VOICE], -1);
    PeriodClock.PeriodMsLeft = 9980;
    EXPECT_EQ(Hear()[COMMENT_VOICE], 76);
    Quiet();
    EXPECT_EQ(Hear()[COMMENT_VOICE], -1);
    Quiet();
    // The clock is still under ten seconds here, so it is the reset alone that lets the line be
    // said a second time.
    CommentReset();  // the teams change ends
    EXPECT_EQ(Hear()[COMMENT_VOICE], 76);
    // Not in the shoot-out.
    Quiet();
    CommentReset();
    MatchFlow.MatchPeriod = MATCH_PERIOD_SHOOTOUT;
    EXPECT_EQ(Hear()[COMMENT_VOICE], -1);
}

// No sound is started and no frame is run, so a request stays in the voice after the direct calls
// to CommentShot, CommentSave and CommentPass, and Pending can read it.
TEST_F(CommentTest, ShotsSavesAndPassesAskForTheirLines) {
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
    MatchFlow.MatchPeriod = 0;
    MatchFlow.TeamEnd[0] = 1, MatchFlow.TeamEnd[1] = 0;  // team 0 defends +625, team 1 -625
    struct Shot {
        uint32_t input, kind, flags;
        int32_t id;
    } shots[] = {
        {SHOTINPUT_SUPER, SHOT_NORMAL, 0, 48},
        {SHOTINPUT_SHOT, SHOT_NORMAL, 0x100, 56},
        {SHOTINPUT_SHOT, SHOT_NORMAL_ONFLY, 0x100 | 0x200, 54},
        {SHOTINPUT_SHOT, SHOT_NORMAL_HEEL, 0x100 | 0x400, 55},
        {SHOTINPUT_SHOT, SHOT_NORMAL, 0x200, -1},
        {SHOTINPUT_SHOT, SHOT_VOLLEY, 0, 53},
        {SHOTINPUT_SHOT, SHOT_MEDIUMHEADER, 0, 50},
        {SHOTINPUT_SHOT, SHOT_HIGHHEADER, 0, 49},
        {SHOTINPUT_SHOT, SHOT_DIVINGHEADER, 0, 51},
        {SHOTINPUT_SHOT, SHOT_BICYCLE, 0, 52},
        {SHOTINPUT_PASS, SHOT_NORMAL, 0x100, -1},
    };
    for (const Shot& c : shots) {
        CommentInit();
        FrameTouches.TouchEvents[5] = TouchEvent{PACT_SHOT, c.input << 16 | c.kind, -1, 0, 0, c.flags};
        CommentShot(5);
        EXPECT_EQ(Pending(), c.id) << c.input << "/" << c.kind << "/" << c.flags;
        if (c.id >= 0) {
            // Slot 5 belongs to team 1, so the request must carry side 1. Rows expecting -1 have
            // no request whose side could be checked.
            EXPECT_TRUE(CommentIsPending(COMMENT_VOICE, 1, c.id));
        }
    }
    // A keeper's kick is no shot to talk about.
    CommentInit();
    FrameTouches.TouchEvents[7] = TouchEvent{PACT_SHOT, SHOTINPUT_SHOT << 16 | SHOT_VOLLEY, -1, 0, 0, 0};
    CommentShot(7);
    EXPECT_EQ(Pending(), -1);

    // Keeper 3 guards +625: a ball moving toward -x leaves his goal.
    struct Save {
        uint32_t dive, held;
        float vx;
        int32_t id;
    } saves[] = {
        {GOALKEEPER_EASYCATCH, 1, 0, 36},   {GOALKEEPER_EASYCATCH, 0, -100, -1},  {GOALKEEPER_IMM_DIVE, 0, -100, 39},
        {GOALKEEPER_LOW_DIVE, 0, -100, 38}, {GOALKEEPER_MEDIUM_DIVE, 1, 100, 37}, {GOALKEEPER_HLONG_DIVE, 0, -50, 40},
        {GOALKEEPER_HLONG_DIVE, 0, 80, -1},  // pushed on toward his goal
    };
    // A held ball counts as a save whichever way it moves: the medium dive gives 37 at +100. A
    // ball not held must be leaving the goal, so the long dive gives 40 at -50 and nothing at +80.
    // An easy catch that is not held gives nothing even at -100.
    for (const Save& c : saves) {
        CommentInit();
        Ball.vel[0] = c.vx;
        FrameTouches.TouchEvents[3] = TouchEvent{PACT_DIVE, c.dive << 16, -1, 0, c.held, 0};
        CommentSave(3);
        EXPECT_EQ(Pending(), c.id) << c.dive << "/" << c.held << "/" << c.vx;
    }

    // Passes from slot 4 (team 1, attacking +625) and interceptions by slot 0.
    struct Pass {
        int32_t receiver;
        float dx;
        uint32_t rf, pf, events;
        float loose;
        int32_t owner, id;
    } passes[] = {
        {5, 200, 0x100 | SIT_ATTACKING_HALF, 0, 0, 0, 5, 57},
        {5, 200, 0x100, 0, 0, 0, 5, 58},
        {5, 200, SIT_BEYOND_DEFENCE, 0, 0, 0, 5, 58},
        {5, 200, SIT_ATTACKING_HALF, 0, 0, 0, 5, 60},
        {5, 200, 0, 0, 0x1000, 1.0f, 5, 59},
        {5, 600, 0, 0, 0, 0, 5, 61},
        {5, 400, 0, 0, 0, 0, 5, -1},
        {5, 50, SIT_ATTACKING_HALF, 0, 0, 0, 5, -1},            // too close
        {5, 200, SIT_DEEP_OWN_HALF | 0x100, 0, 0, 0, 5, -1},    // back into his own corner
        {5, 200, SIT_ATTACKING_HALF, 0, 0x10000000, 0, 5, -1},  // touched on the way
        {0, 200, SIT_DEEP_OWN_HALF, 0, 0, 0, 0, 63},
        {0, 200, 0x100, 0, 0, 0, 0, 63},
        {0, 200, 0x100 | SIT_ATTACKING_HALF, 0, 0, 0, 0, 62},
        {0, 200, SIT_DEEP_OWN_HALF, 0, 0x1000, 0, 0, -1},
    };
    for (const Pass& c : passes) {
        CommentInit();
        // The rows switch between receivers, so flags left in the other slot by an earlier row
        // have to go before this row sets its own.
        MatchTouchEventsClear();
        Place(4, 0, 0);
        Place(c.receiver, c.dx, 0);
        FrameTouches.TouchEvents[c.receiver].flags = c.rf;
        FrameTouches.TouchEvents[4].flags = c.pf;
        Possession.ballEventsSinceKick = c.events;
        Possession.looseSeconds = c.loose;
        BallControl.BallOwner = int8_t(c.owner);
        CommentPass(c.receiver, 4);
        EXPECT_EQ(Pending(), c.id) << "to " << c.receiver << " at " << c.dx << " flags " << c.rf;
    }
}

TEST_F(CommentTest, TacklesAndGoalsGiveTheCommentatorAndThePlayersTheirLines) {
    StartSound();
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
    MatchFlow.MatchPeriod = 0;
    // Slot 1 tackles slot 6; what the commentator, the tackler and the
    // victim say (-1 nothing heard).
    struct Tackle {
        uint32_t kind, withBall, gained, flags, victimSkill;
        int32_t owner, commentator, tackler, victim;
    } tackles[] = {
        {CONTACT_TACKLE, 1, 1, SIT_DEEP_OWN_HALF, 0, 1, 63, -1, 65},
        {CONTACT_TACKLE, 1, 1, 0x100, 0, 1, 63, -1, 65},
        {CONTACT_TACKLE, 1, 1, 0, 0, 1, 64, -1, 65},
        {CONTACT_SLIDINGTACKLE, 1, 1, 0x100 | SIT_ATTACKING_HALF, 0, 1, 64, -1, 65},
        {CONTACT_BODYCHECK, 1, 1, 0, 0, 1, 65, -1, 65},
        {CONTACT_TACKLE, 1, 0, 0, 0, -1, 70, -1, 72},
        {CONTACT_SLIDINGTACKLE, 0, 0, 0, SKILL_REACT_TACKLE_FALLDOWN, -1, 68, -1, 72},
        {CONTACT_SLIDINGTACKLE, 0, 0, 0, 0, -1, 69, -1, 72},
        {CONTACT_BODYCHECK, 0, 0, 0, 0, -1, -1, -1, 66},
        {CONTACT_COLLIDE, 0, 0, 0, 0, -1, -1, 72, 72},  // the commentator has no line 72
    };
    // Winning the ball near the tackler's own goal gives 63, elsewhere 64. The flag 0x100 alone
    // gives 63 too, but together with the attacking half it gives 64. A sliding tackle that misses
    // the ball is 69, or 68 when the victim's skill event shows him falling.
    for (const Tackle& c : tackles) {
        // A line still sounding from the previous row would keep its voice busy and hide what this
        // row asks for.
        SndHandlesStopAll();
        CommentInit();
        MatchTouchEventsClear();
        FrameTouches.TouchEvents[1] = TouchEvent{PACT_CONTACT, c.kind << 16, 6, c.withBall, c.gained, c.flags};
        if (c.victimSkill) FrameTouches.TouchEvents[6] = TouchEvent{PACT_SKILL, c.victimSkill << 16, -1, 0, 0, 0};
        BallControl.BallOwner = int8_t(c.owner);
        // One frame answers for all three: players' voices are indexed by their slot, so the
        // tackler is voice 1 and the victim voice 6.
        const std::vector<int32_t> heard = Hear();
        SCOPED_TRACE(testing::Message() << c.kind << " with ball " << c.withBall << " gained " << c.gained);
        EXPECT_EQ(heard[COMMENT_VOICE], c.commentator);
        EXPECT_EQ(heard[1], c.tackler);
        EXPECT_EQ(heard[6], c.victim);
    }
    // A tackle on a team-mate is nobody's business.
    SndHandlesStopAll();
    CommentInit();
    MatchTouchEventsClear();
    FrameTouches.TouchEvents[1] = TouchEvent{PACT_CONTACT, CONTACT_TACKLE << 16, 2, 0, 0, 0};
    const std::vector<int32_t> heard = Hear();
    EXPECT_EQ(heard[COMMENT_VOICE], -1);
    EXPECT_EQ(heard[2], -1);

    // A goal: a player of the conceding team groans.
    CommentInit();
    MatchTouchEventsClear();
    MatchFlow.MatchStatePrev = MATCH_NORMAL;
    // The goal is set up as a change from normal play, with the previous state still MATCH_NORMAL.
    MatchFlow.MatchStateCur = MATCH_GOAL;
    Award.awardedTeam = 0;
    // CommentFrame is used instead of Hear, so the voices are not made long quiet and the groan is
    // still pending when it is looked for.
    CommentFrame();
    int32_t groans = 0;
    for (int32_t v = 0; v < 8; ++v)
        if (CommentIsPending(v, 1, 2)) {
            // Team 0 is awarded the goal, so the groan has to come from slots 4 to 7. Which of
            // them groans is left open; the count below only asks that exactly one does.
            EXPECT_GE(v, 4);
            ++groans;
        }
    EXPECT_EQ(groans, 1);
}

TEST_F(CommentTest, WoodworkWideShotsDribblesAndChancesAreCalled) {
    StartSound();
    MatchFlow.TeamEnd[0] = 1, MatchFlow.TeamEnd[1] = 0;  // slot 5's team attacks +625
    struct Case {
        const char* what;
        // Runs after the loop has put back the common state, so a case states only what differs
        // from it.
        std::function<void()> set;
        int32_t id;
    } cases[] = {
        {"crossbar, ball coming out",
         [] {
             const float at[4] = {625, 70, 10, 1};
             MatchBallEvent(0x2 | 0x8, at);
             // The case needs the ball on its way back into play: slot 5's team attacks +625, so a
             // negative x speed leads away from that goal.
             Ball.vel[0] = -200;
         },
         42},
        {"post",
         [] {
             const float at[4] = {625, 30, 77, 1};
             MatchBallEvent(0x2 | 0x4, at);
             Ball.vel[0] = -200;
         },
         43},
        {"boards by the goal",
         [] {
             const float at[4] = {640, 30, 100, 1};
             MatchBallEvent(0x1000, at);
             Ball.vel[0] = -200;
         },
         44},
        {"post at his own end",
         [] {
             const float at[4] = {-625, 30, 77, 1};
             MatchBallEvent(0x2 | 0x4, at);
             // The ball comes out of the goal here as well, since the sign is mirrored with the
             // end. The line stays away because this is not the end slot 5 attacks.
             Ball.vel[0] = 200;
         },
         -1},
        {"over the bar",
         [] {
             MatchFlow.MatchStatePrev = MATCH_NORMAL, MatchFlow.MatchStateCur = MATCH_BALL_OUT;
             // The spot is x, height, then distance to the side. Height 80 at 20 to the side went
             // over the bar; the next case has height 20 at 95 to the side and went past the post.
             Award.restartSpot[0] = 625, Award.restartSpot[1] = 80, Award.restartSpot[2] = 20;
         },
         45},
        {"just wide",
         [] {
             MatchFlow.MatchStatePrev = MATCH_NORMAL, MatchFlow.MatchStateCur = MATCH_BALL_OUT;
             Award.restartSpot[0] = 625, Award.restartSpot[1] = 20, Award.restartSpot[2] = -95;
         },
         46},
        {"a shot deflected",
         [] {
             Possession.lastKickClass = SHOTINPUT_SHOT << 16;
             // Half a second after the kick the deflection is worth a line. The next case leaves
             // only 0.05 s between the two, which counts as part of the kick.
             Possession.kickTime = 1.0f, PeriodClock.HalfPlaySeconds = 1.5f;
             CommentDeflect(1);
         },
         47},
        {"a deflection at the kick",
         [] {
             Possession.lastKickClass = SHOTINPUT_SHOT << 16;
             Possession.kickTime = 1.0f, PeriodClock.HalfPlaySeconds = 1.05f;
             CommentDeflect(1);
         },
         -1},
        {"a dribble",
         [] { FrameTouches.TouchEvents[5] = TouchEvent{PACT_SKILL, SKILL_GOOD_DRIBLE << 16, -1, 1, 0, 0}; }, 73},
        {"a dribble again within 8 s",
         [] {
             // The loop sets the half's clock to 20 s, so the earlier dribble is put at 13 s, 7 s
             // ago and still inside the 8 s.
             CommentCounters.dribble[5] = 1, CommentCounters.dribbleAt[5] = PeriodClock.HalfPlaySeconds - 7.0f;
             BallControl.BallOwner = 5;
             FrameTouches.TouchEvents[5] = TouchEvent{PACT_SKILL, SKILL_DRIBLE << 16, -1, 1, 0, 0};
         },
         -1},
        {"free on the run",
         [] {
             HumanCtl.TeamWithoutHuman[1] = 0;
             BallControl.BallOwner = 5;
             PlayerFrame.PlayerMatches[5].state = PS_MOVE;
             FrameTouches.TouchEvents[5].flags = 0x100;
         },
         74},
        {"a chance",
         [] {
             BallControl.BallOwner = 5;
             FrameTouches.TouchEvents[5].flags = 0x8000000;
         },
         75},
        {"a chance said once this possession",
         [] {
             BallControl.BallOwner = 5;
             CommentCounters.countB[5] = 1;
             FrameTouches.TouchEvents[5].flags = 0x8000000;
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SndHandlesStopAll();
        CommentInit();
        MatchTouchEventsClear();
        // Clears the ball event as well, so that a hit on the woodwork or boards from an earlier
        // case is not called again in this one.
        MatchBallEvent(0, Ball.pos);
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
        MatchFlow.MatchPeriod = 0;
        // Slot 5 has taken the last shot by default, which gives the woodwork and wide cases their
        // shooter without each one naming him.
        Possession.lastKicker = Possession.lastContact = 5;
        Possession.lastKickClass = SHOTINPUT_SHOT << 16;
        BallControl.BallOwner = -1;
        PeriodClock.HalfPlaySeconds = 20.0f;
        HumanCtl.TeamWithoutHuman[0] = HumanCtl.TeamWithoutHuman[1] = 1;
        // Undoes the PS_MOVE that one case sets, which would otherwise carry over into the cases
        // after it.
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) PlayerFrame.PlayerMatches[s].state = PS_STAND;
        c.set();
        // Heard now, or waiting for its delay.
        const int32_t heard = Hear()[COMMENT_VOICE];
        // A line with a delay is not heard in this single frame but waits in the voice, so either
        // place counts. An expected -1 therefore means neither heard nor waiting.
        EXPECT_EQ(heard >= 0 ? heard : Pending(), c.id);
    }
    // A chance heard counts: the owner's second is not asked for.
    CommentInit();
    MatchTouchEventsClear();
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
    BallControl.BallOwner = 5;
    FrameTouches.TouchEvents[5].flags = 0x8000000;
    EXPECT_EQ(Hear()[COMMENT_VOICE], 75);
    EXPECT_EQ(CommentCounters.countB[5], 1);
    Quiet();
    // The flag is set afresh after the frame Quiet runs, so the silence that follows is due to the
    // count and not to a missing flag.
    FrameTouches.TouchEvents[5].flags = 0x8000000;
    EXPECT_EQ(Hear()[COMMENT_VOICE], -1);
}

TEST_F(CommentTest, DuringAReplayPendingLinesPlayAndNothingNewIsAsked) {
    StartSound();
    CommentRequest(COMMENT_VOICE, 0, 9);
    // The request is made before the replay starts. The goal set up below is the one that makes a
    // player groan in normal play, so silence from voices 4 to 7 shows that the replay asks for
    // nothing.
    ReplayMode = 1;
    MatchFlow.MatchStatePrev = MATCH_NORMAL;
    MatchFlow.MatchStateCur = MATCH_GOAL;
    Award.awardedTeam = 0;
    // Three frames are needed because a line starts only after 0.05 s of quiet, which 20 ms frames
    // pass at the third.
    ViewerHeadlessFrame();
    MatchFrame();
    ViewerHeadlessFrame();
    MatchFrame();
    ViewerHeadlessFrame();
    MatchFrame();
    EXPECT_TRUE(CommentIsPlaying(COMMENT_VOICE, 0, 9));
    for (int32_t v = 4; v < 8; ++v) EXPECT_FALSE(CommentIsPending(v, 1, 2));
    // ReplayMode is global and would otherwise stay set after this test.
    ReplayMode = 0;
}

TEST_F(CommentTest, WithoutSoundALineIsOverAtOnce) {
    // The state machine waits for its lines: none may hang.
    CommentRequest(COMMENT_VOICE, 0, 11);
    // StartSound is not called here. Three frames make 0.06 s, enough for a line's first wait to
    // pass, after which the request must be gone although nothing could play it.
    Step(3);
    EXPECT_FALSE(CommentIsPending(COMMENT_VOICE, 0, 11));
    EXPECT_FALSE(CommentIsPlaying(COMMENT_VOICE, 0, 11));
}

TEST_F(CommentTest, AVoiceOutsideTheNineIsARangeError) {
    // These are the values just past each end of the valid voices 0 to 8. Each of the four entry
    // points must stop with the range message, since the voice is an index into CommentVoices.
    for (int32_t voice : {9, -1}) {
        for (const std::function<void()>& f : std::vector<std::function<void()>>{
                 [&] { CommentRequest(voice, 0, 1); }, [&] { CommentIsPending(voice, 0, 1); },
                 [&] { CommentIsPlaying(voice, 0, 1); }, [&] { CommentPick(voice, 0, 1); }}) {
            const std::string log = Fatal(f);
            EXPECT_NE(log.find("(voice>=0 && voice< 8+1)"), std::string::npos) << log;
        }
    }
    // Ids outside the table ask for nothing.
    CommentRequest(COMMENT_VOICE, 0, 77);
    CommentRequest(COMMENT_VOICE, 0, -5);
    EXPECT_EQ(CommentVoices[COMMENT_VOICE].pendingId, -1);
    EXPECT_FALSE(CommentPick(COMMENT_VOICE, 0, 1000));
}

TEST(CommentTable, EveryVariantReadsOnlyItsOwnList) {
    int32_t heard = 0;
    for (int32_t id = 0; id < COMMENT_COUNT; ++id) {
        for (const auto& group : CommentTable[id].voices) {
            for (const CommentVariant& v : group) {
                // The count and the pointer must agree both ways: a variant with sounds has a
                // list, and one without has a null pointer. The loop below relies on this when it
                // reads the list.
                EXPECT_EQ(v.nSndHnd > 0, v.sndList != nullptr) << id;
                EXPECT_GE(v.nSndHnd, 0) << id;
                for (int32_t k = 0; k < v.nSndHnd; ++k) {
                    EXPECT_EQ(v.hScene, 10u);
                    EXPECT_GE(v.sndList[k].sound, 1u);
                    EXPECT_LE(v.sndList[k].sound, 33u);
                }
                // Adds 1 for each variant that has sounds, however many its list holds.
                heard += v.nSndHnd > 0;
            }
        }
    }
    // Ids 4, 22-27, 30 and 67 are never heard.
    for (int32_t id : {4, 22, 23, 24, 25, 26, 27, 30, 67})
        for (const auto& group : CommentTable[id].voices)
            for (const CommentVariant& v : group) EXPECT_EQ(v.nSndHnd, 0) << id;
    // The loops above would also pass on a table with no sounds at all; this lower bound makes
    // sure that there was something to check.
    EXPECT_GT(heard, 60);
}

}  // namespace
