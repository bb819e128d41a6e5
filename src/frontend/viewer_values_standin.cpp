// Provisional: the venue choice and the replay choice set these before they
// start a match; until they exist nothing does (the match then goes back to
// whatever pushed it, and the viewers refuse an empty scene file).
#include "frontend/frontend.h"

ScreenRecord* ViewerReturnScreen = nullptr;
char FileAGT[260] = "";
char PathAGTTexture[260] = "";
char FileAnim[260] = "";
char FileAnimDat[260] = "";
int32_t ViewDepth = 160000;
int32_t PlayersReady = 0;
