// Device assignment rules: pushes into entries, entries into order rows, the
// rows into the match binding and the keeper flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/options.h"
#include "input/Totinput.h"
#include "input/input.h"
#include "input/kbread.h"
#include "match/devsel_internal.h"
#include "match/match.h"
#include "match/playermodel.h"
#include "match/playermodel_internal.h"
#include "platform/dinput.h"
#include "platform/inputscript.h"
#include "present/devsel.h"

namespace {

// Channels: 0 the game keyboard, 1 the keyboard, 2 the mouse, then the
// gamepads (3-7, or 3-10 with eight).
constexpr int32_t kKeyboardKind = 1, kMouseKind = 2, kPad = 3;

class DevSelTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputReset();
        PlatInputScriptClear();
        PlatInputReset();
        PlayerModelReset();
        std::string error;
        ASSERT_TRUE(PlatInputScriptParse(devices_ + script_, error)) << error;
        InputInitParams params = {nullptr, nullptr, 640, 480};
        TotInputInit(1, &params);
        ASSERT_EQ(vTotInpChn[kMouseKind].Kind, CHN_MOUSE);
        ASSERT_EQ(vTotInpChn[kPad].Kind, CHN_GAMEPAD);
        DevSel.SideComputer[0] = DevSel.SideComputer[1] = 0;
        MatchStarted.gameMode = 1;
        Fresh();
    }
    static void Fresh() {
        DevSelResetState();
        DevSelScanChannels();
    }
    void TearDown() override {
        TotInputShutdown();
        PlatInputScriptClear();
        PlatInputReset();
        DevSelResetState();
        PlayerModelReset();
        DevSel.SideComputer[0] = DevSel.SideComputer[1] = 0;
        MatchStarted.gameMode = 0;
    }
    // One frame in which only this channel is pushed sideways.
    static void Push(int32_t ch, int32_t x) {
        TotInputCurrent[ch].X = x;
        DevSelStepInput();
        TotInputCurrent[ch].X = 0;
    }
    static void PushUpDown(int32_t ch, int32_t y) {
        TotInputCurrent[ch].Y = y;
        DevSel2StepInput();
        TotInputCurrent[ch].Y = 0;
    }
    // The channel of the device driving each slot.
    static std::vector<int32_t> Slots() {
        std::vector<int32_t> channels;
        for (int32_t s = 0; s < 8; ++s) channels.push_back(SlotDeviceChannel(s));
        return channels;
    }
    // The first screen's direct confirm.
    static void ConfirmDirect() {
        DevSelMoveIndex();
        DevSelRowsDefault();
        DevSelLoneToFirstRow();
        DevSelClear();
    }
    std::string devices_ = "0 devices keyboard mouse gamepad gamepad gamepad gamepad gamepad\n";
    std::string script_;
};

TEST_F(DevSelTest, PushesMoveDevicesBetweenTheSides) {
    // Four left devices take the left block in push order.
    for (int32_t k = 0; k < 4; ++k) Push(kPad + k, -1000);
    for (int32_t e = 0; e < 4; ++e) {
        EXPECT_EQ(DevSel.DevSelEntries[e].Channel, kPad + e);
        EXPECT_EQ(DevSel.DevSelEntries[e].State, 0);
        EXPECT_EQ(DevSel.DevSelEntries[e].Icon, 1);
        EXPECT_EQ(DevSel.DevSelEntries[e].Sign, e);
        EXPECT_EQ(DevSel.DevSelEntries[e].InUse, 1);
    }
    // A fifth finds the block full and stays in the centre.
    Push(kPad + 4, -1000);
    EXPECT_EQ(DevSelFindChannel(kPad + 4), -1);
    EXPECT_EQ(DevSelCountAssigned(0), 4);
    EXPECT_TRUE(DevSelNeedsOrder());
    DevSelMoveIndex();
    for (int32_t e = 0; e < 4; ++e) {
        const OrderRow& o = DevSel.DevSelOrderRows[3 - e];
        EXPECT_EQ(o.Occupied[0], 1);
        EXPECT_EQ(o.Channel[0], kPad + e);
        EXPECT_EQ(o.Entry[0], e);
        EXPECT_EQ(o.Side, 0);
    }

    // Right from the left goes to the centre; a second push to the right.
    Push(kPad, 1000);
    EXPECT_EQ(DevSelFindChannel(kPad), -1);
    EXPECT_EQ(DevSel.DevSelEntries[0].State, 1);
    EXPECT_EQ(DevSel.DevSelEntries[0].Sign, 4);
    Push(kPad, 1000);
    const int32_t e = DevSelFindChannel(kPad);
    ASSERT_EQ(e, 4);
    EXPECT_EQ(DevSel.DevSelEntries[4].State, 2);
    EXPECT_EQ(DevSel.DevSelEntries[4].Sign, 3);
    // Toward the side it has: nothing.
    Push(kPad, 1000);
    EXPECT_EQ(DevSelFindChannel(kPad), 4);

    // The mouse and the keyboard move with their own icons; the game
    // keyboard takes no part.
    Push(kMouseKind, 5);
    Push(kKeyboardKind, 1);
    Push(0, -1);
    EXPECT_EQ(DevSel.DevSelEntries[DevSelFindChannel(kMouseKind)].Icon, 3);
    EXPECT_EQ(DevSel.DevSelEntries[DevSelFindChannel(kKeyboardKind)].Icon, 2);
    EXPECT_EQ(DevSelFindChannel(0), -1);
    EXPECT_EQ(DevSel.DevSelMouseChannel, kMouseKind);
}

TEST_F(DevSelTest, AComputerSideTakesNoDevice) {
    DevSel.SideComputer[1] = 1;
    Push(kPad, 1000);
    EXPECT_EQ(DevSelFindChannel(kPad), -1);
    EXPECT_EQ(DevSelCountAssigned(2), 0);
    Push(kPad, -1000);
    EXPECT_EQ(DevSelFindChannel(kPad), 0);
}

class DevSelHeldTest : public DevSelTest {
protected:
    void SetUp() override {
        script_ = "1 joy 0 axes -1000 0\n2 joy 0 axes 0 0\n3 joy 0 axes 1000 0\n";
        DevSelTest::SetUp();
    }
};

TEST_F(DevSelHeldTest, AHeldPushMovesOnce) {
    for (int32_t frame = 1; frame <= 8; ++frame) {
        PlatInputScriptFrame(frame);
        TotInputUpdate();
        DevSelStepInput();
    }
    // Left at frame 1, then held right from frame 3: the centre, not beyond.
    EXPECT_EQ(DevSelFindChannel(kPad), -1);
    EXPECT_EQ(DevSelCountAssigned(0) + DevSelCountAssigned(2), 0);
}

TEST_F(DevSelTest, ValidityByModeComputerSidesAndDevices) {
    struct Case {
        int32_t mode, computerL, computerR, left, right;
        bool valid, order;
    } cases[] = {
        {1, 0, 0, 0, 0, true, false},  // exhibition, nothing moved
        {1, 1, 1, 0, 0, false, false}, {1, 0, 0, 2, 0, true, true},
        {3, 0, 0, 1, 0, false, false},  // a league match needs both human sides
        {3, 0, 0, 1, 1, true, false},  {3, 0, 1, 0, 0, false, false},
        {3, 0, 1, 1, 0, true, false},  {3, 1, 0, 0, 2, true, true},
        {2, 0, 0, 0, 1, false, false}, {4, 1, 0, 0, 1, true, false},
        {6, 0, 0, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        Fresh();
        MatchStarted.gameMode = c.mode;
        DevSel.SideComputer[0] = c.computerL;
        DevSel.SideComputer[1] = c.computerR;
        int32_t ch = kPad;
        for (int32_t i = 0; i < c.left; ++i) Push(ch++, -1000);
        for (int32_t i = 0; i < c.right; ++i) Push(ch++, 1000);
        EXPECT_EQ(DevSelIsValid(), c.valid) << c.mode << c.computerL << c.computerR << c.left << c.right;
        EXPECT_EQ(DevSelNeedsOrder(), c.order) << c.mode << c.computerL << c.computerR << c.left << c.right;
    }
}

TEST_F(DevSelTest, ConfirmedAssignmentsBindSlotsAndKeeperFlags) {
    // Nothing moved: every slot stays unbound.
    ConfirmDirect();
    EXPECT_EQ(Slots(), std::vector<int32_t>(8, -1));

    // The keyboard alone on the left plays slot 0 and leaves the keeper.
    PlayerMarkers.PlayerSignObject[0] = 42;
    DeviceChoice.KeeperHuman[0] = 1;
    Push(kKeyboardKind, -1);
    ConfirmDirect();
    EXPECT_EQ(Slots(), (std::vector<int32_t>{kKeyboardKind, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(DeviceChoice.KeeperHuman[0], 0u);
    EXPECT_EQ(DeviceChoice.KeeperHuman[1], 0u);
    // The first table position: machine, side, channel, sign, own index.
    EXPECT_EQ(PlayerFrame.SlotChannel[0], 0);
    const DeviceSlot& d = DeviceChoice.SlotTable[0];
    EXPECT_EQ((std::vector<int>{d.Machine, d.Side, d.Channel, d.SignFrame, d.Indicator}),
              (std::vector<int>{0, 0, kKeyboardKind, 42, 0}));
    PlayerMarkers.PlayerSignObject[0] = -1;

    // A pad alone on the right plays slot 4 with its sign's marker 4.
    Fresh();
    Push(kPad, 1000);
    ConfirmDirect();
    EXPECT_EQ(SlotDeviceChannel(4), kPad);
    EXPECT_EQ(DeviceChoice.SlotTable[PlayerFrame.SlotChannel[4]].Side, 1);
    EXPECT_EQ(DeviceChoice.SlotTable[PlayerFrame.SlotChannel[4]].SignFrame, 255) << "no sign model made";
}

TEST_F(DevSelTest, TheOrderScreenPutsDevicesOnTheirPlayers) {
    struct Case {
        const char* name;
        bool toKeeperRow;
        int32_t keeperSlot;  // the device that plays slot 3
        uint32_t keeper;
    } cases[] = {
        {"one device on the keeper row", true, kPad + 1, 1},
        {"no device on the keeper row", false, -1, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        Push(kPad, -1000);
        Push(kPad + 1, -1000);
        ASSERT_TRUE(DevSelNeedsOrder());
        // The set-up screens: rows 3 and 2 hold the pads.
        DevSelMoveIndex();
        DevSelRowsDefault();
        // The second pad goes up twice: from row 2 to row 0, the keeper's
        // row of the display; else the first goes down once onto row 0.
        if (c.toKeeperRow) {
            PushUpDown(kPad + 1, -1);
            PushUpDown(kPad + 1, -1);
        } else {
            PushUpDown(kPad, 1);
            PushUpDown(kPad, -1);
        }
        EXPECT_EQ(DevSel2Compact(), 0) << c.name;
        DevSelRowsDefault();
        DevSelOrderToSlots();
        DevSelClear();
        DevSelKeeperFlags();
        EXPECT_EQ(SlotDeviceChannel(3), c.keeperSlot) << c.name;
        EXPECT_EQ(DeviceChoice.KeeperHuman[0], c.keeper) << c.name;
        EXPECT_EQ(DevSelCountAssigned(0), 2);
    }

    // A lone left device with two on the right, through the pause-menu
    // order screen: slot 3, and the keeper follows the ball.
    Fresh();
    Push(kPad, -1000);
    Push(kPad + 1, 1000);
    Push(kPad + 2, 1000);
    DevSelMoveIndex();
    DevSelRowsDefault();
    DevSelLoneToFirstRow();
    DevSelRowsByEntry();
    DevSelOrderToSlots();
    DevSelClear();
    DevSelKeeperFlags();
    EXPECT_EQ(SlotDeviceChannel(3), kPad);
    EXPECT_EQ(DeviceChoice.KeeperHuman[0], 0u);
    // The right side's first device was on the display's keeper row.
    EXPECT_EQ(SlotDeviceChannel(4), kPad + 1);
    EXPECT_EQ(SlotDeviceChannel(6), kPad + 2);
    EXPECT_EQ(DeviceChoice.KeeperHuman[1], 0u);
}

class DevSelEightPadsTest : public DevSelTest {
protected:
    void SetUp() override {
        devices_ = "0 devices keyboard mouse gamepad gamepad gamepad gamepad gamepad gamepad gamepad gamepad\n";
        DevSelTest::SetUp();
    }
};

TEST_F(DevSelEightPadsTest, EveryPadTakesASlotWhateverItsChannel) {
    // Four pads to each side; the sixth and later are channels 8-10.
    for (int32_t k = 0; k < 8; ++k) Push(kPad + k, k < 4 ? -1000 : 1000);
    ASSERT_TRUE(DevSelIsValid());
    ASSERT_TRUE(DevSelNeedsOrder());
    // The set-up order screen confirmed as the pads came: each side's first
    // pad ends on its first slot and its last on the keeper.
    DevSelMoveIndex();
    DevSelRowsDefault();
    DevSelOrderToSlots();
    DevSelClear();
    EXPECT_EQ(Slots(),
              (std::vector<int32_t>{kPad, kPad + 2, kPad + 1, kPad + 3, kPad + 4, kPad + 6, kPad + 5, kPad + 7}));
    // The pads take the table's positions in slot order, each with its side
    // and its own shown word.
    for (int32_t s = 0; s < 8; ++s) {
        ASSERT_EQ(PlayerFrame.SlotChannel[s], s);
        EXPECT_EQ(DeviceChoice.SlotTable[s].Side, s < 4 ? 0 : 1) << s;
        EXPECT_EQ(DeviceChoice.SlotTable[s].Indicator, s) << s;
    }
}

TEST_F(DevSelTest, TwoDevicesInOneRowBlockTheConfirm) {
    Push(kPad, 1000);
    Push(kPad + 1, 1000);
    DevSelMoveIndex();  // rows 7 and 6
    // The pad on row 6 goes down: row 7 is taken in column 0, so it joins it.
    PushUpDown(kPad + 1, 1);
    EXPECT_EQ(DevSel.DevSelOrderRows[7].Occupied[1], 1);
    EXPECT_EQ(DevSel2Compact(), 1);
    EXPECT_EQ(DevSel.DevSelOrderRows[7].Crowded, 1);
    // Moving on, it wraps to row 4 of its side; the row empties and the
    // remaining device keeps column 0.
    PushUpDown(kPad + 1, 1);
    EXPECT_EQ(DevSel2Compact(), 0);
    EXPECT_EQ(DevSel.DevSelOrderRows[4].Channel[0], kPad + 1);
    EXPECT_EQ(DevSel.DevSelOrderRows[7].Channel[0], kPad);
}

TEST_F(DevSelTest, ChannelsOutsideTheTablesAreNeverRead) {
    // An entry naming a channel past the live table (a device that went
    // away) is skipped by the order step and never bound.
    DevSel.DevSelEntries[0] = {99, 0, 0, 1, 0, 1, 1};
    DevSel.DevSelEntries[4] = {-3, 0, 2, 1, 3, 1, 1};
    DevSelMoveIndex();
    DevSel2StepInput();
    DevSelClear();
    EXPECT_EQ(Slots(), std::vector<int32_t>(8, -1));
    EXPECT_EQ(DevSelFindChannel(99), 0);
    EXPECT_FALSE(DevSelPlaceDevice(8, kPad));
    EXPECT_FALSE(DevSelPlaceDevice(0, DEVSEL_MAX_CHANNELS));
}

}  // namespace
