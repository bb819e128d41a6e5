// Provisional: the referee replaces this. No foul is judged and a whistle is
// over as soon as it is blown; only the ends of the periods are decided, so
// that a match runs from its kick-off to its end.
#include "rules/referee.h"

#include <cmath>

#include "BallMote/BControl.h"
#include "BallMote/bmpitch.h"
#include "engine/fatal.h"
#include "engine/timer.h"
#include "rules/match_state.h"
#include "rules/driver.h"
#include "rules/stats.h"
#include "rules/touch.h"

RefereeState Referee;

void RefereeStateReset() { Referee = RefereeState{}; }

void RefReset() { RefereeStateReset(); }

void RefFrame() {}

namespace {

// The ball is no longer on its way to a goal, or 6 s have passed.
bool AttemptOver() {
    Referee.attemptTimer += FrameMs;
    if (BallOwner >= 0 || Ball.state == BALL_STATE_DEAD) return true;
    if (MatchStatePrev == MATCH_NORMAL && touchedThisFrame) return true;
    float p[3] = {Ball.pos[0], Ball.pos[1], Ball.pos[2]};
    if ((ballEventsSinceKick & (0x10000000 | 0x2 | 0x20 | 0x1000)) && !GoalCircleCheck(0.0f, p, 0)) return true;
    return Referee.attemptTimer > 6000.0f;
}

void PeriodEnd() {
    PeriodTimeUp = 0;
    Referee.attemptTimer = 0.0f;
    if (MatchStateCur != MATCH_GOAL) {
        MatchStateCur = MATCH_END_HALF_TIME;
        MatchStateNext = MATCH_BEFORE_KICK_OFF;
    } else {
        MatchStateNext = MATCH_END_HALF_TIME;
    }
    if (MatchPeriod == 1 || MatchPeriod == 3) {
        if (TeamStats[0].goals != TeamStats[1].goals || MatchSettings.drawAllowed) MatchStateNext = MATCH_END;
        else if (MatchPeriod == 3) MatchStateNext = MATCH_BEFORE_PENALTY_SHOOTOUT;
    }
    Referee.periodEnding = 0;
}

}  // namespace

void RefDecisions() {
    const bool shootout = MatchPeriod == MATCH_PERIOD_SHOOTOUT;
    if (PeriodTimeUp) {
        if (MatchStateCur == MATCH_PENALTY && PlayRunning) {
            MatchStateNext = MATCH_NORMAL;
            MatchStateNextSet = 1;
            PeriodTimeUp = 0;
            Referee.attemptTimer = 0.0f;
        } else if (MatchStateCur == MATCH_NORMAL && !shootout) {
            Referee.periodEnding = AttemptOver() ? 1 : 0;
        } else {
            Referee.periodEnding = 1;
        }
    }
    if (!shootout) {
        if (Referee.periodEnding) PeriodEnd();
        if (MatchSettings.goldenGoal && (MatchPeriod == 2 || MatchPeriod == 3) && MatchStateCur == MATCH_GOAL &&
            MatchStatePrev != MATCH_GOAL)
            MatchStateNext = MATCH_END;
    }
}

void RefWhistle(int32_t kind) { QASSERT(kind >= 0 && kind < 6, "Fatal Error!", "Range Error"); }

bool RefWhistleDone(int32_t kind) {
    QASSERT(kind >= 0 && kind < 6, "Fatal Error!", "Range Error");
    return true;
}

// No contact is judged, so none is left unwhistled.
int32_t RefUnwhistledVictim() { return -1; }
