// The hooks' one place (game/hooks.h).
#include "game/hooks.h"

#include "competitions/handover.h"
#include "engine/engine.h"
#include "present/present.h"
#include "simulation/simulation.h"
#include "ui2d/ui2d.h"

// Registers the hooks folder by folder through each one's own function, from the engine to the
// competitions.
void GameRegisterHooks() {
    EngineRegister();
    SimulationRegister();
    Toolkit2DRegister();
    PresentRegister();
    CompetitionsRegister();
}
