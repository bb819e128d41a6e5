// The team AI's objects: roles and tasks (short-lived, in the resource heap),
// plans (static, one graph per team) and active plans (static watchers of a
// tackle), with the class ids the traces and the IsA tests use.
#pragma once
#include <cstddef>
#include <cstdint>

enum AiClassId : int32_t {
    CLASS_ROLE = 1,
    CLASS_TASK = 2,
    CLASS_ROLE_POSITIONING = 3,
    CLASS_ROLE_REACH_YOUR_POSITION = 4,
    CLASS_TASK_TRACK = 5,
    CLASS_ROLE_MARK_MAN = 6,
    CLASS_ROLE_DOUBLE_MARKING = 7,
    CLASS_ROLE_ZONE_MARKING = 8,
    CLASS_ROLE_ATTACK_MARKING = 9,
    CLASS_ROLE_TACKLE = 10,
    CLASS_ROLE_INTERCEPTOR = 11,
    CLASS_ROLE_KICK_OFF = 12,
    CLASS_ROLE_DELAY = 13,
    CLASS_PENALTY_REACH_YOUR_POSITION = 14,
};
constexpr int32_t AI_CLASS_COUNT = 14;

// ------------------------------------------------------------ heap objects

class AiResObj;
// Old and new addresses of the objects a compaction moved: pointers between
// heap objects are carried over through it.
struct AiMoveMap {
    int32_t count;
    const unsigned char* oldAt[40];
    size_t oldSize[40];
    AiResObj* newAt[40];
    // The new address of the object that lived at old, or null when it did
    // not survive (or old was never a heap object).
    AiResObj* Find(const void* old) const;
};

// Every role and task: its owner link is the address of the one owning slot
// that holds it, null when nothing does (then the next compaction drops it).
class AiResObj {
public:
    AiResObj** ownerLink = nullptr;
    int32_t classId = 0;

    AiResObj() = default;
    AiResObj(const AiResObj&) = default;
    virtual ~AiResObj() = default;
    // Move-constructs this object at mem (the compaction's only way to move
    // it); answers the new object.
    virtual AiResObj* MoveInto(void* mem) = 0;
    // After a compaction: rewrite the plain pointers to other heap objects.
    virtual void Relink(const AiMoveMap&) {}
    // Release: the role form also releases what the role owns.
    virtual void Release();
};

// Owning-slot helpers. A slot is an AiResObj* variable.
void LinkAssign(AiResObj* object, AiResObj** slot);
void LinkRelease(AiResObj* object);

class Role;
class Task;
class TaskTrack;
struct AiController;

template <class T>
inline T* SlotGet(AiResObj* p) {
    return static_cast<T*>(p);
}

// ------------------------------------------------------------------- roles

class Role : public AiResObj {
public:
    static constexpr int32_t kNominalSize = 56;
    Role* failureOwner;
    Role* group;
    uint8_t valid = 1;
    uint8_t failed = 0;
    int32_t priority1, priority2;
    int32_t chosenSlot = -1;
    int32_t holdPriority = -1;
    uint8_t interruptible = 1;
    AiResObj* task = nullptr;     // owning slot of a Task
    AiResObj* subRole = nullptr;  // owning slot of a Role

    Role(Role* creatorGroup, Role* failOwner, int32_t p1, int32_t p2);
    AiResObj* MoveInto(void* mem) override;
    void Relink(const AiMoveMap& map) override;
    void Release() override;

    virtual bool Check() { return true; }
    virtual bool IsA(int32_t id) const { return id == CLASS_ROLE; }
    virtual void Start() {}
    virtual void Run() {}
    // entry: this role's owning slot in the sorted role array; remaining:
    // the entries from it to the end.
    virtual int32_t ChooseController(int32_t team, AiResObj** entry, int32_t remaining);
    virtual bool KeepTask(Role* oldRole, Task* task) {
        (void)oldRole, (void)task;
        return false;
    }
    virtual bool KeepSubRole(Role* oldRole, Role* sub) {
        (void)oldRole, (void)sub;
        return false;
    }

    Task* TaskOf() const { return SlotGet<Task>(task); }
    Role* SubRoleOf() const { return SlotGet<Role>(subRole); }
};

// The roles that hold a formation point; their controller is chosen for the
// whole group at once.
class RolePositioning : public Role {
public:
    static constexpr int32_t kNominalSize = 76;
    float matchWeightA = 0.0f, matchWeightB = 0.0f;
    float point[2] = {0.0f, 0.0f};
    uint8_t assigned = 0;

    RolePositioning(Role* creatorGroup, Role* failOwner, int32_t p1, int32_t p2);
    AiResObj* MoveInto(void* mem) override;
    bool IsA(int32_t id) const override { return id == CLASS_ROLE_POSITIONING || Role::IsA(id); }
    int32_t ChooseController(int32_t team, AiResObj** entry, int32_t remaining) override;
    // The group's target points around the marked player: answers the count
    // of points the group must take first (0: match every point freely).
    virtual int32_t GetTarget(int32_t mode, float (*points)[2], int32_t* count);
};

class RoleReachYourPosition : public RolePositioning {
public:
    static constexpr int32_t kNominalSize = 92;
    float arrivalRadiusSq = 1600.0f;
    uint8_t holdPoint = 0;
    const float* tablePoint = nullptr;
    uint8_t supportFlag = 0;

    RoleReachYourPosition(Role* creatorGroup, Role* failOwner, int32_t p1, int32_t p2);
    AiResObj* MoveInto(void* mem) override;
    bool IsA(int32_t id) const override { return id == CLASS_ROLE_REACH_YOUR_POSITION || RolePositioning::IsA(id); }
    void Run() override;
    bool KeepTask(Role* oldRole, Task* task) override;
    // Chooses a new run point in the team's lanes when the old one no longer
    // serves (or when forced).
    virtual void Reposition(bool force);
};

class PenaltyReachYourPosition : public RoleReachYourPosition {
public:
    static constexpr int32_t kNominalSize = 92;
    PenaltyReachYourPosition(Role* creatorGroup, Role* failOwner, int32_t p1, int32_t p2);
    AiResObj* MoveInto(void* mem) override;
    bool IsA(int32_t id) const override {
        return id == CLASS_PENALTY_REACH_YOUR_POSITION || RoleReachYourPosition::IsA(id);
    }
    void Run() override;
    bool KeepTask(Role* oldRole, Task* task) override;
};

class RoleKickOff : public RolePositioning {
public:
    static constexpr int32_t kNominalSize = 80;
    int32_t index = 0;
    RoleKickOff(Role* creatorGroup, Role* failOwner, int32_t p1, int32_t p2);
    AiResObj* MoveInto(void* mem) override;
    bool IsA(int32_t id) const override { return id == CLASS_ROLE_KICK_OFF || RolePositioning::IsA(id); }
    int32_t ChooseController(int32_t team, AiResObj** entry, int32_t remaining) override;
    bool KeepTask(Role* oldRole, Task* task) override;
    void Run() override;
};

class RoleMarkMan : public RolePositioning {
public:
    static constexpr int32_t kNominalSize = 88;
    float distance = 100.0f;
    float limitA = 0.0f, limitB = 0.0f;
    uint8_t team = 0;
    RoleMarkMan(Role* creatorGroup, Role* failOwner, int32_t p1, int32_t p2);
    AiResObj* MoveInto(void* mem) override;
    bool IsA(int32_t id) const override { return id == CLASS_ROLE_MARK_MAN || RolePositioning::IsA(id); }
    void Run() override;
    bool KeepTask(Role* oldRole, Task* task) override;
    int32_t GetTarget(int32_t mode, float (*points)[2], int32_t* count) override;
};

// The three marking classes built on man marking answer for their own id and
// the positioning ancestors only, never for man marking.
class RoleDoubleMarking : public RoleMarkMan {
public:
    using RoleMarkMan::RoleMarkMan;
    AiResObj* MoveInto(void* mem) override;
    bool IsA(int32_t id) const override { return id == CLASS_ROLE_DOUBLE_MARKING || RolePositioning::IsA(id); }
    int32_t GetTarget(int32_t mode, float (*points)[2], int32_t* count) override;
};

class RoleZoneMarking : public RoleMarkMan {
public:
    using RoleMarkMan::RoleMarkMan;
    AiResObj* MoveInto(void* mem) override;
    bool IsA(int32_t id) const override { return id == CLASS_ROLE_ZONE_MARKING || RolePositioning::IsA(id); }
    int32_t GetTarget(int32_t mode, float (*points)[2], int32_t* count) override;
};

class RoleAttackMarking : public RoleMarkMan {
public:
    static constexpr int32_t kNominalSize = 92;
    float extra = 0.0f;
    using RoleMarkMan::RoleMarkMan;
    AiResObj* MoveInto(void* mem) override;
    bool IsA(int32_t id) const override { return id == CLASS_ROLE_ATTACK_MARKING || RolePositioning::IsA(id); }
    int32_t GetTarget(int32_t mode, float (*points)[2], int32_t* count) override;
};

class TackleWatch;
class RoleTackle : public Role {
public:
    static constexpr int32_t kNominalSize = 84;
    int32_t opponent = -1;
    TackleWatch* watch = nullptr;
    float stamp = 0.0f;
    uint8_t kind = 0;
    float startTime = 0.0f;
    float tackleRequest[2] = {0.0f, 0.0f};
    RoleTackle(Role* creatorGroup, Role* failOwner, int32_t p1, int32_t p2);
    AiResObj* MoveInto(void* mem) override;
    bool IsA(int32_t id) const override { return id == CLASS_ROLE_TACKLE || Role::IsA(id); }
    bool Check() override;
    void Start() override;
    void Run() override;
    int32_t ChooseController(int32_t team, AiResObj** entry, int32_t remaining) override;
};

class RoleInterceptor : public Role {
public:
    static constexpr int32_t kNominalSize = 84;
    uint8_t team = 0;
    uint8_t committed = 0;
    float pointLow[2] = {0.0f, 0.0f};
    float pointHigh[2] = {0.0f, 0.0f};
    uint8_t chaseFlag = 0;
    uint8_t isBestOfTeam = 0;
    RoleInterceptor(Role* creatorGroup, Role* failOwner, int32_t p1, int32_t p2);
    AiResObj* MoveInto(void* mem) override;
    bool IsA(int32_t id) const override { return id == CLASS_ROLE_INTERCEPTOR || Role::IsA(id); }
    bool KeepTask(Role* oldRole, Task* task) override;
    void Run() override;
    int32_t ChooseController(int32_t team, AiResObj** entry, int32_t remaining) override;
};

class RoleDelay : public Role {
public:
    static constexpr int32_t kNominalSize = 56;
    RoleDelay(Role* creatorGroup, Role* failOwner, int32_t p1, int32_t p2);
    AiResObj* MoveInto(void* mem) override;
    bool IsA(int32_t id) const override { return id == CLASS_ROLE_DELAY || Role::IsA(id); }
    bool KeepTask(Role*, Task*) override { return true; }
    int32_t ChooseController(int32_t team, AiResObj** entry, int32_t remaining) override;
};

// ------------------------------------------------------------------- tasks

class Task : public AiResObj {
public:
    static constexpr int32_t kNominalSize = 24;
    uint8_t valid = 1;
    int32_t slot = -1;
    Role* role = nullptr;  // set by the runtime before each Run

    Task();
    AiResObj* MoveInto(void* mem) override;
    void Relink(const AiMoveMap& map) override;
    virtual bool IsA(int32_t id) const { return id == CLASS_TASK; }
    virtual bool AcceptRole(Role*) { return true; }
    virtual void Check() { valid = 1; }
    virtual void Run() {}
};

// ------------------------------------------------------------------- plans

// Candidate points of a formation, for a team that attacks towards +x.
struct FormationTable {
    float points[3][4][2];
    uint32_t one[3];
    uint32_t zero[3];
    float arrivalRadiusSq[3];
    uint32_t last;
};
static_assert(sizeof(FormationTable) == 136);

struct FormationSet {
    FormationTable KickOffFormation;
    FormationTable PenaltyKickFormation;
    FormationTable PenaltyDefenceFormation;
    FormationTable KeeperRestartFormationA;
    FormationTable KeeperRestartFormationB;
    FormationTable SupportFormation;
};
extern const FormationSet Formations;

constexpr int32_t PLAN_MAX_CHILDREN = 8;

class Plan {
public:
    uint8_t exclusive;
    int32_t choice[3] = {0, 0, 0};
    uint32_t param;
    uint32_t priority1 = 0, priority2 = 0;
    float selectedTime = 0.0f, runTime = 0.0f, blockedTime = 0.0f;
    const FormationTable* table;
    uint32_t param2 = 0;
    Plan** children;
    Plan* parent;
    int32_t childCount = 0;
    int32_t childCapacity;
    float classWord = 0.0f;
    float classWord2 = 0.0f;

    // capacity 0: a leaf (no children array).
    Plan(int32_t capacity, Plan* parentPlan, const FormationTable* formation, uint8_t exclusiveFlag,
         uint32_t parameter = 0);
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;
    virtual ~Plan() = default;

    virtual bool IsApplicable(int32_t team) {
        (void)team;
        return true;
    }
    virtual void Run(int32_t team) { (void)team; }
    virtual void Enter(int32_t team) { (void)team; }
    // The same for every plan: the shooter decisions of the active leaf.
    virtual void AfterRun(int32_t team);

private:
    Plan* childStore[PLAN_MAX_CHILDREN];
};

// Declares a plan class with the operations it overrides.
#define AI_PLAN_TEST bool IsApplicable(int32_t team) override;
#define AI_PLAN_RUN void Run(int32_t team) override;
#define AI_PLAN_ENTER void Enter(int32_t team) override;
#define AI_PLAN_CLASS(name, ...) \
    class name : public Plan {   \
    public:                      \
        using Plan::Plan;        \
        __VA_ARGS__              \
    }
// The ball is loose: the team's best interceptor goes for it.
AI_PLAN_CLASS(PlanRoot, AI_PLAN_RUN);
AI_PLAN_CLASS(PlanNoPossession, AI_PLAN_TEST);
// The team has the ball: refreshes its lanes and holds the opponents up.
AI_PLAN_CLASS(PlanInPossession, AI_PLAN_TEST AI_PLAN_RUN AI_PLAN_ENTER);
AI_PLAN_CLASS(PlanPenaltyKick, AI_PLAN_TEST AI_PLAN_RUN AI_PLAN_ENTER);
AI_PLAN_CLASS(PlanKeeperHolds, AI_PLAN_TEST AI_PLAN_ENTER);
AI_PLAN_CLASS(PlanKeeperRestartA, AI_PLAN_TEST AI_PLAN_RUN);
AI_PLAN_CLASS(PlanKeeperRestartB, AI_PLAN_RUN);
AI_PLAN_CLASS(PlanSupportGroup);
AI_PLAN_CLASS(PlanSupportRun, AI_PLAN_RUN AI_PLAN_ENTER);
// Its test picks the team's defensive tactic; its run is the pressing.
AI_PLAN_CLASS(PlanDefence, AI_PLAN_TEST AI_PLAN_RUN AI_PLAN_ENTER);
AI_PLAN_CLASS(PlanMarkMan, AI_PLAN_RUN);
AI_PLAN_CLASS(PlanZoneMarking, AI_PLAN_RUN);
AI_PLAN_CLASS(PlanDoubleMarking, AI_PLAN_RUN);
AI_PLAN_CLASS(PlanAttackMarking, AI_PLAN_RUN);
AI_PLAN_CLASS(PlanPenaltyDefence, AI_PLAN_RUN AI_PLAN_ENTER);
#undef AI_PLAN_CLASS
#undef AI_PLAN_TEST
#undef AI_PLAN_RUN
#undef AI_PLAN_ENTER

// Nobody is in possession: every player takes his kick-off place.
class PlanKickOff : public Plan {
public:
    using Plan::Plan;
    void Run(int32_t team) override;
    void Enter(int32_t team) override;
};

// Linked under the possession plan but never applicable.
#define AI_RESERVED_PLAN(name)                                \
    class name : public Plan {                                \
    public:                                                   \
        using Plan::Plan;                                     \
        bool IsApplicable(int32_t) override { return false; } \
    }
AI_RESERVED_PLAN(PlanReservedA);
AI_RESERVED_PLAN(PlanReservedB);
AI_RESERVED_PLAN(PlanReservedC);
#undef AI_RESERVED_PLAN

// Appends a child; a leaf ignores it. A full children array is a fatal
// report (never a write past it).
void PlanAddNext(Plan* plan, Plan* child);
void PlanBlock(Plan* plan);

// The plan objects of one team, in their construction order.
struct TeamPlanSet {
    PlanRoot root{3, nullptr, nullptr, 1};
    PlanNoPossession noPossession{1, &root, nullptr, 1};
    PlanKickOff kickOff{0, &noPossession, &Formations.KickOffFormation, 0};
    PlanInPossession inPossession{6, &root, nullptr, 1};
    PlanPenaltyKick penaltyKick{0, &inPossession, &Formations.PenaltyKickFormation, 0};
    PlanKeeperHolds keeperHolds{2, &inPossession, nullptr, 0};
    PlanKeeperRestartA keeperRestartA{0, &keeperHolds, &Formations.KeeperRestartFormationA, 0};
    PlanKeeperRestartB keeperRestartB{0, &keeperHolds, &Formations.KeeperRestartFormationB, 0};
    PlanSupportGroup supportGroup{1, &inPossession, nullptr, 0};
    PlanSupportRun supportRun{0, &supportGroup, &Formations.SupportFormation, 0};
    PlanReservedA reservedA{0, &inPossession, nullptr, 0};
    PlanReservedB reservedB{0, &inPossession, nullptr, 0};
    PlanReservedC reservedC{0, &inPossession, nullptr, 0};
    PlanDefence defence{5, &root, nullptr, 0};
    PlanMarkMan markMan{0, &defence, nullptr, 0};
    PlanZoneMarking zoneMarking{0, &defence, nullptr, 0};
    PlanDoubleMarking doubleMarking{0, &defence, nullptr, 0};
    PlanAttackMarking attackMarking{0, &defence, nullptr, 0};
    PlanPenaltyDefence penaltyDefence{0, &defence, &Formations.PenaltyDefenceFormation, 0};
};

// ------------------------------------------------------------ active plans

class ActivePlan {
public:
    uint32_t watchedSlot = 0;
    float id = 0.0f;
    uint8_t failed = 0;
    uint8_t succeeded = 0;
    uint8_t finished = 1;
    int32_t opponent = -1;
    uint8_t keeperRush = 0;   // first flag byte
    uint8_t gamble = 0;       // second flag byte
    uint8_t timeLimited = 0;  // third: the tackle is held to its 2-s limit
    float startTime = 0.0f, endTime = 0.0f;

    virtual ~ActivePlan() = default;
    virtual void Succeed();
    virtual void Fail();
    virtual void Watch(int32_t slot) { (void)slot; }
    virtual void Update() { Watch(static_cast<int32_t>(watchedSlot)); }
    // Which tackle the tackler should try: 0 body check, 1 sliding, 2
    // standing, -1 none; out gets the point it aims at.
    int32_t TackleChoose(int32_t tackler, float* out);
    // Back to idle (finished, no result, id 0).
    void Reinit();
};

class TackleWatch : public ActivePlan {
public:
    void Succeed() override;
    void Fail() override;
    void Watch(int32_t slot) override;
};
