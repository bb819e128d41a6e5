// Provisional: the match and replay viewers replace this. Play runs and no
// replay plays.
#include "present/viewer.h"

int32_t PlaySuspended = 0;
int32_t ReplayMode = 0;
