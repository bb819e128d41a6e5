// The Explorer drive-type policy: while the game runs, inserting a disc must
// not start anything. The value found at start-up is remembered and put back
// at every exit, clean or fatal.
#include <cstring>

#include "engine/winmain.h"
#include "platform/registry.h"

namespace {
constexpr const char* kPolicyKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* kValue = "NoDriveTypeAutoRun";

struct Saved {
    bool Pending = false;  // a restore is owed
    bool Existed = false;
    DWORD Type = REG_BINARY;
    BYTE Data[64] = {};
    DWORD Len = 0;
};
Saved gSaved;

void RestoreAtExit() { ExplorerDrivePolicyReset(); }
}  // namespace

void ExplorerDrivePolicyOff() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kPolicyKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    gSaved = Saved{};
    DWORD len = sizeof gSaved.Data;
    LONG r = RegQueryValueEx(key, kValue, nullptr, &gSaved.Type, gSaved.Data, &len);
    // A value too long to remember is left as it is: it could not be put back.
    if (r == ERROR_SUCCESS) {
        gSaved.Existed = true;
        gSaved.Len = len;
        const BYTE all[4] = {0xFF, 0, 0, 0};
        RegSetValueEx(key, kValue, 0, REG_BINARY, all, sizeof all);
        gSaved.Pending = true;
    } else if (r == ERROR_FILE_NOT_FOUND) {
        gSaved.Pending = true;
    }
    if (gSaved.Pending) PlatAtExit(RestoreAtExit);
    RegFlushKey(key);
    RegCloseKey(key);
}

void ExplorerDrivePolicyReset() {
    if (!gSaved.Pending) return;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kPolicyKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    gSaved.Pending = false;
    if (gSaved.Existed) RegSetValueEx(key, kValue, 0, gSaved.Type, gSaved.Data, gSaved.Len);
    else RegDeleteValue(key, kValue);
    RegFlushKey(key);
    RegCloseKey(key);
}

void ExplorerDrivePolicyForget() { gSaved = Saved{}; }
