// The program's entry point, start-up, main loop and shut-down.
#pragma once
#include <cstdint>

#include "platform/win32.h"

extern HINSTANCE hInst;
extern HWND MainWnd;
extern int16_t LanguageIndex;
extern char VideoRoot[260];
extern int32_t MenuMouseChannel;
extern int32_t DesktopWidth, DesktopHeight;
// Called after each step of the shut-down sequence with the step's name, so
// that the order can be watched (tests); null by default.
extern void (*ShutDownWatch)(const char* step);

int WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd);
int InitApplication(HINSTANCE instance, int showCmd);
LRESULT MainWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
void ExplorerDrivePolicyOff();
void ExplorerDrivePolicyReset();
// Drops the remembered policy value without restoring it (tests).
void ExplorerDrivePolicyForget();

// Runs the main loop until the quit message; returns WinMain's result.
int MainLoop();
