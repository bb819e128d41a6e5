// The layer the 3D screens and overlays share: the 3D pointer and its mouse
// channel, the pressed-button value, and the reset that makes every 3D
// screen load its scene again in a new 3D device.
#pragma once
#include <cstdint>

struct TexAnimation;

// The mouse channel of the pointer, -1 none; its loaded flag.
extern int32_t PointerChannel;
extern int32_t PointerLoaded;
// The button the pointer pressed on the screen showing, -1 none.
extern int32_t Menu3dPressedButton;

// This machine's mouse channel made ready for the menus; the channel count
// when there is none.
int32_t PointerChannelAcquire(int32_t machine);
void PointerLoad(int32_t channel);
// Clears the loaded flags of the pointer, the alphabet and every 3D screen
// and overlay, so that the next viewer loads them in its own 3D device.
void Menu3dResetAll();

// The device signs the 3D screens share ("_csign", eight frames), made once
// per match.
extern TexAnimation* DevSelSignAnim;
void DevSelLoadIcons();

// Back to nothing loaded (tests).
void Menu3dReset();
