// The front-end screens the engine starts on.
#pragma once
#include "engine/screen.h"

extern ScreenRecord StartScreen;

// The screen a match returns to when it ends (ScreenReturnTo).
extern ScreenRecord* ViewerReturnScreen;

// Directory of every 3D texture: the screens that lead into a 3D scene set it
// to DataRoot followed by "\data\texture_3d\" before the scene's models and
// textures load; the texture dictionaries put it in front of every name.
extern char TextureDir[260];
