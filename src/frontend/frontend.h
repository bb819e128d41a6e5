// The front-end screens the engine starts on.
#pragma once
#include <cstdint>

#include "engine/screen.h"

extern ScreenRecord StartScreen;

// The screen a match returns to when it ends (ScreenReturnTo).
extern ScreenRecord* ViewerReturnScreen;

// What the pages that start a match hand to the viewers: the venue's scene
// file, the 3D texture folder, the player file and the animation list, the
// far value of the viewer's projection, and 1 when players are loaded.
extern char FileAGT[260];
extern char PathAGTTexture[260];
extern char FileAnim[260];
extern char FileAnimDat[260];
extern int32_t ViewDepth;
extern int32_t PlayersReady;

// Directory of every 3D texture: the screens that lead into a 3D scene set it
// to DataRoot followed by "\data\texture_3d\" before the scene's models and
// textures load; the texture dictionaries put it in front of every name.
extern char TextureDir[260];

// The main menu, the venue page and the replay choice set the texture folder (TextureDir holds
// the same text), the player file, the animation list, the far value and
// PlayersReady, and ModelsDir, from DataRoot.
void ViewerValuesSet();

