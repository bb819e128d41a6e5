// Device assignment rules: devices pushed between the sides, arranged on the
// rows of the players they will drive, and written into the match binding.
#include "match/devsel.h"

#include <cstring>
#include <utility>

#include "engine/fatal.h"
#include "input/Totinput.h"
#include "input/kbread.h"
#include "match/devsel_internal.h"
#include "match/match.h"
#include "match/playermodel.h"
#include "match/playermodel_internal.h"

DevSelState DevSel;

namespace {

constexpr DeviceEntry kFreeEntry = {0, 0, 1, 0, 4, 0, 0};

// Channels whose records this frame may be read: inside both the live
// channel table and the scan's.
bool ReadableChannel(int32_t ch) { return TotInputCurrent && ch >= 0 && ch < nTotChn && ch < DEVSEL_MAX_CHANNELS; }

int32_t FindFree(int32_t first) {
    for (int32_t e = first; e < first + 4; ++e)
        if (!DevSel.DevSelEntries[e].InUse) return e;
    return -1;
}

void Take(int32_t e, int32_t ch, int32_t state, int32_t sign) {
    const DevSelChannelInfo& info = DevSel.DevSelChannels[ch];
    DevSel.DevSelEntries[e] = {info.Number, info.Machine, state, info.Icon, sign, 1, 1};
}

void SwapCells(OrderRow& a, int32_t ca, OrderRow& b, int32_t cb) {
    std::swap(a.Occupied[ca], b.Occupied[cb]);
    std::swap(a.Channel[ca], b.Channel[cb]);
    std::swap(a.Machine[ca], b.Machine[cb]);
    std::swap(a.Entry[ca], b.Entry[cb]);
}

// The display order's first row shows the keeper; slot order has him last.
void SwapKeeperRow(int32_t first) { SwapCells(DevSel.DevSelOrderRows[first], 0, DevSel.DevSelOrderRows[first + 3], 0); }

int32_t Count(int32_t side) { return DevSelCountAssigned(side); }

// The first occupied cell holding this device, as {row, column}; row -1 none.
std::pair<int32_t, int32_t> FindCell(int32_t channel, int32_t machine) {
    for (int32_t r = 0; r < DEVSEL_ENTRIES; ++r)
        for (int32_t c = 0; c < DEVSEL_COLUMNS; ++c) {
            const OrderRow& o = DevSel.DevSelOrderRows[r];
            if (o.Occupied[c] && o.Channel[c] == channel && o.Machine[c] == machine) return {r, c};
        }
    return {-1, 0};
}

// Up to three rows onward in the direction, wrapping inside the side: the
// first free column of the first row that has one.
std::pair<int32_t, int32_t> FindTarget(int32_t row, int32_t dir) {
    const int32_t first = row < 4 ? 0 : 4;
    int32_t r = row;
    for (int32_t tries = 0; tries < 3; ++tries) {
        r = first + (r - first + dir + 4) % 4;
        for (int32_t c = 0; c < DEVSEL_COLUMNS; ++c)
            if (!DevSel.DevSelOrderRows[r].Occupied[c]) return {r, c};
    }
    return {-1, 0};
}

// The RFrames index of the ground sign a sign model index names; 255 while
// the player models have not made it.
uint8_t SignObject(int32_t model) {
    if (model < 0 || model >= NUM_MARKERS) return 255;
    const int32_t object = PlayerMarkers.PlayerSignObject[model];
    return object >= 0 && object < 255 ? uint8_t(object) : 255;
}

void ResetBinding() {
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) PlayerFrame.SlotChannel[s] = -1;
    for (int32_t i = 0; i < MAX_DEVICE_SLOTS; ++i) {
        DeviceChoice.SlotTable[i] = DeviceSlot{};
        DeviceChoice.SlotTable[i].Channel = 255;
        // No sign until a device is applied: RFrames index 0 is a body.
        DeviceChoice.SlotTable[i].SignFrame = 255;
        DeviceChoice.SlotTable[i].Indicator = uint8_t(i);
    }
}

}  // namespace

void DevSelResetEntries() {
    for (DeviceEntry& e : DevSel.DevSelEntries) e = kFreeEntry;
}

void DevSelScanChannels() {
    DevSel.DevSelMouseChannel = -1;
    std::memset(DevSel.DevSelChannels, 0, sizeof DevSel.DevSelChannels);
    if (!TotInputCurrent) return;
    TotInputSetModeAll(INPUT_MODE_GAME);
    for (int32_t ch = 0; ch < nTotChn && ch < DEVSEL_MAX_CHANNELS; ++ch) {
        DevSelChannelInfo& info = DevSel.DevSelChannels[ch];
        switch (vTotInpChn[ch].Kind) {
        case CHN_KEYBOARD: info.Icon = 2; break;
        case CHN_MOUSE:
            info.Icon = 3;
            DevSel.DevSelMouseChannel = ch;
            break;
        case CHN_GAMEPAD:
        case CHN_JOYSTICK: info.Icon = 1; break;
        default: continue;  // the game keyboard takes no part
        }
        info.Recorded = 1;
        info.Machine = vTotInpChn[ch].MachineId;
        info.Number = ch;
    }
}

bool DevSelConfirmPressed() {
    // Before any scan (a practice match has no device screens) the 3D
    // pointer's mouse clicks.
    const int32_t ch = DevSel.DevSelMouseChannel >= 0 ? DevSel.DevSelMouseChannel : CameraHost.PointerChannel;
    if (ReadableChannel(ch) && TotInputCurrent[ch].Action == 1) {
        TotInputCurrent[ch].Action = 0;
        TotInputClearBits(ch, 0, 0, 0xFF, 0);
        TotInputUpdate();
        return true;
    }
    // Without a mouse no match could start: Space or Enter confirm as a click
    // does.
    return InputMenuOwnerConfirm() != 0;
}

int32_t DevSelFindChannel(int32_t channel) {
    for (int32_t e = 0; e < DEVSEL_ENTRIES; ++e)
        if (DevSel.DevSelEntries[e].InUse && DevSel.DevSelEntries[e].Channel == channel) return e;
    return -1;
}

void DevSelStepInput() {
    if (!TotInputCurrent) return;
    for (int32_t ch = 0; ch < nTotChn && ch < DEVSEL_MAX_CHANNELS; ++ch) {
        const int32_t x = TotInputCurrent[ch].X;
        if (x == 0 || !DevSel.DevSelChannels[ch].Recorded) continue;
        const int32_t e = DevSelFindChannel(ch);
        if (e >= 0) {
            // A push away from the side the device has brings it back to
            // the centre; toward it, nothing.
            const int32_t state = DevSel.DevSelEntries[e].State;
            if ((x < 0 && state == 2) || (x > 0 && state == 0)) DevSel.DevSelEntries[e] = kFreeEntry;
        } else if (x < 0) {
            const int32_t f = FindFree(0);
            if (f >= 0 && !DevSel.SideComputer[0] && !DevSel.DevSelEntries[f].Taken) Take(f, ch, 0, f);
        } else {
            const int32_t f = FindFree(4);
            if (f >= 0 && !DevSel.SideComputer[1] && !DevSel.DevSelEntries[f].Taken) Take(f, ch, 2, 7 - f);
        }
        // One push moves a device one step: it must be let go to move again.
        TotInputClearBits(ch, 1, 0, 0, 0);
    }
}

int32_t DevSelCountAssigned(int32_t side) {
    const int32_t state = side == 0 ? 0 : 2;
    int32_t n = 0;
    for (const DeviceEntry& e : DevSel.DevSelEntries) n += e.InUse && e.State == state;
    return n;
}

bool DevSelIsValid() {
    const int32_t nL = Count(0), nR = Count(2);
    const bool competition = GameModeIsCompetition(MatchStarted.gameMode);
    if (!competition) return !DevSel.SideComputer[0] || !DevSel.SideComputer[1];
    if (!DevSel.SideComputer[0] && !DevSel.SideComputer[1] && (nL < 1 || nR < 1)) return false;
    return (!DevSel.SideComputer[0] && nL > 0) || (!DevSel.SideComputer[1] && nR > 0);
}

bool DevSelNeedsOrder() { return DevSelIsValid() && (Count(0) > 1 || Count(2) > 1); }

void DevSelMoveIndex() {
    std::memset(DevSel.DevSelOrderRows, 0, sizeof DevSel.DevSelOrderRows);
    for (int32_t r = 0; r < DEVSEL_ENTRIES; ++r) {
        DevSel.DevSelOrderRows[r].Row = r;
        DevSel.DevSelOrderRows[r].Side = r < 4 ? 0 : 1;
    }
    for (int32_t block = 0; block < 2; ++block) {
        const int32_t first = block * 4;
        int32_t op = first + 3;
        for (int32_t e = first; e < first + 4; ++e) {
            if (!DevSel.DevSelEntries[e].InUse) continue;
            if (op < first) FatalError("op>0", __FILE_NAME__, __LINE__, "Value index vector <0", nullptr);
            OrderRow& o = DevSel.DevSelOrderRows[op--];
            o.Occupied[0] = 1;
            o.Channel[0] = DevSel.DevSelEntries[e].Channel;
            o.Machine[0] = DevSel.DevSelEntries[e].Machine;
            o.Entry[0] = e;
            o.Crowded = 0;
        }
    }
}

int32_t DevSel2Compact() {
    DevSel.DevSelCrowded = 0;
    for (OrderRow& o : DevSel.DevSelOrderRows) {
        for (int32_t c = 0; c < DEVSEL_COLUMNS - 1; ++c)
            if (!o.Occupied[c] && o.Occupied[c + 1]) SwapCells(o, c, o, c + 1);
        int32_t n = 0;
        for (int32_t c = 0; c < DEVSEL_COLUMNS; ++c) n += o.Occupied[c] != 0;
        o.Crowded = n >= 2;
        DevSel.DevSelCrowded |= o.Crowded;
    }
    return DevSel.DevSelCrowded;
}

void DevSel2StepInput() {
    if (!TotInputCurrent) return;
    TotInputSetModeAll(INPUT_MODE_GAME);
    for (const DeviceEntry& e : DevSel.DevSelEntries) {
        if (!e.InUse || !ReadableChannel(e.Channel)) continue;
        const int32_t y = TotInputCurrent[e.Channel].Y;
        if (y == 0) continue;
        const auto [row, col] = FindCell(e.Channel, e.Machine);
        if (row >= 0) {
            const auto [to, tc] = FindTarget(row, y < 0 ? -1 : 1);
            if (to >= 0) SwapCells(DevSel.DevSelOrderRows[row], col, DevSel.DevSelOrderRows[to], tc);
        }
        TotInputClearBits(e.Channel, 0, 1, 0, 0);
    }
}

void DevSelRowsDefault() {
    DeviceChoice.KeeperHuman[0] = DevSel.DevSelEntries[0].InUse != 0;
    DeviceChoice.KeeperHuman[1] = DevSel.DevSelEntries[4].InUse != 0;
}

void DevSelRowsByEntry() {
    DeviceChoice.KeeperHuman[0] = DevSel.DevSelEntries[3].InUse != 0;
    DeviceChoice.KeeperHuman[1] = DevSel.DevSelEntries[7].InUse != 0;
}

void DevSelLoneToFirstRow() {
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t first = side * 4;
        if (Count(side * 2) == 1 && DevSel.DevSelOrderRows[first + 3].Occupied[0]) {
            SwapKeeperRow(first);
            DeviceChoice.KeeperHuman[side] = 0;
        }
    }
}

void DevSelOrderToSlots() {
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t first = side * 4;
        const int32_t n = Count(side * 2);
        const bool top = DevSel.DevSelOrderRows[first].Occupied[0] != 0;
        if (n >= 2 && (top || DevSel.DevSelOrderRows[first + 3].Occupied[0])) {
            SwapKeeperRow(first);
        } else if (n == 1 && top) {
            DeviceChoice.KeeperHuman[side] = 0;
            SwapKeeperRow(first);
        }
    }
}

void DevSelKeeperFlags() {
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t n = Count(side * 2);
        if (n == 1) DeviceChoice.KeeperHuman[side] = 0;
        if (n >= 2) DeviceChoice.KeeperHuman[side] = DevSel.DevSelOrderRows[side * 4 + 3].Occupied[0] != 0;
    }
}

void DevSelApply() {
    // Each row with a device takes the next table position, which its slot
    // keeps; the position names the device's channel. Eight rows fill at
    // most the eight positions, whatever channel each device has.
    int32_t k = 0;
    for (int32_t r = 0; r < DEVSEL_ENTRIES; ++r) {
        const OrderRow& o = DevSel.DevSelOrderRows[r];
        const int32_t ch = o.Channel[0];
        // Only channels the scan can record are devices of the screens.
        if (!o.Occupied[0] || ch < 0 || ch >= DEVSEL_MAX_CHANNELS) continue;
        const int32_t e = o.Entry[0];
        const int32_t sign = e >= 0 && e < DEVSEL_ENTRIES ? DevSel.DevSelEntries[e].Sign : 4;
        const int32_t side = r < 4 ? 0 : 1;
        DeviceSlot& d = DeviceChoice.SlotTable[k];
        d.Machine = uint8_t(o.Machine[0]);
        d.Side = uint8_t(side);
        d.Channel = uint8_t(ch);
        d.SignFrame = sign >= 0 && sign < 4 ? SignObject(side == 0 ? sign : 7 - sign) : 255;
        PlayerFrame.SlotChannel[r] = k++;
    }
}

void DevSelSetPlayers(const int32_t*, int32_t) { ResetBinding(); }

void DevSelClear() {
    ResetBinding();
    DevSelApply();
}

bool DevSelPlaceDevice(int32_t row, int32_t channel) {
    if (row < 0 || row >= DEVSEL_ENTRIES || channel < 0 || channel >= DEVSEL_MAX_CHANNELS) return false;
    const int32_t side = row < 4 ? 0 : 1;
    const int32_t e = FindFree(side * 4);
    if (e < 0 || DevSel.DevSelOrderRows[row].Occupied[0]) return false;
    DevSel.DevSelChannels[channel].Number = channel;
    if (TotInputCurrent && channel < nTotChn) DevSel.DevSelChannels[channel].Machine = vTotInpChn[channel].MachineId;
    Take(e, channel, side * 2, side == 0 ? e : 7 - e);
    OrderRow& o = DevSel.DevSelOrderRows[row];
    o.Row = row;
    o.Side = side;
    o.Occupied[0] = 1;
    o.Channel[0] = channel;
    o.Machine[0] = DevSel.DevSelEntries[e].Machine;
    o.Entry[0] = e;
    return true;
}

void DevSelResetState() {
    DevSelResetEntries();
    std::memcpy(DevSel.DevSelSavedEntries, DevSel.DevSelEntries, sizeof DevSel.DevSelEntries);
    std::memset(DevSel.DevSelOrderRows, 0, sizeof DevSel.DevSelOrderRows);
    for (int32_t r = 0; r < DEVSEL_ENTRIES; ++r) {
        DevSel.DevSelOrderRows[r].Row = r;
        DevSel.DevSelOrderRows[r].Side = r < 4 ? 0 : 1;
    }
    std::memset(DevSel.DevSelChannels, 0, sizeof DevSel.DevSelChannels);
    DevSel.DevSelMouseChannel = -1;
    DevSel.DevSelCrowded = 0;
    DeviceChoice.KeeperHuman[0] = DeviceChoice.KeeperHuman[1] = 0;
}
