// Where the game's data lives and which display mode it runs in, as read
// from the registry at start-up.
#pragma once
#include <cstdint>

extern char DataRoot[260];
extern char ModelsDir[260];
extern char AnimDatPath[260];
extern char GameDrive;

struct ResolutionRow {
    int32_t Width, Height, Bpp;
};
extern ResolutionRow ResolutionTable[3];
extern int32_t ScreenWidth, ScreenHeight, ScreenBpp;

void SettingsLoad();
