// Our own Windows-shaped layer: the handful of user-interface, process and
// debug-output calls the game makes, with the names and constants it uses.
// Implemented on the headless backend (and later a real one); nothing here
// comes from a system header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using BOOL = int32_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using LONG = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LPSTR = char*;
using LPCSTR = const char*;
using HRESULT = int32_t;
using ULONG = uint32_t;

// Interface and driver identifiers.
struct GUID {
    uint32_t Data1;
    uint16_t Data2, Data3;
    uint8_t Data4[8];
    friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using REFIID = const IID&;
using REFGUID = const GUID&;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct WindowObj;
using HWND = WindowObj*;
struct InstanceObj {
    int unused;
};
using HINSTANCE = InstanceObj*;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HMENU = void*;
using HDC = void*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct POINT {
    LONG x, y;
};
struct RECT {
    LONG left, top, right, bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// Messages the game handles or the backend sends.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE's wParam.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000u;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

constexpr UINT SPI_SETSCREENSAVERRUNNING = 97;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWDEFAULT = 10;

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Resource identifiers: integers passed where a name would be.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDC_ARROW MAKEINTRESOURCE(32512)

// Window class, window and message queue.
WORD RegisterClass(const WNDCLASS* wc);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                    HWND parent, HMENU menu, HINSTANCE inst, void* param);
BOOL DestroyWindow(HWND wnd);
BOOL ShowWindow(HWND wnd, int cmd);
BOOL UpdateWindow(HWND wnd);
BOOL IsWindow(HWND wnd);
BOOL PeekMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
HDC BeginPaint(HWND wnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND wnd, const PAINTSTRUCT* ps);
HWND GetActiveWindow();

// Icons and cursors: the game only hides the cursor.
HICON LoadIcon(HINSTANCE inst, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
int ShowCursor(BOOL show);

// Keyboard state of a virtual key: bit 15 down, bit 0 toggled (caps lock).
constexpr int VK_CAPITAL = 0x14;
int16_t GetKeyState(int virtualKey);

int GetSystemMetrics(int index);
BOOL SystemParametersInfo(UINT action, UINT param, void* pvParam, UINT winIni);

// Debug output: always captured (tests read it), echoed on standard error
// when QUENOR_DEBUG is set.
void OutputDebugString(LPCSTR text);
#define OutputDebugStringA OutputDebugString

// Starting programs. The error viewer prints the report the fatal path
// handed over (PlatSetErrorReport) to standard error; the game ("quenor",
// beside the running program or named by path) is started and not waited
// for; any other command is recorded and answered 2, as a missing file.
UINT WinExec(LPCSTR cmdLine, UINT show);
// The report the error viewer is about to show, as it is in memory, and why
// the log could not be written (empty when it was): the viewer shows this
// text, so an unwritable or stale "errore.log" never hides today's error.
void PlatSetErrorReport(const std::string& report, const std::string& logError);
// Waits for every program WinExec started; answers the last exit code (tests).
int PlatExecWaitAll();

// Message boxes: in the game they write to standard error and the debug
// output, and answer as a user pressing the default button would; in a dialog
// program the dialog host shows them (or its script answers them).
int MessageBox(HWND wnd, LPCSTR text, LPCSTR caption, UINT type);
#define MessageBoxA MessageBox

// ---- Introspection and control, for the backend, the program and tests ----

// Everything sent to OutputDebugString since the last clear.
const std::string& PlatDebugCapture();
void PlatDebugClear();

// The name the running program signs its words on standard error with:
// "quenor" unless the program said otherwise (the dialog programs do).
const char* PlatProgramName();
void PlatSetProgramName(const char* name);

// Commands given to WinExec, in order.
const std::vector<std::string>& PlatExecLog();
void PlatExecLogClear();

// Cursor show counter (ShowCursor's running count) and window state.
int PlatCursorCount();
HWND PlatMainWindow();

// Forget every window, class and queued message (tests).
void PlatWindowsReset();
// Returns the whole platform layer to its start-up state (tests, and tools
// that run several sessions in one process): windows and the exit hook, debug
// and exec logs, dialogs, display modes and device profiles, input devices and
// the input script, the sound layer and its mixer, CD and auxiliary audio, the
// setup library, the registry store (read again from its file), the clock,
// the headless options and frame count, the rasterizer and the random
// generator. Objects the game still holds are its own to release, and a
// window-system backend that was started stays until PlatStopBackend.
void PlatformReset();
// A part of the platform that a program may leave out of its link (the
// films) adds its own reset to PlatformReset before main, from its own file,
// so that the reset names nothing a program without it must link.
void PlatformResetAlso(void (*reset)());
// The next CreateWindowEx answers null, as when the system cannot make a
// window (tests).
void PlatWindowFailNext();

// The process exit hook: the fatal report ends the process through it.
using PlatExitHook = void (*)(int code);
void PlatSetExitHook(PlatExitHook hook);
[[noreturn]] void PlatExit(int code);
// Functions PlatExit runs, latest first, before the hook: what the program
// changed outside itself is put back even when it ends on a fatal error.
// Registering a function again does nothing.
void PlatAtExit(void (*fn)());

// Memory blocks: GlobalAlloc gives a zeroed block (every flag is taken as
// GPTR, fixed and zeroed), null when none can be had; GlobalFree gives it
// back and answers null.
using HGLOBAL = void*;
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
HGLOBAL GlobalFree(HGLOBAL block);
