// The match statistics: the score and nine counts of each side, side by
// side, over the stopped match.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "present/write_3d_util.h"

struct SceneFrame;

constexpr int32_t STATS_VALUE_BOXES = 20;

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
