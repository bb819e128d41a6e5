// pointer3d.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (pointer3d.h says that).
#pragma once
#include "present/pointer3d.h"

extern FreeViewState FreeView;
extern SceneFrame* PointerFrame;
