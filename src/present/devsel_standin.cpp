// Provisional: the device selection screens replace this. The order is a
// plain per-slot table that the caller fills; a channel is bound only when
// it is among the human channels last handed over.
#include "present/devsel.h"

#include "input/Totinput.h"
#include "match/match.h"
#include "present/menu3d.h"

DeviceSlot DeviceSlotTable[MAX_DEVICE_SLOTS];
uint32_t IndicatorShown[MAX_DEVICE_SLOTS];
uint32_t KeeperHuman[2] = {0, 0};
int32_t DevSelOrder[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

namespace {
int32_t Players[MAX_DEVICE_SLOTS];
int32_t PlayerCount = 0;

void ResetBinding() {
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) SlotChannel[s] = -1;
    for (int32_t i = 0; i < MAX_DEVICE_SLOTS; ++i) {
        DeviceSlotTable[i] = DeviceSlot{};
        DeviceSlotTable[i].Field[2] = 255;
        // No marker frame until the presentation makes them: frame 0 is a
        // player's own body.
        DeviceSlotTable[i].Field[3] = 255;
        DeviceSlotTable[i].Field[4] = uint8_t(i);
    }
}

bool Listed(int32_t channel) {
    for (int32_t i = 0; i < PlayerCount; ++i)
        if (Players[i] == channel) return true;
    return false;
}
}  // namespace

void DevSelSetPlayers(const int32_t* channels, int32_t count) {
    PlayerCount = 0;
    for (int32_t i = 0; i < count && PlayerCount < MAX_DEVICE_SLOTS; ++i) Players[PlayerCount++] = channels[i];
    ResetBinding();
}

void DevSelClear() {
    ResetBinding();
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        const int32_t ch = DevSelOrder[s];
        if (ch < 0 || ch >= MAX_DEVICE_SLOTS || !Listed(ch)) continue;
        SlotChannel[s] = ch;
        DeviceSlotTable[ch].Field[2] = uint8_t(ch);
    }
}

int32_t DevSelCountAssigned(int32_t side) {
    const int32_t first = side == 0 ? 0 : 4;
    int32_t n = 0;
    for (int32_t s = first; s < first + 4; ++s) n += SlotChannel[s] >= 0;
    return n;
}

void DevSelReset() {
    KeeperHuman[0] = KeeperHuman[1] = 0;
    for (int32_t& c : DevSelOrder) c = -1;
    PlayerCount = 0;
}

bool DevSelConfirmPressed() {
    const int32_t ch = PointerChannel;
    if (TotInputCurrent && ch >= 0 && ch < nTotChn && TotInputCurrent[ch].Action == 1) {
        TotInputCurrent[ch].Action = 0;
        TotInputClearBits(ch, 0, 0, 0xFF, 0);
        TotInputUpdate();
        return true;
    }
    return InputMenuOwnerAction() != 0;
}
