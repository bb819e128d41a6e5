// The game program: its entry point, start-up, main loop and shut-down. It
// sits above every subsystem: it opens the window and the 2D mode, starts
// sound, the scene, the animations and the AI's plans, runs the start screen
// and, at the quit message, shuts them down in order.
#pragma once
#include "platform/win32.h"

int WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd);
int InitApplication(HINSTANCE instance, int showCmd);

// Runs the main loop until the quit message; returns WinMain's result.
int MainLoop();
