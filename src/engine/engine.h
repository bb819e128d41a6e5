// The engine: what the game's screens stand on. It offers the main window and
// start-up (winmain.h), the screen stack every page lives on (screen.h, where
// the callbacks' order is written), the 2D and 3D modes (setgraph2D.h,
// setgraph.h), the scene with its players' bodies and the body test (gint.h),
// animations (hanim.h, anim.h), textures and materials, the replay recorder
// (recorder.h), fades, the platform's fatal report (fatal.h) and the maths
// tables (maths.h). Start reading at winmain.h and screen.h, then gint.h.
// Upper layers reach into an engine step only through the hooks they
// register. This header is the folder as a whole: its one reset and the hook
// it registers in the sound below it.
#pragma once

// Returns every module of the engine to its state at program start: no
// screen on the stack, no fade, the 2D mode and the 3D device closed (the
// 2D toolkit frees its part through its hook), their tables and the texture
// dictionaries forgotten, no animation or animation handle, the players'
// bodies at their start (through the match's hook), no trail queued, the
// frame clock at zero, no settings read (SettingsLoad reads them again), no
// remembered drive policy, and neither a pause nor a replay. The hooks the
// layers above registered stay: they are the program's, not its state.
void EngineReset();

// The engine's hook in the sound: the scene's frame lookup for the sound
// objects that follow a frame (SndSourceLookup, sound/sndanim.h). Called from
// GameRegisterHooks (game/hooks.h) and by the match runner.
void EngineRegister();
