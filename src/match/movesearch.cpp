// The move allowance by turn, the keepers' save masks and the dive request.
#include "match/movesearch.h"

#include <cmath>
#include <cstring>

#include "engine/timer.h"
#include "match/match.h"
#include "match/playerparts.h"

MoveSearchRecord MoveSearchRecords[8];
uint8_t SaveMaskTable[NUM_SAVE_MOVES][8];

void MoveAllowByTurn(int32_t slot, int32_t base, float turn) {
    CheckSlot(slot);
    if (base < 0 || base + 16 >= NUM_CONTACT_MOVES) return;
    uint8_t* a = MoveSearchRecords[slot].allowed + base;
    const float t = std::fabs(turn);
    const uint8_t pos = turn >= 0.0f ? 1 : 0;
    a[0] = a[2] = uint8_t(1 - pos);
    a[1] = a[3] = pos;
    std::memset(a + 4, 0, 13);
    if (t < 1.0f) {
        a[4] = a[7] = a[10] = a[13] = 1;
    } else if (t <= 2.3f) {
        const int32_t side = pos ? 5 : 6;
        a[side] = a[side + 3] = a[side + 6] = 1;
        if (t < 1.5707964f) a[side + 9] = 1;
    } else {
        a[16] = 1;
    }
}

void SaveMaskInit() {
    for (int32_t s = 0; s < 8; ++s) {
        MoveSearchHit[s] = 0;
        MoveSearchReaction[s] = 0.0f;
        KeeperDive[s] = KeeperDiveCommand{};
        DiveRequests[s] = DiveRequest{};
    }
    for (int32_t i = 0; i < NUM_SAVE_MOVES; ++i) {
        const ContactMove& m = ContactMoves[MOVE_FIRST_KEEPER + i];
        for (int32_t mask = 0; mask < 8; ++mask) {
            // The catches answer the catch bit, the others the parry bit.
            const bool wanted = (mask & (m.takesBall ? 4 : 2)) != 0;
            uint8_t v = 0;
            if (m.variants == 0) v = wanted ? 1 : 0;
            else if (m.variants == 2) v = uint8_t(mask);
            else v = wanted ? uint8_t((mask & 1) + 2) : 0;
            SaveMaskTable[i][mask] = v;
        }
    }
}

void DiveRequestTick(int32_t slot) {
    CheckSlot(slot);
    DiveRequest& d = DiveRequests[slot];
    d.fired = 0;
    if (!d.active) return;
    if (d.countdownMs < 0.0f) {
        d.active = 0;
        d.fired = 1;
    } else {
        d.countdownMs -= FrameMs;
    }
}
