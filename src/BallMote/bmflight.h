// Flight tables: how long kinds of kick take over a distance and where a
// cross passes the interception height, built once per match from real ball
// paths on the current pitch and looked up by distance.
#pragma once
#include <cstdint>

enum KickTableKind : int32_t { TABLE_CROSS = 0, TABLE_AUTOPASS = 1, TABLE_PASS = 2 };

constexpr int32_t KICK_TABLE_KINDS = 3;
constexpr int32_t KICK_TABLE_SIZE = 30;
constexpr float KICK_TABLE_STEP = 62.5f;  // entry i is for 62.5 x (i + 1)

struct KickTableEntry {
    float time;   // seconds
    float speed;  // average horizontal speed
    float speedSq;
};

// Where a cross passes the height limit, by distance along the kick (-1 not).
struct KickHeightEntry {
    float dGoUp;
    float dGoDown;
    int32_t flag;  // 0 never, 1 only going up, 2 only coming down, 3 both
};

void KickTablesBuild(float height);
int32_t BallSpeedIndex(float d);
float KickTableTime(int32_t kind, float d);
void KickTableSpeed(int32_t kind, float d, float* speed, float* speedSq);
void KickTableHeight(float d, float* dGoUp, float* dGoDown, int32_t* flag);
float KickTableTime(int32_t kind, const float* a, const float* b);
void KickTableSpeed(int32_t kind, const float* a, const float* b, float* speed, float* speedSq);
void KickTableHeight(const float* a, const float* b, float* dGoUp, float* dGoDown, int32_t* flag);

// Back to the start state (tests).
void KickTablesReset();
