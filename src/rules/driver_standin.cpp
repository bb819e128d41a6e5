// Provisional: the match driver and its state machine replace this. It only
// starts play: the kick-off is prepared through ball control as the state
// machine does it, then the kick-off taker (slot 0 or 4 by period) is given
// the ball at the centre spot and the match stays in open play.
#include "rules/driver.h"

#include "BallMote/BControl.h"
#include "engine/gint.h"
#include "engine/maths.h"
#include "match/match.h"
#include "present/viewer.h"
#include "rules/match_state.h"

namespace {
int32_t KickOffFrames = 0;
}

void MatchModulesInit() {
    MatchPeriod = -1;
    MatchStateNext = 0;
    MatchStateNextSet = 0;
    PlayActive = PlayRunning = 0;
    MatchStatePrev = MATCH_NOSTATE;
    MatchStateCur = MATCH_BEFORE_KICK_OFF;
    KickOffFrames = 0;
    BControlMatchReset();
}

void MatchFrame() {
    if (PlaySuspended || ReplayMode) return;
    if (MatchStateNextSet) {
        MatchStateCur = MatchStateNext;
        MatchStateNextSet = 0;
    }
    const uint32_t s = MatchStateCur;
    PlayActive = s == 1 || s == 4 || s == 5 || s == 9 || s == 10 || s == 11 || s == 13 || s == 18;
    const bool entered = MatchStateCur != MatchStatePrev;
    if (MatchStateCur == MATCH_BEFORE_KICK_OFF && entered) {
        MatchStateNext = MATCH_KICK_OFF;
        MatchStateNextSet = 1;
        BControlRequest();
    } else if (MatchStateCur == MATCH_KICK_OFF) {
        if (entered) {
            if (MatchPeriod < 4) ++MatchPeriod;
            KickOffFrames = 0;
            Ball.pauseRequest = 1;
            BControlRequest();
        }
        // Ball control suspends play for one frame and serves the request.
        if (++KickOffFrames >= 2 && !Ball.pauseRequest) {
            const int32_t team = MatchPeriod & 1;
            const int32_t taker = team * 4;
            // He attacks the end his team does not defend.
            const float dir = TeamEnd[team] ? -1.0f : 1.0f;
            PlayerBody& b = PlayerBodies[taker];
            b.Rec.X = -12.0f * dir;
            b.Rec.Z = 0.0f;
            b.Rec.Heading = dir * MathHalfPi;
            b.CurPos[0] = b.Rec.X;
            b.CurPos[2] = 0.0f;
            if (SceneStarted && b.Rec.FrameIndex < NRFrames) ScenePlayerPlaceFrame(taker);
            Ball.pos[0] = Ball.pos[2] = 0.0f;
            Ball.pos[1] = 5.5f;
            BallOwner = int8_t(taker);
            Ball.pendingState = BALL_STATE_HELD;
            ControlMode[taker] = CONTROL_OWNER;
            PlayRunning = 1;
            MatchStateNext = MATCH_NORMAL;
            MatchStateNextSet = 1;
        }
    }
    MatchStatePrev = MatchStateCur;
}
