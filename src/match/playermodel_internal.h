// playermodel.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (playermodel.h says that).
#pragma once
#include "match/playermodel.h"

// The markers (on-screen, "ssign") and the ground signs under the players
// (scene objects reporting their screen position); their scene-object
// indices, -1 before the load.
struct PlayerMarkerSet {
    SceneFrame* PlayerMarkerFrame[NUM_MARKERS];
    int32_t PlayerSignObject[NUM_MARKERS] = {-1, -1, -1, -1, -1, -1, -1, -1};
};
extern PlayerMarkerSet PlayerMarkers;
