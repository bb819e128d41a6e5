// The AI's static objects, constructed in this order before the program
// starts: the controllers and replanning marks, the strategy state with its
// tackle watches, then the plan objects of both teams.
#include "ai/ai_internal.h"
#include "ai/aiclass.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"

AiStrategyState AiStrategy;
AiPlanObjects AiPlanning;
