// A fresh machine and no channels for every input test.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "input/Totinput.h"
#include "input/input.h"
#include "input/input_internal.h"
#include "input/kbread.h"
#include "input/local_input.h"
#include "platform/dinput.h"
#include "platform/inputscript.h"
#include "platform/mmsystem.h"

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputReset();
        PlatInputScriptClear();
        PlatInputReset();
        PlatClockUseDriven(1000, 0);
    }
    void TearDown() override {
        TotInputShutdown();
        PlatInputReset();
        PlatClockUseReal();
    }
    // The machine's devices, as the script's device list names them.
    static void Devices(const std::string& list) {
        std::string error;
        ASSERT_TRUE(PlatInputScriptParse("0 devices " + list + "\n", error)) << error;
    }
    // Binds the channels as start-up does: every channel enabled, in the
    // given mode.
    static int32_t Bind(uint8_t mode = INPUT_MODE_MENU) {
        InputInitParams params = {nullptr, nullptr, 640, 480};
        int32_t n = TotInputInit(1, &params);
        for (int32_t i = 0; i < n; ++i) {
            TotInputSetChannelMode(i, mode);
            TotInputEnable(i, 3);
        }
        return n;
    }
    static void Key(uint8_t code, bool down) { PlatInputKey(code, down); }
    static void Frame() { TotInputUpdate(); }
    static const TotInputData& Rec(int32_t channel) { return TotInputCurrent[channel]; }
};
