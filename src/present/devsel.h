// The device selection's side of the match binding: which input channel
// plays which slot, how many devices each side has, and the keeper flags.
#pragma once
#include <cstdint>

// Per input channel: the fourth byte is the RFrames index of the channel's
// marker frame, the fifth the index of its word in IndicatorShown.
struct DeviceSlot {
    uint8_t Field[5];
};
constexpr int32_t MAX_DEVICE_SLOTS = 8;
extern DeviceSlot DeviceSlotTable[MAX_DEVICE_SLOTS];
extern uint32_t IndicatorShown[MAX_DEVICE_SLOTS];

// Per side: 1 keeps a device bound to the keeper slot on the keeper.
extern uint32_t KeeperHuman[2];

// Devices assigned to a side: 0 the first side, any other value the second.
int32_t DevSelCountAssigned(int32_t side);
// Reset the binding (every slot unassigned) from this list of human
// channels; DevSelClear also applies the order to SlotChannel.
void DevSelSetPlayers(const int32_t* channels, int32_t count);
void DevSelClear();

// A fresh click: the mouse's action byte exactly 1 (cleared and latched when
// taken), or Space on the menu owner's channel.
bool DevSelConfirmPressed();

// Provisional until the device screens exist: per slot the channel the
// order gives it (-1 none). DevSelClear binds each listed channel to its slot.
extern int32_t DevSelOrder[8];
// Back to no order and no keeper flags (tests).
void DevSelReset();
