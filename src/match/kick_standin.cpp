// Provisional: the kicks replace this with their own records and set-up;
// until then the records exist so the computer players can name receivers.
#include "match/kick.h"

#include <cstring>

KickRecord KickRecords[8];

void KickRecordsReset() {
    std::memset(KickRecords, 0, sizeof(KickRecords));
    for (int32_t s = 0; s < 8; ++s) {
        KickRecords[s].idle = 1;
        KickRecords[s].receiver = -1;
    }
}
