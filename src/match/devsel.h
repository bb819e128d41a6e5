// Device assignment: which input device plays for which side, and with
// several devices on a side which of its four players each drives. The
// eight device entries move between the sides on the first screen; the
// eight order rows (one per control slot) are arranged on the second; the
// result is written into the match binding (SlotChannel, DeviceChoice.SlotTable)
// and the two keeper flags. The screens themselves are the presentation's
// (present/devsel.h); a run without them binds through DevSelPlaceDevice.
#pragma once
#include <cstddef>
#include <cstdint>

#include "matchstate/host.h"

// The binding the match reads (DeviceSlot, DeviceChoice.SlotTable, DeviceChoice.IndicatorShown,
// SlotDeviceChannel, DeviceChoice.KeeperHuman) is in matchstate/host.h.

// Entries 0-3 are the left (first) side's block, 4-7 the right side's.
struct DeviceEntry {
    int32_t Channel;  // total-input channel (0 when free)
    int32_t Machine;  // the channel's machine id (0 when free)
    int32_t State;    // 0 left, 1 centre (none), 2 right
    int32_t Icon;     // 0 free or other, 1 joystick, 2 keyboard, 3 mouse
    int32_t Sign;     // 0-3 while assigned, 4 free
    int32_t InUse;
    int32_t Taken;
};
constexpr int32_t DEVSEL_ENTRIES = 8;
constexpr int32_t DEVSEL_COLUMNS = 4;

// Row r is control slot r once applied; up to four devices stand in a row on
// the order screen, and a row with two or more is crowded.
struct OrderRow {
    int32_t Row;
    int32_t Side;  // 0 rows 0-3, 1 rows 4-7
    int32_t Occupied[DEVSEL_COLUMNS];
    int32_t Crowded;
    int32_t Channel[DEVSEL_COLUMNS];
    int32_t Machine[DEVSEL_COLUMNS];
    int32_t Entry[DEVSEL_COLUMNS];
};

// What DevSelScanChannels recorded per channel (channels past the table are
// not recorded and never move): recorded flag, icon frame, machine, number.
constexpr int32_t DEVSEL_MAX_CHANNELS = 32;
struct DevSelChannelInfo {
    int32_t Recorded;
    int32_t Icon;
    int32_t Machine;
    int32_t Number;
};

struct DevSelState {
    // Per side: 1 while the computer plays it; no device may join it.
    int32_t SideComputer[2] = {0, 0};
    // The assignment the device screens draw and edit (present/devsel.h).
    DeviceEntry DevSelEntries[DEVSEL_ENTRIES];
    // The entries as they were when the pause-menu screen opened (its
    // Escape).
    DeviceEntry DevSelSavedEntries[DEVSEL_ENTRIES];
    OrderRow DevSelOrderRows[DEVSEL_ENTRIES];
    // 1 while any order row is crowded: confirming is refused.
    int32_t DevSelCrowded = 0;
    DevSelChannelInfo DevSelChannels[DEVSEL_MAX_CHANNELS];
    // The mouse channel the scan found, -1 none.
    int32_t DevSelMouseChannel = -1;
};
extern DevSelState DevSel;

void DevSelResetEntries();
void DevSelScanChannels();
// A fresh click: the mouse's action byte exactly 1 (cleared and latched when
// taken), or Space on the menu owner's channel.
bool DevSelConfirmPressed();

// The first entry holding a device on this channel, -1 none.
int32_t DevSelFindChannel(int32_t channel);
// One input step of the first screen and of the order screen.
void DevSelStepInput();
void DevSel2StepInput();
// Devices assigned to a side: 0 the first side, any other value the second.
int32_t DevSelCountAssigned(int32_t side);
bool DevSelIsValid();
bool DevSelNeedsOrder();

// The order rows built anew from the entries: the left block's devices take
// rows 3, 2, 1, 0 in entry order, the right block's 7, 6, 5, 4.
void DevSelMoveIndex();
// One pass per row moving devices toward column 0; answers whether any row
// is crowded (and keeps it in DevSelCrowded).
int32_t DevSel2Compact();
// Keeper-flag operations on the order rows.
void DevSelRowsDefault();
void DevSelRowsByEntry();
void DevSelLoneToFirstRow();
void DevSelOrderToSlots();
void DevSelKeeperFlags();
// The order rows into the match binding.
void DevSelApply();
// Every slot unbound; DevSelClear then applies the order rows.
void DevSelSetPlayers(const int32_t* channels, int32_t count);
void DevSelClear();

// Puts the device of a channel on an order row (column 0) through a free
// entry of the row's side; false when the row, the channel or the side's
// entries do not allow it. For runs that bind without the screens.
bool DevSelPlaceDevice(int32_t row, int32_t channel);

// Back to no devices, no order and no keeper flags; the computer sides are
// the front end's and stay.
void DevSelResetState();
