// The simulation's top: the one load, start and end of a match and its
// frame, above the four folders that play it (match, BallMote, rules, ai).
// The game's match viewer, the replay viewer, the headless runner, the
// competition runner and the benchmarks load, start, step and end a match
// here, so the runner's golden matches guard the game's own start.
#pragma once
#include <cstdint>

#include "matchstate/host.h"

// The set-up's venue: its name (the context of its sounds), its scene file
// and its footballers' model file, each cut to its field.
void MatchVenueSet(MatchSetup& setup, const char* name, const char* scene, const char* footballers);

// What the set-up's venue holds, loaded into the started scene (the caller's
// 3D device and SceneStart): the venue's light values and its lights, the
// overlays of a scene before unloaded (MatchHost.OverlaysUnload), the
// footballers' bodies, the banner and the venue's scene, in one model
// library session. step, when given, is called with 0 once the library is
// open, 1 once the footballers and the banner are in and 2 once the scene
// is (the viewers' loading slider). The players are ready (Footballers.Ready)
// when the venue has footballers and they loaded. False when the named
// footballers' model is missing: the venue's light values are then set and
// its light made, and the overlays of a scene before unloaded, but no
// footballer, banner or scene is loaded, and the library is closed.
bool MatchLoad(const MatchSetup& setup, void (*step)(int32_t) = nullptr);

// The start every watcher of a match makes, the game's match and replay
// viewers and the headless runner alike: the second light set the overlays
// are lit by, and the cameras afresh (a match or replay before left its own
// camera target, where its ball last lay), every one registered, with side
// camera A following target (the ball's camera target, or a viewer's own
// look-at point when the venue has no footballers).
void MatchViewStart(float* target);

// The match's start, once its venue is loaded (MatchLoad): the match's and
// the venue's sounds (the contexts "common" and the venue's name), the AI's
// plan graph, every module of the simulation afresh (a second match plays
// as the first of a fresh run), the set-up's values, the random stream
// seeded, the first team defending the goal at +625, the kick-off line-up,
// the players' and the ball's records, the rules and the AI, then the
// devices the set-up names bound to their slots (HumanCtlReadChannels; a
// replay reads none). The set-up is copied into MatchStarted
// (matchstate/host.h), which the match reads to its end; the front end's
// LiveSetup is left as it was. Its seed replays the match.
void MatchStart(const MatchSetup& setup);

// The match's end, for every caller of MatchStart: the AI's and the rules'
// ends, the match's and the venue's sounds detached. The drawing's end (the
// scene freed, the device released) is the caller's.
void MatchEnd();

// Slot i takes its footballer's body (the first team's footballers 0-3, the
// second's 6-9; 4, 5, 10 and 11 stay on the bench), and the body answers to
// slot i: a replayed record finds its slot through it, and the head turns
// for it. A saved replay needs this as much as a match does.
void BindFootballer(int32_t slot);

// One frame of the match without its pictures, the same for the match
// viewer, the screens over it and the headless runner: the frame opened and
// the scene's root put up for drawing, then (live) human control and the AI,
// the players, the ball, (live) the rules, and the camera (MatchFrameStep,
// present/myviewer.h, runs it and adds the overlays). A frame that is not
// live, behind the pause and camera-angle screens, moves the players and the
// ball but reads no control and runs no rules. The caller closes the frame:
// drawn (SceneRecordFrame) or not (SceneFrameClose), the match is the same.
void MatchSimulationFrame(bool live);

// The simulation's own hooks: into the layers below it (the engine's player
// scene, the sound's venue ambience) and between its folders (the AI's reset
// at a restart, which ball control calls). Registered once by the start-up
// (game/hooks.h) and by every program that plays a match without it.
void SimulationRegister();
