// The setup launcher: the install dialog while the game's registry key is
// missing, the launcher dialog once it exists; it installs DirectX, registers
// the game as a lobby application, tests the three display modes, records
// the choice for the game and starts it.
#pragma once
#include <cstdint>

#include "platform/d3d.h"
#include "platform/dialog.h"
#include "platform/dsetup.h"

int SetupWinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmdLine, int show);

// ---- Start-up, window and dialogs ----
const PlatResources& SetupResources();
// The text at `offset` of the current language set.
const char* SetupText(int offset);
HWND SetupCreateWindow(HINSTANCE inst, int show);
LRESULT SetupWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR SetupInstallDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR SetupMainDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- DirectX installation and lobby registration ----
constexpr DWORD DX_VERSION_LIMIT = 0x40005;  // this version and older are too old
constexpr DWORD DX_INSTALL_FLAGS = 0x10010018;
int SetupCountSlashes(const char* cmd);
int SetupSplitCommandLine(const char* cmd);
// 1 when it ran to the end or stopped at a wrong first token; 0 for an empty
// command or a failure. Frees the token table afterwards.
int SetupStart(const char* cmd, HWND wnd, int installDirectX);
int SetupRegisterAppInit();
int SetupRegisterApp();
void SetupUnregisterApp();
void SetupDirectX(HWND dlg);
// Answers what starting the uninstaller answered (2: it is not there).
UINT SetupUninstall();

// ---- Display-mode test and registry values ----
struct ResolutionMode {
    int32_t Width, Height, Bpp, Usable;
};
static_assert(sizeof(ResolutionMode) == 16);

// A surface the test made: kept after the test (without its pointer) so
// that one can see where it lay.
struct ResSurfaceRecord {
    IDirectDrawSurface* Surface;
    int32_t Hardware;
    char Name[16];
    DWORD Caps;  // the capabilities it had
};
constexpr int32_t MAX_RES_SURFACES = 4;

int32_t RegFindValue(const char* name);
void DisplayKeyData(int32_t index, const char* data, const char* keyPath, HKEY root);
void RegValueSetNamed(const char* name, const char* data, const char* keyPath, HKEY root);
void SetupFillResList(HWND dlg, const char* const* texts, int count, int control);
// Fills list 1002 from "ChooseRes" (written as "0" when missing).
void SetupOfferModes(HWND dlg);
int32_t SetupTestResolutions(HWND wnd);
int32_t setgraph_res(HWND wnd, int32_t width, int32_t height, int32_t bpp);

// Back to the state at start (tests).
void SetupReset();
