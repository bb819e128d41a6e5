// The world-cup dispatcher: an invisible screen under the world-cup main
// page. In the group stage it walks the eight groups round by round,
// simulating the computer matches and handing the others to the players;
// after the 48th group result it builds the knock-out, which then runs as
// the knock-out dispatcher's world-cup member.
#pragma once
#include <cstdint>

#include "engine/screen.h"

extern ScreenRecord WorldCupDispatchScreen;
// The group whose row the group walk looks at.
extern int32_t ShownGroup;
// 0 after a new world cup was set up, 1 after one was loaded; -2 and -1 once
// that entry was handled.
extern int32_t WorldCupEntryState;

void WorldCupDispatchFrame();
void WorldCupDispatchLoad();
void WorldCupDispatchSuspend();
void WorldCupDispatchResume();
void WorldCupDispatchLeave();

// The knock-out from the first two of every group and a pair draw; the
// first stage's rows into the working copy.
void WorldCupKnockoutBuild();

// Back to the start (tests).
void WorldCupDispatchReset();
