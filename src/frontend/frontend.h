// The front-end screens the engine starts on.
#pragma once
#include "engine/screen.h"

extern ScreenRecord StartScreen;
