// Pass and shot target helpers: how well the opponents can cut a ball played
// along a line, whether a pass, lob or cross is free, which team-mate to play
// to, which kick kind a distance calls for, how many opponents stand near a
// player, and where a ball played off the side wall must strike it.
//
// Points are pitch points (x, y, z) of three floats, of which only x and z
// are read, unless the name ends in 2D: those take (x, z) pairs. A player's
// position is his body's current ground position, his velocity the one the
// player frame keeps for the decisions (velocityCopy).
#pragma once
#include <cstdint>

// A threat of 1.0 or more: an opponent gets to the ball first.
constexpr float ROUTE_THREAT_SURE = 11.0f;
// Passes shorter than this are never free; from this length a pass is a long
// one (kick kind 6 instead of 5, the pass table instead of the auto-pass one).
constexpr float PASS_MIN_LENGTH = 250.0f;
constexpr float PASS_LONG_LENGTH = 630.0f;
// Mates this far or farther (box distance, or from the attacked goal line)
// are never chosen.
constexpr float MATE_CHOICE_LIMIT = 1250.0f;
// The side walls a wall pass is played off, and the default pass speed.
constexpr float WALL_PASS_Z = 432.0f;
constexpr float WALL_PASS_SPEED = 340.0f;

// The free mates the team AI marked for the pass help.
struct FreeMateState {
    // The free-mate flag per slot, written by AiMarkFreeMates for the slot's
    // team and read by the keeper's and the ball owner's choice of mate.
    uint32_t AiFreeMate[8] = {};
};
extern FreeMateState FreeMates;

// How well the best-placed opponent of the team cuts a ball played from a to
// b at speed² ballSpeedSq; margin is added to the ball's squared time. 0 when
// no opponent projects onto the segment, 11.0 when one stands within 40 of
// it or the opposing keeper's goal-line centre lies within 132 of it. along,
// perp (squared) and slot describe the opponent chosen; each may be null.
float AiRouteThreat(int32_t team, const float* a, const float* b, float margin, float ballSpeedSq, int32_t allowBefore,
                    int32_t allowAfter, float* along, float* perp, int32_t* slot);
// Squared ground speed at which the opponent at p, of that slot, gets across.
float AiOpponentReachSq(const float* a, const float* p, int32_t slot);

bool AiPassRouteFree(int32_t team, const float* a, const float* b);
bool AiPassRouteFree2D(int32_t team, const float* a, const float* b);
// Whether a lofted ball of the team from a to b beats every opponent.
bool AiCrossRouteFree(int32_t team, const float* a, const float* b);
bool AiCrossRouteFree2D(int32_t team, const float* a, const float* b);

// Flight times in seconds of a pass and of a cross between two (x, z) points.
float AiPassTime2D(const float* a, const float* b);
float AiCrossTime2D(const float* a, const float* b);
// 6 for a long pass (630 and more), else 5.
int32_t AiKickKindByRange2D(const float* a, const float* b);
// The kick kind from slot to the target slot (plus offset when given) with
// its distance and heading; 0 when either slot is -1.
int32_t AiShotKind(int32_t slot, int32_t target, float* distance, float* heading, const float* offset);
// Heading (-pi..pi, 0 = +z) and table length of b - a.
void AiHeadingDistance(const float* a, const float* b, float* distance, float* heading);

// Whether a ground pass from the (x, z) point to the slot's own keeper is
// safe; never when the keeper is not free to take it.
bool AiKeeperPassFree(int32_t slot, const float* point2D);

// Opposing outfield players within sqrt(radiusSq) of the line from the point
// (the player when null) to the goal the slot's team attacks; with limit > 0
// only those whose squared distance from the point (the player) is below it.
int32_t AiCountOpponentsNear(int32_t slot, const float* point, float radiusSq, float limit);
int32_t AiCountOpponentsWithin(int32_t slot, float limitSq);
bool AiPlayerUnmarked(int32_t slot, float radiusSq);
bool AiMateUnmarked(int32_t slot);

// The threat to a pass from slot to mate, at his position or where he will
// be when the ball arrives, whichever is worse; 11.0 to oneself.
float AiPassRating(int32_t slot, int32_t mate, float margin, float speedSq, float* along, float* perp,
                   int32_t* opponent);
// A pass from slot to mate whose way crosses the middle of the passer's own
// goal within the keeper's ring about it (OWN_GOAL_MOUTH_REACH) while he
// stands wide of its posts, or nearer its line than he stands: played across
// a goal he is not in front of, a mate's misplay there rolls in.
constexpr float OWN_GOAL_MOUTH_REACH = 181.5f;
constexpr float OWN_GOAL_POST_Z = 77.5f;
bool AiPassAcrossOwnGoal(int32_t slot, int32_t mate);
// The nearest available mate a pass reaches safely, and not across the front
// of the passer's own goal; -1 when none.
int32_t AiChooseMate(int32_t slot, float margin);
void AiMarkFreeMates(int32_t slot);
// Among free outfield mates: the unmarked one nearest the attacked goal line,
// and the one nearest the slot along the pitch; -1 when none.
int32_t AiChooseForwardMate(int32_t slot);
int32_t AiDecideAction(int32_t slot);

// A pass from a off the side wall to b: the point to aim at, its heading and
// distance from a. A negative speed means the default.
bool AiWallPassTest(int32_t team, const float* a, const float* b, float margin, float speed, float* wallPoint,
                    float* heading, float* distance);
bool AiWallPassCheck2D(int32_t team, const float* a, const float* b, float* wallPoint2D);
bool AiWallPassCheck(int32_t slot, int32_t mate, float margin, float speed, float* wallPoint, float* heading,
                     float* distance);

// Back to the start state (tests).
void PassHelpReset();
