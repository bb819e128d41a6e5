// The AI runtime: the resource heap and its compaction, plan selection and
// running, role distribution, the tackle choice, the class tree, the track
// task on real players and the controller commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "BallMote/BControl.h"
#include "ai/ai.h"
#include "ai/ai_internal.h"
#include "ai/aigeom.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "ai/passrec.h"
#include "ai/tasktrack.h"
#include "ai_fixture.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/kick.h"
#include "match/locomotion.h"
#include "match/match.h"
#include "match/playerparts.h"
#include "match/position.h"
#include "matchstate/match_state.h"
#include "platform/win32.h"

// Counts the program's allocations while a test asks for it.
namespace {
std::atomic<bool> gCountNew{false};
std::atomic<long> gNewCount{0};
}  // namespace

void* operator new(std::size_t n) {
    if (gCountNew) ++gNewCount;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (gCountNew) ++gNewCount;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (gCountNew) ++gNewCount;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    if (gCountNew) ++gNewCount;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using aitest::DistancesUpdate;
using aitest::Place;

class AiRuntime : public aitest::AiTest {
protected:
    void SetUp() override {
        StartMatch();
        for (int32_t s = 0; s < 8; ++s) {
            PlayerBodies[s].Footballer = 0;
            PlayerFrame.PlayerMatches[s].state = PS_STAND;
            Place(s, -500.0f + 100.0f * s, 300.0f);
        }
    }
};

// A role whose only wish is a controller the test names.
class TestRole : public Role {
public:
    static constexpr int32_t kNominalSize = 56;
    int32_t wanted = -1;
    TestRole(int32_t p1, int32_t p2, int32_t want) : Role(nullptr, nullptr, p1, p2), wanted(want) {}
    AiResObj* MoveInto(void* mem) override { return new (mem) TestRole(static_cast<TestRole&&>(*this)); }
    int32_t ChooseController(int32_t team, AiResObj** e, int32_t n) override {
        return wanted == -2 ? Role::ChooseController(team, e, n) : wanted;
    }
};

// A plan that records its calls and may be switched off.
class TestPlan : public Plan {
public:
    using Plan::Plan;
    TestPlan() : Plan(0, nullptr, nullptr, 0) {}
    bool applicable = true;
    int32_t enters = 0, runs = 0;
    bool IsApplicable(int32_t) override { return applicable; }
    void Enter(int32_t) override { ++enters; }
    void Run(int32_t) override { ++runs; }
    void AfterRun(int32_t) override {}
};

// ------------------------------------------------------------------ heap

TEST_F(AiRuntime, HeapBudgetAndCountLimits) {
    // 3999 bytes in total fit; one more byte is the heap report.
    std::string log = CatchFatal([] {
        AiResNew(3000, 64, nullptr);
        AiResNew(999, 64, nullptr);
    });
    EXPECT_EQ(log, "");
    log = CatchFatal([] { AiResNew(1, 64, nullptr); });
    EXPECT_NE(log.find("(Temp<MAX_RESOURCES_HEAP_SIZE)"), std::string::npos) << log;
    EXPECT_NE(log.find("Resource Heap exausted"), std::string::npos);
    EXPECT_NE(log.find("resobj"), std::string::npos);

    // Forty objects fill the count; the 41st is the count report even when
    // its bytes would not fit either (the count test comes first).
    ResObjHeapReset();
    log = CatchFatal([] {
        for (int i = 0; i < 40; ++i) AiResNew(10, 64, nullptr);
    });
    EXPECT_EQ(log, "");
    log = CatchFatal([] { AiResNew(4000, 64, nullptr); });
    EXPECT_NE(log.find("NObjs<MAX_RESOURCES"), std::string::npos) << log;
    EXPECT_NE(log.find("Maximum Number Of Role and Tasks Reached"), std::string::npos);
    ResHeap.NObjs = 0;  // the raw blocks above hold no objects
    ResObjHeapReset();
}

TEST_F(AiRuntime, CompactionDropsReleasedObjectsAndKeepsOwnerLinks) {
    AiController& c = AiPlanning.AiControllers[1];
    TestRole* keep = AiNew<TestRole>(10, 0, 1);
    TaskTrack* task = AiNew<TaskTrack>(1, nullptr, nullptr, 1);
    TestRole* gone = AiNew<TestRole>(10, 0, 2);
    TaskTrack* goneTask = AiNew<TaskTrack>(1, nullptr, nullptr, 2);
    LinkAssign(keep, &c.role);
    LinkAssign(task, &keep->task);
    LinkAssign(gone, &AiPlanning.AiControllers[2].role);
    LinkAssign(goneTask, &gone->task);
    task->target[0] = 123.0f;
    ResObjCompact();
    EXPECT_EQ(ResHeap.NObjs, 4);
    // Releasing a role releases its task: both vanish at the compaction.
    AiPlanning.AiControllers[2].role->Release();
    EXPECT_EQ(AiPlanning.AiControllers[2].role, nullptr);
    const void* before = c.role;
    ResObjCompact();
    EXPECT_EQ(ResHeap.NObjs, 2);
    EXPECT_EQ(ResHeap.Temp, TestRole::kNominalSize + TaskTrack::kNominalSize);
    Role* r = c.RoleOf();
    ASSERT_NE(r, nullptr);
    EXPECT_NE(static_cast<const void*>(r), before);
    EXPECT_EQ(r->ownerLink, &c.role);
    EXPECT_EQ(r->failureOwner, r);
    EXPECT_EQ(r->group, r);
    auto* t = static_cast<TaskTrack*>(r->TaskOf());
    ASSERT_NE(t, nullptr);
    // The task's owner link is the moved role's own slot.
    EXPECT_EQ(t->ownerLink, &r->task);
    EXPECT_EQ(t->target[0], 123.0f);
    EXPECT_TRUE(t->IsA(CLASS_TASK_TRACK));
}

// ----------------------------------------------------------------- plans

struct PlanGraph {
    TestPlan root{3, nullptr, nullptr, 0};
    TestPlan a{1, &root, nullptr, 0};
    TestPlan b{1, &root, nullptr, 0};
    TestPlan leaf{0, &a, nullptr, 0};
    TestPlan other{0, &root, nullptr, 0};
    PlanGraph() {
        PlanAddNext(&root, &a);
        PlanAddNext(&root, &b);
        PlanAddNext(&root, &other);
        PlanAddNext(&a, &leaf);
        PlanAddNext(&b, &leaf);  // reached through two parents
        for (TestPlan* p : {&root, &a, &b, &leaf, &other}) p->selectedTime = p->runTime = p->blockedTime = -1.0f;
    }
};

TEST_F(AiRuntime, PlanSelectionListsSharedLeafOnceAndAddsPriorities) {
    PlanGraph g;
    PlanCandidateList list{};
    AiLists.AiClock = 1.0f;
    g.a.priority1 = 0;
    EXPECT_TRUE(PlanSelect(&g.root, 0, &list, 5, 7));
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.arrays[0][0], &g.leaf);
    EXPECT_EQ(list.arrays[0][1], &g.other);
    EXPECT_EQ(g.leaf.priority1, 10u);
    EXPECT_EQ(g.leaf.priority2, 14u);
    EXPECT_EQ(g.other.priority1, 5u);

    // Equal priorities: the earliest candidate runs, with its chain, root first.
    g.leaf.priority1 = g.other.priority1 = 3;
    g.leaf.priority2 = g.other.priority2 = 0;
    AiLists.AiClockPrev = 0.98f;
    PlanRunBest(&list, 0);
    EXPECT_EQ(g.leaf.runs, 1);
    EXPECT_EQ(g.a.runs, 1);
    EXPECT_EQ(g.root.runs, 1);
    EXPECT_EQ(g.other.runs, 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.prevCount, 2);
}

TEST_F(AiRuntime, EnterOnlyOnTheFirstOfConsecutiveFrames) {
    PlanGraph g;
    g.other.applicable = false;
    PlanCandidateList list{};
    const float clocks[] = {1.0f, 1.5f, 2.0f, 3.0f, 3.5f};
    const bool ran[] = {true, true, false, true, true};
    const int enters[] = {1, 1, 1, 2, 2};
    float prev = 0.5f;
    for (int i = 0; i < 5; ++i) {
        AiLists.AiClockPrev = prev;
        AiLists.AiClock = clocks[i];
        if (ran[i]) {
            PlanSelect(&g.root, 0, &list, 0, 0);
            PlanRunBest(&list, 0);
        }
        EXPECT_EQ(g.leaf.enters, enters[i]) << i;
        prev = clocks[i];
    }
}

TEST_F(AiRuntime, NoApplicableLeafRunsNothingAndKeepsRoles) {
    PlanGraph g;
    g.leaf.applicable = g.other.applicable = false;
    PlanCandidateList list{};
    AiLists.AiClock = 1.0f;
    TestRole* r = AiNew<TestRole>(1, 0, 0);
    LinkAssign(r, &AiPlanning.AiControllers[0].role);
    EXPECT_FALSE(PlanSelect(&g.root, 0, &list, 0, 0));
    PlanRunBest(&list, 0);
    EXPECT_EQ(g.root.runs, 0);
    TeamRolesDistribute(0);
    EXPECT_EQ(AiPlanning.AiControllers[0].RoleOf(), r);
}

TEST_F(AiRuntime, DistributionIsStableAndFailsRolesWithoutController) {
    AiLists.AiClock = 1.0f;
    for (int32_t s = 0; s < 8; ++s) AiControllerFrame(s);
    // Three equal roles for the first free controller of team 0, then one
    // that wants nobody.
    TestRole* first = AiNew<TestRole>(10, 5, -2);
    TestRole* second = AiNew<TestRole>(10, 5, -2);
    TestRole* third = AiNew<TestRole>(10, 5, -2);
    TestRole* none = AiNew<TestRole>(99, 0, -1);
    for (Role* r :
         {static_cast<Role*>(first), static_cast<Role*>(second), static_cast<Role*>(third), static_cast<Role*>(none)})
        TeamRoleAdd(0, r);
    TeamRolesDistribute(0);
    // Sorted: none (99) first, then the three in creation order.
    EXPECT_TRUE(none->failed);
    EXPECT_EQ(none->chosenSlot, -1);
    EXPECT_EQ(first->chosenSlot, 0);
    EXPECT_EQ(second->chosenSlot, 1);  // slot 0 is offered to the first
    EXPECT_EQ(third->chosenSlot, 2);
    EXPECT_EQ(AiPlanning.AiControllers[0].RoleOf(), first);
    EXPECT_EQ(AiPlanning.AiControllers[1].RoleOf(), second);
    EXPECT_EQ(AiPlanning.AiControllers[2].RoleOf(), third);
    for (int32_t s = 0; s < 4; ++s) EXPECT_NE(AiPlanning.AiControllers[s].RoleOf(), none);
}

TEST_F(AiRuntime, ListLimitsAreFatalReports) {
    std::string log = CatchFatal([] {
        for (int i = 0; i <= MAX_TEAM_ROLES; ++i) TeamRoleAdd(0, nullptr);
    });
    EXPECT_NE(log.find("N<MAX_TEAM_ROLES"), std::string::npos) << log;
    AiLists.TeamRoleListOf[0].count = 0;

    static TestPlan leaves[MAX_PLAN_CANDIDATES + 1];
    static TestPlan root{PLAN_MAX_CHILDREN, nullptr, nullptr, 0};
    log = CatchFatal([] {
        for (int i = 0; i <= PLAN_MAX_CHILDREN; ++i) PlanAddNext(&root, &root);
    });
    EXPECT_NE(log.find("childCount<childCapacity"), std::string::npos) << log;
    EXPECT_EQ(root.childCount, PLAN_MAX_CHILDREN);

    // A leaf ignores what is appended to it.
    TestPlan leaf{0, nullptr, nullptr, 0};
    PlanAddNext(&leaf, &root);
    EXPECT_EQ(leaf.childCount, 0);
    EXPECT_EQ(leaf.children, nullptr);

    PlanCandidateList list{};
    AiLists.AiClock = 2.0f;
    log = CatchFatal([&] {
        for (TestPlan& l : leaves) PlanSelect(&l, 0, &list, 0, 0);
    });
    EXPECT_NE(log.find("N<MAX_PLAN_CANDIDATES"), std::string::npos) << log;

    static TackleWatch w;
    log = CatchFatal([] {
        for (int i = 0; i <= MAX_ACTIVE_PLANS; ++i) ActivePlanArm(&w, 0);
    });
    EXPECT_NE(log.find("N<MAX_ACTIVE_PLANS"), std::string::npos) << log;
    EXPECT_NE(log.find("Max Number of Active Plans exceeded"), std::string::npos);
    EXPECT_EQ(AiLists.ActivePlans.N, MAX_ACTIVE_PLANS);
    AiLists.ActivePlans.N = 0;
}

TEST_F(AiRuntime, TackleChoice) {
    struct Case {
        uint8_t gamble, keeperRush;
        int8_t owner;
        float opponentX, ballX;  // tackler at the origin, all on z = 0
        int32_t answer;
        float outX;
    } cases[] = {
        {1, 0, -1, 49.0f, 300.0f, 0, 49.0f},    // gamble within 50: body check, owner or not
        {1, 0, 5, 50.0f, 20.0f, 2, 20.0f},      // exactly 50 is not within
        {0, 0, -1, 30.0f, 30.0f, -1, 30.0f},    // the opponent lost the ball
        {0, 0, 5, 80.0f, 48.9f, 2, 48.9f},      // standing tackle below 49
        {0, 0, 5, 80.0f, 49.0f, -1, 49.0f},     // d^2 = 2401: none
        {0, 1, 5, 80.0f, 49.0f, 1, 49.0f},      // keeper rush: sliding
        {0, 1, 5, 120.0f, 100.0f, -1, 100.0f},  // keeper rush but 100 away
    };
    for (const Case& c : cases) {
        TackleWatch w;
        w.gamble = c.gamble;
        w.keeperRush = c.keeperRush;
        w.opponent = 5;
        BallControl.BallOwner = c.owner;
        Place(1, 0.0f, 0.0f);
        Place(5, c.opponentX, 0.0f);
        Ball.pos[0] = c.ballX, Ball.pos[2] = 0.0f;
        float out[2] = {-1.0f, -1.0f};
        EXPECT_EQ(w.TackleChoose(1, out), c.answer) << c.opponentX << " " << c.ballX;
        EXPECT_EQ(out[0], c.outX);
    }
}

// -------------------------------------------------------------- classes

TEST_F(AiRuntime, ClassTreeAnswersIsA) {
    PenaltyReachYourPosition pen(nullptr, nullptr, 0, 0);
    RoleDoubleMarking dbl(nullptr, nullptr, 0, 0);
    RoleZoneMarking zone(nullptr, nullptr, 0, 0);
    RoleAttackMarking att(nullptr, nullptr, 0, 0);
    RoleMarkMan man(nullptr, nullptr, 0, 0);
    RoleKickOff ko(nullptr, nullptr, 0, 0);
    RoleInterceptor icp(nullptr, nullptr, 0, 0);
    TaskTrack track(1, nullptr, nullptr, 0);
    struct Case {
        const char* name;
        std::function<bool(int32_t)> isA;
        std::vector<int32_t> yes;
    } cases[] = {
        {"penalty", [&](int32_t id) { return pen.IsA(id); }, {14, 4, 3, 1}},
        {"double", [&](int32_t id) { return dbl.IsA(id); }, {7, 3, 1}},
        {"zone", [&](int32_t id) { return zone.IsA(id); }, {8, 3, 1}},
        {"attack", [&](int32_t id) { return att.IsA(id); }, {9, 3, 1}},
        {"man", [&](int32_t id) { return man.IsA(id); }, {6, 3, 1}},
        {"kick-off", [&](int32_t id) { return ko.IsA(id); }, {12, 3, 1}},
        {"interceptor", [&](int32_t id) { return icp.IsA(id); }, {11, 1}},
        {"track", [&](int32_t id) { return track.IsA(id); }, {5, 2}},
    };
    for (const Case& c : cases)
        for (int32_t id = 0; id <= AI_CLASS_COUNT + 1; ++id) {
            const bool want = std::find(c.yes.begin(), c.yes.end(), id) != c.yes.end();
            EXPECT_EQ(c.isA(id), want) << c.name << " " << id;
        }
    EXPECT_EQ(icp.interruptible, 0);
    EXPECT_STREQ(AiClassNames[CLASS_PENALTY_REACH_YOUR_POSITION - 1], "CLASS_PENALTY_REACH_YOUR_POSITION");
}

TEST_F(AiRuntime, ReservedPlansAreNeverSelected) {
    TeamPlanSet& p = AiPlanning.TeamPlans[0];
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    AiStrategy.AiPossessionTeam = 0;  // the walk goes through the possession plan
    AiLists.AiClock = 5.0f;
    EXPECT_TRUE(PlanSelect(AiPlanning.TeamRootPlan[0], 0, &AiLists.PlanCandidates[0], 0, 0));
    PlanCandidateList& c = AiLists.PlanCandidates[0];
    for (int32_t i = 0; i < c.count; ++i)
        for (Plan* r :
             {static_cast<Plan*>(&p.reservedA), static_cast<Plan*>(&p.reservedB), static_cast<Plan*>(&p.reservedC)})
            EXPECT_NE(c.arrays[c.cur][i], r);
    // The root is exclusive: only the possession branch was walked, and in
    // open play with nobody on the ball it ends in the support run.
    ASSERT_EQ(c.count, 1);
    EXPECT_EQ(c.arrays[c.cur][0], &p.supportRun);
    EXPECT_EQ(p.reservedA.selectedTime, -1.0f);
}

// ---------------------------------------------------------- track task

class TrackTask : public AiRuntime {
protected:
    TaskTrack* MakeTrack(int32_t slot, const TrackDistances& d, float x, float z, int32_t mode = 1) {
        const float p[2] = {x, z};
        TaskTrack* t = AiNew<TaskTrack>(mode, &d, p, slot);
        TestRole* r = AiNew<TestRole>(1, 0, slot);
        LinkAssign(r, &AiPlanning.AiControllers[slot].role);
        LinkAssign(t, &r->task);
        t->role = r;
        return t;
    }
};

TEST_F(TrackTask, DerivedConstants) {
    EXPECT_FLOAT_EQ(AiTrack.TrackSpeedHigh2, 0.06890625f);
    EXPECT_FLOAT_EQ(AiTrack.TrackSpeedLow2, 0.0135f);
    EXPECT_FLOAT_EQ(AiTrack.TrackSpeedMid2, 0.041203125f);
    // Move 4 reads its own entry, not past the table.
    EXPECT_EQ(MoveSpeed2OffBall[4], 0.005625f);
    EXPECT_FLOAT_EQ(AiTrack.TrackTurnLimit[2], 0.95f * Turns.TurnRate[2]);
}

TEST_F(TrackTask, MoveFromDistance) {
    const TrackDistances d = {10000.0f, 400.0f, 0.0f, 0.0f, 0.0f};
    struct Case {
        float startX, laterX;  // target x at construction and after the reset frame
        uint8_t move;
    } cases[] = {
        {10.0f, 10.0f, 4},    // resting inside the arrival radius
        {60.0f, 60.0f, 2},    // near: inside the far radius
        {60.0f, 80.0f, 3},    // farther than at the reset, though inside the far radius
        {300.0f, 300.0f, 3},  // beyond the far radius
    };
    for (const Case& c : cases) {
        AiRuntimeReset();
        HumanCtlReset();
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        // Facing the target: no turn limit slows the move.
        Place(1, 0.0f, 0.0f, WrapAngle(TabHeading(0.0f, 1.0f)));
        PlayerFrame.PlayerMatches[1].state = PS_STAND;
        TaskTrack* t = MakeTrack(1, d, c.startX, 0.0f);
        t->Run();  // the reset frame
        const float p[2] = {c.laterX, 0.0f};
        t->SetTarget(p);
        // The target's jump is not a speed: take it as last frame's point.
        t->prevTarget[0] = c.laterX;
        t->sinceMoveChange = 1000.0f;
        t->Run();
        EXPECT_EQ(t->currMove, c.move) << c.startX << " -> " << c.laterX;
        EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, CMD_MOVE);
        EXPECT_EQ(HumanCtl.ControlSlots[1].gait, c.move);
        EXPECT_EQ(t->arrived, c.move == 4 ? 1u : 0u);
    }
}

TEST_F(TrackTask, LowerPrecedenceGivesWay) {
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    const TrackDistances d = {10000.0f, 400.0f, 0.0f, 0.0f, 0.0f};
    Place(1, 0.0f, 0.0f);
    Place(2, 60.0f, 0.0f);  // within 70
    DistancesUpdate();
    PlayerFrame.PlayerMatches[1].state = PlayerFrame.PlayerMatches[2].state = PS_GAIT2;
    for (int32_t s = 0; s < 8; ++s) AiControllerFrame(s);
    EXPECT_EQ(AiPlanning.AiControllers[1].precedence, 1);
    EXPECT_EQ(AiPlanning.AiControllers[2].precedence, 2);
    TaskTrack* t1 = MakeTrack(1, d, 0.0f, 400.0f);
    TaskTrack* t2 = MakeTrack(2, d, 60.0f, 400.0f);
    t1->Run();
    t2->Run();
    EXPECT_EQ(t1->currMove, 4);
    EXPECT_EQ(HumanCtl.ControlSlots[1].gait, 4);
    EXPECT_NE(t2->currMove, 4);
    EXPECT_EQ(HumanCtl.ControlSlots[2].cmdClass, CMD_MOVE);
}

TEST_F(TrackTask, AWalkerGoesRoundABallLaidForARestartAndItsTaker) {
    // The taker (slot 0) stands on his spot facing +x, the ball 18 ahead of
    // him. A walker's heading keeps its ray 30 from the ball and 25 from the
    // taker; from nearer than that it leads away from them. One who is in
    // them and faces past them turns away the way he faces, not across them.
    const float ballX = 18.0f;
    const auto kept = [](float x, float z, float h, float cx, float cz, float r) {
        const float ux = std::sin(h), uz = std::cos(h);
        const float along = (cx - x) * ux + (cz - z) * uz;
        const float t = std::max(0.0f, along);
        const bool clears = std::hypot(cx - x - t * ux, cz - z - t * uz) >= r - 0.1f;
        return clears || (std::hypot(cx - x, cz - z) < r && along < 0.0f);
    };
    const struct {
        const char* what;
        uint32_t state;
        float x, z, facing, tx, tz;
        bool straight;
        float side;  // the heading's side of the bearing to the ball, 0 either
    } cases[] = {
        {"walking at it, the target beyond", MATCH_FREE_KICK, ballX, -50, 0, ballX, 300, false, 0},
        {"standing 12 from it, facing it", MATCH_FREE_KICK, ballX, -12, 0, ballX, 300, false, 0},
        {"getting up 10 behind the taker", MATCH_FREE_KICK, -10, 0, MathHalfPi, 300, 0, false, 0},
        {"in it facing west, the target east", MATCH_FREE_KICK, ballX, -25, -1.2f, 300, 200, false, -1},
        {"clear of its way", MATCH_FREE_KICK, ballX, -50, 0, -300, -300, true, 0},
        {"far from it", MATCH_FREE_KICK, ballX, -120, 0, ballX, 300, true, 0},
        {"going to the ball itself", MATCH_FREE_KICK, ballX, -50, 0, ballX + 10, 0, true, 0},
        {"in open play", MATCH_NORMAL, ballX, -50, 0, ballX, 300, true, 0},
    };
    const TrackDistances d = {10000.0f, 400.0f, 0.0f, 0.0f, 0.0f};
    for (const auto& c : cases) {
        AiRuntimeReset();
        HumanCtlReset();
        MatchFlow.MatchStateCur = c.state;
        Place(0, 0.0f, 0.0f, MathHalfPi);
        PlayerFrame.ControlMode[0] = CONTROL_SET_PIECE;
        BallControl.BallOwner = 0;
        Ball.state = BALL_STATE_HELD;
        Ball.pos[0] = ballX, Ball.pos[1] = 5.5f, Ball.pos[2] = 0.0f;
        Place(1, c.x, c.z, c.facing);
        PlayerFrame.PlayerMatches[1].state = PS_GAIT1;
        DistancesUpdate();
        TaskTrack* t = MakeTrack(1, d, c.tx, c.tz);
        t->Run();
        const float h = HumanCtl.ControlSlots[1].heading;
        const float straight = WrapAngle(TabHeading(c.tz - c.z, c.tx - c.x));
        if (c.straight) {
            EXPECT_NEAR(WrapAngle(h - straight), 0.0f, 1e-4f) << c.what;
            continue;
        }
        EXPECT_GT(std::fabs(WrapAngle(h - straight)), 0.01f) << c.what;
        EXPECT_TRUE(kept(c.x, c.z, h, ballX, 0.0f, 30.0f)) << c.what << ": heading " << h;
        EXPECT_TRUE(kept(c.x, c.z, h, 0.0f, 0.0f, 25.0f)) << c.what << ": heading " << h;
        const float toBall = WrapAngle(TabHeading(0.0f - c.z, ballX - c.x));
        if (c.side != 0.0f) EXPECT_GT(c.side * WrapAngle(h - toBall), 0.0f) << c.what;
    }
}

TEST_F(TrackTask, FatalReports) {
    const TrackDistances d = {10000.0f, 400.0f, 0.0f, 0.0f, 0.0f};
    TaskTrack* t = MakeTrack(1, d, 0.0f, 0.0f);
    t->slot = 8;
    std::string log = CatchFatal([&] { t->Run(); });
    EXPECT_NE(log.find("Actor>=0 && Actor< PLAYERS_ON_PITCH"), std::string::npos) << log;
    EXPECT_NE(log.find("TRACK TASK Actor Not Valid"), std::string::npos);
    t->slot = 1;
    t->Run();
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    log = CatchFatal([&] { TaskTrackChooseMove(t, 1, 0, true); });
    EXPECT_NE(log.find("currMove>=TOTAL_SLOWEST_MOVE && currMove<= D_RESTING"), std::string::npos) << log;
    EXPECT_NE(log.find("MOVE NOT VALID"), std::string::npos);
}

// --------------------------------------------------------------- commands

TEST_F(AiRuntime, CommandsWriteTheCommandRecord) {
    // His own goal behind him at -625, the ball at his feet.
    AiPlanning.AiControllers[1].ownGoalX = -625.0f;
    Ball.pos[0] = Ball.pos[2] = 0.0f;
    Place(1, 0.0f, 0.0f);
    Place(2, 200.0f, 0.0f);  // short: a pass to the mate
    Place(0, 800.0f, 0.0f);  // 800 away: a lofted kind
    PassRecords[0].groundAim[2][0] = 210.0f;
    PassRecords[0].groundAim[2][1] = 15.0f;
    PlayerFrame.PlayerMatches[2].velocityCopy[0] = 3.0f;
    AiController& c = AiPlanning.AiControllers[1];
    ControlSlot& cs = HumanCtl.ControlSlots[1];

    CommandShoot(&c, 40.0f, 0.25f);
    EXPECT_EQ(cs.cmdClass, CMD_BALL_ACTION);
    EXPECT_EQ(cs.gait, 1);
    EXPECT_EQ(cs.aimHeading, 0.25f);
    EXPECT_EQ(cs.lift, 40.0f);
    EXPECT_TRUE(c.commanded);

    CommandPassToMate(&c, 0, 2);
    EXPECT_EQ(cs.gait, 8);
    EXPECT_EQ(cs.targetSlot, 2);
    EXPECT_EQ(Kicks.KickRecords[1].receiver, 2);
    EXPECT_EQ(cs.targetX, 210.0f);
    EXPECT_EQ(cs.targetZ, 15.0f);
    EXPECT_EQ(cs.velocityRef, c.receiverPos);
    EXPECT_EQ(c.receiverPos[0], 3.0f);
    EXPECT_EQ(ActionRequests.PassRequests[1].velocityRef, c.receiverPos);
    EXPECT_FALSE(c.passPending);
    EXPECT_TRUE(c.targetSet);
    EXPECT_TRUE(AiPlanning.AiControllers[2].targeted);

    CommandPass(&c, 0, 0, 800.0f, 0.0f);
    EXPECT_EQ(cs.gait, 4);
    EXPECT_EQ(cs.targetX, 800.0f);
    EXPECT_EQ(cs.velocityRef, nullptr);
    EXPECT_EQ(ActionRequests.ShotRequests[1].targetSlot, 0);
    CommandPass(&c, 1, -1, 100.0f, 0.0f);  // lofted from the ball owner side
    EXPECT_EQ(cs.gait, 6);
    EXPECT_EQ(cs.targetSlot, -1);

    // A pass back to the keeper keeps his position and no look-ahead.
    Place(3, -150.0f, 10.0f);
    CommandPassToMate(&c, 0, 3);
    EXPECT_EQ(cs.targetX, -150.0f);
    EXPECT_EQ(cs.velocityRef, nullptr);

    // A pass whose line, carried on past its point, runs into his own goal
    // is not played (to the keeper near him it is: it is aimed at his feet);
    // one wide of the goal or short of it by far is.
    Place(2, -300.0f, 10.0f);
    struct PassCase {
        int32_t to;
        float x, z;
        bool played;
    } const passes[] = {{-1, -300.0f, 0.0f, false},
                        {2, -300.0f, 10.0f, false},
                        {2, -300.0f, 200.0f, true},
                        {2, -150.0f, 0.0f, true},
                        {3, -150.0f, 10.0f, true}};
    for (const PassCase& p : passes) {
        HumanCtlReset();
        c.commanded = 0;
        CommandPass(&c, 0, p.to, p.x, p.z);
        EXPECT_EQ(c.commanded != 0, p.played) << p.to << " " << p.x << " " << p.z;
    }
    HumanCtlReset();
    c.commanded = 0;
    CommandPassToMate(&c, 0, 2);
    EXPECT_FALSE(c.commanded) << "to the mate in line with his goal";
    // A back-pass from far out comes at the keeper too fast to gather: from
    // halfway it is not played, from his own area it is.
    for (const auto& [keeperX, played] : {std::pair{-550.0f, false}, std::pair{-250.0f, true}}) {
        Place(3, keeperX, 10.0f);
        HumanCtlReset();
        c.commanded = 0;
        CommandPassToMate(&c, 0, 3);
        EXPECT_EQ(c.commanded != 0, played) << "keeper at " << keeperX;
        c.commanded = 0;
        CommandPass(&c, 0, 3, keeperX, 10.0f);
        EXPECT_EQ(c.commanded != 0, played) << "keeper at " << keeperX;
    }
    Place(3, -150.0f, 10.0f);

    // Nothing while a kick is under way or being prepared.
    for (uint32_t st : {PS_KICK, PS_MOVE}) {
        HumanCtlReset();
        c.commanded = 0;
        PlayerFrame.PlayerMatches[1].state = st;
        CommandShoot(&c, 1.0f, 1.0f);
        CommandPass(&c, 0, 2, 1.0f, 1.0f);
        CommandPassToMate(&c, 0, 2);
        EXPECT_EQ(cs.cmdClass, CMD_NONE) << st;
        EXPECT_FALSE(c.commanded);
    }

    // Receivers outside -1...7 are range reports.
    PlayerFrame.PlayerMatches[1].state = PS_STAND;
    for (int32_t bad : {-2, 8}) {
        EXPECT_NE(CatchFatal([&] { CommandPass(&c, 0, bad, 0.0f, 0.0f); }).find("Range Error"), std::string::npos);
        EXPECT_NE(CatchFatal([&] { CommandPassToMate(&c, 0, bad); }).find("Range Error"), std::string::npos);
    }
}

// ------------------------------------------------------------ whole frames

TEST_F(AiRuntime, KickOffFramesRunWithoutSystemAllocation) {
    // Every outfield player on his kick-off place: the roles take them,
    // their tracks arrive, and the AI says so.
    MatchFlow.MatchStateCur = MATCH_BEFORE_KICK_OFF;
    for (int32_t t = 0; t < 2; ++t) {
        const float sign = MatchFlow.TeamEnd[t] ? -1.0f : 1.0f;
        for (int32_t i = 0; i < 3; ++i)
            Place(AiLists.TeamOutfield[t][i], sign * Formations.KickOffFormation.points[i][0][0],
                  sign * Formations.KickOffFormation.points[i][0][1]);
    }
    DistancesUpdate();
    AiFrame();
    gNewCount = 0;
    gCountNew = true;
    for (int i = 0; i < 300; ++i) AiFrame();
    gCountNew = false;
    EXPECT_EQ(gNewCount.load(), 0);
    for (int32_t t = 0; t < 2; ++t)
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t s = AiLists.TeamOutfield[t][i];
            Role* r = AiPlanning.AiControllers[s].RoleOf();
            ASSERT_NE(r, nullptr) << s;
            EXPECT_TRUE(r->IsA(CLASS_ROLE_KICK_OFF));
            ASSERT_NE(r->TaskOf(), nullptr);
            EXPECT_EQ(r->TaskOf()->ownerLink, &r->task);
            EXPECT_EQ(AiSituationBits[s], SITUATION_CLEAR_OF_AREA | SITUATION_IN_POSITION) << s;
        }
    EXPECT_EQ(AiPlanning.AiControllers[3].RoleOf(), nullptr);
    // Twelve objects live: six roles and their six tracks.
    EXPECT_EQ(ResHeap.NObjs, 12);

    // The geometry the roles call sorts without the system heap too.
    const float a[2] = {-100, 0}, b[2] = {0, -100}, c[2] = {-0.0f, 100}, ref[2] = {0, 0};
    const float* players[3] = {a, b, c};
    GapDirection dirs[3];
    ShotWindows all, opp;
    ShotBlocker scratch[8];
    const float shot[2] = {425, 100};
    gNewCount = 0;
    gCountNew = true;
    GapDirections(players, 3, ref, dirs, 0.0f);
    ShotWindowsCompute(&all, &opp, scratch, shot, 0);
    gCountNew = false;
    EXPECT_EQ(gNewCount.load(), 0);
    EXPECT_EQ(dirs[0].quadrant, 3);

    // A restart drops every role.
    AiResetForRestart();
    for (const AiController& c : AiPlanning.AiControllers) EXPECT_EQ(c.role, nullptr);
    AiFrame();
    EXPECT_EQ(ResHeap.NObjs, 12);
}

}  // namespace
