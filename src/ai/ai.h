// The team AI's entry points used by the engine.
#pragma once

void AiBuildPlans();
