// Keyframe animations of the scene: the count of loaded animations that the
// scene engine's reset restores.
#pragma once
#include <cstdint>

extern int32_t NAllAnimations;
// The count kept by the scene interface when the permanent animations were
// loaded; a scene start goes back to it.
extern int32_t NAllAnimationsBase;
