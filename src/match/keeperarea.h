// The square each keeper guards, as the keeper logic publishes it every
// frame of play: +-40 round the keeper's ground position, extended back to
// his goal line. The marking points keep out of it.
#pragma once
#include <cstdint>

struct KeeperAreaRect {
    int32_t valid;
    float xFrom, xTo;
    float zFrom, zTo;
};

// Per team (the team whose keeper it is).
extern KeeperAreaRect KeeperAreas[2];
void KeeperAreaReset();
