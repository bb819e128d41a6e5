// Compiled into every program that links the game's parts (CMakeLists.txt,
// quenor_all): the hooks are registered before main runs, in the one place
// that lists them (game/hooks.h), whichever program it is: the game, the
// competition runner, the tests, the benchmarks and the fuzz targets (the
// match runner links the simulation alone and registers its part itself).
#include "game/hooks.h"

namespace {
const bool kHooksRegistered = (GameRegisterHooks(), true);
}  // namespace
