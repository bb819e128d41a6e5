// menu3d.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (menu3d.h says that).
#pragma once
#include "present/menu3d.h"

// The active button set: the buttons of the screen showing.
extern Visual* Menu3dButtonVisuals[MAX_MENU3D_BUTTONS];
extern TexAnimation* Menu3dButtonAnims[MAX_MENU3D_BUTTONS];
extern int32_t Menu3dButtonCount;
extern int32_t PointerLoaded;
extern SceneFrame* PointerModel;
extern int32_t PointerHeld;
extern int32_t PointerHit;
extern int32_t PointerOnButton;
// A button whose run of its group is cleared at the next processing, -1 none.
extern int32_t ButtonGroupRelease;
// The button the pointer pressed on the screen showing, -1 none.
extern int32_t Menu3dPressedButton;
// The glyph instances every 3D screen and overlay writes with.
extern Text3DInstances Menu3dText;
// The click sounds played, by sound number (tests).
extern int32_t Menu3dClicks[3];
