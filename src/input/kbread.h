// Keyboard layouts, the character table, newest-key tracking and the
// readers that turn device states into a channel's record for its mode.
#pragma once
#include <cstdint>

#include "input/Totinput.h"

// Device kinds of a channel.
constexpr uint8_t CHN_KEYBOARD = 1;       // keyboard read by mode
constexpr uint8_t CHN_KEYBOARD_GAME = 2;  // keyboard always read as in game mode
constexpr uint8_t CHN_MOUSE = 3;
constexpr uint8_t CHN_GAMEPAD = 4;
constexpr uint8_t CHN_JOYSTICK = 5;

struct KeyTable {
    uint32_t Left, Right, Up, Down;
    uint32_t Action[8];
    uint32_t Function[8];
};
static_assert(sizeof(KeyTable) == 80);

struct KbCharRow {
    uint32_t Code;
    uint8_t Char;
};

struct KbKey {
    uint32_t Code;  // 0 for a code the character table does not list
    uint8_t Char;
    uint8_t Special;  // the key code itself when the key has no character
    uint32_t State;   // 0 up, 2 newly pressed, 1 held and already seen
};

void KeyTableReset();
void KbTableClear();
void KbTableInit();
void KbReadFrame();
void KbReadFrameEnd();
void KbLatchAll(const uint8_t* state, uint32_t count);
uint32_t KbKeyState(const uint8_t* state, uint32_t n_key);
int32_t KbShiftState(const uint8_t* state, uint32_t n_key);
void KbKeyToChar(uint32_t key, uint8_t* character, uint8_t* special);
void KeysToBits(const uint32_t* codes, int32_t n, uint8_t* byte);
void ButtonsToBits(const uint8_t* buttons, int32_t n, uint8_t* byte);
void KeysToAxes(const KeyTable* table, int32_t step, TotInputData* record);
void MouseSetBounds(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void MouseSetScreen(int32_t width, int32_t height);
void MouseSetParams(int32_t threshold, int32_t speed);
void MouseAxisGame(int32_t delta, int32_t* value, int32_t* held);
void KeyboardChannelRead(int32_t channel, TotInputData* record);
void MouseChannelRead(int32_t channel, TotInputData* record);
void JoystickChannelRead(int32_t channel, TotInputData* record);
void KeyboardModeEnter(int32_t channel, uint8_t mode);
int32_t KeyTableKeyFree(uint32_t code);
// Clears the shared reader state (tests and a fresh channel build).
void KbReaderReset();
