// The setup folder's state shared between its files and its tests: not
// part of what the folder offers (its other headers say that).
#pragma once
#include "setup/setup.h"

// Behind setup.h.
extern int32_t LanguageBase;  // 100 English; 200, 300, 400, 500 the other sets
extern DSetupAppRecord LobbyRegistration;
extern const char SetupAppGuid[];
extern ResolutionMode ResolutionModes[3];
extern const char* const SetupModeTexts[3];
extern ResSurfaceRecord ResSurfaces[MAX_RES_SURFACES];
extern int32_t ResSurfaceCount;
extern int32_t ResHardware;
extern int32_t ResSoftware;
extern DWORD ResMemoryFlag;
extern uint32_t ResZBufferDepth;
