// What the engine uses of the player model set-up.
#pragma once
#include <cstdint>

// Set while the player reference model is built: every material made for it
// takes its colour as emissive colour with a black diffuse colour.
extern int32_t MatPlayerRef;

struct Visual;
// Loads the player reference model (the flag above set), makes it the default
// trail visual the player animations' kick trails bind to, and gives each of
// the eight slots its body frame "primoN" under a holder "primo1N" carrying an
// instance of it. Null when the model is missing.
Visual* PlayerModelLoad();

// A venue set up as the match viewer shows it: the scene started, the venue's
// numeric settings, shadow and lights from them, the player models, the
// banner overlay the venue's banner animations move, and the venue's scene
// file ("park\\park.agt"), all in one model library session.
// False (the library closed again, the venue not loaded) when the player
// reference model is missing.
bool PlayerVenueLoad(const char* scene);
