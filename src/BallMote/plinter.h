// Interception planning: every frame, where along the interception chain
// each outfield player can first reach the ball, per height band, the
// ranking of each team, its best interceptor and the team that gets there
// first.
#pragma once
#include <cstdint>

struct InterceptReach {
    float pathPos;   // part index + s; s = 0 of a later part is part + 0.005
    float distance;  // the player's ground distance to the point
    float position[4];
};

struct InterceptRecord {
    InterceptReach entries[6];  // pairs: window start, window end
    int32_t count;              // 0: cannot reach the ball in this band
    int32_t slot;
};

struct InterceptCandidates {
    InterceptRecord team[2][4];  // sorted best first
    InterceptRecord best[2];
    int32_t bestTeam;  // -1 nobody
    float gap;
    int32_t validCount;  // 2 both teams, 1 only bestTeam, 0 nobody
};

constexpr float INTERCEPT_SPEED_SQ = 122500.0f;  // 350 units/s

void PlInterFrame();
int32_t InterceptCompare(const InterceptRecord& a, const InterceptRecord& b);
bool PlInterWhoFirst(InterceptRecord& a, const InterceptRecord& b, float* gap);
int32_t PlInterPlayerStatus(int32_t slot, const float* point, int32_t jHeight, float* target, float* gap,
                            float* distance);
bool PlInterPlayerPoint(int32_t slot, float* point, int32_t jHeight, int32_t* controllable);
int32_t PlInterBestPlayer(int32_t team, int32_t jHeight);
bool PlInterPointOnPath(const float* point, int32_t jHeight);
void InterceptClearCandidates();
