// The park's files as the venue page names them before it pushes the match:
// the match viewer loads its scene, footballers and textures by them (the
// data tree's folders set first, as the start-up sets them).
#pragma once
#include <cstdio>

#include "engine/settings.h"
#include "engine/tmdict.h"
#include "frontend/frontend.h"
#include "matchstate/host.h"

inline void NameParkFiles() {
    std::snprintf(FileAGT, sizeof FileAGT, "park\\park.agt");
    std::snprintf(PathAGTTexture, sizeof PathAGTTexture, "%s", TextureDir);
    std::snprintf(FileAnim, sizeof FileAnim, "Player_Reference.agt");
    std::snprintf(FileAnimDat, sizeof FileAnimDat, "%s", AnimDatPath);
    std::snprintf(LiveSetup.venue, sizeof LiveSetup.venue, "park");
    ViewDepth = 160000;
}
