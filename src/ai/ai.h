// The team AI's entry points.
#pragma once

// Program start: links the plan graph of both teams.
void AiBuildPlans();
// Match start: the computer teams' controllers.
void AiInit();
// Writes the commands of every computer-run player for this frame.
void AiFrame();
// Play restarts: every controller drops its role, the lists empty.
void AiResetForRestart();
// The viewers' end: nothing to undo.
void AiExit();
