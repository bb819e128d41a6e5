// What the engine uses of the player model set-up.
#pragma once
#include <cstdint>

// Set while the player reference model is built: every material made for it
// takes its colour as emissive colour with a black diffuse colour.
extern int32_t MatPlayerRef;
