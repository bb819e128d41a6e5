// The registry: a small file-backed store of keys and values, shared by the
// game and its setup program, with the calls and constants the code makes.
//
// Where it lives: $QUENOR_REGISTRY when set, else
// $XDG_CONFIG_HOME/quenor/registry, else ~/.config/quenor/registry.
//
// File format (text, '\n' line ends; '\r\n' is accepted when reading):
//
//   quenor registry 1
//   key HKEY_LOCAL_MACHINE\SOFTWARE\Brasswick\Quenor Demo\1.00.1
//   sz Path=/home/me/quenor
//   sz Resolution=0
//   key HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Policies\Explorer
//   binary NoDriveTypeAutoRun=95000000
//   dword Count=0000000c
//
// - The first line is exactly "quenor registry 1".
// - "key ROOT\PATH" starts a key; ROOT is HKEY_LOCAL_MACHINE or
//   HKEY_CURRENT_USER; PATH is its sub-key path ("\" separated, may be empty
//   for values held by the root itself). Keys and value names compare without
//   regard to case; the spelling first written is kept.
// - Each following line until the next "key" line is one value of that key,
//   in the order the values were first set (enumeration order):
//   "TYPE NAME=DATA" where TYPE is sz, binary or dword.
//   * sz: DATA is the value's bytes exactly as written (normally without a
//     terminating zero).
//   * binary: DATA is the bytes as lower- or upper-case hex pairs.
//   * dword: DATA is 8 hex digits, the 32-bit number.
// - In key paths, names and sz data, the bytes below 0x20, 0x7F and '%'
//   (and '=' in names) are written as %XX (two hex digits); every other byte
//   is written as it is.
// - Empty lines and lines starting with '#' are ignored.
//
// Any other line makes the whole file corrupt: the store then starts empty,
// a message naming the file and line goes to standard error, and the first
// write keeps the corrupt file beside the new one as "<file>.bad".
// Every change is written at once, atomically (temporary file + rename).
#pragma once
#include <cstdint>

#include "platform/win32.h"

struct RegKeyObj;
using HKEY = RegKeyObj*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

// The two predefined roots.
extern RegKeyObj RegRootLocalMachine;
extern RegKeyObj RegRootCurrentUser;
#define HKEY_LOCAL_MACHINE (&RegRootLocalMachine)
#define HKEY_CURRENT_USER (&RegRootCurrentUser)

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Access masks.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Results.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                    void* security, PHKEY result, DWORD* disposition);
LONG RegCloseKey(HKEY key);
LONG RegFlushKey(HKEY key);
// Counts and longest lengths of the key's sub-keys and values. Name lengths
// are in characters without the terminating zero, data lengths in bytes.
LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, DWORD* classLen, DWORD* reserved, DWORD* subKeys, DWORD* maxSubKeyLen,
                     DWORD* maxClassLen, DWORD* values, DWORD* maxValueNameLen, DWORD* maxValueLen, DWORD* securityLen,
                     void* lastWriteTime);
// The index-th value in insertion order. nameLen: in, the name buffer's size
// in characters including the zero; out, the name's length without it.
// dataLen: in, the data buffer's size; out, the bytes stored (or needed when
// ERROR_MORE_DATA). ERROR_NO_MORE_ITEMS past the last value.
LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, DWORD* nameLen, DWORD* reserved, DWORD* type, BYTE* data,
                  DWORD* dataLen);
LONG RegQueryValueEx(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataLen);
// Sets a value; an existing value keeps its place in the enumeration order.
LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD dataLen);
LONG RegDeleteValue(HKEY key, LPCSTR name);

#define RegOpenKeyExA RegOpenKeyEx
#define RegCreateKeyExA RegCreateKeyEx
#define RegQueryInfoKeyA RegQueryInfoKey
#define RegEnumValueA RegEnumValue
#define RegQueryValueExA RegQueryValueEx
#define RegSetValueExA RegSetValueEx
#define RegDeleteValueA RegDeleteValue

// ---- For the program's tools and tests ----

// The host path of the registry file now in use.
std::string PlatRegistryPath();
// Forgets the loaded store, so the next call reads the file again.
void PlatRegistryReset();
// Several changes written as one: while held, a change stays in memory
// (a file that may not be written is still refused at once), and the last
// release writes the file once when anything changed; its result is the
// write's.
void PlatRegistryHold();
LONG PlatRegistryRelease();
