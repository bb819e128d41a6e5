// Provisional: the registry-backed settings load replaces this. It takes the
// data root from QUENOR_DATA_ROOT (default ".") and the 640 x 480 x 16 mode.
#include <cstdio>
#include <cstdlib>

#include "engine/settings.h"

char DataRoot[260];
char ModelsDir[260];
char AnimDatPath[260];
char GameDrive;
ResolutionRow ResolutionTable[3] = {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}};
int32_t ScreenWidth = 640, ScreenHeight = 480, ScreenBpp = 16;

void SettingsLoad() {
    const char* root = std::getenv("QUENOR_DATA_ROOT");
    std::snprintf(DataRoot, sizeof DataRoot, "%s", root ? root : ".");
    std::snprintf(ModelsDir, sizeof ModelsDir, "%s\\data\\models\\", DataRoot);
    std::snprintf(AnimDatPath, sizeof AnimDatPath, "%s\\data\\models\\anim.dat", DataRoot);
    GameDrive = DataRoot[0];
    ScreenWidth = ResolutionTable[0].Width;
    ScreenHeight = ResolutionTable[0].Height;
    ScreenBpp = ResolutionTable[0].Bpp;
}
