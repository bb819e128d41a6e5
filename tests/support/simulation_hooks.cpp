// The simulation's own tests link the simulation and the layers below it
// alone (CMakeLists.txt): the hooks they have are the engine's and the
// simulation's, registered before main as the game registers every layer's
// (src/register_hooks.cpp).
#include "engine/engine.h"
#include "simulation/simulation.h"

namespace {
const bool kSimulationHooksRegistered = (EngineRegister(), SimulationRegister(), true);
}  // namespace
