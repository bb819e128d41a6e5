// Provisional: the match rules replace this. No set piece is placed by the
// rules themselves; a taker already named in RestartSpot gets the ball.
#include "rules/restart.h"

#include "BallMote/BControl.h"
#include "match/match.h"
#include "rules/match_state.h"

RestartPlacement RestartSpot = {-1, 0, 0, 0};

void EvRestartSetup() {}

void EvSwapEnds() {
    TeamEnd[0] = TeamEnd[0] ? 0 : 1;
    TeamEnd[1] = TeamEnd[1] ? 0 : 1;
}

void EvPlaceBallForRestart() {
    const int32_t taker = RestartSpot.Slot;
    if (taker < 0 || taker >= NUM_PLAYER_SLOTS) return;
    Ball.pos[0] = RestartSpot.X;
    Ball.pos[1] = 5.5f;
    Ball.pos[2] = RestartSpot.Z;
    BallOwner = int8_t(taker);
    Ball.pendingState = BALL_STATE_HELD;
    ControlMode[taker] = MatchStateCur == MATCH_PENALTY ? CONTROL_OWNER : CONTROL_SET_PIECE;
}
