// The AI's static objects, constructed in this order before the program
// starts: the controllers and replanning marks, the strategy state with its
// tackle watches, then the plan objects of both teams.
#include "ai/ai_internal.h"
#include "ai/aiclass.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"

AiController AiControllers[8];
TeamReplanMark TeamReplanMarks[2];

int32_t AiPossessionTeam = -1;
int32_t AiBallPlayer = -1;
int32_t AiOtherPlayer = -1;
int32_t AiCandidateToucher = -1;
uint8_t AiAlternation = 1;
float TeamRerollClock[2] = {-100.0f, -100.0f};
int32_t TeamInterceptorCandidate[2] = {-1, -1};
int32_t TeamChosenInterceptor[2] = {-1, -1};
TackleWatch TackleWatches[2][2];

TeamPlanSet TeamPlans[2];
Plan* TeamRootPlan[2];
