// The data folder the engine's settings write (platform/dataroot.h).
#include "platform/dataroot.h"

char DataRoot[260];
char GameDrive;
