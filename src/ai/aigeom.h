// The team AI's ground geometry: marking points, shot windows, position
// assignment, the gaps between opponents and the lanes through them, and the
// run, support and keeper-ball points found in those lanes.
//
// Ground points are (x, z) pairs in pitch units: x along the pitch (goal lines
// at +-625), z across it (touch lines at +-437.5). Player positions are the
// bodies' current ground positions. Everything here is plain computation;
// the team stores at the end are filled by the plans and roles.
#pragma once
#include <cstdint>

// A stable sort that never allocates (the AI runs every frame without the
// system heap; the library's stable sort takes a temporary buffer). The lists
// here hold a handful of entries, so insertion is quick enough.
template <class T, class Less>
void AiStableSort(T* first, T* last, Less less) {
    for (T* i = first + 1; i < last; ++i) {
        T v = *i;
        T* j = i;
        while (j > first && less(v, *(j - 1))) {
            *j = *(j - 1);
            --j;
        }
        *j = v;
    }
}

// ---------------------------------------------------------------- marking

constexpr float MARK_FIELD_X = 575.0f;
constexpr float MARK_FIELD_Z = 387.5f;
constexpr float MARK_CENTRAL_LANE_Z = 144.375f;
constexpr float MARK_GOAL_CIRCLE = 165.0f;
constexpr float MARK_CIRCLE_MARGIN = 49.5f;
constexpr float MARK_KEEPER_MARGIN = 40.0f;
constexpr float MARK_ZONE_FRACTION = 0.7f;

int32_t MarkSideOfLane(const float* p);
bool MarkOutsideField(const float* p);
void MarkLerp(const float* a, const float* b, float t, float* out);
void MarkMidpoint(const float* a, const float* b, float* out);
void MarkClampField(float* p);
void MarkAvoidKeeperArea(float* p, float goalX);
void MarkAvoidGoalCircle(float* p, float margin);
void MarkToward(const float* from, const float* to, float d, float* out);
// The marking list of s: s, then his two outfield mates in slot order; all
// -1 for s = -1.
void MarkBuildList(int32_t s, int32_t* out);
// The goal the marked player's team attacks (the one the markers defend).
float MarkGoalX(int32_t s);

int32_t MarkPointMan(int32_t a, int32_t keepX, float limitX, float goalX, float d, float* out);
int32_t MarkPointHalfway(int32_t s, int32_t a, int32_t keepX, float limitX, float goalX, float d, float* out);
int32_t MarkPointZone(int32_t a, int32_t b, int32_t keepX, float xFrom, float limitX, float goalX, float t, float dMin,
                      float* out);
int32_t MarkPointZoneHalf(int32_t a, int32_t b, int32_t keepX, float xFrom, float limitX, float goalX, float dMin,
                          float* out);
// The builders write out[0..2] (two floats each) in marking-list order and
// answer 1 when a marked player stands beyond its limit line; a marked
// player of -1 answers 0 and writes nothing.
int32_t MarkPointsMan(int32_t s, int32_t keepX, float limitX, float limitX2, float d, float (*out)[2]);
int32_t MarkPointsZone(int32_t s, int32_t keepX, float limitX, float limitX2, float d, float (*out)[2]);
int32_t MarkPointsDouble(int32_t s, int32_t keepX, float limitX, float limitX2, float d, float (*out)[2]);
int32_t MarkPointsAttack(int32_t s, int32_t keepX, float limitX, float limitX2, float d, float (*out)[2]);

// ------------------------------------------------------------ shot windows

constexpr int32_t SHOT_MAX_GAPS = 8;
constexpr float SHOT_MOUTH_HALF = 77.5f;
constexpr float SHOT_MOUTH_WIDTH = 155.0f;
constexpr float SHOT_MIN_WIDTH = 11.0f;

enum ShotBlockerKind : uint8_t { SHOT_MATE = 0, SHOT_OPPONENT = 1 };

// One per slot: the player's shadow on the goal line, clipped to the mouth.
struct ShotBlocker {
    uint8_t active;
    uint8_t kind;
    float start, end;
};

struct ShotGap {
    float start, end;  // z along the goal line, start < end
    float width;       // as seen from the shot point
    float weight;
    float keeperScore;
};

struct ShotWindows {
    int32_t count;
    ShotGap gaps[SHOT_MAX_GAPS];
    float freeFraction;
};

void ShotWindowsCompute(ShotWindows* all, ShotWindows* opponents, ShotBlocker* scratch, const float* shot,
                        int32_t shooter);
void ShotWindowsWeigh(ShotWindows* list, float skillWidth);
void ShotWindowsKeeperScore(const ShotBlocker* scratch, ShotWindows* list, const float* shot, int32_t shooter);

// ------------------------------------------------------- position assignment

constexpr int32_t ASSIGN_MAX = 3;

struct AssignCell {
    float cost;
    uint8_t taken;
};
struct AssignCosts {
    AssignCell cell[ASSIGN_MAX][ASSIGN_MAX];  // [target][player place]
};
struct AssignPair {
    int32_t target, player;
};
struct AssignChoice {
    int32_t target, count, player;
};

// Replaces players[0..playerCount) by the slot assigned to each target index
// (-1 none). previous[i] is player place i's earlier point or null.
void AssignPositions(const float* const* targets, int32_t targetCount, int32_t* players, int32_t playerCount,
                     const float* const* previous, float d1, float d2);
AssignChoice AssignTieBreak(const AssignCosts& costs, const AssignPair* tied, int32_t tiedCount, int32_t targetCount,
                            int32_t playerCount, const float* const* targets, const float* const* previous, float d2Sq);

// --------------------------------------------------------- gaps and lanes

struct GapDirection {
    float x, z;
    float slope;
    float halfAngle;
    uint8_t quadrant;
    int32_t id;
};

struct GapBlock {
    float gap;
    uint32_t convex;
    float leading[2];
    float trailing[2];
    int32_t id;
};

struct LaneVertex {
    float x, z;
    uint32_t crossesInto;
    uint32_t inside;
};

constexpr int32_t LANE_VERTEX_SLOTS = 9;

struct LaneLine {
    float slope;
    float intercept;
    int32_t side;
    LaneVertex vertices[LANE_VERTEX_SLOTS];
    int32_t vertexCount;
    uint32_t sorted;
};

struct Lane {
    LaneLine line1, line2;
    uint32_t convex;
    float apex[2];
    float gap;
    uint32_t free;
};

constexpr int32_t MAX_GAP_PLAYERS = 3;
constexpr int32_t ATTACK_LANES = 4;

// Answers how many records were made: players on the reference point have
// no direction and are left out.
int32_t GapDirections(const float* const* players, int32_t count, const float* ref, GapDirection* out, float margin);
int32_t GapDirOrder(const GapDirection& a, const GapDirection& b);
void GapEdges(const GapDirection* dirs, int32_t index, GapBlock* blocks, float sinA, float cosA);
void OpponentGaps(const float* const* players, int8_t* count, const float* ref, GapBlock* blocks, float margin,
                  float spacing);
float LaneSlope(float x0, float z0, float x1, float z1);
float LaneIntercept(float x, float z, float slope);
void LaneIntersect(float slope1, float intercept1, float slope2, float intercept2, float* out);
bool LaneHalfPlaneTest(const float* p, const LaneLine& line);
bool LaneContains(const float* p, const Lane& lane);
void LanesFromGaps(float x, float z, const GapBlock* blocks, Lane* lanes, int32_t count);
void FreeLanesBuild(const float* ref, const float* const* players, int8_t* count, float margin, float spacing,
                    Lane* lanes);

struct AttackSight {
    float slopeA, slopeB;
    uint8_t usedA, usedB;
};
void AttackSightLines(int32_t team, float gx, AttackSight* out);
void AttackSightOrder(AttackSight* sights, int32_t* orderA, int32_t* orderB);
void IndexReverse(int32_t* a, int32_t n);
void AttackLanesBuild(int32_t team, Lane* lanes, int32_t vertexCount);
void LanesIntersect(Lane* a, int32_t countA, Lane* b, int32_t countB);

void AiGeomReset();

// -------------------------------------------- run, support and keeper points

constexpr float RUN_NOT_FOUND = 1250.0f;

struct LaneLineEntry {
    LaneLine* line;
    float distSq;
    float foot[2];
    uint32_t kind;  // 0 attacking lane, 1 free lane
};
constexpr int32_t MAX_LINE_ENTRIES = 2 * (ATTACK_LANES + 3);

bool InGoalCircle(const float* p);
float LineDistSq(float x, float z, const LaneLine& line, float* foot);
// spots holds c points to keep away from and then the player's own run point.
bool RunPointRejected(const float* q, const float (*spots)[2], int32_t c, float minDistSq, int32_t check, float depth,
                      float ownGoalX);
int32_t LaneLineList(float x, float z, Lane* attack, int32_t attackCount, Lane* free, int32_t freeCount,
                     LaneLineEntry* out);
void LaneEdgeSearch(LaneLineEntry* entries, int32_t count, float* out, const float (*spots)[2], int32_t c,
                    float minDistSq, int32_t check, float depth, float ownGoalX);
bool RunPointChoose(Lane* attack, int32_t attackCount, Lane* free, int32_t freeCount, const float* preferred,
                    float* out, const float (*spots)[2], int32_t c, float minDistSq, int32_t team, float depth,
                    float ownGoalX);
bool SupportPointChoose(const Lane* lanes, int32_t n, const GapBlock* blocks, float goalX, const float* ref,
                        float radius, float* out);
bool KeeperBallPoints(GapBlock* blocks, int8_t* count, float x0, float radius, float (*points)[2]);
