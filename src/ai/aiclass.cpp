// The AI class tree: ids, owner links, the role and task base behaviour, the
// formation tables, plan records and the tackle watches.
#include "ai/aiclass.h"

#include "BallMote/BControl.h"
#include "ai/ai_internal.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "engine/fatal.h"
#include "match/match.h"

// Holds the base behaviour of the AI's roles, tasks, plans and tackle watches. An owned object
// remembers the address of the one pointer that owns it, so assigning or releasing it can clear
// that pointer from the object's side. When objects are moved in memory, MoveInto rebuilds each at
// its new address and Relink then translates the pointers between them through the move map. Plans
// form a tree with fixed room for children, and the active plan and tackle watch records carry
// outcome flags and times taken from the shared AI clock. This name table is indexed by id - 1, so
// its order must follow the class ids.
const char* const AiClassNames[AI_CLASS_COUNT] = {
    "CLASS_ROLE",
    "CLASS_TASK",
    "CLASS_ROLE_POSITIONING",
    "CLASS_ROLE_REACH_YOUR_POSITION",
    "CLASS_TASK_TRACK",
    "CLASS_ROLE_MARK_MAN",
    "CLASS_ROLE_DOUBLE_MARKING",
    "CLASS_ROLE_ZONE_MARKING",
    "CLASS_ROLE_ATTACK_MARKING",
    "CLASS_ROLE_TACKLE",
    "CLASS_ROLE_INTERCEPTOR",
    "CLASS_ROLE_KICK_OFF",
    "CLASS_ROLE_DELAY",
    "CLASS_PENALTY_REACH_YOUR_POSITION",
};

// Returns null both for a null pointer and for an object that is not in the map, so callers need
// just one test for "did not survive".
AiResObj* AiMoveMap::Find(const void* old) const {
    if (!old) return nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (old == oldAt[i]) return newAt[i];
    return nullptr;
}

// ------------------------------------------------------------------- links

void LinkRelease(AiResObj* object) {
    if (!object) return;
    // The owner's pointer is cleared through the stored address, which must therefore still be
    // valid here. The object itself is not freed.
    if (object->ownerLink) *object->ownerLink = nullptr;
    object->ownerLink = nullptr;
}

void AiResObj::Release() { LinkRelease(this); }

// Keeps one owner per object: the slot's former object is released, and an object held elsewhere
// is taken out of that other slot. Passing null just empties the slot, and assigning the object it
// already holds releases nothing.
void LinkAssign(AiResObj* object, AiResObj** slot) {
    AiResObj* old = *slot;
    if (old && old != object) old->Release();
    if (!object) return;
    if (object->ownerLink && object->ownerLink != slot) *object->ownerLink = nullptr;
    *slot = object;
    object->ownerLink = slot;
}

// ------------------------------------------------------------------- roles

#define AI_MOVE_INTO(cls) \
    AiResObj* cls::MoveInto(void* mem) { return new (mem) cls(static_cast<cls&&>(*this)); }

// A null group or failure owner becomes the role itself, so neither pointer is null after
// construction; Relink keeps that rule.
Role::Role(Role* creatorGroup, Role* failOwner, int32_t p1, int32_t p2)
    : failureOwner(failOwner ? failOwner : this),
      group(creatorGroup ? creatorGroup : this),
      priority1(p1),
      priority2(p2) {
    classId = CLASS_ROLE;
}
// Each class needs its own MoveInto, since the placement new must build the object with its real
// type; an inherited one would cut it down to the base.
AI_MOVE_INTO(Role)

void Role::Relink(const AiMoveMap& map) {
    // A pointer to a role that did not survive falls back to the role
    // itself, as if it had been created alone.
    AiResObj* f = map.Find(failureOwner);
    failureOwner = f ? static_cast<Role*>(f) : this;
    AiResObj* g = map.Find(group);
    group = g ? static_cast<Role*>(g) : this;
}

// The task and sub-role go first, while the role's own pointers to them can still be reached.
void Role::Release() {
    if (task) task->Release();
    if (subRole) subRole->Release();
    LinkRelease(this);
}

int32_t Role::ChooseController(int32_t team, AiResObj**, int32_t) { return AiControllerChooseFirstFree(team, this); }

RolePositioning::RolePositioning(Role* g, Role* f, int32_t p1, int32_t p2) : Role(g, f, p1, p2) {
    // The base constructor has already stored its own id, so the most derived constructor runs
    // last and decides the class id.
    classId = CLASS_ROLE_POSITIONING;
}
AI_MOVE_INTO(RolePositioning)

RoleReachYourPosition::RoleReachYourPosition(Role* g, Role* f, int32_t p1, int32_t p2) : RolePositioning(g, f, p1, p2) {
    classId = CLASS_ROLE_REACH_YOUR_POSITION;
    matchWeightA = 200.0f, matchWeightB = 150.0f;
}
AI_MOVE_INTO(RoleReachYourPosition)

PenaltyReachYourPosition::PenaltyReachYourPosition(Role* g, Role* f, int32_t p1, int32_t p2)
    : RoleReachYourPosition(g, f, p1, p2) {
    classId = CLASS_PENALTY_REACH_YOUR_POSITION;
    supportFlag = 1;
}
AI_MOVE_INTO(PenaltyReachYourPosition)

RoleKickOff::RoleKickOff(Role* g, Role* f, int32_t p1, int32_t p2) : RolePositioning(g, f, p1, p2) {
    classId = CLASS_ROLE_KICK_OFF;
}
AI_MOVE_INTO(RoleKickOff)

int32_t RoleKickOff::ChooseController(int32_t team, AiResObj**, int32_t) {
    // The role's index picks the outfield slot directly: with the initial lists, team 1 and index
    // 2 give slot 6. Out-of-range values give -1.
    if (team < 0 || team > 1 || index < 0 || index > 2) return -1;
    return AiLists.TeamOutfield[team][index];
}

#include "ai/tasktrack.h"

// The class check must come before the cast, because mode exists just in track tasks. A null task
// gives false.
static bool IsTrackOfMode(Task* task, int32_t mode) {
    return task && task->IsA(CLASS_TASK_TRACK) && static_cast<TaskTrack*>(task)->mode == mode;
}

bool RoleKickOff::KeepTask(Role*, Task* task) { return IsTrackOfMode(task, 5); }

RoleMarkMan::RoleMarkMan(Role* g, Role* f, int32_t p1, int32_t p2) : RolePositioning(g, f, p1, p2) {
    classId = CLASS_ROLE_MARK_MAN;
    matchWeightA = 100.0f, matchWeightB = 200.0f;
}
AI_MOVE_INTO(RoleMarkMan)
AI_MOVE_INTO(RoleDoubleMarking)
AI_MOVE_INTO(RoleZoneMarking)
AI_MOVE_INTO(RoleAttackMarking)

RoleTackle::RoleTackle(Role* g, Role* f, int32_t p1, int32_t p2) : Role(g, f, p1, p2) { classId = CLASS_ROLE_TACKLE; }
AI_MOVE_INTO(RoleTackle)

RoleInterceptor::RoleInterceptor(Role* g, Role* f, int32_t p1, int32_t p2) : Role(g, f, p1, p2) {
    classId = CLASS_ROLE_INTERCEPTOR;
    interruptible = 0;
}
AI_MOVE_INTO(RoleInterceptor)
bool RoleInterceptor::KeepTask(Role*, Task* task) { return IsTrackOfMode(task, 4); }

RoleDelay::RoleDelay(Role* g, Role* f, int32_t p1, int32_t p2) : Role(g, f, p1, p2) { classId = CLASS_ROLE_DELAY; }
AI_MOVE_INTO(RoleDelay)

// ------------------------------------------------------------------- tasks

Task::Task() { classId = CLASS_TASK; }
AI_MOVE_INTO(Task)

void Task::Relink(const AiMoveMap& map) { role = static_cast<Role*>(map.Find(role)); }

// ------------------------------------------------------------------- plans

namespace {
// Copies three rows of four points and gives each row the same defaults. The arrival radius is
// stored squared: 1600 stands for 40 units.
constexpr FormationTable MakeTable(const float (&p)[3][4][2]) {
    FormationTable t{};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 4; ++k) t.points[i][k][0] = p[i][k][0], t.points[i][k][1] = p[i][k][1];
        t.one[i] = 1;
        t.zero[i] = 0;
        t.arrivalRadiusSq[i] = 1600.0f;
    }
    t.last = 0;
    return t;
}
}  // namespace

// Each table has three rows of four alternative points. Where a row has fewer distinct places, a
// point is repeated, as in the penalty tables, so that each of the four entries is valid.
const FormationSet Formations = {
    .KickOffFormation = MakeTable({
        {{-312.5f, -125}, {-187.5f, -125}, {-312.5f, -250}, {-187.5f, -250}},
        {{-187.5f, 125}, {-312.5f, 125}, {-312.5f, 250}, {-187.5f, 250}},
        {{-87.5f, 0}, {-87.5f, -25}, {-87.5f, 25}, {-87.5f, 0}},
    }),
    .PenaltyKickFormation = MakeTable({
        {{-75, 300}, {-75, 300}, {-75, 300}, {-75, 300}},
        {{-137.5f, 0}, {-137.5f, 0}, {-137.5f, 0}, {-137.5f, 0}},
        {{-75, -200}, {-75, -200}, {-75, -200}, {-75, -200}},
    }),
    .PenaltyDefenceFormation = MakeTable({
        {{62.5f, -200}, {62.5f, -200}, {62.5f, -200}, {62.5f, -200}},
        {{112.5f, 100}, {112.5f, 100}, {112.5f, 100}, {112.5f, 100}},
        {{62.5f, 300}, {62.5f, 300}, {62.5f, 300}, {62.5f, 300}},
    }),
    .KeeperRestartFormationA = MakeTable({
        {{-375, 400}, {-325, -275}, {-250, 150}, {-425, 225}},
        {{125, 312.5f}, {125, -312.5f}, {125, -25}, {125, 25}},
        {{343.75f, 312.5f}, {343.75f, -312.5f}, {343.75f, -25}, {343.75f, 25}},
    }),
    .KeeperRestartFormationB = MakeTable({
        {{-500, -225}, {-375, -150}, {-300, -225}, {-325, -25}},
        {{-500, 225}, {-375, 150}, {-300, 225}, {-225, 150}},
        {{125, 312.5f}, {125, -312.5f}, {125, -25}, {125, 25}},
    }),
    .SupportFormation = MakeTable({
        {{187.5f, 0}, {375, 0}, {375, 0}, {62.5f, 0}},
        {{275, 312.5f}, {425, 175}, {525, 362.5f}, {62.5f, 312.5f}},
        {{312.5f, -250}, {425, -162.5f}, {525, -362.5f}, {62.5f, -250}},
    }),
};

// The children pointer refers to the plan's own storage, so a plan must stay at the address where
// it was built. With capacity 0 it stays null, which marks a plan that takes no children.
Plan::Plan(int32_t capacity, Plan* parentPlan, const FormationTable* formation, uint8_t exclusiveFlag,
           uint32_t parameter)
    : exclusive(exclusiveFlag),
      param(parameter),
      table(formation),
      children(nullptr),
      parent(parentPlan),
      childCapacity(capacity) {
    QASSERT(capacity >= 0 && capacity <= PLAN_MAX_CHILDREN, "Fatal Error!", "Range Error");
    for (Plan*& c : childStore) c = nullptr;
    if (capacity > 0) children = childStore;
}

void Plan::AfterRun(int32_t team) { ShooterFrame(team); }

// Children are kept in the order they are added. A null plan or one without room for children is
// ignored silently, while going over a nonzero capacity is a fatal error.
void PlanAddNext(Plan* plan, Plan* child) {
    if (!plan || !plan->children) return;
    if (plan->childCount >= plan->childCapacity)
        FatalError("childCount<childCapacity", "plan", __LINE__, "Plan Children Exceeded", "");
    plan->children[plan->childCount++] = child;
}

void PlanBlock(Plan* plan) { plan->blockedTime = AiLists.AiClock; }

// ------------------------------------------------------------ active plans

void ActivePlan::Succeed() { succeeded = 1; }
// Sets the outcome flag alone and leaves finished as it was, whereas the tackle watch's versions
// also finish the record and stamp its times.
void ActivePlan::Fail() { failed = 1; }

void ActivePlan::Reinit() {
    failed = succeeded = 0;
    id = 0.0f;
    finished = 1;
}

static void GroundPos(int32_t slot, float* out) {
    out[0] = PlayerBodies[slot].Rec.X;
    out[1] = PlayerBodies[slot].Rec.Z;
}

// Returns 0, 1 or 2 for the kind of tackle, or -1 for none. The point in out is first the
// opponent's and becomes the ball's once he is known to own it; an invalid opponent leaves it
// unwritten.
int32_t ActivePlan::TackleChoose(int32_t tackler, float* out) {
    CheckSlot(tackler);
    if (opponent < 0 || opponent >= NUM_PLAYER_SLOTS) return -1;
    float t[2], p[2];
    GroundPos(tackler, t);
    GroundPos(opponent, p);
    out[0] = p[0], out[1] = p[1];
    const float dx = p[0] - t[0], dz = p[1] - t[1];
    // Tested before ball ownership, so a gamble can be chosen against an opponent without the
    // ball. The limit is 50 units and strict: offsets of 30 and 40 give exactly 2500 and do not
    // pass.
    if (gamble && dx * dx + dz * dz < 2500.0f) return 0;
    if (opponent != BallControl.BallOwner) return -1;
    out[0] = Ball.pos[0], out[1] = Ball.pos[2];
    const float bx = out[0] - t[0], bz = out[1] - t[1];
    const float d2 = bx * bx + bz * bz;
    // Squared limits again, 49 units here and 100 for the keeper's rush. A ball 60 units away
    // gives 3600, so it yields 1 with keeperRush set and -1 otherwise.
    if (d2 < 2401.0f) return 2;
    if (keeperRush && d2 < 10000.0f) return 1;
    return -1;
}

void TackleWatch::Succeed() {
    succeeded = 1;
    finished = 1;
    startTime = endTime = AiLists.AiClock;
}

void TackleWatch::Fail() {
    failed = 1;
    finished = 1;
    startTime = endTime = AiLists.AiClock;
}

// Fails the watch unless the player still has a tackle role carrying this watch's id. Comparing
// the stamp keeps a different tackle role of the same player from passing for the watched one.
// Success is never set here.
void TackleWatch::Watch(int32_t slot) {
    if (slot < 0 || slot >= NUM_PLAYER_SLOTS) {
        Fail();
        return;
    }
    Role* r = AiPlanning.AiControllers[slot].RoleOf();
    if (r && r->IsA(CLASS_ROLE_TACKLE) && static_cast<RoleTackle*>(r)->stamp == id) return;
    Fail();
}
