#include "competitions/handover.h"

ScreenRecord* CompReturnScreen;
CompetitionStageRecord CompetitionStage;
