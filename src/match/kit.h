// The two kits of the coming match as the line-up hands them to the player
// models: each team's kit folder name and the kit number it plays in.
#pragma once
#include <cstdint>

constexpr int32_t KIT_FOLDER_CHARS = 20;
struct KitChoice {
    // The kit folder of the first and the second team ("Italy", "England").
    char LineupKitFolder[2][KIT_FOLDER_CHARS];
    // 1, or 2 for the second team when the two kits clash.
    int32_t LineupKitNumber[2];
};
extern KitChoice Kits;

// Back to the default match (tests).
void LineupKitReset();
