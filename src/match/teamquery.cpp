// Team geometry queries.
#include "match/teamquery.h"

#include <cmath>
#include <cstring>

#include "engine/anim.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "match/match.h"
#include "matchstate/match_state.h"

namespace {

// As a squared ground distance this bounds the mate searches, but TeamNearestOpponent applies it
// to the larger of the x and z gaps. TeamFarthestMate has no range limit.
constexpr float kMateRange = 1250.0f;
// Half-angle of the cone: it is compared with an absolute angle, so the cone spans pi / 4 in all.
constexpr float kCone = 0.3926991f;  // pi / 8

// Squared, with height ignored, so limits compared with it must be squared too. It reads the Rec
// position, not CurPos.
float GroundDistSq(int32_t a, int32_t b) {
    const SceneRecord& p = PlayerBodies[a].Rec;
    const SceneRecord& q = PlayerBodies[b].Rec;
    const float dx = p.X - q.X, dz = p.Z - q.Z;
    return dx * dx + dz * dz;
}

// Bearing from a's second position to b's.
float SecondBearing(int32_t a, int32_t b) {
    const float* p = PlayerBodies[a].CurPos;
    const float* q = PlayerBodies[b].CurPos;
    return TabHeading(q[2] - p[2], q[0] - p[0]);
}

// Each team owns four consecutive slots, so team 1 is searched over 4 to 7. The strict comparison
// keeps the lower slot on a tie and gives -1 when no mate is closer than kMateRange.
int32_t NearestOf(int32_t slot, bool outfieldOnly) {
    CheckSlot(slot);
    const int32_t first = SlotTeam(slot) * 4;
    int32_t best = -1;
    float bestSq = kMateRange * kMateRange;
    for (int32_t m = first; m < first + 4; ++m) {
        if (m == slot || (outfieldOnly && SlotIsKeeper(m))) continue;
        const float d = GroundDistSq(slot, m);
        if (d < bestSq) {
            bestSq = d;
            best = m;
        }
    }
    return best;
}

// The model variant's two matrices of the slot's body, as one.
void ModelMatrix(int32_t slot, float* out) {
    const int32_t variant = PlayerBodies[slot].Rec.FrameIndex;
    MatrixMultiply(SceneObjectMatrix(variant), SceneObjectData(variant), out);
}

int32_t RunningAnimObject(int32_t slot) {
    const uint8_t row = PlayerBodies[slot].Rec.Row;
    QASSERT(row < NPAnimations, "Fatal Error!", "Range Error");
    return PlayerAnims[row].Anim;
}

}  // namespace

int32_t TeamFarthestMate(int32_t slot) {
    CheckSlot(slot);
    const int32_t first = SlotTeam(slot) * 4;
    int32_t best = -1;
    // Below any squared distance, so even a mate on the very same spot is accepted.
    float bestSq = -1.0f;
    for (int32_t m = first; m < first + 4; ++m) {
        if (m == slot) continue;
        const float d = GroundDistSq(slot, m);
        if (d > bestSq) {
            bestSq = d;
            best = m;
        }
    }
    return best;
}

int32_t TeamNearestMate(int32_t slot) { return NearestOf(slot, false); }
int32_t TeamNearestOutfieldMate(int32_t slot) { return NearestOf(slot, true); }

int32_t TeamMateInDirection(int32_t slot, float heading) {
    CheckSlot(slot);
    const int32_t first = SlotTeam(slot) * 4;
    int32_t best = -1;
    float bestAngle = 1000.0f;
    float bestSq = kMateRange * kMateRange;
    // Only the team's first three slots are candidates; the fourth is never returned.
    for (int32_t m = first; m < first + 3; ++m) {
        if (m == slot) continue;
        const SceneRecord& p = PlayerBodies[slot].Rec;
        const SceneRecord& q = PlayerBodies[m].Rec;
        const float a = std::fabs(WrapAngle(TabHeading(q.Z - p.Z, q.X - p.X) - heading));
        if (a < kCone) {
            // In the cone the nearest mate wins, and angles no longer count.
            const float d = GroundDistSq(slot, m);
            if (d < bestSq) {
                bestSq = d;
                best = m;
            }
            // No absolute angle is below zero, so from here on a mate outside the cone can't be
            // chosen.
            bestAngle = 0.0f;
        } else if (a < bestAngle) {
            // Outside the cone the smallest angle wins, whatever the distance.
            bestAngle = a;
            best = m;
        }
    }
    return best;
}

int32_t TeamNearestOpponent(int32_t slot, int32_t* distance) {
    CheckSlot(slot);
    const int32_t first = (1 - SlotTeam(slot)) * 4;
    const float* p = PlayerBodies[slot].CurPos;
    int32_t best = -1;
    int32_t bestDist = int32_t(kMateRange);
    for (int32_t o = first; o < first + 4; ++o) {
        const float* q = PlayerBodies[o].CurPos;
        const int32_t d = int32_t(std::fmax(std::fabs(q[0] - p[0]), std::fabs(q[2] - p[2])));
        if (d < bestDist) {
            bestDist = d;
            best = o;
        }
    }
    // With no opponent in range this hands back 1250 alongside the -1.
    if (distance) *distance = bestDist;
    return best;
}

bool PlayerFacesPlayer(int32_t a, int32_t b) {
    CheckSlot(a);
    CheckSlot(b);
    // The heading tested is b's, against the bearing from a to b; a's own heading isn't read. The
    // result is true when b is turned away from a, to within a quarter turn.
    return std::fabs(WrapAngle(SecondBearing(a, b) - PlayerBodies[b].Rec.Heading)) < MathHalfPi;
}

bool PlayerFacesOwnEnd(int32_t slot) {
    CheckSlot(slot);
    const int32_t team = SlotTeam(slot);
    const float h = WrapAngle(PlayerBodies[slot].Rec.Heading);
    // The sign of the wrapped heading picks whose TeamEnd flag answers; a heading of exactly zero
    // goes with the positive half.
    return (h < 0.0f ? MatchFlow.TeamEnd[team] : MatchFlow.TeamEnd[1 - team]) != 0;
}

float PlayerSecondDistSq(int32_t a, int32_t b) {
    CheckSlot(a);
    CheckSlot(b);
    const float* p = PlayerBodies[a].CurPos;
    const float* q = PlayerBodies[b].CurPos;
    const float dx = p[0] - q[0], dz = p[2] - q[2];
    return dx * dx + dz * dz;
}

float* BonePositionAt(int32_t slot, float* out) {
    CheckSlot(slot);
    float point[4];
    // On failure the caller's buffer is left untouched, so the returned pointer must be checked
    // before it is read.
    if (!SceneObjectQuery(RunningAnimObject(slot), PlayerBodies[slot].Rec.Time, point)) return nullptr;
    point[3] = 1.0f;
    float m[16], world[4];
    ModelMatrix(slot, m);
    // The transform writes four components; callers hold three.
    VectorTransform(point, m, world);
    std::memcpy(out, world, 3 * sizeof(float));
    return out;
}

// Unlike BonePositionAt, this takes the time from the caller and transforms by the SceneObjectData
// matrix alone.
float* BonePosition(int32_t slot, float* out, float t) {
    CheckSlot(slot);
    const float* b = PlayerAnimRefPointBAt(RunningAnimObject(slot), t);
    if (!b) return nullptr;
    const float point[4] = {b[0], b[1], b[2], 1.0f};
    float world[4];
    VectorTransform(point, SceneObjectData(PlayerBodies[slot].Rec.FrameIndex), world);
    std::memcpy(out, world, 3 * sizeof(float));
    return out;
}
