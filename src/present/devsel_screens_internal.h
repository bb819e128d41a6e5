// devsel_screens.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (devsel.h and menu3d.h say that).
#pragma once
#include "present/devsel.h"
#include "present/menu3d.h"

extern ScreenRecord ScreenDevOrderPause;
extern int32_t DevSelSceneLoaded;
extern int32_t DevSelScene2Loaded;
extern TexAnimation* DevSelIconInst[DEVSEL_ENTRIES + 1];
extern TexAnimation* DevSelSignInst[DEVSEL_ENTRIES + 1];
// The first screen's row frames and its three columns (left, centre, right).
extern SceneFrame* DevSelDeviceFrames[DEVSEL_ENTRIES];
extern float DevSelColumnX[3];
// Where each cell of the order rows stands (x, y in screen units).
extern float DevSelOrderPos[DEVSEL_ENTRIES][DEVSEL_COLUMNS][2];
// 1 while the screen showing takes pushes.
extern int32_t DevSelInputActive;
extern TextBox3D DevSelText;
extern TextBox3D DevSel2Text;
// The device signs the 3D screens share ("_csign", eight frames), made once
// per match.
extern TexAnimation* DevSelSignAnim;
