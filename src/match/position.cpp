// Player position constraints.
#include "match/position.h"

#include <algorithm>
#include <cmath>

#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "match/humanctl.h"
#include "match/locomotion.h"
#include "match/match.h"
#include "matchstate/match_state.h"

// Holds players and points inside the pitch limits, outside a restricted square and on their side
// of the goal circles. The CharMoveCheck functions fit the body's PosCheck pointer, which the
// scene update calls after adding root motion and before it places the frame. They apply the goal
// circle first, then the walls or point limits, and shift the body through MoveBody. The wall
// bytes they leave (-1 negative side, 1 positive side, 0 none) steer the heading slide, so the
// space check has to run before RunDirSlide.
RestrictedArea AreaRestrict;
// The one slot besides the keepers that may enter the square; -1 matches no slot.
int32_t SetPieceTaker = -1;

namespace {

// Half extents from the pitch centre. Points are held to the outer pair, bodies normally to the
// inner one, 25 units less; PlayerDirFree refuses steps 15 units before that.
constexpr float kOuterX = 625.0f, kOuterZ = 437.5f;
constexpr float kInnerX = 600.0f, kInnerZ = 412.5f;
constexpr float kStepX = 585.0f, kStepZ = 397.5f;
constexpr float kMouth = 77.5f;
// The step radii lie 15 units on the permitted side of the circles, so a direction is refused
// before GoalCircleKeep has to move anyone.
constexpr float kOutfieldCircle = 181.5f, kOutfieldStep = 196.5f;
constexpr float kKeeperCircle = 165.0f, kKeeperStep = 150.0f;
constexpr float kBand = 10.0f;
constexpr float kSlideOff = 0.1f;
constexpr float kNormalBand = 1.4f;

// The last non-zero wall and edge pairs per slot.
int8_t LastWall[NUM_PLAYER_SLOTS][2];
// Used by Slide when both current bytes are 0; walls and edges are remembered apart because
// different checks fill them.
int8_t LastEdge[NUM_PLAYER_SLOTS][2];

// Record and CurPos shift together: a pending animation change later copies CurPos back into the
// record and would otherwise undo the correction.
void MoveBody(int32_t slot, float dx, float dz) {
    PlayerBody& b = PlayerBodies[slot];
    b.Rec.X += dx;
    b.Rec.Z += dz;
    b.CurPos[0] += dx;
    b.CurPos[2] += dz;
}

bool Restricts(int32_t slot) { return AreaRestrict.on && slot != SetPieceTaker && !SlotIsKeeper(slot); }

// The bounds are strict, so a point exactly on the rim is outside; a positive m enlarges the
// square.
bool InsideSquare(float x, float z, float m) {
    return x > AreaRestrict.x1 - m && x < AreaRestrict.x2 + m && z > AreaRestrict.z1 - m && z < AreaRestrict.z2 + m;
}

// The way out of the restricted square: the push along x or z (the other 0)
// and the byte of the axis, pointing back to the square.
struct SquareExit {
    bool found;
    float dx, dz;
    int8_t byteX, byteZ;
};

// Expects a point inside the square widened by m. With x 400..625, z -100..100, m 0 and the point
// (500, 80), x can only leave by -100 because 625 lies past the wall at 600; z leaves by +20,
// which is shorter and wins.
SquareExit SquareWayOut(float x, float z, float m) {
    SquareExit e{};
    // Candidates per axis: through the negative or the positive side; a side
    // outside the walls less m gives none; the nearer wins, ties positive.
    auto axis = [m](float v, float lo, float hi, float wall, bool& ok, float& push) {
        const float toLo = (lo - m) - v, toHi = (hi + m) - v;  // toLo < 0 < toHi
        // PlayerSpaceCheck tests the walls before the square, so an exit beyond a wall would not
        // be pulled back in the same call.
        const bool loOk = lo - m > -(wall - m), hiOk = hi + m < wall - m;
        ok = loOk || hiOk;
        if (loOk && hiOk) push = -toLo < toHi ? toLo : toHi;
        else if (hiOk) push = toHi;
        else push = toLo;
    };
    bool okX = false, okZ = false;
    float pushX = 0.0f, pushZ = 0.0f;
    axis(x, AreaRestrict.x1, AreaRestrict.x2, kInnerX, okX, pushX);
    axis(z, AreaRestrict.z1, AreaRestrict.z2, kInnerZ, okZ, pushZ);
    // With both axes blocked, found stays false and the callers leave position and bytes alone.
    if (!okX && !okZ) return e;
    e.found = true;
    // Equal pushes go to x.
    if (okX && (!okZ || std::fabs(pushX) <= std::fabs(pushZ))) {
        e.dx = pushX;
        e.byteX = pushX > 0.0f ? -1 : 1;
    } else {
        e.dz = pushZ;
        e.byteZ = pushZ > 0.0f ? -1 : 1;
    }
    return e;
}

// Slides h away from a wall on one axis. wallHeading is the heading straight
// into the wall; side = +1 when the wall lies on the positive side.
// Returns 1 when h points within the normal band of the wall.
int32_t SlideX(int8_t side, float& h) {
    // Heading 0 runs along +z and a quarter turn along +x. For a wall at +x, heading 1.0 becomes
    // 0.1, 2.0 becomes about 3.04, and 1.5 is nearly head-on and returns 1. A slid heading still
    // leans 0.1 into the wall, so a second pass gives the same result.
    const float n = WrapAngle(h);
    if (side > 0) {
        if (n > 0.0f && n < kNormalBand) h = kSlideOff;
        else if (n <= 0.0f) return 0;
        else if (WrapAngle(h - MathPi) <= -kNormalBand) return 1;
        else h = MathPi - kSlideOff;
    } else {
        if (n < 0.0f && n > -kNormalBand) h = -kSlideOff;
        else if (n >= 0.0f) return 0;
        else if (WrapAngle(h + MathPi) >= kNormalBand) return 1;
        else h = -MathPi + kSlideOff;
    }
    return 0;
}

int32_t SlideZ(int8_t side, float& h) {
    // Measured from +x so that the cases mirror SlideX. For a wall at +z, heading 0.5 gives n of
    // about -1.07 and turns to about 1.47, while 0.1 counts as head-on.
    const float n = WrapAngle(h - MathHalfPi);
    if (side > 0) {
        if (n > -kNormalBand && n < 0.0f) h = MathHalfPi - kSlideOff;
        else if (n >= 0.0f) return 0;
        else if (WrapAngle(h + MathHalfPi) >= kNormalBand) return 1;
        else h = -MathHalfPi + kSlideOff;
    } else {
        if (n > 0.0f && n < kNormalBand) h = MathHalfPi + kSlideOff;
        else if (n <= 0.0f) return 0;
        else if (WrapAngle(h + MathHalfPi) <= -kNormalBand) return 1;
        else h = -MathHalfPi - kSlideOff;
    }
    return 0;
}

// Returns 1 when the heading is blocked; it is then only wrapped, not turned.
int32_t Slide(int32_t slot, int8_t bx, int8_t bz, int8_t last[2]) {
    if (bx != 0 || bz != 0) {
        last[0] = bx;
        last[1] = bz;
    } else {
        bx = last[0];
        bz = last[1];
    }
    ControlSlot& c = HumanCtl.ControlSlots[slot];
    // A broken or "no direction" heading is wrapped before anything reads it.
    c.heading = WrapAngle(c.heading);
    float h = c.heading;
    // In a corner the z test sees the heading already turned by x. With walls at +x and +z, 0.8
    // first becomes 0.1, which is head-on for z, so the result is 1.
    if (bx != 0 && SlideX(bx, h)) return 1;
    if (bz != 0 && SlideZ(bz, h)) return 1;
    c.heading = WrapAngle(h);
    return 0;
}

// Keeps the two reference points of a move on the pitch, the body following
// each correction; 1 when one moved.
int32_t ClampMoveRefs(int32_t slot) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    int32_t moved = 0;
    for (float* ref : {pm.moveRefA, pm.moveRefB}) {
        const float x = ref[0], z = ref[2];
        // The clamp returns 0 when it changed the point. A reference at x 630 goes to 625 and the
        // body moves by -5; shifts from both references add up.
        if (PointClampPitch(ref, 0.0f, 0, nullptr) == 0) {
            MoveBody(slot, ref[0] - x, ref[2] - z);
            moved = 1;
        }
    }
    return moved;
}

// The goal-line centre a slot's circle is drawn around (x only; z is 0).
float CircleCentre(int32_t slot) {
    // A keeper belongs to his team's end wherever he stands; others get the goal on their half,
    // with x 0 counting as positive.
    if (SlotIsKeeper(slot)) return MatchFlow.TeamEnd[SlotTeam(slot)] ? kOuterX : -kOuterX;
    return PlayerBodies[slot].Rec.X >= 0.0f ? kOuterX : -kOuterX;
}

}  // namespace

// Returns 1 when no wall or square touches the slot. Passing ~slot forces the correction whatever
// the step's direction; the complement lets slot 0 be marked too, as -1.
int32_t PlayerSpaceCheck(int32_t slot, float dx, float dz) {
    const bool forced = slot < 0;
    if (forced) slot = ~slot;
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    PlayerBody& b = PlayerBodies[slot];
    // Contact is sticky: it starts at 600 on x but, once made, lasts until the player is back
    // under 590. The old flag must be read before it is cleared below.
    float m = pm.wallContact ? kBand : 0.0f;
    // Moves the contact line of a keeper without an input channel 25 units outwards, to 625 on x.
    if (SlotIsKeeper(slot) && PlayerFrame.SlotChannel[slot] < 0) m = -25.0f;
    pm.wallContact = 0;
    auto wall = [&](float pos, float step, float limit, int8_t& byte, bool isX) {
        float back = 0.0f;
        if (pos <= -limit + m) {
            byte = -1;
            pm.wallContact = 1;
            if (pos < -limit && (forced || step < 0.0f)) back = -limit - pos;
        } else if (pos >= limit - m) {
            byte = 1;
            pm.wallContact = 1;
            // At x 605 a step of +2 puts the body back on 600; a step of -2 leaves it at 605 to
            // walk in by itself, though the byte is still set.
            if (pos > limit && (forced || step > 0.0f)) back = limit - pos;
        } else {
            byte = 0;
        }
        if (back != 0.0f) MoveBody(slot, isX ? back : 0.0f, isX ? 0.0f : back);
    };
    wall(b.Rec.X, dx, kInnerX, b.WallX, true);
    wall(b.Rec.Z, dz, kInnerZ, b.WallZ, false);
    // The restricted square keeps human players out; the computer's players keep out by themselves.
    if (Restricts(slot) && PlayerFrame.SlotChannel[slot] >= 0 && InsideSquare(b.Rec.X, b.Rec.Z, m)) {
        pm.wallContact = 1;
        const SquareExit e = SquareWayOut(b.Rec.X, b.Rec.Z, m);
        if (e.found) {
            MoveBody(slot, e.dx, e.dz);
            // Both bytes are replaced, so a wall noted above on the other axis is dropped in
            // favour of the square.
            b.WallX = e.byteX;
            b.WallZ = e.byteZ;
        }
    }
    return b.WallX == 0 && b.WallZ == 0;
}

// Corrects the caller's point, not the body; only the wall bytes are written to the slot. Between
// the posts x has no limit here.
int32_t KeeperSpaceCheck(int32_t slot, float* pos, float dx, float dz) {
    const bool forced = slot < 0;
    if (forced) slot = ~slot;
    CheckSlot(slot);
    PlayerBody& b = PlayerBodies[slot];
    b.WallX = b.WallZ = 0;
    const float x = pos[0], z = pos[2];
    if ((x <= -kOuterX || x >= kOuterX) && std::fabs(z) >= kMouth) {
        const float toPost = std::fabs(z) - kMouth, toLine = std::fabs(x) - kOuterX;
        if (toPost < toLine) {
            pos[2] = z > 0.0f ? kMouth : -kMouth;
        } else {
            b.WallX = x > 0.0f ? 1 : -1;
            if (forced || (x > 0.0f ? dx > 0.0f : dx < 0.0f)) pos[0] = x > 0.0f ? kOuterX : -kOuterX;
        }
    }
    if (pos[2] <= -kOuterZ || pos[2] >= kOuterZ) {
        const bool positive = pos[2] > 0.0f;
        b.WallZ = positive ? 1 : -1;
        if (forced || (positive ? dz > 0.0f : dz < 0.0f)) pos[2] = positive ? kOuterZ : -kOuterZ;
    }
    return b.WallX == 0 && b.WallZ == 0;
}

// Tests as PlayerSpaceCheck does but moves nothing, and the return is the other way round: 1 means
// at an edge. The square counts here for slots without an input channel too.
int32_t PlayerEdgeFlags(int32_t slot, float m) {
    CheckSlot(slot);
    PlayerBody& b = PlayerBodies[slot];
    const float x = b.Rec.X, z = b.Rec.Z;
    b.EdgeX = x <= -kInnerX + m ? -1 : (x >= kInnerX - m ? 1 : 0);
    b.EdgeZ = z <= -kInnerZ + m ? -1 : (z >= kInnerZ - m ? 1 : 0);
    if (Restricts(slot) && InsideSquare(x, z, m)) {
        const SquareExit e = SquareWayOut(x, z, m);
        if (e.found) {
            b.EdgeX = e.byteX;
            b.EdgeZ = e.byteZ;
        }
    }
    return b.EdgeX != 0 || b.EdgeZ != 0;
}

int32_t PlayerDirFree(int32_t slot, float dx, float dz) {
    CheckSlot(slot);
    const float x = PlayerBodies[slot].Rec.X, z = PlayerBodies[slot].Rec.Z;
    // Only the sign of the step matters, and a step back towards the centre stays free.
    if ((x >= kStepX && dx > 0.0f) || (x <= -kStepX && dx < 0.0f)) return 0;
    if ((z >= kStepZ && dz > 0.0f) || (z <= -kStepZ && dz < 0.0f)) return 0;
    // Inside the square every direction is refused, including the way out.
    if (Restricts(slot) && InsideSquare(x, z, 0.0f)) return 0;
    return GoalCircleTest(slot, dx, dz) ? 0 : 1;
}

// Outfield players are kept outside their circle, keepers inside theirs. A positive r shrinks the
// first and enlarges the second.
void GoalCircleKeep(int32_t slot, float r) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    PlayerBody& b = PlayerBodies[slot];
    const float cx = CircleCentre(slot);
    const float ox = b.Rec.X - cx, oz = b.Rec.Z;
    const float d = std::sqrt(ox * ox + oz * oz);
    if (!SlotIsKeeper(slot)) {
        const float R = kOutfieldCircle - r;
        // Within 10 units beyond the rim the armed flag keeps its value, so it does not flicker at
        // the border.
        if (d > R + kBand) {
            pm.goalAngleArmed = 0;
            return;
        }
        if (d >= R) return;
        // Until the slot is ready only frameKick is raised; the body is not moved.
        if (!pm.goalAngleReady) {
            pm.frameKick = 1;
            return;
        }
        // Out to the rim; from the very centre straight into the pitch.
        const float ux = d > 0.0f ? ox / d : (cx > 0.0f ? -1.0f : 1.0f);
        const float uz = d > 0.0f ? oz / d : 0.0f;
        // With r 0, a player at (500, 0) is 125 from the goal centre at 625 and is set on x 443.5,
        // which is 625 - 181.5.
        MoveBody(slot, cx + ux * R - b.Rec.X, uz * R - b.Rec.Z);
        // The scene clears PosCheck only after the call, so it still names the running check here.
        if (b.PosCheck == CharMoveCheckRun) pm.goalAngleArmed = 1;
        return;
    }
    const float R = kKeeperCircle + r;
    if (d < R - kBand) {
        pm.goalAngleArmed = 0;
        return;
    }
    if (d <= R) return;
    if (!pm.goalAngleReady) {
        pm.frameKick = 1;
        return;
    }
    MoveBody(slot, cx + ox / d * R - b.Rec.X, oz / d * R - b.Rec.Z);
    if (b.PosCheck == CharMoveCheckRun) pm.goalAngleArmed = 1;
}

// Returns 1 when the step is refused. The dot product's sign tells whether it leads away from the
// nearer goal centre or towards it; a zero step counts as both.
int32_t GoalCircleTest(int32_t slot, float dx, float dz) {
    CheckSlot(slot);
    const SceneRecord& r = PlayerBodies[slot].Rec;
    const float cx = r.X - (r.X >= 0.0f ? kOuterX : -kOuterX), cz = r.Z;
    const float dot = cx * dx + cz * dz;
    const float len = std::sqrt(cx * cx + cz * cz);
    if (SlotIsKeeper(slot)) return dot >= 0.0f && len > kKeeperStep;
    return dot <= 0.0f && len < kOutfieldStep;
}

// Returns 1 when the outer clamp left the point alone; the inner correction does not show in the
// result. A positive r widens the outer limits.
int32_t PointClampPitch(float* p, float r, int32_t inner, const float* ref) {
    const float x = p[0], z = p[2];
    p[0] = std::clamp(p[0], -kOuterX - r, kOuterX + r);
    p[2] = std::clamp(p[2], -kOuterZ - r, kOuterZ + r);
    const int32_t unchanged = (p[0] == x && p[2] == z) ? 1 : 0;
    if (inner && ref) {
        auto back = [](float v, float refV, float wall) {
            // A point past the inner wall may stay there or come back, but get no further out than
            // the reference. With the wall at 600, 620 against a reference of 610 gives 610, and
            // against 590 gives 600.
            if (v <= -wall) return std::min(-wall, std::max(v, refV));
            if (v >= wall) return std::max(wall, std::min(v, refV));
            return v;
        };
        p[0] = back(p[0], ref[0], kInnerX);
        p[2] = back(p[2], ref[2], kInnerZ);
    }
    return unchanged;
}

namespace {

// The overshoot is signed and has two entries, x then z: 630 against 625 gives 5, -630 gives -5. A
// point on the limit is inside.
int32_t Outside(const float* p, float* over, float lx, float lz) {
    const float ox = p[0] > lx ? p[0] - lx : (p[0] < -lx ? p[0] + lx : 0.0f);
    const float oz = p[2] > lz ? p[2] - lz : (p[2] < -lz ? p[2] + lz : 0.0f);
    if (over) {
        over[0] = ox;
        over[1] = oz;
    }
    return ox != 0.0f || oz != 0.0f;
}

}  // namespace

int32_t PointOutsidePitch(const float* p, float* over) { return Outside(p, over, kOuterX, kOuterZ); }
int32_t PointOutsideInner(const float* p, float* over) { return Outside(p, over, kInnerX, kInnerZ); }

// Predicts where the animation in row would leave the body and the reference points, without
// moving anything. Null references are skipped, and over may be null.
int32_t FeintEndCheck(int32_t slot, int32_t row, float* over, const float* refA, const float* refB) {
    CheckSlot(slot);
    QASSERT(row >= 0 && row < NPAnimations, "Fatal Error!", "Range Error");
    const PlayerBody& b = PlayerBodies[slot];
    float end[3];
    const float endHeading = ScenePlayerAnimEndPose(end, PlayerAnims[row].Anim);
    float turn[16];
    MatrixRotationY(turn, b.Rec.Heading);
    const float local[4] = {end[0], end[1], end[2], 0.0f};
    float world[4];
    VectorTransform(local, turn, world);
    const float body[3] = {b.Rec.X + world[0], 0.0f, b.Rec.Z + world[2]};
    // The references are offsets from the body, so they turn with the heading it will have at the
    // end.
    MatrixRotationY(turn, b.Rec.Heading + endHeading);
    int32_t outside = 0;
    float scratch[2];
    float* out = over ? over : scratch;
    for (const float* ref : {refA, refB}) {
        if (!ref || outside) continue;
        const float offset[4] = {ref[0], ref[1], ref[2], 0.0f};
        VectorTransform(offset, turn, world);
        const float ball[3] = {body[0] + world[0], 0.0f, body[2] + world[2]};
        outside = PointOutsidePitch(ball, out);
    }
    // The body is tested only when no reference is out, so over describes the first failure found.
    if (!outside) outside = PointOutsideInner(body, out);
    return outside;
}

int32_t RunDirSlide(int32_t slot) {
    CheckSlot(slot);
    return Slide(slot, PlayerBodies[slot].WallX, PlayerBodies[slot].WallZ, LastWall[slot]);
}

// Works on the bytes PlayerEdgeFlags last wrote, so that has to run first.
int32_t RunDirSlideAlt(int32_t slot) {
    CheckSlot(slot);
    return Slide(slot, PlayerBodies[slot].EdgeX, PlayerBodies[slot].EdgeZ, LastEdge[slot]);
}

int32_t CharMoveCheck(int32_t slot, float dx, float dz) {
    GoalCircleKeep(slot, 0.0f);
    // GoalCircleKeep may have armed the flag when a standing player comes here through
    // CharMoveCheckRun, so it is cleared afterwards.
    PlayerFrame.PlayerMatches[slot].goalAngleArmed = 0;
    return PlayerSpaceCheck(~slot, dx, dz) ? 0 : 1;
}

int32_t CharMoveCheckRun(int32_t slot, float dx, float dz) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    if (!pm.moving) return CharMoveCheck(slot, dx, dz);
    GoalCircleKeep(slot, 0.0f);
    // Not forced: a runner beyond the wall who is already heading back is left alone.
    if (PlayerSpaceCheck(slot, dx, dz)) return 0;
    // The slide turns the heading along the wall; only a head-on run in a state below PS_START is
    // stopped.
    if (RunDirSlide(slot) == 1 && pm.state < PS_START) {
        RunStop(slot);
        pm.timerE = 0.0f;
    }
    return 1;
}

int32_t CharMoveCheckMove(int32_t slot, float, float) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    PlayerBody& b = PlayerBodies[slot];
    const float g = pm.circleAllowance;
    // The negated allowance adds to the outfield radius and takes from the keeper's: with 20 they
    // become 201.5 and 145.
    GoalCircleKeep(slot, -g);
    pm.goalAngleArmed = 0;
    int32_t moved = ClampMoveRefs(slot);
    float pos[3] = {b.Rec.X, b.Rec.Y, b.Rec.Z};
    // The position is compared as well because the clamp's result leaves out the inner walls.
    if (PointClampPitch(pos, g, int32_t(pm.moveInnerWalls), b.PrevPos) == 0 || pos[0] != b.Rec.X || pos[2] != b.Rec.Z) {
        MoveBody(slot, pos[0] - b.Rec.X, pos[2] - b.Rec.Z);
        moved = 1;
    }
    return moved;
}

int32_t CharMoveCheckMoveAlt(int32_t slot, float dx, float dz) {
    CheckSlot(slot);
    GoalCircleKeep(slot, 0.0f);
    const int32_t moved = ClampMoveRefs(slot);
    // Evaluated before the return so that the walls are applied even when a reference point has
    // already moved.
    const int32_t wall = PlayerSpaceCheck(~slot, dx, dz) ? 0 : 1;
    PlayerFrame.PlayerMatches[slot].goalAngleArmed = 0;
    return moved || wall;
}

// The lower bound of each axis comes first, as InsideSquare expects.
void AreaRestrictSet(float x1, float x2, float z1, float z2) {
    AreaRestrict.x1 = std::clamp(x1, -kOuterX, kOuterX);
    AreaRestrict.x2 = std::clamp(x2, -kOuterX, kOuterX);
    AreaRestrict.z1 = std::clamp(z1, -kOuterZ, kOuterZ);
    AreaRestrict.z2 = std::clamp(z2, -kOuterZ, kOuterZ);
    AreaRestrict.on = 1;
}

void AreaRestrictClear() { AreaRestrict.on = 0; }

// Forgetting the remembered walls matters as much as dropping the square: Slide would otherwise
// turn headings along a wall touched before the reset.
void PositionReset() {
    AreaRestrict = RestrictedArea{};
    SetPieceTaker = -1;
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s)
        LastWall[s][0] = LastWall[s][1] = LastEdge[s][0] = LastEdge[s][1] = 0;
}
