// The SDL backend's input half (used by platform/sdl.cpp): keyboard, mouse
// and joysticks from SDL events into the DirectInput layer's devices.
#pragma once
#include <cstdint>

union SDL_Event;

// The keyboard's key code of an SDL scan code (the key's position), 0 for a
// key the keyboard layer does not know.
uint8_t PlatDikFromScancode(int scancode);

// Opens the joystick subsystem (false: the game sees no joystick) and
// offers a keyboard, a mouse and every pad plugged in now.
bool PlatSdlInputOpen();
void PlatSdlInputClose();
// Input events go to the devices; answers whether the event was input.
bool PlatSdlInputEvent(const SDL_Event& e);
// The window lost the focus: every key and button held is let go, and
// presses the game has not read yet are forgotten.
void PlatSdlInputReleaseAll();
// The window got the focus back: caps lock is read again from the system.
void PlatSdlInputFocusGained();
