// The match driver: settings from the options, the clocks, and the fixed
// order in which the rule modules run each frame.
#include "rules/driver.h"

#include <cmath>

#include "BallMote/BControl.h"
#include "BallMote/bmpitch.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "match/supershot.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "rules/comment.h"
#include "rules/crowd.h"
#include "rules/referee.h"
#include "rules/restart.h"
#include "rules/rules_internal.h"
#include "rules/stats.h"
#include "rules/touch.h"
#include "sound/sndsuppl.h"

MatchSettingsRecord MatchSettings;
PeriodClockState PeriodClock;

// On false *scene is left unwritten, so a caller must test the result before reading it.
bool MatchAmbientScene(uint32_t* scene) {
    if (!(CurrentPitch && MatchFlow.MatchStateCur == MATCH_NORMAL && MatchFlow.MatchPeriod != MATCH_PERIOD_SHOOTOUT))
        return false;
    *scene = static_cast<uint32_t>(CurrentPitch->ambientScene);
    return true;
}
void MatchAmbientRegister() { SndAmbientScene = MatchAmbientScene; }

void MatchStateReset() {
    MatchFlow = MatchFlowState{};
    MatchSettings = MatchSettingsRecord{};
    MatchSettings.halfLength.minutes = 2;
    MatchSettings.extraHalfLength.minutes = 1;
    MatchSettings.penaltyTimeLimit.seconds = 10;
    PeriodClock = PeriodClockState{};
}

// The subtraction is signed, so a limit already passed gives a negative result. From 1:59.500 to
// 2:00.000 the seconds part is 60 - 59 = 1, and 1000 - 500 leaves 500 ms.
int32_t ClockMsUntil(const GameClock& now, const GameClock& limit) {
    const int32_t s = (int32_t(limit.hours) - now.hours) * 3600 + (int32_t(limit.minutes) - now.minutes) * 60 +
                      (int32_t(limit.seconds) - now.seconds);
    return s * 1000 + (int32_t(limit.milliseconds) - int32_t(now.milliseconds));
}

// Decides on the largest unit that differs. Equal clocks give false, so a period runs on at
// exactly its limit and ends once the clock is past it.
bool ClockIsLater(const GameClock& a, const GameClock& b) {
    if (a.hours != b.hours) return a.hours > b.hours;
    if (a.minutes != b.minutes) return a.minutes > b.minutes;
    if (a.seconds != b.seconds) return a.seconds > b.seconds;
    return a.milliseconds > b.milliseconds;
}

void MatchSettingsFromOptions() {
    MatchSettings.goldenGoal = uint32_t(MatchStarted.options.goldenGoal);
    // A knock-out's match may not end level, whatever the player chose.
    MatchSettings.drawAllowed =
        uint32_t(MatchHost.DrawChoice ? MatchHost.DrawChoice(MatchStarted) : MatchStarted.options.levelScoreEnds);
    MatchSettings.skillLevel = uint8_t(MatchStarted.options.skillLevel & 0xFF);
    // Options 1-3 are the strictness levels 0-2; 0 and anything unknown
    // mean no referee (an unknown option must not keep last match's level).
    const int32_t opt = MatchStarted.options.referee;
    MatchSettings.refereeLevel = opt >= 1 && opt <= 3 ? int8_t(opt - 1) : REFEREE_NONE;
}

void MatchClockInit() {
    MatchSettings.halfLength = GameClock{};
    MatchSettings.extraHalfLength = GameClock{};
    MatchSettings.penaltyTimeLimit = GameClock{};
    MatchSettings.halfLength.minutes = 2;
    const uint8_t m = MatchSettings.halfLength.minutes;
    // A third of the half, rounded to the nearest minute: 2 gives 0 + 1 = 1, 4 gives 1 and 5 gives
    // 1 + 1 = 2. A half of 1 would give 0, which the check below lifts to one minute.
    MatchSettings.extraHalfLength.minutes = uint8_t(m / 3 + (m % 3 == 2 ? 1 : 0));
    if (MatchSettings.halfLength.minutes == 0) MatchSettings.halfLength.minutes = 1;
    if (MatchSettings.extraHalfLength.minutes == 0) MatchSettings.extraHalfLength.minutes = 1;
    MatchSettings.penaltyTimeLimit.seconds = 10;
    // The period is raised on entry to MATCH_KICK_OFF, so starting at -1 makes the first kick-off
    // period 0.
    MatchFlow.MatchPeriod = -1;
    PeriodClock.MatchClock = GameClock{};
    PeriodClock.PenaltyClock = GameClock{};
}

void MatchStateInit() {
    MatchFlow.MatchStateNext = 0;
    MatchFlow.MatchStateNextSet = 0;
    MatchFlow.PlayActive = MatchFlow.PlayRunning = 0;
    // A previous state that differs from the current one makes the first EvStateFrame treat the
    // opening state as newly entered and reset its work.
    MatchFlow.MatchStatePrev = MATCH_NOSTATE;
    if (MatchStarted.gameMode != GAME_MODE_PENALTY) {
        MatchFlow.MatchStateCur = MATCH_BEFORE_KICK_OFF;
        BControlRequest();
    } else {
        MatchFlow.MatchStateCur = MATCH_BEFORE_PENALTY_SHOOTOUT;
    }
    EvStateReset();
}

void MatchModulesInit() {
    MatchSettingsFromOptions();
    StatsReset();
    MatchClockInit();
    MatchRulesReset();
    MatchTouchEventsClear();
    MatchStateInit();
    RefReset();
    CommentInit();
    CrowdInit();
    CrowdSoundInit();
    SuperShotReset();
    BControlMatchReset();
}

void MatchModulesExit() { StatsExit(); }

void MatchFrame() {
    if (!PlaySuspended && !ReplayMode) {
        // A requested state becomes current before the modules run, so they start the frame from
        // the same MatchStateCur. A request made during the frame waits for the next one.
        if (MatchFlow.MatchStateNextSet) {
            MatchFlow.MatchStateCur = MatchFlow.MatchStateNext;
            MatchFlow.MatchStateNextSet = 0;
        }
        MatchRulesFrame();
        RefFrame();
        StatsFrame();
        RefDecisions();
        EvStateFrame();
        CrowdFrame();
        CommentFrame();
        MatchPlayersSnapshot();
        // Cleared after EvStateFrame, whose restart checks read this frame's touch flags to see
        // whether the players are ready.
        MatchTouchEventsClear();
    } else if (ReplayMode) {
        CommentFrame();
    }
}

namespace {
uint32_t FrameMsRounded() {
    // Rounds to whole milliseconds, so 16.67 counts as 17. Zero, negative, NaN or huge frame times
    // fail the test and add nothing, which also keeps the conversion to unsigned in range.
    const float ms = std::nearbyint(FrameMs);
    return ms > 0.0f && ms < 1.0e6f ? uint32_t(ms) : 0u;
}
}  // namespace

void MatchClockFrame() {
    // Once time is up the clocks, PeriodMsLeft and HalfPlaySeconds stand still until the flag is
    // cleared.
    if (PeriodClock.PeriodTimeUp) return;
    if (MatchFlow.MatchStateCur == MATCH_NORMAL && MatchFlow.MatchPeriod < MATCH_PERIOD_SHOOTOUT) {
        ClockAddMs(&PeriodClock.MatchClock, FrameMsRounded());
        // Periods 0 and 1 are limited by the half length, periods from 2 up to the shoot-out by
        // the extra half length.
        const GameClock& limit = MatchFlow.MatchPeriod >= 2 ? MatchSettings.extraHalfLength : MatchSettings.halfLength;
        PeriodClock.PeriodTimeUp = ClockIsLater(PeriodClock.MatchClock, limit) ? 1 : 0;
        PeriodClock.PeriodMsLeft = ClockMsUntil(PeriodClock.MatchClock, limit);
        PeriodClock.HalfPlaySeconds += FrameSeconds;
    } else if (MatchFlow.MatchStateCur == MATCH_PENALTY && MatchFlow.PlayRunning) {
        // Needs PlayRunning, which RestartRelease sets, so the taker loses no time during the
        // fade, the whistle and the waiting before it.
        ClockAddMs(&PeriodClock.PenaltyClock, FrameMsRounded());
        PeriodClock.PeriodTimeUp = ClockIsLater(PeriodClock.PenaltyClock, MatchSettings.penaltyTimeLimit) ? 1 : 0;
        PeriodClock.PeriodMsLeft = ClockMsUntil(PeriodClock.PenaltyClock, MatchSettings.penaltyTimeLimit);
        PeriodClock.HalfPlaySeconds += FrameSeconds;
    }
}
