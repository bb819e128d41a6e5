// The game program: its entry point, start-up, main loop and shut-down. It
// sits above every subsystem: it opens the window and the 2D mode, starts
// sound, the scene, the animations and the AI's plans, runs the start screen
// and, at the quit message, shuts them down in order.
#pragma once
#include "platform/win32.h"

// Called after each step of the shut-down sequence with the step's name, so
// that the order can be watched (tests); null by default.
extern void (*ShutDownWatch)(const char* step);

int WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd);
int InitApplication(HINSTANCE instance, int showCmd);

// Runs the main loop until the quit message; returns WinMain's result.
int MainLoop();
