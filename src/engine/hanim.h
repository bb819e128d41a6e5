// Animation handle tables and the player animations.
#pragma once
#include <cstdint>

void AnimResetPlayers();
void AnimLoadList(const char* path);

// A handle per scene object that moves by itself; the first new index.
int32_t AnimHandleCreate(int32_t visibleWhenStopped, int32_t recorded, int32_t copies, float length, int32_t state,
                         int32_t anim, int32_t frame);
// A handle per texture animation; groupCount > 0 opens a group.
int32_t TexAnimHandleCreate(int32_t visibleWhenStopped, int32_t recorded, float time, float length, int32_t state,
                            int32_t texAnim, int32_t groupCount);
extern int32_t NHAnimations;
extern int32_t NHTAnimations;
