// The team AI's runtime: the AI clock, one controller per player slot, the
// resource heap of roles and tasks, the per-team role and plan candidate
// lists, the active-plan list and the commands a controller gives.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "ai/aiclass.h"
#include "rules/touch.h"

extern const int32_t TeamFirstSlot[2];

struct AiController {
    float tackleTime;
    uint8_t roleValid;
    uint8_t aiDriven;
    uint8_t runRefreshed;
    Role* offeredRole;
    uint8_t mayAdopt;
    AiResObj* role;  // owning slot of a Role
    uint8_t team;
    float ownGoalX;
    int32_t slot;
    float assignedPoint[2];
    float runPoint[2];
    uint8_t passPending;
    uint8_t targetSet;
    float targetX, targetZ;
    float lastAiTime;
    float repositionTime;
    float ownerRunTime;
    uint8_t waitForHuman;
    uint8_t nearBallChance;
    uint8_t targeted;
    uint8_t commanded;
    uint8_t nearBall;
    int32_t precedence;
    float receiverPos[3];

    Role* RoleOf() const { return SlotGet<Role>(role); }
};

struct TeamReplanMark {
    float time;
    uint8_t set;
};
// Marks the team: its interruptible roles free their players this frame.
void TeamReplanMarkSet(int32_t team);

// ------------------------------------------------------------ resource heap

constexpr int32_t MAX_RESOURCES = 40;
constexpr int32_t MAX_RESOURCES_HEAP_SIZE = 4000;
// Real bytes of one half: the budget above counts the objects' nominal sizes,
// which a 64-bit host's objects exceed.
constexpr size_t AI_HEAP_OBJ_MAX = 384;
constexpr size_t AI_HEAP_HALF_BYTES = MAX_RESOURCES * AI_HEAP_OBJ_MAX;

struct ResObjEntry {
    AiResObj* addr;
    const void* oldAddr;  // before the last compaction
    int32_t size;         // nominal bytes
    int32_t realSize;
};

struct ResObjHeap {
    int32_t Temp;  // nominal bytes in use
    int32_t NObjs;
    int32_t current;  // 0 or 1
    size_t realTemp;  // real bytes in use in the current half
    ResObjEntry objs[MAX_RESOURCES];
    alignas(16) unsigned char halves[2][AI_HEAP_HALF_BYTES];
};
extern ResObjHeap ResHeap;

void ResObjHeapReset();
// Memory for an object of nominal size and real size realSize; the fatal
// report when the heap is full. index gets its entry.
void* AiResNew(int32_t size, size_t realSize, int32_t* index);
// Drops the unowned objects and moves the rest into the other half.
void ResObjCompact();

template <class T, class... A>
T* AiNew(A&&... args) {
    static_assert(sizeof(T) <= AI_HEAP_OBJ_MAX, "heap object too large");
    int32_t index = -1;
    void* mem = AiResNew(T::kNominalSize, sizeof(T), &index);
    if (!mem) return nullptr;
    T* obj = new (mem) T(std::forward<A>(args)...);
    ResHeap.objs[index].addr = obj;
    return obj;
}

// ------------------------------------------------------------------- lists

constexpr int32_t MAX_TEAM_ROLES = 200;
constexpr int32_t MAX_PLAN_CANDIDATES = 100;
constexpr int32_t MAX_ACTIVE_PLANS = 100;

struct TeamRoleList {
    AiResObj* arrays[2][MAX_TEAM_ROLES];
    int32_t cur;  // index of the current array
    int32_t count;
    int32_t prevCount;
};
// Adds a role created this frame (null is skipped by the distribution).
void TeamRoleAdd(int32_t team, Role* role);

struct PlanCandidateList {
    Plan* arrays[2][MAX_PLAN_CANDIDATES];
    int32_t cur;
    int32_t count;
    int32_t prevCount;
};

struct ActivePlanList {
    ActivePlan* list[MAX_ACTIVE_PLANS];
    int32_t N;
};
void ActivePlanArm(ActivePlan* plan, int32_t slot);
void ActivePlanListUpdate();

// ------------------------------------------------------------------ running

void AiControllerInit(int32_t slot);
bool AiControllerIsFree(const AiController* ctrl, int32_t priority);
int32_t AiControllerChooseFirstFree(int32_t team, Role* role);
void AiControllerFrame(int32_t slot);
void AiControllerAdopt(AiController* ctrl, Role* role);
void RoleCheck(Role* role);
bool PlanSelect(Plan* plan, int32_t team, PlanCandidateList* candidates, uint32_t p1, uint32_t p2);
void PlanRunBest(PlanCandidateList* candidates, int32_t team);
void TeamRolesDistribute(int32_t team);
void RoleExecute(int32_t slot);
// The bits the AI raises in a player's situation flags: clear of the
// restricted square, and in position for a kick-off or penalty.
constexpr uint32_t SITUATION_CLEAR_OF_AREA = 0x10000000;
constexpr uint32_t SITUATION_IN_POSITION = 0x20000000;
// It raises them, and the shooter's, in the rules' AiSituationBits
// (rules/touch.h), emptied at the start of every AI frame.

// --------------------------------------------------------------- commands

void CommandShoot(AiController* ctrl, float target, float aim);
void CommandPass(AiController* ctrl, int32_t checkInterceptor, int32_t receiver, float x, float z);
void CommandPassToMate(AiController* ctrl, int32_t checkInterceptor, int32_t receiver);
void ClearLookahead(int32_t slot);
void SetReceiver(int32_t slot, int32_t receiver);

// Everything of the runtime back to its state before a match (tests).
void AiRuntimeReset();
