// The engine folder as a whole: its one reset.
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
