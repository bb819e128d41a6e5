// The touch records (matchstate/touches.h), the ball's event of the frame and
// the teams' statistics (matchstate/teamstats.h).
#include "matchstate/touches.h"

#include "matchstate/teamstats.h"

FrameTouchState FrameTouches;
uint32_t AiSituationBits[8];
PlayerRuleState PlayerRules[8];
PossessionState Possession;
AwardState Award;
RestartPlacement RestartSpot = {-1, 0, 0, 0};
TeamStatsRecord TeamStats[2];

namespace {
constexpr uint32_t kNetHit = 0x10000;
}  // namespace

void MatchBallEvent(uint32_t flags, const float* pos) {
    // A net hit keeps its position: the goal check is made there.
    const bool keep = (FrameTouches.ballEventFlags & kNetHit) && !(flags & kNetHit);
    FrameTouches.ballEventFlags |= flags;
    if (keep) return;
    for (int k = 0; k < 3; ++k) FrameTouches.ballEventPos[k] = pos[k];
    FrameTouches.ballEventPos[3] = 1.0f;
}
