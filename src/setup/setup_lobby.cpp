// DirectX installation and the game's registration as a lobby application,
// driven by a short command string of slash-introduced tokens.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/lasterror.h"
#include "engine/settings.h"
#include "setup/setup.h"
#include "setup/setup_internal.h"

// Runs a setup command made of tokens that each follow a slash: the first must be brasw.ini, and
// the second asks for registration (1) or removal (2) of the lobby application. SetupStart splits
// the command into the shared token array, fills LobbyRegistration from the registry rows, acts on
// the second token and then frees the tokens whatever the outcome. SetupUninstall sends a fixed
// removal command down the same path before it launches the uninstaller.
DSetupAppRecord LobbyRegistration;
// Any fixed GUID will do, as long as registration and removal give the same.
const char SetupAppGuid[] = "{6A1D3F52-B0C4-4E8B-9F27-31C85D0E7A94}";
// 38 characters, braces and hyphens included, and the terminator.
static_assert(sizeof SetupAppGuid == 39);
static char** SetupTokens = nullptr;

namespace {
int gTokenCount = 0;
HWND gStartWindow = nullptr;

// Does nothing when no tokens are held, so the split can call it first and SetupStart last.
void FreeTokens() {
    for (int i = 0; i < gTokenCount; ++i) std::free(SetupTokens[i]);
    std::free(SetupTokens);
    SetupTokens = nullptr;
    gTokenCount = 0;
}

void ErrorBox(int offset) { MessageBox(gStartWindow, SetupText(offset), "Error", MB_OK | MB_ICONSTOP); }

// Returns early in several places without freeing anything: SetupStart does that afterwards,
// because action points into SetupTokens to the end.
int StartTokens(const char* cmd, HWND wnd, int installDirectX) {
    gStartWindow = wnd;
    if (!cmd || !*cmd) return 0;
    int n = SetupSplitCommandLine(cmd);
    if (n < 1 || std::strcmp(SetupTokens[0], "brasw.ini") != 0) {
        ErrorBox(10);
        return 1;
    }
    char windir[260];
    UINT len = GetWindowsDirectory(windir, sizeof windir);
    if (len == 0 || len >= sizeof windir) {
        ErrorBox(13);
        return 0;
    }
    SetupRegisterAppInit();
    // Only a command with a second token registers or removes.
    const char* action = n >= 2 ? SetupTokens[1] : "";
    if (std::strcmp(action, "1") == 0) {
        if (!SetupRegisterApp()) {
            ShowLastError();
            ErrorBox(11);
            return 0;
        }
        if (installDirectX) SetupDirectX(wnd);
    }
    if (std::strcmp(action, "2") == 0) SetupUnregisterApp();
    return 1;
}
}  // namespace

int SetupCountSlashes(const char* cmd) {
    int n = 0;
    for (const char* p = cmd; p && *p; ++p)
        if (*p == '/') ++n;
    return n;
}

// Spaces and whatever precedes the first slash are dropped: "/brasw.ini /2" gives "brasw.ini" and
// "2", while "//" gives two empty tokens. A null command, or one without a slash, returns 0 with
// no tokens held.
int SetupSplitCommandLine(const char* cmd) {
    FreeTokens();
    const int n = SetupCountSlashes(cmd);
    if (n == 0) return 0;
    const size_t len = std::strlen(cmd);
    SetupTokens = static_cast<char**>(std::calloc(size_t(n), sizeof(char*)));
    gTokenCount = n;
    int cur = -1;
    size_t at = 0;
    for (const char* p = cmd; *p; ++p) {
        if (*p == '/') {
            // No token is longer than the command, so len + 1 zeroed bytes hold it and its
            // terminator.
            SetupTokens[++cur] = static_cast<char*>(std::calloc(len + 1, 1));
            at = 0;
        } else if (*p != ' ' && cur >= 0) {
            SetupTokens[cur][at++] = *p;
        }
    }
    return n;
}

int SetupStart(const char* cmd, HWND wnd, int installDirectX) {
    int r = StartTokens(cmd, wnd, installDirectX);
    FreeTokens();
    return r;
}

// The record points at the rows' texts instead of copying them, so RegValues must be filled before
// this and stay in place until SetupRegisterApp has run.
int SetupRegisterAppInit() {
    // The rows hold the product key's values in their enumeration order.
    std::memset(&LobbyRegistration, 0, sizeof LobbyRegistration);
    LobbyRegistration.dwSize = sizeof LobbyRegistration;
    LobbyRegistration.dwFlags = 0;
    LobbyRegistration.lpszApplicationName = RegValues[0].data;
    LobbyRegistration.lpszGuid = SetupAppGuid;
    LobbyRegistration.lpszFilename = RegValues[1].data;
    LobbyRegistration.lpszCurrentDirectory = RegValues[2].data;
    LobbyRegistration.lpszCommandLine = RegValues[3].data;
    LobbyRegistration.lpszPath = RegValues[4].data;
    return 1;
}

int SetupRegisterApp() { return DSetupRegisterApplication(nullptr, &LobbyRegistration); }

void SetupUnregisterApp() { DSetupUnregisterApplication(nullptr, SetupAppGuid); }

void SetupDirectX(HWND dlg) {
    char cwd[260] = "";
    DWORD n = GetCurrentDirectory(sizeof cwd, cwd);
    if (n == 0 || n >= sizeof cwd) {
        ShowLastError();
        cwd[0] = 0;
    }
    char source[16];
    // The source is a folder at the root of the current drive: "D:\Quenor" gives "D:\DirectX".
    std::snprintf(source, sizeof source, "%c:\\DirectX", cwd[0]);
    int r = DSetupInstall(dlg, source, DX_INSTALL_FLAGS);
    if (r < 0) {
        MessageBox(dlg, SetupText(r == -13 ? 8 : 7), "", MB_OK);
        EndDialog(dlg, r);
        return;
    }
    if (r > 0) return;
    DWORD version = 0, revision = 0;
    if (DSetupGetVersion(&version, &revision) && version <= DX_VERSION_LIMIT) {
        char text[512];
        // Text 9 serves as the format, so each language set must keep exactly one %d in it. A
        // version of 0x00040005 prints 5.
        std::snprintf(text, sizeof text, SetupText(9), int(LOWORD(version)));
        MessageBox(dlg, text, "", MB_OK);
    }
}

UINT SetupUninstall() {
    SetupStart("/brasw.ini /2", gStartWindow, 0);
    char log[300] = "";
    if (int32_t i = RegFindValue("Path"); i >= 0)
        std::snprintf(log, sizeof log, "%s/%s", RegValues[i].data, "uninst.isu");
    char windir[260] = "";
    UINT len = GetWindowsDirectory(windir, sizeof windir);
    if (len == 0 || len >= sizeof windir) windir[0] = 0;
    char uninstaller[300];
    std::snprintf(uninstaller, sizeof uninstaller, "%s/%s", windir, "IsUninst.exe");
    char cmd[640];
    // Gives, for example, C:\WINDOWS/IsUninst.exe -f"D:\Quenor/uninst.isu"; the quotes keep a log
    // path with spaces in one argument.
    std::snprintf(cmd, sizeof cmd, "%s -f%c%s%c", uninstaller, '"', log, '"');
    return WinExec(cmd, 10);
}
