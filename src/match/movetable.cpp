// The authored values of the contact moves, completed at match start from
// the animations themselves.
#include "match/movetable.h"

#include <cmath>
#include <cstring>

#include "BallMote/ballpath.h"
#include "engine/anim.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "match/match_internal.h"
#include "match/movesearch.h"
#include "match/playerparts.h"
#include "match/slots.h"

ContactMove ContactMoves[NUM_CONTACT_MOVES];

namespace {

// Hooks set in place of the table's own (tests); they survive MoveInit.
MoveHook HookContact[NUM_CONTACT_MOVES];
MoveHook HookEnd[NUM_CONTACT_MOVES];
// A flag of its own is needed because null is a valid hook, as on the catches, so a null entry
// could not tell "replaced by null" from "not replaced".
bool HookSet[NUM_CONTACT_MOVES];

// The table's own hooks, by the move's group.
void GroupHooks(int32_t m, MoveHook* onContact, MoveHook* onEnd) {
    // The groups are tested in ascending order, so each branch needs only its upper limit. Moves
    // 40 to 42 get no contact hook, 43 to 54 get DeflectHook, and 55 onwards DeflectAtHeightHook.
    if (m < MOVE_FIRST_SHOT) *onContact = FirstTouchPassHook;
    else if (m < MOVE_CROSS) *onContact = FirstTimeShotHook;
    else if (m == MOVE_CROSS) *onContact = FirstTimeCrossHook;
    else if (m < MOVE_FIRST_DIVE) *onContact = nullptr;
    else if (m < MOVE_FIRST_HEIGHT_PARRY) *onContact = DeflectHook;
    else *onContact = DeflectAtHeightHook;
    *onEnd = m < MOVE_FIRST_KEEPER ? KickEndHook : CatchHoldCallback;
}

// One field player's move: animation number, above, below, reach, margin.
struct FieldMove {
    // Animation numbers count from one; FieldRecord turns them into entries by subtracting one.
    int32_t anim;
    float above, below, reach, margin;
};
// A row's place is its move number, so rows may not be reordered. Rows 4 to 20 also serve as moves
// 22 to 38.
constexpr FieldMove kField[] = {
    {23, 13, 11, 25, 13}, {25, 13, 11, 25, 13}, {24, 13, 13, 25, 11}, {26, 13, 13, 25, 11}, {91, 8, 13, 40, 10},
    {92, 8, 13, 40, 10},  {93, 4, 8, 40, 5},    {94, 4, 8, 40, 5},    {96, 10, 1, 40, 5},   {97, 10, 1, 40, 5},
    {98, 10, 1, 40, 5},   {105, 11, 5, 40, 5},  {106, 11, 5, 40, 5},  {107, 11, 5, 40, 5},  {99, 5, 6, 40, 5},
    {100, 5, 6, 40, 5},   {101, 5, 6, 40, 5},   {102, 10, 10, 40, 5}, {103, 10, 10, 40, 5}, {104, 10, 10, 40, 5},
    {95, 20, 10, 40, 5},
};
static_assert(sizeof kField / sizeof kField[0] == MOVE_FIRST_SHOT);
constexpr FieldMove kWideShot = {36, 13, 50, 45, 10};
constexpr FieldMove kCross = {66, 13, 13, 45, 10};

// A keeper's move; per variant 0 / 1 / 2. Animation numbers, 0 none.
struct KeeperMove {
    int32_t anim;
    float above, below;
    // The last variant's index, not a count: 2 means that all three columns are used. Columns left
    // out of a row are zero and are not copied.
    int32_t variants;
    float reach[3], sideMax[3], sideMin[3];
    int32_t variantAnim[3];
    int32_t recoveryAnim[3];
};
// Row i describes move MOVE_FIRST_KEEPER + i, so the first row is move 40 and the last is move 58.
constexpr KeeperMove kKeeper[] = {
    {141, 20, 10, 0, {25}, {25}, {-25}, {142}, {0}},
    {139, 25, 20, 0, {25}, {25}, {-25}, {140}, {0}},
    {137, 10, 5, 0, {25}, {25}, {-25}, {138}, {0}},
    {124, 18, 10, 2, {20, 20, 20}, {10, 10, 10}, {-95, -50, -35}, {126, 126, 126}, {149, 149, 147}},
    {125, 18, 10, 2, {20, 20, 20}, {95, 50, 35}, {-10, -10, -10}, {127, 127, 127}, {150, 150, 148}},
    {155, 17, 18, 2, {20, 20, 20}, {10, 10, 10}, {-95, -50, -35}, {157, 157, 157}, {149, 149, 147}},
    {156, 17, 18, 2, {20, 20, 20}, {95, 50, 35}, {-10, -10, -10}, {158, 158, 158}, {150, 150, 148}},
    {130, 15, 17, 2, {20, 20, 20}, {10, 10, 10}, {-70, -25, -10}, {132, 132, 132}, {149, 149, 147}},
    {131, 10, 17, 2, {20, 20, 20}, {70, 25, 10}, {-10, -10, -10}, {133, 133, 133}, {150, 150, 148}},
    {128, 10, 15, 2, {25, 25, 25}, {35, 35, 35}, {-35, -35, -35}, {129, 129, 128}, {0, 0, 0}},
    {136, 20, 20, 1, {20, 20}, {35, 35}, {-35, -35}, {136, 136}, {153, 154}},
    {134, 10, 15, 1, {25, 25}, {10, 10}, {-70, -10}, {134, 134}, {149, 149}},
    {135, 10, 15, 1, {25, 25}, {70, 10}, {-10, -10}, {135, 135}, {150, 150}},
    {162, 30, 20, 0, {25}, {10}, {-10}, {0}, {0}},
    {159, 0, 0, 1, {0, 20}, {10, 10}, {-10, -10}, {159, 159}, {0, 0}},
    {143, 30, 10, 1, {20, 20}, {35, 35}, {-95, -35}, {143, 143}, {0, 0}},
    {3, 15, 15, 1, {20, 20}, {35, 35}, {-95, -35}, {3, 3}, {0, 0}},
    {144, 30, 15, 1, {20, 20}, {95, 35}, {-35, -35}, {144, 144}, {0, 0}},
    {4, 15, 15, 1, {20, 20}, {95, 35}, {-35, -35}, {4, 4}, {0, 0}},
};
static_assert(sizeof kKeeper / sizeof kKeeper[0] == NUM_CONTACT_MOVES - MOVE_FIRST_KEEPER);

// Fills variant 0 only and leaves the side limits alone. They still hold the -1 that MoveInit put
// there, from which it later makes a box as wide to each side as its reach.
void FieldRecord(ContactMove& m, const FieldMove& f) {
    m.animEntry = f.anim - 1;
    m.above = f.above;
    m.below = f.below;
    m.reach[0] = f.reach;
    m.margin[0] = f.margin;
    m.actionState = 10;
    m.faceWanted = 1;
}

// The animation object behind an entry, -1 when it is not loaded.
int32_t EntryObject(int32_t entry) {
    // Both the entry and the object it names are range-checked before use, so an entry of -1 or an
    // animation that was not loaded ends as -1 instead of a bad index.
    if (entry < 0 || entry >= NPAnimations) return -1;
    const int32_t a = PlayerAnims[entry].Anim;
    if (a < 0 || a >= NPlayerObjects || !PlayerObjects[a]) return -1;
    return a;
}

}  // namespace

// Writes only the authored fields, so it counts on MoveInit having cleared the records and preset
// the unset markers. Times and contact points come later, from the animations.
void MoveTableBuild() {
    for (int32_t m = 0; m < MOVE_FIRST_SHOT; ++m) {
        FieldRecord(ContactMoves[m], kField[m]);
        // The first-time shots repeat the wide first touches.
        if (m >= 4) FieldRecord(ContactMoves[m + 18], kField[m]);
    }
    FieldRecord(ContactMoves[MOVE_FIRST_SHOT], kWideShot);
    ContactMoves[MOVE_FIRST_SHOT].longTurn = 1;
    FieldRecord(ContactMoves[MOVE_CROSS], kCross);
    for (int32_t i = 0; i < NUM_CONTACT_MOVES - MOVE_FIRST_KEEPER; ++i) {
        const KeeperMove& k = kKeeper[i];
        ContactMove& m = ContactMoves[MOVE_FIRST_KEEPER + i];
        m.animEntry = k.anim - 1;
        m.above = k.above;
        m.below = k.below;
        m.actionState = 20;
        m.faceWanted = 0;
        // This is 80 squared, to be compared with a squared speed.
        m.minSpeedSq = 6400.0f;
        m.earlyContact = 1;
        m.takesBall = MOVE_FIRST_KEEPER + i < MOVE_FIRST_PARRY ? 1 : 0;
        // Variants past the last one keep MoveInit's markers, which is how the missing ones are
        // recognised afterwards.
        for (int32_t v = 0; v <= k.variants; ++v) {
            m.reach[v] = k.reach[v];
            m.sideMax[v] = k.sideMax[v];
            m.sideMin[v] = k.sideMin[v];
            m.margin[v] = 8.0f;
            // Zero in the authored row means none and becomes -1, because entry 0 is itself a
            // valid animation. Number 142 becomes entry 141.
            m.variantAnim[v] = k.variantAnim[v] ? k.variantAnim[v] - 1 : -1;
            m.recoveryAnim[v] = k.recoveryAnim[v] ? k.recoveryAnim[v] - 1 : -1;
        }
    }
    ContactMoves[MOVE_NO_CONTACT].noContact = 1;
    for (int32_t m = 0; m < NUM_CONTACT_MOVES; ++m) {
        // MoveInit has just wiped the hooks in the records, so replaced ones are put back from the
        // saved arrays here.
        if (HookSet[m]) {
            ContactMoves[m].onContact = HookContact[m];
            ContactMoves[m].onEnd = HookEnd[m];
        } else {
            GroupHooks(m, &ContactMoves[m].onContact, &ContactMoves[m].onEnd);
        }
    }
}

// Copies contactTime, so it has to run after the animations have supplied that value; before then
// the turn times would all be zero.
void MoveTurnTimeInit() {
    for (ContactMove& m : ContactMoves) m.turnTime = m.contactTime;
}

// The range is inclusive and is clipped to the table at both ends. Both hooks are replaced
// together: passing null for one removes it and does not bring the table's own back.
void MoveSetHooks(int32_t first, int32_t last, MoveHook onContact, MoveHook onEnd) {
    for (int32_t m = first < 0 ? 0 : first; m <= last && m < NUM_CONTACT_MOVES; ++m) {
        HookContact[m] = ContactMoves[m].onContact = onContact;
        HookEnd[m] = ContactMoves[m].onEnd = onEnd;
        HookSet[m] = true;
    }
}

void MoveHooksReset() {
    for (int32_t m = 0; m < NUM_CONTACT_MOVES; ++m) {
        HookContact[m] = HookEnd[m] = nullptr;
        HookSet[m] = false;
        GroupHooks(m, &ContactMoves[m].onContact, &ContactMoves[m].onEnd);
    }
}

// The order matters: clear the records, set the markers, build the authored values, then derive
// the rest from them and the loaded animations. Replaced hooks live outside the records and so
// outlast the clearing.
void MoveInit() {
    MoveSearches = MoveSearchState{};
    std::memset(ContactMoves, 0, sizeof ContactMoves);
    for (int32_t s = 0; s < 8; ++s) {
        ActionRequests.PassRequests[s] = ActionRequest{};
        ActionRequests.ShotRequests[s] = ActionRequest{};
    }
    for (ContactMove& m : ContactMoves) {
        for (int32_t v = 0; v < 3; ++v) {
            m.variantAnim[v] = m.recoveryAnim[v] = -1;
            m.sideMax[v] = -1.0f;  // unset: a symmetric box
        }
    }
    MoveTableBuild();
    for (int32_t i = 0; i < NUM_CONTACT_MOVES; ++i) {
        ContactMove& m = ContactMoves[i];
        // When the animation is missing, the contact time, point and heading stay zero, but the
        // boxes below are still derived from the authored numbers.
        const int32_t a = EntryObject(m.animEntry);
        float length = 0.0f;
        if (a >= 0) {
            m.contactTime = ScenePlayerAnimLength(a);
            const float* b = PlayerAnimRefPointB(a);
            if (b) std::memcpy(m.contactPoint, b, sizeof m.contactPoint);
            const float* p = PlayerAnimRefPointA(a);
            // A reference point with no ground offset gives no direction, so the heading then
            // stays zero.
            if (p && (p[0] != 0.0f || p[2] != 0.0f)) m.contactHeading = TabHeading(-p[2], -p[0]);
            length = PlayerAnims[m.animEntry].Duration;
        }
        // Keepers' moves drop whatever heading their animation gave.
        if (i >= MOVE_FIRST_KEEPER) m.contactHeading = 0.0f;
        for (int32_t v = 0; v < 3; ++v) {
            // A negative sideMax can only be the unset marker, since the authored ones are all
            // positive. For a field move with reach 25 the sides become 25 and -25.
            if (m.sideMax[v] < 0.0f) {
                m.sideMax[v] = m.reach[v];
                m.sideMin[v] = -m.reach[v];
            }
            // Move 0 has reach 25 and margin 13, so widen is 10.4 and the outer box reaches 35.4.
            // The negative side is widened by subtracting.
            const float widen = 0.8f * m.margin[v];
            m.reachExt[v] = m.reach[v] + widen;
            m.sideMaxExt[v] = m.sideMax[v] + widen;
            m.sideMinExt[v] = m.sideMin[v] - widen;
        }
        // An animation that ends at its contact key (or is missing) has no
        // time left to spend the allowance in: it stays.
        const float after = length - m.contactTime;
        // With 600 ms left after the contact key the step is -15 / 600 = -0.025; a longer
        // remainder gives a smaller step.
        m.decay = after > 0.0f ? -15.0f / after : 0.0f;
        // The highest variant that has an animation decides, so an absent one must still hold -1
        // here.
        m.variants = m.variantAnim[2] >= 0 ? 2 : m.variantAnim[1] >= 0 ? 1 : 0;
        // Sides that differ by less than 5 count as even. Move 43 reaches 101.4 to the negative
        // side and 16.4 to the positive, so its bias is -1; its mirror, move 44, gets 1.
        const float neg = std::fabs(m.sideMinExt[0]), pos = std::fabs(m.sideMaxExt[0]);
        m.sideBias = std::fabs(neg - pos) < 5.0f ? 0 : neg >= pos ? -1 : 1;
    }
    MoveTurnTimeInit();
    // Must follow the loop above, which fills in the contact point read here.
    BallSetHeight(0, ContactMoves[15].contactPoint[1]);
}
