// Every folder a game run in the test's own process stands on, back to its
// start, the layers below first: a test before it may have left state any of
// them keeps (a side left to the computer, a save page's records).
#pragma once
#include "engine/engine.h"
#include "frontend/frontend.h"
#include "input/input.h"
#include "platform/win32.h"
#include "present/present.h"
#include "ui2d/ui2d.h"

inline void GameFoldersReset() {
    InputReset();
    PlatformReset();
    EngineReset();
    Ui2dReset();
    PresentReset();
    FrontendReset();
}
