// Provisional: the trail effect replaces this. A record is only allocated
// and freed, so that visuals own one as they will; nothing is drawn.
#include <cstdlib>

#include "engine/conv.h"
#include "engine/fatal.h"
#include "engine/mblare.h"

struct MBlareRecord {
    int State;
};

void MBlareCreate(Visual* visual) {
    if (!visual || visual->MBlare) return;
    visual->MBlare = static_cast<MBlareRecord*>(std::calloc(1, sizeof(MBlareRecord)));
    QASSERT(visual->MBlare != nullptr, "Out of Memory Error", "");
}

void MBlareFree(Visual* visual) {
    if (!visual) return;
    std::free(visual->MBlare);
    visual->MBlare = nullptr;
}
