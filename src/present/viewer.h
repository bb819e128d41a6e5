// What the match and replay viewers tell the scene engine and the match.
#pragma once
#include <cstdint>

// Non-zero while play is suspended (pause, in-match menus).
extern int32_t PlaySuspended;
// Non-zero while a replay plays back.
extern int32_t ReplayMode;
// Non-zero while the ball holder performs a special move; written by
// SpecialMoveQuery once per frame.
extern int32_t SpecialMoveFlag;
void SpecialMoveQuery();
