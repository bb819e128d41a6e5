// The team AI's entry points.
#pragma once

void AiBuildPlans();
// Match start: the computer teams' controllers.
void AiInit();
// Writes the commands of every computer-run player for this frame.
void AiFrame();
