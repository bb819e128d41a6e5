// Fixture schedules of a single round robin and the random first-round pairs
// of a knock-out, both laid out in one scratch table that the set-ups copy.
#pragma once
#include <cstdint>

struct FixturePair {
    uint16_t home;
    uint16_t away;
};
static_assert(sizeof(FixturePair) == 4);

constexpr int32_t FIXTURE_MAX_TEAMS = 32;
constexpr int32_t FIXTURE_MAX_ROUNDS = 31;
constexpr int32_t FIXTURE_ROUND_SLOTS = 16;

// Round r, match m; team numbers are positions in the caller's team list.
extern FixturePair FixtureTable[FIXTURE_MAX_ROUNDS][FIXTURE_ROUND_SLOTS];

// The round robin of teams 0 ... n - 1 (n even, 2-32): n - 1 rounds of n / 2
// matches; 1 on success. Any other n sets FixtureDone to 0 and writes nothing.
int32_t FixtureScheduleBuild(int32_t n);
int32_t FixtureScheduleBuildB(int32_t n);
int32_t FixtureDoneGet();

// Random pairs of teams 0 ... n - 1 in round 0 (n even, 2-32); any other n
// sets FixtureDone to 0 and writes nothing.
void CupPairingDraw(int32_t n);
void CupPairingDrawB(int32_t n);

// Back to all zero (tests).
void FixtureTablesReset();
