// Every hook a layer registers in a lower one, in one place: the game's
// start-up calls GameRegisterHooks before anything else runs, and so does
// every other program that runs the game's parts (the competition runner,
// the tests, the benchmarks and the fuzz targets); the match runner, which
// links the simulation alone, calls SimulationRegister. Each folder's
// registration says what it registers:
//   SimulationRegister (match/host.h)   the players' part of the scene (the
//                                       engine's ScenePlayers) and the venue's
//                                       ambience (the sound's SndAmbientScene)
//   Toolkit2DRegister  (ui2d/ui2d.h)    the 2D mode's release and fades
//   PresentRegister    (present/present.h)  the match's hooks (MatchHost:
//                                       power bars, the overlays' reload)
//                                       and the match after the film page
//   CompetitionsRegister (competitions/handover.h)  the match's draw choice
//                                       (MatchHost.DrawChoice)
// Registering twice is the same as once.
#pragma once

void GameRegisterHooks();
