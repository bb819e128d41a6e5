// The match statistics: the score and nine counts of each side, side by
// side, over the stopped match.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "present/write_3d_util.h"

struct SceneFrame;

constexpr int32_t STATS_VALUE_BOXES = 20;

// The values: the score (boxes 0 and 1), then side A's nine rows (2-10) and
// side B's (11-19); every box centred.
extern TextBox3D StatsValueBlock;
// Where each value box stands: its matrix, size class and whether placed.
extern BoxLayout3D StatsBoxTable[MAX_NUM_BOX_STRING];
// The labels: the title and the nine row names.
extern TextBox3D StatsLabelBlock;
extern SceneFrame* MatchStatsScene;
extern int32_t MatchStatsLoaded;

extern ScreenRecord ScreenMatchStats;

void MatchStatsLoad();
// Places count value boxes on the scene's frames; a null scene or no boxes
// places nothing.
void MatchStatsBind(SceneFrame* scene, int32_t count);
// Refills the values from the two sides' statistics.
void MatchStatsFormat();
void MatchStatsDrawValues(const TextBox3D* block, const Text3DInstances* instances);

// Back to nothing loaded (tests).
void MatchStatsReset();
