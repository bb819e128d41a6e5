// The knock-out round dispatcher: an invisible screen between a knock-out's
// main page and its matches. It walks the current stage, simulates the
// computer matches, hands the others to the players, moves the winners on
// and ends the competition after the final. Two members share one body: the
// cup tour's (its own screen) and the world cup's knock-out phase (run by the
// world-cup dispatcher); each keeps its own state, a record of one type
// (KnockoutState), under its namespace.
#pragma once
#include <cstdint>

#include "competitions/comp_records.h"
#include "engine/screen.h"

constexpr int32_t KNOCKOUT_ROWS = 65;

namespace cup {
int32_t KnockoutPendingGet();
}  // namespace cup

namespace worldcup {
int32_t KnockoutPendingGet();
}  // namespace worldcup

// How the cup dispatcher is entered: 0 after a new cup tour was set up, 1
// after one was loaded; -2 and -1 once that entry was handled.
extern int32_t CupEntryState;

extern ScreenRecord CupTourDispatchScreen;
void CupTourDispatchFrame();
void CupTourDispatchLoad();
void CupTourDispatchSuspend();
void CupTourDispatchResume();
void CupTourDispatchLeave();

// The winner of a row: home when it scored more, else away (a level row goes
// to its away side).
uint16_t KnockoutRowWinner(const FixtureRow& row);

// The knock-out steps of the world cup's member, which the world-cup
// dispatcher runs in its knock-out phase: the enter's copy (and, for a load
// with AdvancePending, the advance first), the walk, the resume.
void WorldCupKnockoutRoundCopy();
void WorldCupKnockoutAdvance();
void WorldCupKnockoutFrame();
void WorldCupKnockoutRecord();
void WorldCupKnockoutLeave();

// Back to the start (tests).
void KnockoutDispatchReset();
