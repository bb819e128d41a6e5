// Provisional: the match and replay viewers replace this. Play runs, no
// replay plays and nobody performs a special move.
#include "present/viewer.h"

int32_t PlaySuspended = 0;
int32_t ReplayMode = 0;
int32_t SpecialMoveFlag = 0;

void SpecialMoveQuery() { SpecialMoveFlag = 0; }
