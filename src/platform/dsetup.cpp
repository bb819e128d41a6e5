// Provisional stand-in for the DirectX setup library (see dsetup.h).
#include "platform/dsetup.h"

#include <cstdio>

#include "platform/dialog.h"
#include "platform/registry.h"

namespace {
// The answers the four entries give, with a log of the calls made to them. The initial values here
// are also the ones PlatDSetupReset goes back to.
struct DsetupState {
    int VersionOk = 1;
    DWORD Version = DSETUP_STANDIN_VERSION;
    int InstallResult = 0;
    int RegisterResult = 1;
    std::vector<std::string> Calls;
};
// Built on the first call, so it is ready even when a static initializer elsewhere is the first to
// ask.
DsetupState& DSETUP_S() {
    static DsetupState s;
    return s;
}
std::string Text(const char* s) { return s ? s : "(null)"; }
}  // namespace

int DSetupRegisterApplication(HWND, const DSetupAppRecord* app) {
    std::string line = "register";
    if (app)
        line += " " + Text(app->lpszApplicationName) + " " + Text(app->lpszGuid) + " file=" + Text(app->lpszFilename) +
                " cmd=" + Text(app->lpszCommandLine) + " path=" + Text(app->lpszPath) +
                " dir=" + Text(app->lpszCurrentDirectory);
    DSETUP_S().Calls.push_back(line);
    // The line is logged before this check, so a refused registration is still in the list. A null
    // record is refused whatever RegisterResult holds.
    if (!app || DSETUP_S().RegisterResult == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return DSETUP_S().RegisterResult;
}

int DSetupInstall(HWND, LPCSTR sourceFolder, DWORD flags) {
    // "0x", eight digits and the terminator take 11 bytes.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", flags);
    DSETUP_S().Calls.push_back("install " + Text(sourceFolder) + " " + hex);
    return DSETUP_S().InstallResult;
}

int DSetupUnregisterApplication(HWND, const char* guid) {
    DSETUP_S().Calls.push_back("unregister " + Text(guid));
    return 1;
}

int DSetupGetVersion(DWORD* version, DWORD* revision) {
    DSETUP_S().Calls.push_back("version");
    // On this failure the caller's version and revision are left untouched.
    if (!DSETUP_S().VersionOk) return 0;
    if (version) *version = DSETUP_S().Version;
    if (revision) *revision = 0;
    return 1;
}

void PlatDSetupSetVersion(int ok, DWORD version) {
    DSETUP_S().VersionOk = ok;
    DSETUP_S().Version = version;
}
void PlatDSetupSetInstallResult(int result) { DSETUP_S().InstallResult = result; }
void PlatDSetupSetRegisterResult(int result) { DSETUP_S().RegisterResult = result; }
const std::vector<std::string>& PlatDSetupCalls() { return DSETUP_S().Calls; }
// Empties the log as well; a reference taken earlier from PlatDSetupCalls stays valid and then
// shows an empty list.
void PlatDSetupReset() { DSETUP_S() = DsetupState{}; }
