// Provisional stand-in for the system's DirectX setup library, which does not
// exist here: its four entries (by ordinal: 3 register a lobby application,
// 5 install DirectX, 9 remove a lobby application, 11 read the installed
// version) answer as a system with DirectX 6 would, and every call is
// recorded. Tests set other answers.
#pragma once
#include <string>
#include <vector>

#include "platform/win32.h"

// The record handed to the registration (host layout: it holds pointers).
struct DSetupAppRecord {
    DWORD dwSize;
    DWORD dwFlags;
    LPSTR lpszApplicationName;
    const char* lpszGuid;  // the application's GUID in text form, with braces
    LPSTR lpszFilename;
    LPSTR lpszCommandLine;
    LPSTR lpszPath;
    LPSTR lpszCurrentDirectory;
};

// Ordinal 3: non-zero on success.
int DSetupRegisterApplication(HWND owner, const DSetupAppRecord* app);
// Ordinal 5: 0 success, above 0 success with a note, below 0 failure (-13:
// the system's own DirectX is too old and cannot be replaced).
int DSetupInstall(HWND owner, LPCSTR sourceFolder, DWORD flags);
// Ordinal 9.
int DSetupUnregisterApplication(HWND owner, const char* guid);
// Ordinal 11: non-zero when read; the version is 4 in the high word and the
// DirectX version number in the low word.
int DSetupGetVersion(DWORD* version, DWORD* revision);

constexpr DWORD DSETUP_STANDIN_VERSION = 0x00040006;

// ---- Tests ----
// What the stand-in answers from now on. A refused registration sets the last
// error to ERROR_ACCESS_DENIED.
void PlatDSetupSetVersion(int ok, DWORD version);
void PlatDSetupSetInstallResult(int result);
void PlatDSetupSetRegisterResult(int result);
// The calls made, one line each: "register NAME GUID file=.. cmd=.. path=..
// dir=..", "install FOLDER 0xFLAGS", "unregister GUID", "version".
const std::vector<std::string>& PlatDSetupCalls();
void PlatDSetupReset();
