// The program's window and the values its start-up fixes; the entry point,
// start-up, main loop and shut-down are the game's (game/gamemain.h).
#pragma once
#include <cstdint>

#include "platform/win32.h"

extern HINSTANCE hInst;
extern HWND MainWnd;
extern int16_t LanguageIndex;
extern char VideoRoot[260];
extern int32_t MenuMouseChannel;
extern int32_t DesktopWidth, DesktopHeight;

LRESULT MainWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
void ExplorerDrivePolicyOff();
void ExplorerDrivePolicyReset();
// Drops the remembered policy value without restoring it (tests).
void ExplorerDrivePolicyForget();
