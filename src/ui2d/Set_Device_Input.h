// The menus' input channels and the channel that drives the 2D pointer.
#pragma once
#include <cstdint>

// MenuMouseChannel (engine/winmain.h) keeps SetDeviceInput's answer.

// Creates the channels, all reading as menus; answers the first mouse
// channel, or -1. No channel at all is a DirectDraw report that ends the
// program.
int32_t SetDeviceInput(int32_t width, int32_t height, int32_t unused);
// Every channel back to menu reading, the pointer channel enabled. Without
// a pointer channel (-1) nothing is changed.
void SetMenuInputMode(int32_t channel);
// The first keyboard channel switched to text entry; -1 when there is none.
int32_t SetKeyboardTextMode(int32_t unused);
