// The AI runtime: the frame, the controllers, plan selection and running,
// role distribution and execution, the resource heap and its compaction.
#include "ai/airt.h"

#include <cstring>

#include "BallMote/BControl.h"
#include "ai/ai.h"
#include "ai/ai_internal.h"
#include "ai/aigeom.h"
#include "ai/aistrategy.h"
#include "ai/pressing.h"
#include "ai/tasktrack.h"
#include "engine/fatal.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/kick.h"
#include "match/match.h"
#include "match/passhelp.h"
#include "match/position.h"
#include "match/reception.h"
#include "matchstate/match_state.h"

const int32_t TeamFirstSlot[2] = {0, 4};
AiRunLists AiLists;
ResObjHeap ResHeap;

namespace {
// A stamp no AI clock takes: plans never selected or run in this match.
constexpr float kNeverStamp = -1.0f;

void CheckTeam(int32_t team) { QASSERT(team == 0 || team == 1, "Fatal Error!", "Range Error"); }

size_t Align16(size_t n) { return (n + 15u) & ~size_t(15u); }
}  // namespace

void TeamReplanMarkSet(int32_t team) {
    CheckTeam(team);
    AiPlanning.TeamReplanMarks[team].time = AiLists.AiClock;
    AiPlanning.TeamReplanMarks[team].set = 1;
}

// ------------------------------------------------------------ resource heap

void ResObjHeapReset() {
    for (int32_t i = 0; i < ResHeap.NObjs; ++i)
        if (ResHeap.objs[i].addr) ResHeap.objs[i].addr->~AiResObj();
    ResHeap.Temp = 0;
    ResHeap.NObjs = 0;
    ResHeap.current = 0;
    ResHeap.realTemp = 0;
    std::memset(ResHeap.objs, 0, sizeof(ResHeap.objs));
}

void* AiResNew(int32_t size, size_t realSize, int32_t* index) {
    ResObjHeap& h = ResHeap;
    if (!(h.NObjs < MAX_RESOURCES))
        FatalError("NObjs<MAX_RESOURCES", "resobj", 70, "Maximum Number Of Role and Tasks Reached", "");
    if (!(size > 0 && h.Temp + size < MAX_RESOURCES_HEAP_SIZE))
        FatalError("(Temp<MAX_RESOURCES_HEAP_SIZE)", "resobj", 71, "Resource Heap exausted", "");
    QASSERT(realSize > 0 && realSize <= AI_HEAP_OBJ_MAX, "Fatal Error!", "Range Error");
    void* mem = h.halves[h.current] + h.realTemp;
    ResObjEntry& e = h.objs[h.NObjs];
    e.addr = nullptr;
    e.oldAddr = mem;
    e.size = size;
    e.realSize = static_cast<int32_t>(realSize);
    if (index) *index = h.NObjs;
    h.realTemp += Align16(realSize);
    h.Temp += size;
    h.NObjs += 1;
    return mem;
}

void ResObjCompact() {
    ResObjHeap& h = ResHeap;
    const int32_t target = 1 - h.current;
    unsigned char* base = h.halves[target];
    const unsigned char* oldLo = h.halves[h.current];
    const unsigned char* oldHi = oldLo + AI_HEAP_HALF_BYTES;
    AiMoveMap map;
    map.count = 0;
    ResObjEntry kept[MAX_RESOURCES];
    size_t realTemp = 0;
    int32_t temp = 0;
    // Move every owned object into the other half; the unowned ones vanish.
    for (int32_t i = 0; i < h.NObjs; ++i) {
        AiResObj* obj = h.objs[i].addr;
        if (!obj || !obj->ownerLink) continue;
        AiResObj* moved = obj->MoveInto(base + realTemp);
        const int32_t k = map.count++;
        map.oldAt[k] = reinterpret_cast<const unsigned char*>(obj);
        map.oldSize[k] = static_cast<size_t>(h.objs[i].realSize);
        map.newAt[k] = moved;
        kept[k] = {moved, obj, h.objs[i].size, h.objs[i].realSize};
        realTemp += Align16(static_cast<size_t>(h.objs[i].realSize));
        temp += h.objs[i].size;
    }
    // Rewrite the owner links: a slot inside a moved object moved with it.
    for (int32_t k = 0; k < map.count; ++k) {
        AiResObj* obj = map.newAt[k];
        auto* link = reinterpret_cast<unsigned char*>(obj->ownerLink);
        if (link >= oldLo && link < oldHi) {
            int32_t c = -1;
            for (int32_t j = 0; j < map.count; ++j)
                if (link >= map.oldAt[j] && link < map.oldAt[j] + map.oldSize[j]) c = j;
            if (c < 0) {
                // Its owner did not survive: the object is left unowned and
                // goes at the next compaction.
                obj->ownerLink = nullptr;
                continue;
            }
            link = reinterpret_cast<unsigned char*>(map.newAt[c]) + (link - map.oldAt[c]);
        }
        auto** slot = reinterpret_cast<AiResObj**>(link);
        *slot = obj;
        obj->ownerLink = slot;
    }
    for (int32_t k = 0; k < map.count; ++k) map.newAt[k]->Relink(map);
    for (int32_t i = 0; i < h.NObjs; ++i)
        if (h.objs[i].addr) h.objs[i].addr->~AiResObj();
    // Poison the old half: a stale pointer into it reads nonsense at once.
    std::memset(h.halves[h.current], 0xDD, AI_HEAP_HALF_BYTES);
    std::memset(h.objs, 0, sizeof(h.objs));
    for (int32_t k = 0; k < map.count; ++k) h.objs[k] = kept[k];
    h.NObjs = map.count;
    h.Temp = temp;
    h.realTemp = realTemp;
    h.current = target;
}

// ------------------------------------------------------------------- lists

void TeamRoleAdd(int32_t team, Role* role) {
    CheckTeam(team);
    TeamRoleList& l = AiLists.TeamRoleListOf[team];
    if (!(l.count < MAX_TEAM_ROLES))
        FatalError("N<MAX_TEAM_ROLES", "airuntime", __LINE__, "Maximum Number Of Team Roles Reached", "");
    AiResObj** slot = &l.arrays[l.cur][l.count++];
    *slot = nullptr;
    if (role) LinkAssign(role, slot);
}

static void CandidateAdd(PlanCandidateList* c, Plan* plan) {
    if (!(c->count < MAX_PLAN_CANDIDATES))
        FatalError("N<MAX_PLAN_CANDIDATES", "airuntime", __LINE__, "Maximum Number Of Plan Candidates Reached", "");
    c->arrays[c->cur][c->count++] = plan;
}

void ActivePlanArm(ActivePlan* plan, int32_t slot) {
    CheckSlot(slot);
    if (!(AiLists.ActivePlans.N < MAX_ACTIVE_PLANS))
        FatalError("N<MAX_ACTIVE_PLANS", "strategies", 118, "Max Number of Active Plans exceeded", "");
    AiLists.ActivePlans.list[AiLists.ActivePlans.N++] = plan;
    plan->finished = 0;
    plan->watchedSlot = static_cast<uint32_t>(slot);
}

void ActivePlanListUpdate() {
    int32_t kept = 0;
    for (int32_t i = 0; i < AiLists.ActivePlans.N; ++i) {
        ActivePlan* p = AiLists.ActivePlans.list[i];
        if (p->finished) continue;
        AiLists.ActivePlans.list[kept++] = p;
        p->Update();
    }
    AiLists.ActivePlans.N = kept;
}

// ------------------------------------------------------------- controllers

void AiControllerInit(int32_t slot) {
    CheckSlot(slot);
    AiController& c = AiPlanning.AiControllers[slot];
    if (c.role) c.role->Release();
    std::memset(&c, 0, sizeof(c));
    c.team = static_cast<uint8_t>(SlotTeam(slot));
    c.ownGoalX = MatchFlow.TeamEnd[c.team] ? 625.0f : -625.0f;
    c.slot = slot;
    c.precedence = slot;
}

void RoleCheck(Role* role) {
    role->holdPriority = -1;
    role->valid = role->Check() ? 1 : 0;
    if (Task* t = role->TaskOf()) {
        t->Check();
        role->valid = (role->valid && t->valid) ? 1 : 0;
    }
}

void AiControllerFrame(int32_t s) {
    CheckSlot(s);
    AiController& c = AiPlanning.AiControllers[s];
    c.commanded = 0;
    int32_t interest = -1;
    if (c.team == AiStrategy.AiPossessionTeam) interest = AiStrategy.AiBallPlayer;
    else interest = AiStrategy.AiOtherPlayer;
    c.aiDriven = PlayerFrame.SlotChannel[s] == -1 ? 1 : 0;
    const PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    if (s == interest && (pm.state == PS_KICK || pm.state == PS_MOVE)) {
        const KickRecord& k = Kicks.KickRecords[s];
        const bool passKind = k.kind == 8 || (c.aiDriven && (k.kind == 4 || k.kind == 6));
        if (passKind && k.receiver >= 0 && k.receiver < NUM_PLAYER_SLOTS)
            AiPlanning.AiControllers[k.receiver].targeted = 1;
    }
    if (Role* r = c.RoleOf()) {
        RoleCheck(r);
        c.roleValid = r->valid;
    } else {
        c.roleValid = 1;
    }
    c.offeredRole = nullptr;
    c.mayAdopt = 1;
    if (pm.state == PS_TACKLE) c.tackleTime = AiLists.AiClock;
    if (c.aiDriven) c.lastAiTime = AiLists.AiClock;
    const bool busy = HumanCtl.ControlSlots[s].kickNow != 0;
    c.waitForHuman =
        (BallControl.BallOwner < 0 && !c.aiDriven && (busy || AiLists.AiClock - c.lastAiTime > 1.5f)) ? 1 : 0;
    Role* r = c.RoleOf();
    if (SlotIsKeeper(s)) c.precedence = -1;
    else if (!c.aiDriven) c.precedence = 10;
    else if (BallControl.BallOwner == s) c.precedence = 9;
    else if (r && r->IsA(CLASS_ROLE_INTERCEPTOR)) c.precedence = 8;
    else c.precedence = s;
}

bool AiControllerIsFree(const AiController* ctrl, int32_t priority) {
    if (!ctrl->roleValid) return false;
    if (ctrl->offeredRole && !ctrl->offeredRole->failureOwner->failed) return false;
    Role* r = ctrl->RoleOf();
    const TeamReplanMark& m = AiPlanning.TeamReplanMarks[ctrl->team & 1];
    if (m.time == AiLists.AiClock && m.set && (!r || r->interruptible)) return true;
    return !r || r->holdPriority == -1 || r->holdPriority < priority;
}

int32_t AiControllerChooseFirstFree(int32_t team, Role* role) {
    CheckTeam(team);
    for (int32_t s = TeamFirstSlot[team]; s < TeamFirstSlot[team] + 4; ++s)
        if (AiControllerIsFree(&AiPlanning.AiControllers[s], role->priority1)) return s;
    return -1;
}

void AiControllerAdopt(AiController* ctrl, Role* role) {
    if (Role* old = ctrl->RoleOf(); old && old != role) {
        if (Task* t = old->TaskOf(); t && role->KeepTask(old, t) && t->AcceptRole(role)) LinkAssign(t, &role->task);
        if (Role* sub = old->SubRoleOf(); sub && role->KeepSubRole(old, sub) && sub->IsA(role->classId))
            LinkAssign(sub, &role->subRole);
    }
    LinkAssign(role, &ctrl->role);
    role->Start();
}

// ------------------------------------------------------------------- plans

static void PlanAddPriorities(Plan* plan, uint32_t p1, uint32_t p2) {
    plan->priority1 += p1;
    plan->priority2 += p2;
    for (int32_t i = 0; plan->children && i < plan->childCount; ++i) {
        Plan* c = plan->children[i];
        if (c && c->selectedTime == AiLists.AiClock) PlanAddPriorities(c, p1, p2);
    }
}

bool PlanSelect(Plan* plan, int32_t team, PlanCandidateList* candidates, uint32_t p1, uint32_t p2) {
    if (!plan) return false;
    if (plan->selectedTime == AiLists.AiClock) {
        PlanAddPriorities(plan, p1, p2);
        return true;
    }
    plan->priority1 = p1;
    plan->priority2 = p2;
    if (plan->blockedTime == AiLists.AiClock || !plan->IsApplicable(team)) return false;
    if (!plan->children) {
        plan->selectedTime = AiLists.AiClock;
        CandidateAdd(candidates, plan);
        return true;
    }
    bool any = false;
    for (int32_t i = 0; i < plan->childCount; ++i) {
        if (PlanSelect(plan->children[i], team, candidates, plan->priority1, plan->priority2)) {
            any = true;
            if (plan->exclusive) break;
        }
    }
    if (any) plan->selectedTime = AiLists.AiClock;
    return any;
}

static void PlanRunChain(Plan* plan, int32_t team) {
    if (plan->parent) PlanRunChain(plan->parent, team);
    if (plan->runTime != AiLists.AiClockPrev) plan->Enter(team);
    plan->runTime = AiLists.AiClock;
    plan->Run(team);
}

void PlanRunBest(PlanCandidateList* c, int32_t team) {
    if (c->count > 0) {
        Plan** list = c->arrays[c->cur];
        Plan* best = list[0];
        for (int32_t i = 1; i < c->count; ++i) {
            Plan* p = list[i];
            if (p->priority1 > best->priority1 || (p->priority1 == best->priority1 && p->priority2 > best->priority2))
                best = p;
        }
        PlanRunChain(best, team);
        best->AfterRun(team);
    }
    c->prevCount = c->count;
    c->count = 0;
    c->cur ^= 1;
}

// ------------------------------------------------------------------- roles

static bool RoleBefore(const Role* a, const Role* b) {
    if (a->priority1 != b->priority1) return a->priority1 > b->priority1;
    return a->priority2 > b->priority2;
}

void TeamRolesDistribute(int32_t team) {
    CheckTeam(team);
    TeamRoleList& l = AiLists.TeamRoleListOf[team];
    AiResObj** arr = l.arrays[l.cur];
    // A stable insertion sort (no allocation; equal roles keep their
    // creation order, so a seed replays the same); empty entries go last.
    for (int32_t i = 1; i < l.count; ++i) {
        AiResObj* v = arr[i];
        int32_t j = i;
        while (j > 0) {
            AiResObj* u = arr[j - 1];
            const bool moveUp = v && (!u || RoleBefore(static_cast<Role*>(v), static_cast<Role*>(u)));
            if (!moveUp) break;
            arr[j] = u;
            --j;
        }
        arr[j] = v;
    }
    for (int32_t i = 0; i < l.count; ++i)
        if (arr[i]) arr[i]->ownerLink = &arr[i];
    for (int32_t i = 0; i < l.count; ++i) {
        Role* r = static_cast<Role*>(arr[i]);
        if (!r || r->failureOwner->failed) continue;
        const int32_t chosen = r->ChooseController(team, &arr[i], l.count - i);
        QASSERT(chosen >= -1 && chosen < NUM_PLAYER_SLOTS, "Fatal Error!", "Range Error");
        r->chosenSlot = chosen;
        if (chosen < 0) r->failureOwner->failed = 1;
        else AiPlanning.AiControllers[chosen].offeredRole = r;
    }
    AiResObj** prev = l.arrays[l.cur ^ 1];
    for (int32_t i = l.prevCount - 1; i >= 0; --i) {
        if (prev[i]) prev[i]->Release();
        prev[i] = nullptr;
    }
    l.prevCount = l.count;
    l.count = 0;
    l.cur ^= 1;
    for (int32_t s = TeamFirstSlot[team]; s < TeamFirstSlot[team] + 4; ++s) {
        AiController& c = AiPlanning.AiControllers[s];
        if (c.offeredRole && c.mayAdopt && !c.offeredRole->failureOwner->failed) AiControllerAdopt(&c, c.offeredRole);
        c.offeredRole = nullptr;
    }
}

static bool OutsideRestrictedArea(int32_t s) {
    if (!AreaRestrict.on) return true;
    const float x = PlayerBodies[s].Rec.X, z = PlayerBodies[s].Rec.Z;
    return x <= AreaRestrict.x1 || x >= AreaRestrict.x2 || z <= AreaRestrict.z1 || z >= AreaRestrict.z2;
}

void RoleExecute(int32_t s) {
    CheckSlot(s);
    AiController& c = AiPlanning.AiControllers[s];
    Role* r = c.RoleOf();
    if (!r) return;
    if (OutsideRestrictedArea(s)) AiSituationBits[s] |= SITUATION_CLEAR_OF_AREA;
    r->Run();
    if (Role* sub = r->SubRoleOf()) {
        sub->group = r;
        sub->Run();
    }
    if (Task* t = r->TaskOf()) {
        t->role = r;
        const bool track = t->IsA(CLASS_TASK_TRACK);
        // A ball action the human gave this frame (a kick, its aftertouch)
        // stands: a track that steers a human-driven player, for instance
        // while he chases the ball in his first moments, only moves him.
        const bool humanAction = !c.aiDriven && HumanCtl.ControlSlots[s].cmdClass == CMD_BALL_ACTION;
        if (track && (c.commanded || humanAction)) static_cast<TaskTrack*>(t)->commandedFlag = 1;
        t->Run();
        if (track && static_cast<TaskTrack*>(t)->arrived) AiSituationBits[s] |= SITUATION_IN_POSITION;
    }
}

// ------------------------------------------------------------- entry points

static void ListsEmpty() {
    std::memset(AiLists.TeamRoleListOf, 0, sizeof(AiLists.TeamRoleListOf));
    std::memset(AiLists.PlanCandidates, 0, sizeof(AiLists.PlanCandidates));
    for (int32_t t = 0; t < 2; ++t) AiLists.TeamRoleListOf[t].cur = AiLists.PlanCandidates[t].cur = 1;
}

static void PlanStampsReset() {
    for (TeamPlanSet& set : AiPlanning.TeamPlans) {
        Plan* all[] = {&set.root,        &set.noPossession,   &set.kickOff,        &set.inPossession,  &set.penaltyKick,
                       &set.keeperHolds, &set.keeperRestartA, &set.keeperRestartB, &set.supportGroup,  &set.supportRun,
                       &set.reservedA,   &set.reservedB,      &set.reservedC,      &set.defence,       &set.markMan,
                       &set.zoneMarking, &set.doubleMarking,  &set.attackMarking,  &set.penaltyDefence};
        for (Plan* p : all) {
            p->selectedTime = p->runTime = p->blockedTime = kNeverStamp;
            // The choices and words a plan's run leaves are a match's own.
            p->choice[0] = p->choice[1] = p->choice[2] = 0;
            p->classWord = p->classWord2 = 0.0f;
        }
    }
}

namespace {
// How long a loose ball has lain still, or rolled slowly, in open play.
float gStillBallSeconds = 0.0f;
// Each side's fetcher of that ball (-1 none yet): he stays the one sent
// while it lies, so two mates a step apart do not take turns at the turn
// toward it.
int32_t gStillBallFetcher[2] = {-1, -1};
// A loose ball still this long in open play is fetched.
constexpr float kStillBallFetchSeconds = 0.2f;
// A ball on the ground slower than this (squared, along the ground) goes
// nowhere a player would wait for: it is fetched as a still one is. A long
// ball dying by the boards otherwise rolled on for a second with nobody
// after it, and the fetch then started from the far end.
constexpr float kSlowBallSq = 160.0f * 160.0f;
// Another mate replaces the side's fetcher only when this much nearer
// (squared share of his distance).
constexpr float kFetcherSwapShareSq = 0.7f * 0.7f;
// The fetcher tries the take within this (squared, along the ground); the
// take itself wants the ball at his feet.
constexpr float kStillBallTakeSq = 45.0f * 45.0f;
// The other side's fetcher waits this near (squared, along the ground).
constexpr float kStillBallWaitSq = 70.0f * 70.0f;
constexpr float kStillBallBackSq = 50.0f * 50.0f;
constexpr float kStillBallSprintSq = 200.0f * 200.0f;

bool BallStillOrSlow() {
    if (Ball.state == BALL_STATE_DEAD || Ball.nearlyStill || Ball.lyingStill) return true;
    const float h = Ball.vel[0] * Ball.vel[0] + Ball.vel[2] * Ball.vel[2];
    return Ball.lowApex && h < kSlowBallSq;
}

bool MayFetch(int32_t s) {
    return !SlotIsKeeper(s) && PlayerFrame.SlotChannel[s] < 0 && PlayerFrame.PlayerMatches[s].state <= PS_BRAKE;
}

float GroundDistanceSqToBall(int32_t s) {
    const float dx = Ball.pos[0] - PlayerBodies[s].Rec.X, dz = Ball.pos[2] - PlayerBodies[s].Rec.Z;
    return dx * dx + dz * dz;
}

// A loose ball lying still, or rolling slowly, in open play is a ball to
// play: the computer's nearest outfield player of each side runs to it, the
// others keep their places, and the take-over takes it once he is there. A
// ball in a keeper's area is the keeper's to gather. Still is where the ball
// goes nowhere, whatever its state word says.
void StillBallFetch() {
    const bool still = OpenPlay() && MatchFlow.PlayRunning && BallControl.BallOwner < 0 && BallStillOrSlow();
    gStillBallSeconds = still ? gStillBallSeconds + FrameSeconds : 0.0f;
    if (!still) gStillBallFetcher[0] = gStillBallFetcher[1] = -1;
    if (gStillBallSeconds < kStillBallFetchSeconds) return;
    if (PlayerFrame.PlayerMatches[3].ballNearOwnGoal || PlayerFrame.PlayerMatches[7].ballNearOwnGoal) return;
    int32_t best[2] = {-1, -1};
    float bestD2[2] = {0.0f, 0.0f};
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        if (!MayFetch(s)) continue;
        const float d2 = GroundDistanceSqToBall(s);
        const int32_t t = SlotTeam(s);
        if (best[t] < 0 || d2 < bestD2[t]) best[t] = s, bestD2[t] = d2;
    }
    for (int32_t t = 0; t < 2; ++t) {
        const int32_t kept = gStillBallFetcher[t];
        if (kept >= 0 && kept != best[t] && MayFetch(kept)) {
            const float keptD2 = GroundDistanceSqToBall(kept);
            if (bestD2[t] >= keptD2 * kFetcherSwapShareSq) best[t] = kept, bestD2[t] = keptD2;
        }
        gStillBallFetcher[t] = best[t];
    }
    // The nearer of the two takes it; the other closes in and waits a step
    // off to challenge him (two pressed together, against the boards, would
    // only push the ball off the one who took it).
    const int32_t first = best[1] >= 0 && (best[0] < 0 || bestD2[1] < bestD2[0]) ? 1 : 0;
    for (int32_t t : {first, 1 - first}) {
        const int32_t s = best[t];
        if (s < 0) continue;
        const bool taker = t == first;
        if (taker && bestD2[t] < kStillBallTakeSq && BallTakeOver(s)) continue;
        const PlayerBody& b = PlayerBodies[s];
        ControlSlot& cs = HumanCtl.ControlSlots[s];
        cs.cmdClass = CMD_MOVE;
        // He runs to it (from afar at a sprint), and comes the last of the way
        // at a jog; the waiting
        // one stops at his step off, and nearer (pressed on the taker at the
        // boards) backs away to it.
        const bool wait = !taker && bestD2[t] < kStillBallWaitSq;
        const bool back = wait && bestD2[t] < kStillBallBackSq;
        cs.gait = back ? 1 : wait ? GAIT_STOP : bestD2[t] > kStillBallSprintSq ? 3 : bestD2[t] > 3600.0f ? 2 : 1;
        cs.confirmed = 0;
        cs.sideStep = 0;
        const float toBall = TabHeading(Ball.pos[2] - b.Rec.Z, Ball.pos[0] - b.Rec.X);
        cs.heading = WrapAngle(back ? toBall + MathPi : toBall);
    }
    // The side's interceptor and its delaying player run at a loose ball as
    // well: beside the fetcher they would only crowd it, so while it lies
    // they stand and face it; the marking and positioning roles go on.
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        if (s == best[0] || s == best[1] || !MayFetch(s)) continue;
        const Role* role = AiPlanning.AiControllers[s].RoleOf();
        if (!role || !(role->IsA(CLASS_ROLE_INTERCEPTOR) || role->IsA(CLASS_ROLE_DELAY))) continue;
        ControlSlot& cs = HumanCtl.ControlSlots[s];
        if (cs.cmdClass != CMD_MOVE || cs.gait >= GAIT_STOP) continue;
        const PlayerBody& b = PlayerBodies[s];
        cs.gait = GAIT_STOP;
        cs.confirmed = 0;
        cs.sideStep = 0;
        cs.heading = TabHeading(Ball.pos[2] - b.Rec.Z, Ball.pos[0] - b.Rec.X);
    }
}
}  // namespace

void AiRuntimeReset() {
    // The heap is emptied below, so the owning slots are cleared, not released.
    for (AiController& c : AiPlanning.AiControllers) c.role = nullptr;
    ListsEmpty();
    ResObjHeapReset();
    AiLists.AiClock = AiLists.AiClockPrev = 0.0f;
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) AiControllerInit(s);
    for (TeamReplanMark& m : AiPlanning.TeamReplanMarks) m = {0.0f, 0};
    AiLists.ActivePlans.N = 0;
    std::memset(AiSituationBits, 0, sizeof(AiSituationBits));
    PlanStampsReset();
    AiStrategyReset();
    gStillBallSeconds = 0.0f;
    gStillBallFetcher[0] = gStillBallFetcher[1] = -1;
}

// The geometry and the strategy records a match computes as it goes: a
// new match reads none of the last one's.
static void AiMatchRecordsClear() {
    std::memset(AiGeom.TeamFreeLanes, 0, sizeof AiGeom.TeamFreeLanes);
    std::memset(AiGeom.TeamFreeLaneCount, 0, sizeof AiGeom.TeamFreeLaneCount);
    std::memset(AiGeom.AttackLanesOfTeam, 0, sizeof AiGeom.AttackLanesOfTeam);
    std::memset(AiGeom.OwnerSupportGaps, 0, sizeof AiGeom.OwnerSupportGaps);
    std::memset(AiGeom.OwnerSupportLanes, 0, sizeof AiGeom.OwnerSupportLanes);
    std::memset(AiGeom.OwnerSupportCount, 0, sizeof AiGeom.OwnerSupportCount);
    std::memset(AiGeom.KeeperBallGaps, 0, sizeof AiGeom.KeeperBallGaps);
    std::memset(AiGeom.KeeperBallCount, 0, sizeof AiGeom.KeeperBallCount);
    std::memset(AiTeams.PassTargetPoint, 0, sizeof AiTeams.PassTargetPoint);
    std::memset(AiTeams.TeamMarkingTarget, 0, sizeof AiTeams.TeamMarkingTarget);
    std::memset(FreeMates.AiFreeMate, 0, sizeof FreeMates.AiFreeMate);
    AiTeams.AiLastOwnedTime = 0.0f;
    for (auto& team : AiPlanning.TackleWatches)
        for (TackleWatch& w : team) w = TackleWatch{};
}

void AiInit() {
    AiMatchRecordsClear();
    AiTeams.TeamTacticChoice[0] = AiTeams.TeamTacticChoice[1] = 0;
    AiLists.TeamOutfield[0][0] = 0, AiLists.TeamOutfield[0][1] = 1, AiLists.TeamOutfield[0][2] = 2;
    AiLists.TeamOutfield[1][0] = 4, AiLists.TeamOutfield[1][1] = 5, AiLists.TeamOutfield[1][2] = 6;
    AiRuntimeReset();
    PressingReset();
    TeamTacticsInit();
    TaskTrackInitConstants();
}

void AiFrame() {
    AiLists.AiClockPrev = AiLists.AiClock;
    AiLists.AiClock += FrameSeconds;
    std::memset(AiSituationBits, 0, sizeof(AiSituationBits));
    AiStrategyFrame();
    for (AiController& c : AiPlanning.AiControllers) c.targeted = 0;
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) AiControllerFrame(s);
    for (int32_t t = 0; t < 2; ++t) PlanSelect(AiPlanning.TeamRootPlan[t], t, &AiLists.PlanCandidates[t], 0, 0);
    ActivePlanListUpdate();
    for (int32_t t = 0; t < 2; ++t) PlanRunBest(&AiLists.PlanCandidates[t], t);
    AiStrategy.AiCandidateToucher = -1;
    for (int32_t t = 0; t < 2; ++t) TeamRolesDistribute(t);
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) RoleExecute(s);
    ResObjCompact();
    StillBallFetch();
}

void AiResetForRestart() {
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) AiControllerInit(s);
    for (TeamRoleList& l : AiLists.TeamRoleListOf) {
        for (int32_t a = 0; a < 2; ++a) {
            const int32_t n = a == l.cur ? l.count : l.prevCount;
            for (int32_t i = n - 1; i >= 0; --i)
                if (l.arrays[a][i]) l.arrays[a][i]->Release();
        }
        std::memset(l.arrays, 0, sizeof(l.arrays));
        l.count = l.prevCount = 0;
    }
    AiStrategyReset();
}

void AiExit() {}

void AiBuildPlans() { StrategyBuildGraph(); }

// ---------------------------------------------------------------- commands
