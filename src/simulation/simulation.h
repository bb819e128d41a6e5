// The simulation's top: the one load, start and end of a match and its
// frame, above the four folders that play it (match, BallMote, rules, ai).
// The game's match viewer, the replay viewer, the headless runner, the
// competition runner and the benchmarks load, start, step and end a match
// here, so the runner's golden matches guard the game's own start.
#pragma once
#include <cstdint>

#include "match/devsel.h"
#include "match/host.h"

// What a match is played on: the venue's scene file (its light values lie
// beside it under the same name), the venue's name (the context of its
// sounds) and the footballers' model file (empty: the venue without
// players).
struct MatchVenue {
    char scene[260] = "";
    char name[32] = "";
    char footballers[260] = "";
};

// Who binds the input devices to the control slots at the start.
enum class MatchDevices : int32_t {
    // No channel is read: a replay plays its records.
    None,
    // The order rows as the device screens left them (the match viewer's
    // device screen binds them anew before play).
    AsChosen,
    // channel[r] on order row r (control slot r), -1 none: a run without
    // the screens.
    Placed,
};
struct MatchDeviceBinding {
    MatchDevices from = MatchDevices::None;
    int32_t channel[DEVSEL_ENTRIES] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// What a match is started with: its random stream, the kind of game, the
// options it is played by, the two teams' capabilities and tactics (the
// line-up's values; the slots take their footballers at the kick-off), the
// venue and its footballers, and the devices. The first five are written
// into the live records the simulation reads (match/host.h).
struct MatchSetup {
    uint32_t seed = 0;
    int32_t gameMode = GAME_MODE_PRACTICE;
    GameOptionBlock options{};
    TeamCapability capability[2]{};
    TacticSet tactics[2]{};
    MatchVenue venue{};
    MatchDeviceBinding devices{};
};

// The set-up the front end and the competitions have chosen: the live
// records as they stand, with the given seed; no venue, no devices.
MatchSetup MatchSetupFromHost(uint32_t seed);
// The venue's three names, cut to their fields.
void MatchVenueSet(MatchVenue& venue, const char* scene, const char* name, const char* footballers);

// What the set-up's venue holds, loaded into the started scene (the caller's
// 3D device and SceneStart): the venue's light values and its lights, the
// overlays of a scene before unloaded (MatchHost.OverlaysUnload), the
// footballers' bodies, the banner and the venue's scene, in one model
// library session. step, when given, is called with 0 once the library is
// open, 1 once the footballers and the banner are in and 2 once the scene
// is (the viewers' loading slider). The players are ready (PlayersReady)
// when the venue has footballers and they loaded. False, with nothing of
// the scene loaded and the library closed, when the named footballers'
// model is missing.
bool MatchLoad(const MatchSetup& setup, void (*step)(int32_t) = nullptr);

// The match's start, once its venue is loaded (MatchLoad): the match's and
// the venue's sounds (the contexts "common" and the venue's name), the AI's
// plan graph, every module of the simulation afresh (a second match plays
// as the first of a fresh run), the set-up's values, the random stream
// seeded, the first team defending the goal at +625, the kick-off line-up,
// the players' and the ball's records, the rules and the AI, then the
// devices the set-up names bound to their slots (HumanCtlReadChannels; a
// replay reads none).
void MatchStart(const MatchSetup& setup);
// The set-up the current match was started with (its seed replays it).
extern MatchSetup MatchStarted;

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
