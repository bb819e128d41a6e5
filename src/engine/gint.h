// The scene interface through which the match, the replay and the 3D menus
// drive the 3D scene.
#pragma once

void SceneInit();
void SceneExit();
void SceneMarkBase();
