// Every hook a folder of the game registers in a lower one, in one place.
// The platform's own are not here: each is handed over before main by a
// static initialiser in the file that provides it, present only in the
// programs that link that file. A backend hands itself to the platform's
// core (PlatProvideBackend in platform/sdl/sdl.cpp,
// PlatProvideGtkDialogBackend in platform/gtk/dialog_gtk.cpp,
// SmackProvideCodec in platform/films/films.cpp), and Direct3D its queries
// to DirectDraw (D3DInstallHooks, platform/d3d.cpp). No start-up
// calls GameRegisterHooks: a static initialiser in src/register_hooks.cpp,
// which every program that links the game's parts has (the game, the side
// programs, the competition runner, the tests, the benchmarks and the fuzz
// targets), calls it before main runs. The match runner, which links the
// simulation and the layers below it alone, calls EngineRegister and
// SimulationRegister at the top of its main, and the simulation's own tests
// from tests/support/simulation_hooks.cpp. Each folder's registration says
// what it registers:
//   EngineRegister     (engine/engine.h)  the scene's frame lookup for the
//                                       sound (SndSourceLookup)
//   SimulationRegister (simulation/simulation.h)  the players' part of the
//                                       scene (the engine's ScenePlayers), the
//                                       venue's ambience (the sound's
//                                       SndAmbientScene) and ball control's
//                                       calls up to the players, the rules and
//                                       the AI (BControlHooks)
//   Toolkit2DRegister  (ui2d/ui2d.h)    the 2D mode's release and fades
//   PresentRegister    (present/present.h)  the match's hooks (MatchHost:
//                                       power bars, the overlays' reload),
//                                       the match after the film page and
//                                       the replay viewer after the replay
//                                       choice (ReplayViewerNext)
//   CompetitionsRegister (competitions/handover.h)  the match's draw choice
//                                       (MatchHost.DrawChoice), the save
//                                       pages' competition files
//                                       (SaveCompetitions) and the team
//                                       set-up's squad copies
//                                       (CompetitionSquadSync)
// Registering twice is the same as once.
#pragma once

void GameRegisterHooks();
