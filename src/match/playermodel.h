// The footballer models of a match: twelve bodies made from one reference
// player, dressed in their team's kit and their own faces, with shadows, the
// collision skeleton, the players' markers and ground signs, and the head
// turn toward the ball.
#pragma once
#include <cstdint>
#include <string>

#include "engine/material.h"
#include "match/profile.h"

// MatPlayerRef (engine/material.h) is set while the player reference model
// is built.

constexpr int32_t PLAYER_TEXTURE_SLOTS = 13;
constexpr int32_t NUM_MARKERS = 8;

struct Visual;
struct SceneFrame;
// Builds everything from the player file (the reference model): the bodies
// "primo" with their holders "primo1", the kits and faces, the team flags,
// the markers and signs. Null when the reference model is missing; a missing
// shadow, collision or sign model is fatal.
Visual* PlayerModelLoad(const char* file);
// Match slot i plays footballer j: the footballer's matrix is his body's,
// and his body answers to slot i.
void PlayerModelSetValue(int32_t slot, int32_t footballer);
// Each player body's per-frame callback: the head turn.
void PlayerModelTick(Visual* visual);
// The engine's screen-position callback for the ground signs: places the
// marker of the sign's index.
void PlayerPointerPlace(Visual* visual, float x, float y, int32_t showAtEdge);

// The 13 texture names footballer j is dressed in, slot by slot.
void PlayerBodyTextureNames(int32_t footballer, char (*names)[260]);
// "" when the data tree under DataRoot dresses a footballer of this body
// model and face: his skin folder "skin<model>" under "\data\texture_3d\"
// holds his face and the skin textures; else why not ("body model 9 has no
// skin textures", "face -1 ..."). A body whose textures are missing would end
// the match's load with a fatal report, so loads of saved footballers ask
// this first.
std::string PlayerLookCheck(int32_t bodyModel, int32_t face);
// The side's flag texture ("_Cflag1.ppm" or "_Cflag2.ppm", side 0 or 1)
// loads from the team's own flag ("teams\<folder>\_Cflag.ppm" under the
// textures folder), whatever the folder holds under the side's name and
// whether it may be written. 1 when the team's flag opens; else the side
// shows the blank placeholder, standard error says why, and 0.
int32_t PlayerFlagUse(const char* kitFolder, int32_t side);

// Back to start-up: no markers, signs, hit parts or head joint. A match's
// venue calls it before it loads the players, so a match without them
// never reaches the last scene's objects.
void PlayerModelReset();

// A venue put up in the started scene: the venue's numeric settings, shadow
// and lights from them, the overlays of a scene before unloaded
// (MatchHost.OverlaysUnload), the footballers' model (none when empty),
// the banner overlay the venue's banner animations move, and the venue's
// scene file ("park\\park.agt"), all in one model library session. step,
// when given, is called with 0 once the library is open, 1 once the
// footballers and the banner are in and 2 once the scene is. False (the
// library closed again, the scene not loaded) when the named footballers'
// model is missing. The match's load (MatchLoad, simulation/simulation.h).
bool PlayerVenuePut(const char* scene, const char* footballers, void (*step)(int32_t));
// A venue set up as the match viewer shows it, for the tests and benchmarks
// below the simulation: the scene started, then the venue put up with the
// reference footballers.
bool PlayerVenueLoad(const char* scene);
