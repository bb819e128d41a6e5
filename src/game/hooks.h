// Every hook a layer registers in a lower one, in one place. No start-up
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
//                                       SndAmbientScene) and the AI's reset at
//                                       a restart (BControlRestartAiReset)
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
