// The match state machine: runs a begin step on the first frame of a state
// and a continue step on every later one, times each state's whistle, banner
// and comments from its record, places every restart and hands over to the
// goal replay.
#include <algorithm>
#include <cmath>

#include "BallMote/BControl.h"
#include "BallMote/bmpitch.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/collide.h"
#include "match/humanctl.h"
#include "match/match.h"
#include "match/position.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "rules/comment.h"
#include "rules/crowd.h"
#include "rules/driver.h"
#include "rules/referee.h"
#include "rules/restart.h"
#include "rules/rules_internal.h"
#include "rules/stats.h"
#include "rules/touch.h"
#include "sound/Cdplay.h"

// Progress of the current state: the begin step picks the cues, and the continue step keeps the
// timers and the flags for what has already been started. It is wiped at every state change, so
// nothing here may be relied on to outlive a state.
EvStateWork EvWork;
ShootoutState Shootout;

namespace {

// In milliseconds, so 100 seconds. EvStateFrame clamps the state's timers to it before they are
// used, which keeps a state that lasts very long from growing them without bound.
constexpr float kTimerCap = 100000.0f;
constexpr float kKeeperX = 575.0f;
// A restart's ball lies at most this far ahead of its taker.
constexpr float kLaidBallReach = 20.0f;
// Limits for players moved off a laid ball, 25 units inside the 625 by 437.5 bounds used for a
// penalty's restricted half.
constexpr float kPitchInnerX = 600.0f, kPitchInnerZ = 412.5f;

// The "At" times are milliseconds of stateTimer since the state began. tailMs is counted from
// doneAt instead, the moment all cues were over, and a negative one would finish the state without
// waiting for them.
struct EventStateRecord {
    float stopViewAt, whistleAt, bannerAt, commentAt, callbackAt, tailMs;
    bool focusScorer;
};
// Indexed by EvWork.eventIndex, so the row order must match the numbers given out in EvEventBegin.
constexpr EventStateRecord kEvents[6] = {
    {500, 100, 300, 500, 0, 200, false},   // ball out
    {500, 200, 300, 500, 0, 200, false},   // foul
    {500, 100, 300, 50, 1000, 500, true},  // goal
    {500, 100, 300, 50, 1000, 500, true},  // missed penalty
    {500, 0, 300, 500, 0, 200, false},     // end of a period
    {500, 0, 1000, 1000, 0, 200, false},   // end of the match
};

bool RestartReadyArea();
bool RestartReadyPositions();
void RestartBegin();
void KickOffBegin();
void RestartRelease();
void KickOffRelease();

// bannerAt is a time in the state, but commentDelay is added to bannerAt and commentDelay2 to the
// time set for the whistle. whistleDelay counts from the end of the banner and its comment, or
// from the state's start when there is no banner. randomDelay is in tenths of a second, and a null
// isReady means ready at once.
struct RestartStateRecord {
    void (*onBegin)();
    bool (*isReady)();
    float bannerAt, commentDelay, whistleDelay, commentDelay2;
    int32_t randomDelay;
    void (*onRelease)();
};
// Indexed by EvWork.restartIndex, so the row order must match the numbers given out in
// EvRestartBegin.
const RestartStateRecord kRestarts[7] = {
    {RestartBegin, nullptr, 500, 500, 1000, 500, 0, RestartRelease},                 // kick-off after a goal
    {RestartBegin, nullptr, 500, 500, 1000, 500, 0, RestartRelease},                 // goal kick
    {RestartBegin, nullptr, 500, 500, 1000, 500, 0, RestartRelease},                 // corner
    {RestartBegin, RestartReadyArea, 500, 500, 1000, 500, 0, RestartRelease},        // throw-in
    {RestartBegin, RestartReadyArea, 500, 500, 1000, 500, 0, RestartRelease},        // free kick
    {RestartBegin, RestartReadyPositions, 500, 500, 1000, 500, 0, RestartRelease},   // penalty
    {KickOffBegin, RestartReadyPositions, 500, 500, 1000, 500, 20, KickOffRelease},  // kick-off
};

int32_t TeamOfSlot(int32_t s) { return s < 0 ? -1 : SlotTeam(s); }

// Takes effect at the start of the next MatchFrame, which copies the requested state into
// MatchStateCur.
void RequestState(uint32_t s) {
    MatchFlow.MatchStateNext = s;
    MatchFlow.MatchStateNextSet = 1;
}

void PutPlayer(int32_t s, float x, float z, float heading) {
    PlayerBody& b = PlayerBodies[s];
    b.PlacedPos[0] = x;
    b.PlacedPos[2] = z;
    // CurPos is shifted by the distance moved, which keeps its offset from the record: with Rec.X
    // at 10 and CurPos at 12, a move to 50 gives 52. It has to happen before Rec is overwritten
    // below.
    b.CurPos[0] += x - b.Rec.X;
    b.CurPos[2] += z - b.Rec.Z;
    b.Rec.X = x;
    b.Rec.Z = z;
    b.Rec.Heading = heading;
    if (b.SceneObject) ScenePlayerPlaced(s);
}

// Heading toward the goal the team attacks: +x is pi/2.
float AttackHeading(int32_t team) { return MatchFlow.TeamEnd[team] ? -MathHalfPi : MathHalfPi; }

// The keeper is the last of a team's four slots, so slots 3 and 7 are moved. A non-zero TeamEnd
// puts him at the +x goal.
void KeepersToGoals() {
    for (int32_t team = 0; team < 2; ++team) {
        const float x = MatchFlow.TeamEnd[team] ? kKeeperX : -kKeeperX;
        PutPlayer(team * 4 + 3, x, 0.0f, AttackHeading(team));
    }
}

// ------------------------------------------------------------------ selections

void HalfTimeSelect() {
    // The cases go by the period that is ending. Any other period leaves banner and comment as
    // they were, normally -1, which EvEventContinue takes as nothing to play or wait for.
    EvWork.whistle = 2;
    switch (MatchFlow.MatchPeriod) {
    case 0: EvWork.banner = 8, EvWork.comment = 18; break;
    case 1: EvWork.banner = 3, EvWork.comment = 19; break;
    case 2: EvWork.banner = 8, EvWork.comment = 20; break;
    case 3: EvWork.banner = 19, EvWork.comment = 21; break;
    default: break;
    }
    EvWork.commentSide = HumanCtl.TeamWithoutHuman[0] != 0 ? 1 : 0;
}

// Also stores the winner in awardedTeam, -1 for a draw. The cues depend on which side has a zero
// TeamWithoutHuman entry: if team 1 wins 2-1 and only team 0 has one, the last branch picks banner
// 15 and speaks for side 0, the loser.
void EndOfMatchSelect() {
    const int32_t g0 = TeamStats[0].goals, g1 = TeamStats[1].goals;
    const int32_t winner = g0 > g1 ? 0 : g1 > g0 ? 1 : -1;
    Award.awardedTeam = winner;
    if (winner < 0) {
        EvWork.banner = 14;
        EvWork.comment = 29;
        EvWork.commentSide = HumanCtl.TeamWithoutHuman[0] != 0 ? 1 : 0;
    } else if (HumanCtl.TeamWithoutHuman[winner] == 0) {
        EvWork.banner = 16;
        EvWork.comment = 28;
        EvWork.commentSide = winner;
    } else if (HumanCtl.TeamWithoutHuman[1 - winner] != 0) {
        EvWork.banner = 16;
        EvWork.comment = 32;
        EvWork.commentSide = winner;
    } else {
        EvWork.banner = 15;
        EvWork.comment = 31;
        EvWork.commentSide = 1 - winner;
    }
    // A goal that ends the match never runs its own begin step, because EvStateFrame passes
    // straight on to the end, so the golden goal's comment 0 has to be requested here beside the
    // result's comment.
    if (MatchFlow.MatchStatePrev == MATCH_GOAL && (MatchFlow.MatchPeriod == 2 || MatchFlow.MatchPeriod == 3) &&
        MatchSettings.goldenGoal)
        CommentRequest(COMMENT_VOICE, EvWork.commentSide, 0);
}

void KickOffSelect() {
    static constexpr int32_t kBanner[5] = {7, 2, 7, 2, 19};
    static constexpr int32_t kComment[5] = {11, 12, 13, 14, 15};
    // Relies on MatchPeriodNext having run first: the opening kick-off is already period 0 and
    // takes banner 7 and comment 11.
    if (MatchFlow.MatchPeriod >= 0 && MatchFlow.MatchPeriod <= 4) {
        EvWork.banner = kBanner[MatchFlow.MatchPeriod];
        EvWork.comment = kComment[MatchFlow.MatchPeriod];
    }
    EvWork.comment2 = 10;
}

// ------------------------------------------------------------------ events

void GoalFocusScorer() {
    const int32_t s = Award.responsiblePlayer;
    CheckSlotOrNone(s);
    // With nobody responsible the point goes to the centre of the pitch. Otherwise it is copied
    // again on each call, so it follows the scorer while the goal state lasts.
    if (s < 0) {
        BallControl.BallGroundPoint[0] = BallControl.BallGroundPoint[1] = BallControl.BallGroundPoint[2] = 0.0f;
        return;
    }
    const SceneRecord& r = PlayerBodies[s].Rec;
    BallControl.BallGroundPoint[0] = r.X;
    BallControl.BallGroundPoint[1] = r.Y;
    BallControl.BallGroundPoint[2] = r.Z;
}

// Whoever raises the event must already have filled MatchStateNext and Award, since the cues and
// the restart spot are chosen from them. Cues not assigned here keep the -1 from EvStateReset and
// are skipped.
void EvEventBegin(uint32_t state) {
    EvWork.commentSide = Award.awardedTeam;
    switch (state) {
    case MATCH_BALL_OUT:
        EvWork.eventIndex = 0;
        if (MatchFlow.MatchStateNext == MATCH_GOAL_KICK) EvWork.whistle = 1, EvWork.banner = 11, EvWork.comment = 6;
        else if (MatchFlow.MatchStateNext == MATCH_CORNER_KICK)
            EvWork.whistle = 1, EvWork.banner = 17, EvWork.comment = 5;
        else if (MatchFlow.MatchStateNext == MATCH_THROW_IN) EvWork.whistle = 0, EvWork.banner = 5, EvWork.comment = 7;
        break;
    case MATCH_REFEREE_FOUL:
        EvWork.eventIndex = 1;
        if (MatchFlow.MatchStateNext == MATCH_FREE_KICK) EvWork.whistle = 1, EvWork.banner = 13, EvWork.comment = 9;
        else if (MatchFlow.MatchStateNext == MATCH_PENALTY) EvWork.whistle = 4, EvWork.banner = 6, EvWork.comment = 8;
        break;
    case MATCH_GOAL: {
        EvWork.eventIndex = 2;
        // A goal at the end of a period takes the half-time banner and whistle, and its next state
        // is rewritten to the one before kick-off. Dispatch later recognises this pairing and
        // turns the goal into a half-time.
        if (MatchFlow.MatchStateNext == MATCH_END_HALF_TIME) {
            MatchFlow.MatchStateNext = MATCH_BEFORE_KICK_OFF;
            HalfTimeSelect();
        } else {
            EvWork.banner = 9;
            EvWork.whistle = 5;
        }
        const int32_t scorer = Award.responsiblePlayer;
        CheckSlotOrNone(scorer);
        // This can replace a half-time comment chosen just above, but not its banner. If neither
        // branch holds, as when a player puts the ball in for the other side with his own kick,
        // the comment stays as it was.
        if ((MatchFlow.MatchPeriod == 2 || MatchFlow.MatchPeriod == 3) && MatchSettings.goldenGoal) {
            EvWork.comment = 0;
        } else if (scorer >= 0 && (TeamOfSlot(scorer) == Award.awardedTeam ||
                                   (scorer == Award.otherPlayer && scorer != Possession.lastKicker))) {
            EvWork.comment = 1;
        }
        break;
    }
    case MATCH_MISS_PENALTY:
        EvWork.eventIndex = 3;
        EvWork.whistle = 0;
        EvWork.banner = 18;
        EvWork.comment = 34;
        break;
    case MATCH_END_HALF_TIME:
        EvWork.eventIndex = 4;
        HalfTimeSelect();
        break;
    default:  // MATCH_END
        EvWork.eventIndex = 5;
        EvWork.whistle = 3;
        EndOfMatchSelect();
        break;
    }
    // In a shoot-out the takers alternate whatever the award says. Otherwise the spot is worked
    // out from the next state, which must have its final value by now; one that is not a restart
    // leaves no taker.
    if (MatchFlow.MatchPeriod >= MATCH_PERIOD_SHOOTOUT) ShootoutNextTaker();
    else EvRestartPlace(MatchFlow.MatchStateNext);
    ViewerEventViewRequest(0);
    // Play stays stopped until a release function, or the entry into normal play, turns it on
    // again.
    MatchFlow.PlayRunning = 0;
}

// One step per call: end the viewer's process, arm the replay once it runs
// again, and finish on the call after that.
void EvReplayHandOff() {
    if (!EvWork.handOffAsked) {
        ViewerEndRequest();
        EvWork.handOffAsked = 1;
    } else if (!EvWork.handOffDone) {
        if (ViewerRunning()) {
            if (MatchStarted.options.replayOnGoal) CommentPick(COMMENT_VOICE, Award.awardedTeam, 16);
            ViewerReplayOnGoalArm();
            EvWork.handOffDone = 1;
        }
    } else {
        EvWork.stateDone = 1;
    }
}

// Both tests are needed, since a comment still waiting its turn is not yet playing and would
// otherwise count as over.
bool CommentFinished(int32_t id) {
    return !CommentIsPlaying(COMMENT_VOICE, EvWork.commentSide, id) &&
           !CommentIsPending(COMMENT_VOICE, EvWork.commentSide, id);
}

void EvEventContinue(uint32_t state) {
    if (EvWork.eventIndex < 0) FatalError("currMEv!=-1", "evstate", 485, "Fatal Error!", "Range Error");
    const EventStateRecord& rec = kEvents[EvWork.eventIndex];
    // Worked out afresh on each call: every cue in use clears it until that cue has been started
    // and has finished. The frame that starts a cue also clears it, so the cue is first asked
    // whether it is over on the next call.
    bool ok = true;
    EvWork.stateTimer += FrameMs;
    if (EvWork.whistle >= 0) {
        if (!EvWork.whistleBlown && EvWork.stateTimer >= rec.whistleAt) {
            RefWhistle(EvWork.whistle);
            EvWork.whistleBlown = 1;
            ok = false;
        } else if (EvWork.whistleBlown) {
            ok = RefWhistleDone(EvWork.whistle);
        } else {
            ok = false;
        }
    }
    if (EvWork.banner >= 0) {
        if (!EvWork.bannerShown && EvWork.stateTimer >= rec.bannerAt) {
            HudBannerPlay(EvWork.banner);
            EvWork.bannerShown = 1;
            ok = false;
        } else if (EvWork.bannerShown) {
            ok = HudBannerDone() && ok;
        } else {
            ok = false;
        }
    }
    if (EvWork.commentsEnabled && EvWork.comment >= 0) {
        if (!EvWork.commentRequested && EvWork.stateTimer >= rec.commentAt) {
            CommentRequest(COMMENT_VOICE, EvWork.commentSide, EvWork.comment);
            EvWork.commentRequested = 1;
            ok = false;
        } else if (EvWork.commentRequested) {
            ok = ok && CommentFinished(EvWork.comment);
        } else {
            ok = false;
        }
    }
    // From this time on the requests are repeated on every call, whether or not the cues are over.
    if (EvWork.stateTimer >= rec.stopViewAt) {
        ViewerRecordRequest(0);
        BallReleaseRequest();
    }
    if (rec.focusScorer) {
        // A scorer's view holds the state open until callbackAt even if all cues are over sooner.
        if (EvWork.stateTimer < rec.callbackAt) ok = false;
        else GoalFocusScorer();
    }
    // Zero means not finished, so the floor of 0.001 keeps a finish at time zero from being lost.
    // Once set it stays, even if a later call finds ok false.
    if (ok && EvWork.doneAt <= 0.0f) EvWork.doneAt = std::max(EvWork.stateTimer, 0.001f);
    // For a goal whose cues are over at 3200 ms, the 500 ms tail lets the state finish from 3700
    // ms on.
    if (rec.tailMs < 0.0f || (EvWork.doneAt > 0.0f && EvWork.stateTimer - EvWork.doneAt >= rec.tailMs)) {
        if (state == MATCH_GOAL) CrowdSetSidesMood(1);
        if (state == MATCH_GOAL || state == MATCH_MISS_PENALTY) {
            // The hand-off takes at least three calls. The tail condition stays true meanwhile, so
            // this branch is entered again on each frame until stateDone is set.
            EvReplayHandOff();
        } else {
            ViewerEndRequest();
            EvWork.stateDone = 1;
        }
    }
}

// ------------------------------------------------------------------ restarts

bool RestartReadyArea() {
    EvWork.readyTimer += FrameMs;
    // After four seconds the restart goes ahead anyway, so a player who cannot get out of the area
    // does not hold up the match.
    if (EvWork.readyTimer > 4000.0f) {
        EvWork.readyTimer = 0.0f;
        return true;
    }
    if (!AreaRestrict.on) return true;
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        // The taker stands inside the area by design and keepers are not bound by it, so neither
        // is waited for.
        if (SlotIsKeeper(s) || s == RestartSpot.Slot) continue;
        if (!(FrameTouches.TouchEvents[s].flags & SIT_CLEAR_OF_AREA)) return false;
    }
    return true;
}

// All outfield players, the taker included, must be in position and standing still. Unlike
// RestartReadyArea this has no time limit.
bool RestartReadyPositions() {
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        if (SlotIsKeeper(s)) continue;
        if (!(FrameTouches.TouchEvents[s].flags & SIT_IN_POSITION) || PlayerFrame.PlayerMatches[s].state != PS_STAND)
            return false;
    }
    return true;
}

void RestartBegin() {
    Ball.pauseRequest = 1;
    MatchPossessionReset();
}

void KickOffBegin() {
    RestartBegin();
    BControlRequest();
}

void KickOffRelease() {
    MatchFlow.PlayRunning = 1;
    BControlRelease();
    // Only names the next state. EvStateFrame sees stateDone on a later frame and raises
    // MatchStateNextSet once the viewer is running.
    MatchFlow.MatchStateNext = MATCH_NORMAL;
    EvWork.stateDone = 1;
}

// Called on every frame once the cues are over, until it sets stateDone. Play runs from the first
// call, but the restart state lasts until the taker has lost or kicked the ball or someone else
// has touched it.
void RestartRelease() {
    MatchFlow.PlayRunning = 1;
    const int32_t taker = RestartSpot.Slot;
    CheckSlotOrNone(taker);
    const bool untouched = taker >= 0 && BallControl.BallOwner == taker && Possession.lastKicker < 0 &&
                           (Possession.lastContact < 0 || Possession.lastContact == taker);
    if (untouched) {
        if (MatchFlow.MatchStateCur != MATCH_PENALTY) return;
        // The taker may carry the ball back over the line near the centre:
        // that ends the attempt.
        const bool attacksPlus = MatchFlow.TeamEnd[SlotTeam(taker)] == 0;
        // A taker attacking +x starts at x = 60 and keeps his attempt while the ball is above 22.
        // At 22 or less the code falls through to normal play; the other direction mirrors this.
        const bool beyond = attacksPlus ? Ball.pos[0] > 22.0f : Ball.pos[0] < -22.0f;
        if (beyond) return;
    }
    MatchFlow.MatchStateNext = MATCH_NORMAL;
    EvWork.stateDone = 1;
}

void EvRestartBegin(uint32_t state) {
    const int32_t taker = RestartSpot.Slot;
    CheckSlotOrNone(taker);
    EvWork.commentSide = TeamOfSlot(taker);
    switch (state) {
    case MATCH_KICK_OFF:
        EvWork.restartIndex = 6;
        EvWork.whistle = 1;
        EvWork.commentSide = -1;
        // Must come before KickOffSelect, which picks the banner and comment by the new period.
        MatchPeriodNext();
        KickOffSelect();
        break;
    case MATCH_KICK_OFF_GOAL: EvWork.restartIndex = 0, EvWork.whistle = 1; break;
    case MATCH_GOAL_KICK: EvWork.restartIndex = 1, EvWork.whistle = 0; break;
    case MATCH_CORNER_KICK: EvWork.restartIndex = 2, EvWork.whistle = 0; break;
    case MATCH_THROW_IN: EvWork.restartIndex = 3, EvWork.whistle = 0; break;
    case MATCH_FREE_KICK: EvWork.restartIndex = 4, EvWork.whistle = 1; break;
    default:  // MATCH_PENALTY
        EvWork.restartIndex = 5;
        EvWork.whistle = 1;
        EvWork.comment2 = 17;
        // With the ten-second limit set in MatchClockInit, the reset clock leaves PeriodMsLeft at
        // 10000.
        PeriodClock.PenaltyClock = GameClock{};
        // The taker's time starts whole: what the last attempt or the half
        // left would have him shoot at once.
        PeriodClock.PeriodMsLeft = ClockMsUntil(PeriodClock.PenaltyClock, MatchSettings.penaltyTimeLimit);
        Award.awardedTeam = TeamOfSlot(taker);
        break;
    }
    EvWork.frameCounter = 0;
    kRestarts[EvWork.restartIndex].onBegin();
}

void EvRestartContinue(uint32_t state) {
    if (EvWork.restartIndex < 0) FatalError("currMRes!=-1", "evstate", 470, "Fatal Error!", "Range Error");
    const RestartStateRecord& rec = kRestarts[EvWork.restartIndex];
    // These waiting calls are counted in frames, and stateTimer does not move during them, so the
    // cue times start afterwards.
    if (EvWork.frameCounter < 10) {
        ++EvWork.frameCounter;
        return;
    }
    // Moving the counter to 11 makes this step run once. A kick-off and the first shot of a
    // shoot-out start without the fade.
    if (EvWork.frameCounter == 10) {
        EvWork.frameCounter = 11;
        const bool firstShot =
            MatchFlow.MatchPeriod == MATCH_PERIOD_SHOOTOUT && Shootout.ShootoutRound == 1 && Shootout.ShootoutTeam == 0;
        if (state != MATCH_KICK_OFF && !firstShot) ViewerFadeStart(0, 0, 0);
    }
    if (!ViewerNoFadeIn()) return;
    ViewerEventViewRequest(1);
    // The timer stops once play runs. The release test at the end still holds then, because
    // stateTimer keeps the value that first passed it.
    if (!MatchFlow.PlayRunning) EvWork.stateTimer += FrameMs;
    bool ok = true;
    bool bannerOver = EvWork.banner < 0;
    if (EvWork.banner >= 0) {
        if (!EvWork.bannerShown) {
            ok = false;
            if (EvWork.stateTimer >= rec.bannerAt) {
                HudBannerPlay(EvWork.banner);
                EvWork.bannerShown = 1;
            }
        } else {
            bannerOver = HudBannerDone();
            ok = bannerOver;
        }
        // A comment goes with its banner: a restart without a banner never requests this one. With
        // the table's values it comes at 500 + 500 = 1000 ms.
        if (EvWork.commentsEnabled && EvWork.comment >= 0 && EvWork.bannerShown) {
            if (!EvWork.commentRequested) {
                ok = false;
                if (EvWork.stateTimer >= rec.bannerAt + rec.commentDelay) {
                    CommentRequest(COMMENT_VOICE, EvWork.commentSide, EvWork.comment);
                    EvWork.commentRequested = 1;
                }
            } else {
                ok = ok && CommentFinished(EvWork.comment);
            }
        }
    }
    if (!EvWork.ready) {
        // Once true it is not asked again, so a player who strays afterwards does not delay the
        // whistle. Until then the return holds back whistle and release, while stateTimer runs on.
        EvWork.ready = rec.isReady == nullptr || rec.isReady();
        return;
    }
    if (EvWork.whistle >= 0) {
        if (ok && !EvWork.whistleArmed && bannerOver) {
            // With a banner the delay starts now: cues over at 3000 ms put the whistle at 4000.
            // Without one it counts from the state's start, so players who were only ready at 2500
            // ms find 1000 already past and the whistle goes in this same call.
            EvWork.whistleAt = EvWork.banner < 0 ? rec.whistleDelay : EvWork.stateTimer + rec.whistleDelay;
            EvWork.whistleArmed = 1;
        }
        if (!EvWork.whistleArmed) {
            ok = false;
        } else if (!EvWork.whistleBlown) {
            ok = false;
            if (EvWork.stateTimer >= EvWork.whistleAt) {
                RefWhistle(EvWork.whistle);
                EvWork.whistleBlown = 1;
            }
        } else {
            ok = ok && RefWhistleDone(EvWork.whistle);
            if (EvWork.commentsEnabled && EvWork.comment2 >= 0) {
                if (!EvWork.comment2Requested) {
                    ok = false;
                    // Timed from the moment set for the whistle, yet the state also waits for the
                    // whistle itself to finish.
                    if (EvWork.stateTimer >= EvWork.whistleAt + rec.commentDelay2) {
                        CommentRequest(COMMENT_VOICE, EvWork.commentSide, EvWork.comment2);
                        EvWork.comment2Requested = 1;
                    }
                } else {
                    ok = ok && CommentFinished(EvWork.comment2);
                }
            }
        }
    }
    if (ok && EvWork.doneAt <= 0.0f) {
        ViewerRecordRequest(1);
        EvWork.doneAt = std::max(EvWork.stateTimer, 0.001f);
        // For a kick-off 20 * 100 gives a wait of 0 to 1999 ms, so its moment varies. The test for
        // a positive delay also avoids a remainder by zero.
        EvWork.randomWait = rec.randomDelay > 0 ? float(GameRand() % (rec.randomDelay * 100)) : 0.0f;
    }
    if (EvWork.doneAt > 0.0f && EvWork.stateTimer >= EvWork.doneAt + EvWork.randomWait) rec.onRelease();
}

void Dispatch(uint32_t state, bool changed) {
    switch (state) {
    case MATCH_PREPARE_TO_PLAY:
        ViewerEventViewRequest(0);
        ViewerRecordRequest(0);
        BallReleaseRequest();
        return;
    case MATCH_BEFORE_KICK_OFF:
        // The two "before" states have no cues: they request their successor at once and so last a
        // single frame.
        RequestState(MATCH_KICK_OFF);
        BallReleaseRequest();
        ViewerEventViewRequest(0);
        ViewerRecordRequest(0);
        BControlRequest();
        return;
    case MATCH_BEFORE_PENALTY_SHOOTOUT:
        RequestState(MATCH_PENALTY);
        ViewerEventViewRequest(0);
        ViewerRecordRequest(0);
        ShootoutStart();
        BallReleaseRequest();
        return;
    default: break;
    }
    if (MatchStateIsRestart(state)) {
        if (changed) EvRestartBegin(state);
        else EvRestartContinue(state);
        return;
    }
    // Normal play and other states that are neither restart nor event need no step here.
    if (!MatchStateIsEvent(state)) return;
    if (changed) EvEventBegin(state);
    else EvEventContinue(state);
    if (!EvWork.stateDone) return;
    // A goal that ended a period is renamed a half-time once its own steps are done, so that the
    // statistics below are requested for it too.
    if (MatchFlow.MatchStateCur == MATCH_GOAL && MatchFlow.MatchStateNext == MATCH_BEFORE_KICK_OFF)
        MatchFlow.MatchStateCur = MATCH_END_HALF_TIME;
    // Done is seen once: the next frames only wait for the viewer.
    if (MatchFlow.MatchStateCur == MATCH_END_HALF_TIME || MatchFlow.MatchStateCur == MATCH_END)
        ViewerStatsRequest(MatchFlow.MatchStateCur == MATCH_END ? 1 : 0);
}

}  // namespace

void BallReleaseRequest() { PlayerFrame.PendingRelease = 1; }

// An index or cue of -1 means none. EvStateFrame calls this before the begin step, which then
// fills in just what its state needs.
void EvStateReset() {
    EvWork = EvStateWork{};
    EvWork.eventIndex = EvWork.restartIndex = -1;
    EvWork.whistle = EvWork.banner = EvWork.comment = EvWork.comment2 = -1;
    EvWork.commentSide = -1;
    EvWork.commentsEnabled = 1;
}

void EvStateFrame() {
    CheckMatchState(MatchFlow.MatchStateCur);
    CheckMatchState(MatchFlow.MatchStatePrev);
    MatchFlow.PlayActive = MatchStateIsPlay(MatchFlow.MatchStateCur) ? 1 : 0;
    CdSetAutoAdvance(MatchFlow.PlayActive && !MatchFlow.PlayRunning ? 1 : 0);
    EvWork.stateTimer = std::min(EvWork.stateTimer, kTimerCap);
    EvWork.doneAt = std::min(EvWork.doneAt, kTimerCap);
    EvWork.randomWait = std::min(EvWork.randomWait, kTimerCap);
    EvWork.readyTimer = std::min(EvWork.readyTimer, kTimerCap);
    // Nothing in this function updates MatchStatePrev. It must be brought level with the current
    // state after this call, or the begin step would run again on every frame.
    const bool changed = MatchFlow.MatchStateCur != MatchFlow.MatchStatePrev;
    if (changed) {
        EvStateReset();
        // An event that ends the match goes straight to its end, and play
        // stops with it: a ball still over the line must not raise the
        // event again over the end.
        if (MatchFlow.MatchStateCur != MATCH_END && MatchFlow.MatchStateNext == MATCH_END) {
            EvWork.stateDone = 1;
            MatchFlow.PlayRunning = 0;
        }
        // A shoot-out is left out, so this step neither turns play on nor lifts the area limit
        // during a penalty attempt.
        if (MatchFlow.MatchStateCur == MATCH_NORMAL && MatchFlow.MatchPeriod != MATCH_PERIOD_SHOOTOUT) {
            MatchFlow.PlayRunning = 1;
            AreaRestrictClear();
        }
    }
    if (!EvWork.stateDone) {
        Dispatch(MatchFlow.MatchStateCur, changed);
    } else if (ViewerRunning()) {
        MatchFlow.MatchStateNextSet = 1;
        EvWork.stateDone = 0;
    }
}

// Works out taker and spot and only stores them; EvPlaceBallForRestart does the moving later. When
// the case cannot name a taker the slot becomes -1 and the old x and z are kept.
void EvRestartPlace(uint32_t next) {
    int32_t taker = -1;
    float x = RestartSpot.X, z = RestartSpot.Z;
    const int32_t team = Award.awardedTeam;
    const bool teamKnown = team == 0 || team == 1;
    switch (next) {
    case MATCH_KICK_OFF_GOAL:
    case MATCH_GOAL_KICK: {
        if (!teamKnown) break;
        // After a goal the keeper of the team that was not awarded it restarts: awardedTeam 0
        // gives team 1, whose keeper is slot 7. For a goal kick it is the awarded team's own
        // keeper.
        const int32_t keeperTeam = next == MATCH_KICK_OFF_GOAL ? 1 - team : team;
        taker = keeperTeam * 4 + 3;
        x = MatchFlow.TeamEnd[keeperTeam] ? kKeeperX : -kKeeperX;
        z = 0.0f;
        break;
    }
    case MATCH_CORNER_KICK:
        if (!teamKnown) break;
        taker = team * 4;
        x = Award.restartSpot[0];
        z = Award.restartSpot[2] >= 0.0f ? 437.5f : -437.5f;
        break;
    case MATCH_THROW_IN:
        if (!teamKnown) break;
        taker = team * 4;
        x = Award.restartSpot[0];
        z = Award.restartSpot[2];
        break;
    case MATCH_FREE_KICK:
        CheckSlotOrNone(Award.otherPlayer);
        // A foul on a keeper is restarted by him from his own goal, not from where it happened.
        if (Award.otherPlayer >= 0 && SlotIsKeeper(Award.otherPlayer)) {
            taker = Award.otherPlayer;
            x = MatchFlow.TeamEnd[SlotTeam(taker)] ? kKeeperX : -kKeeperX;
            z = 0.0f;
        } else if (teamKnown) {
            taker = team * 4;
            x = Award.restartSpot[0];
            z = Award.restartSpot[2];
        }
        break;
    case MATCH_PENALTY:
        if (!teamKnown) break;
        taker = team * 4;
        x = MatchFlow.TeamEnd[team] ? -60.0f : 60.0f;
        z = 0.0f;
        break;
    default: break;
    }
    if (taker >= 0 && !SlotIsKeeper(taker)) {
        // Keeps an outfield taker's ball inside the pitch: a corner's z of 437.5 comes in to
        // 407.5. GoalCircleCheck works on p, so the result is clamped once more.
        float p[3] = {std::clamp(x, -595.0f, 595.0f), BALL_RADIUS, std::clamp(z, -407.5f, 407.5f)};
        GoalCircleCheck(246.0f, p, 1);
        x = std::clamp(p[0], -595.0f, 595.0f);
        z = std::clamp(p[2], -407.5f, 407.5f);
    }
    RestartSpot = {taker, x, BALL_RADIUS, z};
    Award.RestartOwner = taker;
}

namespace {

// True when a body at (x, z) would overlap none of the others (slot s
// itself left out): one put onto another is shoved out of him by the
// collisions in a single frame, as likely back toward the ball as not.
bool SpotFreeOfBodies(int32_t s, float x, float z) {
    for (int32_t o = 0; o < NUM_PLAYER_SLOTS; ++o) {
        if (o == s) continue;
        const float dx = PlayerBodies[o].Rec.X - x, dz = PlayerBodies[o].Rec.Z - z;
        if (dx * dx + dz * dz < COLLIDE_RADIUS * COLLIDE_RADIUS) return false;
    }
    return true;
}

// The bodies within the clearance of the line from the taker's spot to the
// ball ahead of him are put at its edge, straight out from the line where
// the pitch allows (else square to it or behind the taker), as the ball and
// the taker themselves are put at the spot. A spot another body stands on
// is passed over for the next way, then for the same ways a body's width
// further out; only when none is free does he go to the first that clears
// the line.
void ClearLaidBall(int32_t taker, float heading) {
    constexpr int32_t kRings = 4;
    const float sx = RestartSpot.X, sz = RestartSpot.Z;
    // Unit vector along the heading: pi/2 gives (1, 0), the +x direction, as in AttackHeading.
    const float ux = std::sin(heading), uz = std::cos(heading);
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        if (s == taker) continue;
        const SceneRecord& r = PlayerBodies[s].Rec;
        // Distance along the line of the point nearest to this body, held between the taker's spot
        // at 0 and the furthest the ball may lie, 20.
        const float t = std::clamp((r.X - sx) * ux + (r.Z - sz) * uz, 0.0f, kLaidBallReach);
        const float nx = sx + t * ux, nz = sz + t * uz;
        const float ox = r.X - nx, oz = r.Z - nz;
        const float d = std::sqrt(ox * ox + oz * oz);
        if (!(d < LAID_BALL_CLEAR)) continue;
        // Tells which side of the line the body is on, so that the second way goes out to the same
        // side. Facing +x, a body at negative z gets 1 and is sent toward negative z.
        const float side = (ox * uz - oz * ux) >= 0.0f ? 1.0f : -1.0f;
        // In order: straight away from the line, square to it on his own side, square on the other
        // side, and behind the taker. A body practically on the line has no usable direction, so
        // the first way then equals the second, which avoids dividing by almost nothing.
        const float ways[4][2] = {
            {d > 0.01f ? ox / d : side * uz, d > 0.01f ? oz / d : -side * ux},
            {side * uz, -side * ux},
            {-side * uz, side * ux},
            {-ux, -uz},
        };
        bool fallback = false;
        float fx = 0.0f, fz = 0.0f;
        bool placed = false;
        for (int32_t ring = 0; ring < kRings && !placed; ++ring) {
            const float out = LAID_BALL_CLEAR + float(ring) * COLLIDE_RADIUS;
            for (const auto& w : ways) {
                // A way that points backward starts at the taker's spot. Measured from a point up
                // to 20 units ahead, it could end too close to him.
                const float from = w[0] * ux + w[1] * uz < 0.0f ? 0.0f : t;
                const float x = std::clamp(sx + from * ux + w[0] * out, -kPitchInnerX, kPitchInnerX);
                const float z = std::clamp(sz + from * uz + w[1] * out, -kPitchInnerZ, kPitchInnerZ);
                const float qx = x - sx, qz = z - sz;
                const float q = std::clamp(qx * ux + qz * uz, 0.0f, kLaidBallReach);
                const float ex = qx - q * ux, ez = qz - q * uz;
                // The pitch clamp may have pulled the spot back toward the line, so its distance
                // is measured again. The factor 0.98 on the squares forgives about one per cent
                // for rounding.
                if (ex * ex + ez * ez < 0.98f * LAID_BALL_CLEAR * LAID_BALL_CLEAR) continue;
                if (!fallback) {
                    fallback = true;
                    fx = x;
                    fz = z;
                }
                if (!SpotFreeOfBodies(s, x, z)) continue;
                // The move is written to his record at once, so bodies handled later in the loop
                // see him at the new spot.
                PutPlayer(s, x, z, r.Heading);
                placed = true;
                break;
            }
        }
        // If no way cleared the line at all, he stays where he is.
        if (!placed && fallback) PutPlayer(s, fx, fz, r.Heading);
    }
}

}  // namespace

void EvPlaceBallForRestart() {
    // Done even when there is no taker, so the keepers are back in their goals in any case.
    KeepersToGoals();
    const int32_t taker = RestartSpot.Slot;
    CheckSlotOrNone(taker);
    if (taker < 0) return;
    const int32_t team = SlotTeam(taker);
    Ball.pos[0] = RestartSpot.X;
    Ball.pos[1] = RestartSpot.Y;
    Ball.pos[2] = RestartSpot.Z;
    Ball.pos[3] = 1.0f;
    BallControl.BallOwner = int8_t(taker);
    Ball.pendingState = BALL_STATE_HELD;
    PutPlayer(taker, RestartSpot.X, RestartSpot.Z, AttackHeading(team));
    // Comes after the taker is placed, since the search for free spots must see him where he will
    // stand.
    ClearLaidBall(taker, AttackHeading(team));
    const bool penalty = MatchFlow.MatchStateCur == MATCH_PENALTY;
    if (!penalty) {
        PlayerFrame.ControlMode[taker] = CONTROL_SET_PIECE;
        PlayerBodies[taker].GestureVariant = 0;
    } else {
        PlayerFrame.ControlMode[taker] = CONTROL_OWNER;
    }
    if (!SlotIsKeeper(taker)) {
        SetPieceTaker = taker;
        // The area others must leave is a square of 280 by 280 around the ball, or for a penalty
        // the whole half it lies in. A keeper's restart sets none.
        if (!penalty) {
            AreaRestrictSet(RestartSpot.X - 140.0f, RestartSpot.X + 140.0f, RestartSpot.Z - 140.0f,
                            RestartSpot.Z + 140.0f);
        } else if (RestartSpot.X >= 0.0f) {
            AreaRestrictSet(0.0f, 625.0f, -437.5f, 437.5f);
        } else {
            AreaRestrictSet(-625.0f, 0.0f, -437.5f, 437.5f);
        }
    }
    Award.RestartOwner = taker;
}

void EvSwapEnds() {
    // Both ends must be flipped before the keepers are moved, because KeepersToGoals reads them.
    MatchFlow.TeamEnd[0] = MatchFlow.TeamEnd[0] ? 0 : 1;
    MatchFlow.TeamEnd[1] = MatchFlow.TeamEnd[1] ? 0 : 1;
    KeepersToGoals();
    PeriodClock.HalfPlaySeconds = 0.0f;
    CommentReset();
}

void EvRestartSetup() { MatchRulesReset(); }

void MatchPeriodNext() {
    PeriodClock.MatchClock = GameClock{};
    // Goes from -1 to 0 at the first kick-off and stops rising at the shoot-out.
    if (MatchFlow.MatchPeriod + 1 <= MATCH_PERIOD_SHOOTOUT) ++MatchFlow.MatchPeriod;
}

void ShootoutStart() {
    Shootout.ShootoutRoundFlag = 0;
    Shootout.ShootoutRound = 0;
    // Round 0 and team 1 are the values before the first shot: the call below flips to team 0 and
    // raises the round to 1.
    Shootout.ShootoutTeam = 1;
    MatchFlow.MatchPeriod = MATCH_PERIOD_SHOOTOUT;
    ShootoutNextTaker();
}

void ShootoutNextTaker() {
    Shootout.ShootoutTeam = 1 - Shootout.ShootoutTeam;
    if (Shootout.ShootoutTeam == 0) {
        ++Shootout.ShootoutRound;
        Shootout.ShootoutRoundFlag = 0;
    } else {
        Shootout.ShootoutRoundFlag = 1;
    }
    const int32_t round = std::max(Shootout.ShootoutRound, 1);
    // The three outfield slots take turns, so the keeper's slot is never chosen: round 2 for team
    // 0 gives slot 1, and round 4 for team 1 gives 0 + 4 = 4. Holding the round at 1 or more keeps
    // the remainder from going negative.
    const int32_t taker = (round - 1) % 3 + 4 * Shootout.ShootoutTeam;
    RestartSpot = {taker, MatchFlow.TeamEnd[Shootout.ShootoutTeam] ? -60.0f : 60.0f, BALL_RADIUS, 0.0f};
    Award.RestartOwner = taker;
}

void RestartReset() {
    // Slot -1 stands for no taker, and EvPlaceBallForRestart then leaves the ball alone.
    RestartSpot = {-1, 0, 0, 0};
    Shootout = ShootoutState{};
    EvStateReset();
}
