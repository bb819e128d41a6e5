// matchrun's own look at the ball against the players' bodies: a check that
// shares no code with the game's body test, so that it can tell when that
// test lets the ball through a body. Each limb of a posed body is the box of
// its vertices in its own space, placed in the world by its joint and the
// body; the ball is a sphere walked along its move.
#pragma once
#include <cstdint>

struct CheckLimb {
    float lo[3], hi[3];  // the limb's box in its own space
    float m[12];         // limb space to the world: three rows, then the origin
    float inv[9];        // the inverse of the rows
};

// Each body's limb boxes in their own spaces, kept while the body shows the
// same model in the same clip row: the boxes change only with the row, and
// walking every vertex of every body each frame was most of the check's cost.
// A caller keeps one for a match; a fresh one knows no body.
struct CheckLimbBoxes {
    static constexpr int32_t kSlots = 8, kJoints = 64;
    struct Body {
        const void* visual = nullptr;
        const void* buffer = nullptr;
        int32_t frameIndex = -1, row = -1, joints = 0;
        bool any[kJoints] = {};
        float lo[kJoints][3] = {}, hi[kJoints][3] = {};
    };
    Body bodies[kSlots];
};

// The limbs of slot's posed body, at most max of them; 0 when the body has no
// model in the scene. With boxes, a body's boxes are read from its vertices
// only when its model or row changed.
int32_t CheckLimbsOf(int32_t slot, CheckLimb* out, int32_t max, CheckLimbBoxes* boxes = nullptr);

// A limb's move over a frame, from was to now, worked out once for the many
// poses on its way: the two turns, the rows' lengths, the two origins, and
// how far from its origin any point of the limb can lie on the way.
struct CheckLimbWay {
    const CheckLimb* was = nullptr;
    const CheckLimb* now = nullptr;
    double qa[4] = {}, qb[4] = {};  // qb on the shorter way round from qa
    float wasLength[3] = {}, length[3] = {};
    float reach = 0.0f;
    bool turns = false;  // false when the two poses give no turn
};
CheckLimbWay CheckLimbWayOf(const CheckLimb& was, const CheckLimb& now);

// The limb's pose at fraction t of its move from was to now: its origin on
// the straight way between, its turn the shortest between the two turns (a
// limb that turns half round in a frame sweeps round its joint, not through
// the point between its two poses). The box is now's; false when the two
// poses give no turn.
bool CheckLimbAt(const CheckLimbWay& way, float t, CheckLimb* out);
bool CheckLimbBetween(const CheckLimb& was, const CheckLimb& now, float t, CheckLimb* out);

// Whether a sphere of radius r moving straight from `from` by d over the
// frame can come into the limb anywhere on its way (or as it stands now):
// false only when it stays farther from the limb's moving origin, and from
// its origin now, than any point of the limb lies.
bool CheckLimbMayMeet(const CheckLimbWay& way, const float* from, const float* d, float r);
// The same from the two poses, without working out the way's turns: a cheap
// first look that gives the same answer.
bool CheckLimbMayMeet(const CheckLimb& was, const CheckLimb& now, const float* from, const float* d, float r);

// Whether a sphere of radius r at centre overlaps one of the limbs; normal
// receives the unit direction from the nearest limb to the centre (0, 0, 0
// when the centre is inside it).
bool CheckSphereInLimbs(const CheckLimb* limbs, int32_t n, const float* centre, float r, float* normal);
