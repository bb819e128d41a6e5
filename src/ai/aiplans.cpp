// The plans and roles of a restart with nobody in possession: every team
// takes its kick-off places.
#include "ai/aiclass.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "ai/tasktrack.h"
#include "rules/match_state.h"

namespace {
const TrackDistances kKickOffTrack = {360000.0f, 400.0f, 250000.0f, 400.0f, 40000.0f};
}

bool PlanNoPossession::IsApplicable(int32_t) { return AiPossessionTeam < 0; }

void PlanKickOff::Enter(int32_t team) { TeamReplanMarkSet(team); }

void PlanKickOff::Run(int32_t team) {
    const float sign = TeamEnd[team & 1] ? -1.0f : 1.0f;
    Role* first = nullptr;
    for (int32_t i = 0; i < 3; ++i) {
        RoleKickOff* r = AiNew<RoleKickOff>(first, nullptr, 9000, 10);
        if (r) {
            r->index = i;
            r->point[0] = sign * table->points[i][0][0];
            r->point[1] = sign * table->points[i][0][1];
            if (!first) first = r;
        }
        TeamRoleAdd(team, r);
    }
}

void RoleKickOff::Run() {
    if (chosenSlot < 0 || chosenSlot >= 8) return;
    if (!task) {
        TaskTrack* t = AiNew<TaskTrack>(5, &kKickOffTrack, point, chosenSlot);
        if (t) {
            t->role = this;
            LinkAssign(t, &task);
        }
    }
    if (Task* t = TaskOf(); t && t->IsA(CLASS_TASK_TRACK)) static_cast<TaskTrack*>(t)->SetTarget(point);
    AiControllers[chosenSlot].runPoint[0] = point[0];
    AiControllers[chosenSlot].runPoint[1] = point[1];
}
