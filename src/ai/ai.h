// The team AI's entry points, and the AI folder's one reset, AiReset
// (ai_reset.cpp). The AI writes the commands of the players no human drives;
// start reading at AiFrame (airt.cpp), then the team strategy and its plans.
#pragma once

// The match's start (MatchStart): links the plan graph of both teams anew.
void AiBuildPlans();
// Match start: the computer teams' controllers.
void AiInit();
// Writes the commands of every computer-run player for this frame.
void AiFrame();
// Play restarts: every controller drops its role, the lists empty.
void AiResetForRestart();
// The match's end (MatchEnd): nothing to undo.
void AiExit();

// The whole folder back to its start (tests): the controllers, the plans and
// the heap, the strategy records, the gaps and lanes, the pass records, the
// pressing and the shooter.
void AiReset();
