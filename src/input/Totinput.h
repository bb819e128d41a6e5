// The total input channels: one record per channel, refreshed once a frame.
// The rest of the game reads TotInputCurrent[channel] and steers channels
// through the operations below.
#pragma once
#include <cstddef>
#include <cstdint>

#include "input/lowinput.h"

// Read modes.
constexpr uint8_t INPUT_MODE_GAME = 0;
constexpr uint8_t INPUT_MODE_TEXT = 1;
constexpr uint8_t INPUT_MODE_POINTER = 2;
constexpr uint8_t INPUT_MODE_MENU = 3;
constexpr uint8_t INPUT_MODE_RAWKEY = 4;
constexpr uint8_t INPUT_MODE_INITIAL = 5;

struct TotInputData {
    uint8_t Mode;
    uint8_t PrevMode;
    int32_t X;
    int32_t Y;
    uint8_t Action;
    uint8_t Function;
    uint8_t Char;
    uint8_t Key;
    uint8_t Enabled;
};
static_assert(offsetof(TotInputData, X) == 4 && offsetof(TotInputData, Action) == 12 &&
              offsetof(TotInputData, Enabled) == 16 && sizeof(TotInputData) == 20);

// One 28-byte row per channel. Nothing reads the two device flags or the last
// word; they stay so that the row keeps its layout.
struct TotInputChannel {
    uint8_t Kind;
    int32_t Buttons;
    int32_t DevIndex;
    int32_t Flag0;
    int32_t Flag1;
    int32_t MachineId;
    int32_t Zero;
};
static_assert(sizeof(TotInputChannel) == 28 && offsetof(TotInputChannel, MachineId) == 20);

extern TotInputChannel* vTotInpChn;
extern int32_t nTotChn;
extern TotInputData* TotInputCurrent;
extern int8_t MenuOwnerChannel;  // -1 (255): no channel owns the menus

int32_t TotInputInit(int32_t force, const InputInitParams* params);
void TotInputShutdown();
void TotInputUpdate();
int32_t TotInputChannelCount();
void TotInputSetChannelMode(int32_t i_chn, uint8_t mode);
void TotInputSetModeAll(uint8_t mode);
void TotInputSaveModes();
void TotInputRestoreModes();
void TotInputEnable(int32_t i_chn, uint8_t value);
void TotInputSetData(int32_t i_chn, const TotInputData* record);
void TotInputClearBits(int32_t i_chn, int32_t xMask, int32_t yMask, uint8_t actionMask, uint8_t functionMask);
void TotInputClearAll(uint8_t mode);

// Space on the menu owner's keyboard, once per press.
int32_t InputMenuOwnerAction();
// Space or Enter there, once per press.
int32_t InputMenuOwnerConfirm();
int32_t InputMenuBackPressed();
void InputReadAllForViewer();
void InputScreenshotKey();
void InputScreenshotEnable();
void InputScreenshotDisable();
void InputResetScreenshotCounter();

// Remote-input hooks: this system has no other machines.
int32_t RemoteMachineId();
int32_t RemoteTotalChannels(int32_t localCount);
int32_t RemoteFirstLocal();
int32_t RemotePending();
int32_t RemoteWait();
void RemoteConnect();
void RemoteSend(const TotInputData* records, int32_t count);
