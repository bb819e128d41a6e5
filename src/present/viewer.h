// What the match and replay viewers tell the scene engine.
#pragma once
#include <cstdint>

// Non-zero while play is suspended (pause, in-match menus).
extern int32_t PlaySuspended;
// Non-zero while a replay plays back.
extern int32_t ReplayMode;
