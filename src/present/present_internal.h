// present.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (present.h says that).
#pragma once
#include "present/present.h"

// "Present.AGT" and its captions: the title, the match's kind, its stage or
// matchday, and the two teams' names, all centred.
extern int32_t PresentLoaded;
extern TextBox3D PresentText;
