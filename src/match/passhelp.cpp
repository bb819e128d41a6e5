/*
 * Judges whether a pass, cross or wall pass would get past the opponents, and picks the team-mate
 * to play it to. The route checks take a ball speed, from the kick tables or the caller, and hand
 * it to AiRouteThreat, which compares the ball's time with each opponent's; a result below 1 means
 * the ball is there first. Points are judged on the ground by x and z, and the functions ending in
 * 2D take just that pair. AiChooseForwardMate and AiDecideAction read the flags in FreeMates, so
 * AiMarkFreeMates has to run for the same player before them.
 */
#include "match/passhelp.h"

#include <cfloat>
#include <cmath>

#include "BallMote/ballpath.h"
#include "BallMote/bmflight.h"
#include "BallMote/bmpitch.h"
#include "engine/maths.h"
#include "match/match.h"
#include "matchstate/match_state.h"

// Indexed by slot, not by passer: the flags of a team hold the answer for whichever of its players
// was marked last.
FreeMateState FreeMates;

namespace {

// The keeper is judged by the goal-line centre he guards: a line passing
// within 132 of it is his.
constexpr float KEEPER_REACH_SQ = 17424.0f;
// An opponent this close to the line (squared) always gets there first.
constexpr float OPPONENT_ON_LINE_SQ = 1600.0f;
// The margins are added to the ball's squared time in AiRouteThreat, so a larger one makes a route
// harder to pass as free.
constexpr float PASS_MARGIN_LONG = 0.125f;
constexpr float PASS_MARGIN_SHORT = 0.175f;
constexpr float CROSS_MARGIN = 0.225f;
constexpr float KEEPER_PASS_MARGIN = 0.175f;
// Stricter than the usual limit of 1: the ball must beat the opponents by more before it is played
// back to the keeper.
constexpr float KEEPER_PASS_LIMIT = 0.8f;
constexpr float KEEPER_CIRCLE_MARGIN = -60.0f;
// 200 squared.
constexpr float MARKED_RADIUS_SQ = 40000.0f;
// 340 squared: AiChooseMate rates every mate at this one speed, whatever the distance.
constexpr float CHOOSE_MATE_SPEED_SQ = 115600.0f;
constexpr float WALL_NEAR_PASSER = 150.0f;
constexpr float WALL_NEAR_RECEIVER = 400.0f;
constexpr float WALL_FIRST_LEG = 200.0f;
// Looser than the usual limit of 1, so an opponent slightly ahead of the ball on the way from the
// wall does not rule the pass out.
constexpr float WALL_SECOND_LEG_LIMIT = 1.2f;

// Team 0 has slots 0 to 3 and team 1 slots 4 to 7, with the keeper last in each four.
// AiRouteThreat relies on that place when it stops at the keeper.
int32_t OtherTeam(int32_t team) { return team != 0 ? 0 : 1; }
int32_t TeamKeeper(int32_t team) { return team != 0 ? 7 : 3; }
int32_t TeamFirstSlot(int32_t team) { return team != 0 ? 4 : 0; }

// The player's ground position as a pitch point.
void Position(int32_t slot, float* p) {
    const PlayerBody& b = PlayerBodies[slot];
    p[0] = b.Rec.X;
    p[1] = 0.0f;
    p[2] = b.Rec.Z;
}

void From2D(const float* xz, float* p) {
    p[0] = xz[0];
    p[1] = 0.0f;
    p[2] = xz[1];
}

float PasshelpGroundDistance(const float* a, const float* b) { return TabLength2D(b[0] - a[0], b[2] - a[2]); }

// The point d along heading h from a (heading 0 = +z).
void Along(const float* a, float h, float d, float* out) {
    out[0] = a[0] + TabSin(h) * d;
    out[1] = 0.0f;
    out[2] = a[2] + TabCos(h) * d;
}

// Free to take part in a pass: not busy, not acted this frame, on his feet
// and not in a move of his own.
bool Available(int32_t slot) {
    const SlotFrameFlags& f = PlayerFrame.SlotFlags[slot];
    return !f.busy && !f.acted && !PlayerBodies[slot].CentreLow && PlayerFrame.PlayerMatches[slot].state < PS_START;
}

// The goal-line centre the team attacks: the one the other team defends.
void AttackedGoal(int32_t team, float* g) {
    // A non-zero TeamEnd means that the team defends the goal at positive x.
    g[0] = MatchFlow.TeamEnd[OtherTeam(team)] ? PITCH_HALF_X : -PITCH_HALF_X;
    g[1] = BALL_RADIUS;
    g[2] = 0.0f;
}

// An exact tie counts as blocked.
bool Passes(float threat) { return threat < 1.0f; }

}  // namespace

// A squared running speed, not a distance: 200 for a player who is busy or down, 225 for one
// standing or moving away from a, and 300 for one moving towards it. Only the sign of the dot
// product is used, so his actual speed does not count.
float AiOpponentReachSq(const float* a, const float* p, int32_t slot) {
    CheckSlot(slot);
    if (PlayerFrame.SlotFlags[slot].busy || PlayerBodies[slot].CentreLow) return 40000.0f;
    const float* v = PlayerFrame.PlayerMatches[slot].velocityCopy;
    const float toward = (a[0] - p[0]) * v[0] + (a[2] - p[2]) * v[2];
    return toward <= 0.0f ? 50625.0f : 90000.0f;
}

float AiRouteThreat(int32_t team, const float* a, const float* b, float margin, float ballSpeedSq, int32_t allowBefore,
                    int32_t allowAfter, float* along, float* perp, int32_t* slot) {
    const int32_t opp = OtherTeam(team);
    const int32_t keeper = TeamKeeper(opp);
    float best = 0.0f, bestAlong = 0.0f, bestPerp = 0.0f;
    int32_t bestSlot = -1;
    for (int32_t s = TeamFirstSlot(opp); s < TeamFirstSlot(opp) + 4; ++s) {
        float perpSq = 0.0f, alongSq = 0.0f;
        if (s == keeper) {
            const float goal[3] = {MatchFlow.TeamEnd[opp] ? PITCH_HALF_X : -PITCH_HALF_X, 0.0f, 0.0f};
            if (SegmentProject(goal, a, b, 0, 0, &perpSq, &alongSq) && perpSq < KEEPER_REACH_SQ) {
                // Overwrites any ratio found so far. Stopping here skips nobody, because the
                // keeper is the last slot of his four.
                best = ROUTE_THREAT_SURE, bestAlong = alongSq, bestPerp = perpSq, bestSlot = s;
                break;
            }
            continue;
        }
        float p[3];
        Position(s, p);
        if (!SegmentProject(p, a, b, allowBefore, allowAfter, &perpSq, &alongSq)) continue;
        float ratio = ROUTE_THREAT_SURE;
        // Besides making a near opponent a sure threat, this keeps a zero distance out of the
        // division below.
        if (perpSq >= OPPONENT_ON_LINE_SQ) {
            // A ball that has no speed never arrives: anyone on the route wins.
            const float ballTimeSq = ballSpeedSq > 0.0f ? alongSq / ballSpeedSq : (alongSq > 0.0f ? FLT_MAX : 0.0f);
            const float opponentTimeSq = perpSq / AiOpponentReachSq(a, p, s);
            // The cap keeps the FLT_MAX of a motionless ball from ending as infinity.
            ratio = std::fmin((ballTimeSq + margin) / opponentTimeSq, FLT_MAX);
        }
        // The first opponent is taken whatever his ratio, so a slot is reported even for a ratio
        // of 0. On a tie the lower slot stays.
        if (bestSlot < 0 || ratio > best) best = ratio, bestAlong = alongSq, bestPerp = perpSq, bestSlot = s;
    }
    if (along) *along = bestAlong;
    if (perp) *perp = bestPerp;
    if (slot) *slot = bestSlot;
    return best;
}

bool AiPassRouteFree(int32_t team, const float* a, const float* b) {
    const float d = PasshelpGroundDistance(a, b);
    // Written as a negated comparison so that a distance that is not a number is refused as well.
    if (!(d >= PASS_MIN_LENGTH)) return false;
    // The same length picks both the table and the margin; a longer pass gets the smaller margin.
    // AiPassTime2D switches tables at the same length, so time and speed describe the same kick.
    const bool longPass = d >= PASS_LONG_LENGTH;
    float speedSq = 0.0f;
    KickTableSpeed(longPass ? TABLE_PASS : TABLE_AUTOPASS, d, nullptr, &speedSq);
    const float margin = longPass ? PASS_MARGIN_LONG : PASS_MARGIN_SHORT;
    return Passes(AiRouteThreat(team, a, b, margin, speedSq, 0, 0, nullptr, nullptr, nullptr));
}

bool AiPassRouteFree2D(int32_t team, const float* a, const float* b) {
    float p[3], q[3];
    From2D(a, p);
    From2D(b, q);
    return AiPassRouteFree(team, p, q);
}

// Opponents are looked for on the first d1 of the way and again from d2 to the target. The stretch
// between is not tested, as the ball is then above the players.
bool AiCrossRouteFree(int32_t team, const float* a, const float* b) {
    float d = 0.0f, h = 0.0f;
    AiHeadingDistance(a, b, &d, &h);
    float d1 = 0.0f, d2 = 0.0f, speed = 0.0f, speedSq = 0.0f;
    int32_t flag = 0;
    KickTableHeight(d, &d1, &d2, &flag);
    KickTableSpeed(TABLE_CROSS, d, &speed, &speedSq);
    // Only a cross that rises above the players is free; without built
    // tables there is none.
    if (!(flag & 1) || !(speed > 0.0f)) return false;
    float p1[3];
    Along(a, h, d1, p1);
    // The margin is the plain one here because the ball starts at a, with no flight behind it yet.
    if (!Passes(AiRouteThreat(team, a, p1, CROSS_MARGIN, speedSq, 0, 1, nullptr, nullptr, nullptr))) return false;
    if ((flag & 2) && d2 < d) {
        float p2[3];
        Along(a, h, d2, p2);
        // Distances on this leg count from p2, so the flight time up to there goes into the
        // margin. With d2 600 and speed 400 the margin is 0.225 + 1.5 = 1.725.
        return Passes(AiRouteThreat(team, p2, b, CROSS_MARGIN + d2 / speed, speedSq, 1, 1, nullptr, nullptr, nullptr));
    }
    // When no descent begins before the target, only the target itself is judged: the segment has
    // no length and the whole flight time stands in as the margin.
    return Passes(AiRouteThreat(team, b, b, d / speed, speedSq, 1, 1, nullptr, nullptr, nullptr));
}

bool AiCrossRouteFree2D(int32_t team, const float* a, const float* b) {
    float p[3], q[3];
    From2D(a, p);
    From2D(b, q);
    return AiCrossRouteFree(team, p, q);
}

float AiPassTime2D(const float* a, const float* b) {
    const float d = TabLength2D(b[0] - a[0], b[1] - a[1]);
    return KickTableTime(d >= PASS_LONG_LENGTH ? TABLE_PASS : TABLE_AUTOPASS, d);
}

float AiCrossTime2D(const float* a, const float* b) {
    return KickTableTime(TABLE_CROSS, TabLength2D(b[0] - a[0], b[1] - a[1]));
}

int32_t AiKickKindByRange2D(const float* a, const float* b) {
    return TabLength2D(b[0] - a[0], b[1] - a[1]) >= PASS_LONG_LENGTH ? 6 : 5;
}

int32_t AiShotKind(int32_t slot, int32_t target, float* distance, float* heading, const float* offset) {
    // Has to come before the slot checks, since -1 is an accepted "no player" here. The distance
    // and heading are then left unwritten.
    if (slot == -1 || target == -1) return 0;
    CheckSlot(slot);
    CheckSlot(target);
    float a[3], b[3];
    Position(slot, a);
    Position(target, b);
    // The offset is a three-part vector, of which the height is ignored.
    if (offset) b[0] += offset[0], b[2] += offset[2];
    float d = 0.0f, h = 0.0f;
    AiHeadingDistance(a, b, &d, &h);
    if (distance) *distance = d;
    if (heading) *heading = h;
    return d >= PASS_LONG_LENGTH ? 6 : 5;
}

void AiHeadingDistance(const float* a, const float* b, float* distance, float* heading) {
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    // The heading functions take z before x, which makes heading 0 point along +z.
    if (heading) *heading = AngleNormalize(TabHeading(dz, dx));
    if (distance) *distance = TabLength2D(dx, dz);
}

// The slot serves only to find the team; the ball is taken to start from the given point, and the
// keeper's own state decides whether he can receive it.
bool AiKeeperPassFree(int32_t slot, const float* point2D) {
    CheckSlot(slot);
    const int32_t team = SlotTeam(slot);
    const int32_t keeper = TeamKeeper(team);
    if (!Available(keeper)) return false;
    float k[3], p[3];
    Position(keeper, k);
    From2D(point2D, p);
    GoalCircleMove(KEEPER_CIRCLE_MARGIN, k, p);
    const float d = PasshelpGroundDistance(p, k);
    // Longer passes are refused outright, which is why the short-pass table alone is enough below.
    if (!(d < PASS_LONG_LENGTH)) return false;
    float speedSq = 0.0f;
    KickTableSpeed(TABLE_AUTOPASS, d, nullptr, &speedSq);
    return AiRouteThreat(team, p, k, KEEPER_PASS_MARGIN, speedSq, 0, 0, nullptr, nullptr, nullptr) < KEEPER_PASS_LIMIT;
}

// Counts the opposing outfield players near the line from the point, or from the player when there
// is none, to the goal he attacks. A positive limit, a squared distance, also drops those too far
// from the start of that line.
int32_t AiCountOpponentsNear(int32_t slot, const float* point, float radiusSq, float limit) {
    CheckSlot(slot);
    const int32_t team = SlotTeam(slot);
    const int32_t opp = OtherTeam(team);
    float from[3], goal[3];
    if (point) from[0] = point[0], from[1] = point[1], from[2] = point[2];
    else Position(slot, from);
    AttackedGoal(team, goal);
    int32_t count = 0;
    for (int32_t s = TeamFirstSlot(opp); s < TeamFirstSlot(opp) + 4; ++s) {
        if (SlotIsKeeper(s)) continue;
        float p[3];
        Position(s, p);
        if (!SegmentNear(p, from, goal, radiusSq)) continue;
        if (limit <= 0.0f) {
            ++count;
            continue;
        }
        // The stored distances are between players, so they hold only while the line starts at the
        // slot; a given point needs its own.
        float distSq = PlayerFrame.PlayerDistSq[slot][s];
        if (point) {
            const float dx = p[0] - point[0], dz = p[2] - point[2];
            distSq = dx * dx + dz * dz;
        }
        if (distSq < limit) ++count;
    }
    return count;
}

// Looks all round the player, unlike AiCountOpponentsNear, which counts only those towards the
// goal.
int32_t AiCountOpponentsWithin(int32_t slot, float limitSq) {
    CheckSlot(slot);
    const int32_t opp = OtherTeam(SlotTeam(slot));
    int32_t count = 0;
    for (int32_t s = TeamFirstSlot(opp); s < TeamFirstSlot(opp) + 4; ++s)
        if (!SlotIsKeeper(s) && PlayerFrame.PlayerDistSq[slot][s] < limitSq) ++count;
    return count;
}

// The limit of 0 turns the distance test off, so an opponent far ahead still marks him if he
// stands near the line to the goal.
bool AiPlayerUnmarked(int32_t slot, float radiusSq) { return AiCountOpponentsNear(slot, nullptr, radiusSq, 0.0f) == 0; }

bool AiMateUnmarked(int32_t slot) { return AiPlayerUnmarked(slot, MARKED_RADIUS_SQ); }

// Rates the pass twice, to where the mate is and to where his present velocity takes him while the
// ball travels, and returns the worse of the two. Low is good. The distances and opponent handed
// back belong to the rating that was returned.
float AiPassRating(int32_t slot, int32_t mate, float margin, float speedSq, float* along, float* perp,
                   int32_t* opponent) {
    CheckSlot(slot);
    CheckSlot(mate);
    // The out parameters are not written in this case.
    if (mate == slot) return ROUTE_THREAT_SURE;
    const int32_t team = SlotTeam(slot);
    float a[3], m[3];
    Position(slot, a);
    Position(mate, m);
    const float a2[2] = {a[0], a[2]}, m2[2] = {m[0], m[2]};
    const float t = AiPassTime2D(a2, m2);
    const float* v = PlayerFrame.PlayerMatches[mate].velocityCopy;
    // The margin also serves as extra lead time: a mate running at 200 with a pass time of 0.5 and
    // a margin of 0.175 is expected 135 further on.
    const float ahead[3] = {m[0] + v[0] * (margin + t), 0.0f, m[2] + v[2] * (margin + t)};
    float along1 = 0, perp1 = 0, along2 = 0, perp2 = 0;
    int32_t opp1 = -1, opp2 = -1;
    const float now = AiRouteThreat(team, a, m, margin, speedSq, 0, 1, &along1, &perp1, &opp1);
    const float later = AiRouteThreat(team, a, ahead, margin, speedSq, 0, 1, &along2, &perp2, &opp2);
    const bool second = later > now;
    if (along) *along = second ? along2 : along1;
    if (perp) *perp = second ? perp2 : perp1;
    if (opponent) *opponent = second ? opp2 : opp1;
    return second ? later : now;
}

bool AiPassAcrossOwnGoal(int32_t slot, int32_t mate) {
    CheckSlot(slot);
    CheckSlot(mate);
    const float* a = PlayerBodies[slot].CurPos;
    const float* b = PlayerBodies[mate].CurPos;
    // The two must stand strictly on opposite sides of the pitch's long axis. That also keeps the
    // divisor below from being zero.
    if (!((a[2] > 0.0f && b[2] < 0.0f) || (a[2] < 0.0f && b[2] > 0.0f))) return false;
    const float gx = MatchFlow.TeamEnd[SlotTeam(slot)] ? PITCH_HALF_X : -PITCH_HALF_X;
    // Where the pass crosses z = 0. From x 100, z 300 to x 500, z -100 it is three quarters of the
    // way there, at x 400.
    const float x = a[0] + (b[0] - a[0]) * (a[2] / (a[2] - b[2]));
    const float before = std::fabs(x - gx);
    const bool wide = std::fabs(a[2]) >= OWN_GOAL_POST_Z;
    // A crossing near the goal counts if the passer stands wide of the post, or if the pass brings
    // the ball closer to his goal line than he is himself.
    return before < OWN_GOAL_MOUTH_REACH && (wide || before < std::fabs(a[0] - gx));
}

// Picks the nearest mate, keeper included, who is available and whose pass gets through without
// crossing in front of their own goal. Returns -1 when none lies within the limit.
int32_t AiChooseMate(int32_t slot, float margin) {
    CheckSlot(slot);
    const int32_t first = TeamFirstSlot(SlotTeam(slot));
    const float* c = PlayerBodies[slot].CurPos;
    int32_t best = -1;
    float bestDist = MATE_CHOICE_LIMIT;
    for (int32_t m = first; m < first + 4; ++m) {
        if (m == slot || !Available(m)) continue;
        if (AiPassAcrossOwnGoal(slot, m)) continue;
        if (!Passes(AiPassRating(slot, m, margin, CHOOSE_MATE_SPEED_SQ, nullptr, nullptr, nullptr))) continue;
        const float* q = PlayerBodies[m].CurPos;
        // The larger of the two axis differences stands for the distance: 300 by 400 counts as
        // 400, not 500.
        const float box = std::fmax(std::fabs(q[0] - c[0]), std::fabs(q[2] - c[2]));
        if (box < bestDist) bestDist = box, best = m;
    }
    return best;
}

void AiMarkFreeMates(int32_t slot) {
    CheckSlot(slot);
    const int32_t team = SlotTeam(slot);
    const int32_t first = TeamFirstSlot(team);
    float a[3];
    Position(slot, a);
    for (int32_t m = first; m < first + 4; ++m) {
        float p[3];
        Position(m, p);
        // Judged as a cross, not as a ground pass. The player's own flag is set to false, and the
        // other team's flags are left as they were.
        FreeMates.AiFreeMate[m] = m != slot && Available(m) && AiCrossRouteFree(team, a, p);
    }
}

int32_t AiChooseForwardMate(int32_t slot) {
    CheckSlot(slot);
    const int32_t team = SlotTeam(slot);
    // The goal line the team attacks, opposite its own end. The mate nearest to it wins, whatever
    // his distance from the passer.
    const float lineX = MatchFlow.TeamEnd[team] ? -PITCH_HALF_X : PITCH_HALF_X;
    const int32_t first = TeamFirstSlot(team);
    int32_t best = -1;
    float bestDist = MATE_CHOICE_LIMIT;
    for (int32_t m = first; m < first + 4; ++m) {
        if (m == slot || SlotIsKeeper(m) || !FreeMates.AiFreeMate[m] || !AiMateUnmarked(m)) continue;
        const float d = std::fabs(PlayerBodies[m].Rec.X - lineX);
        if (d < bestDist) bestDist = d, best = m;
    }
    return best;
}

// Returns a mate's slot or -1. Nearness is measured along x alone and has no upper limit, and
// unlike AiChooseForwardMate it accepts marked mates.
int32_t AiDecideAction(int32_t slot) {
    CheckSlot(slot);
    const int32_t first = TeamFirstSlot(SlotTeam(slot));
    const float x = PlayerBodies[slot].Rec.X;
    int32_t best = -1;
    float bestDist = FLT_MAX;
    for (int32_t m = first; m < first + 4; ++m) {
        if (m == slot || SlotIsKeeper(m) || !FreeMates.AiFreeMate[m]) continue;
        const float d = std::fabs(PlayerBodies[m].Rec.X - x);
        if (d < bestDist) bestDist = d, best = m;
    }
    return best;
}

bool AiWallPassTest(int32_t team, const float* a, const float* b, float margin, float speed, float* wallPoint,
                    float* heading, float* distance) {
    // The wall is the one on the passer's side; the receiver's side has no say.
    const float w = a[2] >= 0.0f ? WALL_PASS_Z : -WALL_PASS_Z;
    // The strike point of the mirror rule: where the line from a to b's
    // mirror image behind the wall meets it. With both points on the wall
    // there is no such line, and the point halfway between them serves.
    const float den = 2.0f * w - (a[2] + b[2]);
    float W[3] = {0.5f * (a[0] + b[0]), 0.0f, w};
    // Were the wall at z 500, a pass from x 0, z 400 to x 300, z 300 would strike it at x 100: 100
    // across on the way in and 200 on the way out, at equal angles.
    if (std::fabs(den) >= 1.0f) W[0] = ((w - a[2]) * b[0] + (w - b[2]) * a[0]) / den;
    if (!(std::fabs(w - a[2]) < WALL_NEAR_PASSER) || !(std::fabs(w - b[2]) < WALL_NEAR_RECEIVER)) return false;
    const float d1 = PasshelpGroundDistance(a, W);
    if (!(d1 < WALL_FIRST_LEG)) return false;
    // A negative speed asks for the default, while zero is refused just below.
    if (speed < 0.0f) speed = WALL_PASS_SPEED;
    if (!(speed > 0.0f)) return false;  // a ball with no speed reaches no wall
    // The given speed is that of the ball after the wall; it is played there twice as fast. A
    // speed of 300 means 600 on the first leg.
    const float f = speed / 0.5f;
    if (!Passes(AiRouteThreat(team, a, W, margin, f * f, 0, 0, nullptr, nullptr, nullptr))) return false;
    // The second leg is timed from the wall, so the time of the first is added to the margin: 150
    // at speed 600 adds 0.25.
    if (!(AiRouteThreat(team, W, b, d1 / f + margin, speed * speed, 0, 0, nullptr, nullptr, nullptr) <
          WALL_SECOND_LEG_LIMIT))
        return false;
    // Aim short of the wall by the curl the pass takes on its way there.
    const float h = AngleNormalize(TabHeading(W[2] - a[2], W[0] - a[0]));
    const float r = BallCurveReach(d1, f);
    if (wallPoint) Along(a, h, r, wallPoint);
    if (heading) *heading = h;
    if (distance) *distance = r;
    return true;
}

bool AiWallPassCheck2D(int32_t team, const float* a, const float* b, float* wallPoint2D) {
    float p[3], q[3], w[3];
    From2D(a, p);
    From2D(b, q);
    // The speed of -1 selects the default. The wall point is written only when the pass is open.
    if (!AiWallPassTest(team, p, q, 0.0f, -1.0f, w, nullptr, nullptr)) return false;
    if (wallPoint2D) wallPoint2D[0] = w[0], wallPoint2D[1] = w[2];
    return true;
}

bool AiWallPassCheck(int32_t slot, int32_t mate, float margin, float speed, float* wallPoint, float* heading,
                     float* distance) {
    CheckSlot(slot);
    CheckSlot(mate);
    float a[3], b[3];
    Position(slot, a);
    Position(mate, b);
    const float w = a[2] >= 0.0f ? WALL_PASS_Z : -WALL_PASS_Z;
    // AiWallPassTest repeats these two tests with the same limits, so a change to the rule has to
    // be made in both places.
    if (!(std::fabs(w - a[2]) < WALL_NEAR_PASSER) || !(std::fabs(w - b[2]) < WALL_NEAR_RECEIVER)) return false;
    return AiWallPassTest(SlotTeam(slot), a, b, margin, speed, wallPoint, heading, distance);
}

// Flags marked earlier are lost, so AiMarkFreeMates must run again before the choosers that read
// them.
void PassHelpReset() { FreeMates = FreeMateState{}; }
