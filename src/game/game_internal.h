// The game program's state shared with its tests: not part of what the
// program offers (gamemain.h says that).
#pragma once

// Called after each step of the shut-down sequence with the step's name, so
// that the order can be watched (tests); null by default.
extern void (*ShutDownWatch)(const char* step);
