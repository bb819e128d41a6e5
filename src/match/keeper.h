// The keepers: guarding the goal from a point between the goal and the ball,
// coming out for a ball that slows down near the goal, and with the ball in
// the hands turning to the field and giving it to a mate by a throw, a roll
// or a clearance (a human keeper releases it on his command or after six
// seconds).
#pragma once
#include <cstdint>

// Guarding and free radii round the goal point, the radius round the goal
// line's centre within which the ball counts as near the goal, the goal
// area a clearance waits for, and the point 30 in front of the goal line.
constexpr float KEEPER_GUARD_SQ = 6400.0f;
constexpr float KEEPER_FREE_SQ = 2500.0f;
// The ball is near the goal within the whole ring that outfield players may
// not enter (181.5 round the goal line's centre): a ball left there is the
// keeper's to fetch, or nobody could ever play it.
constexpr float KEEPER_NEAR_GOAL_SQ = 181.5f * 181.5f;
constexpr float KEEPER_GOAL_AREA_SQ = 61256.25f;
constexpr float KEEPER_WALK_BACK_SQ = 1225.0f;
constexpr float KEEPER_GOAL_POINT_X = 595.0f;
constexpr float KEEPER_POSITION_RADIUS = 90.5f;
// A human keeper must let go of the ball after this long.
constexpr float KEEPER_HUMAN_HOLD_MS = 6000.0f;
// The longest hold counted.
constexpr float KEEPER_HOLD_CAP_MS = 100000.0f;
// A computer keeper in open play, and at a set piece, gives up waiting for
// a free mate after this long.
constexpr float KEEPER_LIMIT_PLAY_MS = 2500.0f;
constexpr float KEEPER_LIMIT_SET_PIECE_MS = 1500.0f;

// Per team: the squared distance the keeper had left to his guarding point
// when he last placed himself (beside KeeperPlaced).
extern float KeeperPlacedDistSq[2];

void KeeperSlotUpdate(int32_t slot);
void KeeperFrame(int32_t slot);
void KeeperControlAi(int32_t slot);
void KeeperControlHuman(int32_t slot);
bool KeeperNeedsGoalPlay(int32_t slot);
void KeeperGoalPlay(int32_t slot);
void KeeperFieldPlay(int32_t slot);
void KeeperPosition(int32_t slot);
void KeeperWithBallAi(int32_t slot, float limit);
bool KeeperPass(int32_t slot, int32_t turned, float limit);
void KeeperThrowTo(int32_t slot, int32_t mate, float distance);
void KeeperDrop(int32_t slot, int32_t mark);
bool KeeperGoalAreaClear(int32_t slot);
// Publishes the area the keeper of the slot's team guards.
void KeeperAreaPublish(int32_t slot);
// Back to the start state, the keeper areas included (match start, tests).
void KeeperReset();
// The keeper's save decision: answers 1 when he starts a save now (the move
// search found one, or he is already in one), else 0.
int32_t KeeperSaveChoose(int32_t slot);
// The outcome bands of a save: outcome 0 below p0, 1 below p0 + p1, else 2.
// difficulty: 0, 1, or 2 for the hard level.
struct SaveBands {
    int32_t p0, p1;
};
SaveBands KeeperSaveBands(int32_t a, int32_t b, bool easy, bool otherHuman, bool penalty, bool longShot,
                          int32_t difficulty);
