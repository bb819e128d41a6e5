// Local input channels: the input sources of this machine (two keyboard
// channels, the mouse, each joystick), read once a frame into their records,
// with latching (an input counts again only after release) and the
// auto-repeat of menu directions.
#pragma once
#include <cstdint>

#include "input/Totinput.h"

// The repeat timer: with reset set, starts timing (count = 1); else answers
// the elapsed count and stores it.
using RepeatTimerFn = int32_t (*)(uint32_t* start, int32_t* count, int32_t reset);

struct RepeatSettingsT {
    int32_t Mode;   // 0 edge, 1 timed
    int32_t Delay;  // timed: the count a held direction waits; 0 no filtering
    RepeatTimerFn Timer;
};

struct LocalChannel {
    uint8_t PrevKind;
    uint8_t Kind;
    int32_t Buttons;
    int32_t DevIndex;  // KeyTable number, joystick number, 0 for the mouse
    uint8_t LatchMode;
    int32_t LatchActive;
    int32_t LatchX, LatchY;  // -1 latched, 0 free
    int32_t LatchAction[8];
    int32_t LatchFunction[8];
    uint32_t RepStartX, RepStartY;
    int32_t RepCountX, RepCountY;
    int32_t RepLastX, RepLastY;
    int32_t DevFlag;      // 1 at creation
    int32_t DevFlagPrev;  // the device flag before its last change
    uint8_t Spare;
};

struct LocalChannelInfo {
    uint8_t Kind;
    int32_t DevIndex;
    int32_t Buttons;
    int32_t DevFlag;
    int32_t DevFlagPrev;
};

extern LocalChannel* channels;

int32_t RepeatTimerMs(uint32_t* start, int32_t* count, int32_t reset);

int32_t LocalInputInit(const InputInitParams* params);
void LocalInputShutdown();
void LocalInputUpdateAll();
void LocalInputUpdateChannel(int32_t i_chn, TotInputData* record);
void LocalInputLatchChannel(int32_t i_chn, uint8_t mode);
void LocalInputLatchAll(uint8_t mode);
void LocalInputClearBits(int32_t i_chn, int32_t xMask, int32_t yMask, uint8_t actionMask, uint8_t functionMask);
// Latches the function bits of functionMask alone, as they are held now:
// every other input, held or not, reads as before.
void LocalInputLatchFunction(int32_t i_chn, uint8_t functionMask);
void LocalInputResetLatch(int32_t i_chn);
void LocalInputResetRepeat(int32_t i_chn);
void LocalInputSetModeAll(uint8_t mode);
void LocalInputEnable(int32_t i_chn, uint8_t value);
void LocalInputEnableAll(uint8_t value);
void LocalInputSetRepeat(const RepeatSettingsT* settings);
void LocalInputGetRepeat(RepeatSettingsT* settings);
void LocalChannelGetInfo(int32_t i_chn, LocalChannelInfo* info);
int32_t LocalInputChannelCount();
// The channel record of a reader (kind and device index); range-checked.
const LocalChannel& LocalChannelAt(int32_t i_chn);
