// The input folder's one reset: whatever channels a program bound, it
// releases them and leaves what a fresh start holds.
#include "input/input.h"
#include "input_fixture.h"

namespace {

TEST_F(InputTest, FolderResetReturnsToStartUp) {
    ASSERT_EQ(Bind(INPUT_MODE_GAME), 3);
    Frame();
    MenuOwnerChannel = 2;
    ScreenshotEnabled = 1;
    ScreenshotCounter = 4;

    InputReset();
    EXPECT_EQ(nTotChn, 0);
    EXPECT_EQ(vTotInpChn, nullptr);
    EXPECT_EQ(TotInputCurrent, nullptr);
    EXPECT_EQ(n_channels, 0);
    EXPECT_EQ(vLocIData, nullptr);
    EXPECT_EQ(DInput, nullptr);
    EXPECT_EQ(n_inputDev, 0);
    EXPECT_EQ(KbDevIndex, -1);
    EXPECT_EQ(MenuOwnerChannel, 0);
    EXPECT_EQ(ScreenshotEnabled, 0);
    EXPECT_EQ(ScreenshotCounter, 0u);
    // A fresh bind after the reset finds the same channels.
    EXPECT_EQ(Bind(INPUT_MODE_GAME), 3);
}

}  // namespace
