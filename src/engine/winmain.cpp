// The program's window and the values its start-up fixes (the start-up,
// main loop and shut-down themselves are the game's: game/gamemain.cpp).
#include "engine/winmain.h"

HINSTANCE hInst = nullptr;
HWND MainWnd = nullptr;
int16_t LanguageIndex = 0;
char VideoRoot[260];
int32_t MenuMouseChannel = -1;
int32_t DesktopWidth = 0, DesktopHeight = 0;

LRESULT MainWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DESTROY: PostQuitMessage(0); break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(wnd, &ps);
        EndPaint(wnd, &ps);
        break;
    }
    case WM_SETCURSOR: SetCursor(nullptr); return TRUE;
    default: break;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}
