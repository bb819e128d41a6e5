#include "engine/settings.h"

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/settings_internal.h"
#include "engine/winmain.h"
#include "platform/registry.h"
#include "platform/strres.h"
#include "platform/win32.h"

char ModelsDir[260];
char AnimDatPath[260];
static ResolutionRow ResolutionTable[3];
int32_t ScreenWidth, ScreenHeight, ScreenBpp;

RegValue RegValues[MAX_REG_VALUES];
static HANDLE RegHeap = nullptr;

namespace {
constexpr const char* kProduct = "Quenor Demo";

// Rows the table can hold of a key with `count` values.
DWORD Rows(DWORD count) { return count < MAX_REG_VALUES ? count : MAX_REG_VALUES; }

// Copies at most REG_TEXT_MAX bytes of text that may lack its terminating zero.
void CopyRow(char* dst, const char* src, size_t len) {
    size_t n = 0;
    while (n < len && n < size_t(REG_TEXT_MAX) && src[n]) ++n;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

// Length of the text a value of the product key holds, up to its first zero
// (0 when it cannot be read).
size_t StoredTextLength(const char* name) {
    char path[260];
    RegKeyPath(kProduct, path, sizeof path);
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD len = 0;
    size_t text = 0;
    if (RegQueryValueEx(key, name, nullptr, nullptr, nullptr, &len) == ERROR_SUCCESS && len > 0) {
        std::string data(len, '\0');
        if (RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &len) == ERROR_SUCCESS)
            text = strnlen(data.data(), len);
    }
    RegCloseKey(key);
    return text;
}

bool InRange(const char* s, int32_t& row) {
    // Only a plain decimal 0, 1 or 2 selects a mode.
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (end == s || *end != 0 || v < 0 || v > 2) return false;
    row = static_cast<int32_t>(v);
    return true;
}
}  // namespace

void RegKeyPath(const char* product, char* path, int size) {
    std::snprintf(path, static_cast<size_t>(size), "SOFTWARE\\Brasswick\\%s\\1.00.1", product);
}

int32_t RegValueCount(HKEY key, DWORD* count) {
    DWORD values = 0;
    if (RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                        nullptr) != ERROR_SUCCESS ||
        values == 0)
        return 0;
    *count = values;
    return 1;
}

namespace {
RegReportFn gReport = nullptr;

// A failure of the registry routines: the setup shows it, the game does not.
void SettingsReport(const char* fmt, long a, long b = 0, long c = 0) {
    if (!gReport) return;
    char text[128];
    std::snprintf(text, sizeof text, fmt, a, b, c);
    gReport(text);
}

}  // namespace

void RegSetReport(RegReportFn report) { gReport = report; }

void RegValueReadAt(int32_t index, char* name, char* data, const char* keyPath, HKEY root) {
    HKEY key = nullptr;
    if (LONG r = RegOpenKeyEx(root, keyPath, 0, KEY_ALL_ACCESS, &key); r != ERROR_SUCCESS) {
        SettingsReport("Error: RegOpenKeyEx = %ld", r);
        return;
    }
    DWORD maxData = 0;
    if (LONG r = RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxData,
                                 nullptr, nullptr);
        r != ERROR_SUCCESS)
        SettingsReport("Error: RegQIK = %ld, %ld", r, __LINE__);
    // The heap is the load's or the write's; a read outside them gets its own.
    bool ownHeap = RegHeap == nullptr;
    HANDLE heap = ownHeap ? HeapCreate(0, 0, 0) : RegHeap;
    auto* buffer = static_cast<char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, maxData + 1));
    char nameBuf[128];
    DWORD nameLen = sizeof nameBuf;
    DWORD dataLen = maxData + 1;
    DWORD type = 0;
    if (buffer && RegEnumValue(key, static_cast<DWORD>(index), nameBuf, &nameLen, nullptr, &type,
                               reinterpret_cast<BYTE*>(buffer), &dataLen) == ERROR_SUCCESS) {
        // Stored data carries no terminating zero and may be longer than a
        // row: keep what fits and terminate it.
        CopyRow(data, buffer, dataLen);
        CopyRow(name, nameBuf, nameLen);
    } else if (buffer) {
        // A name of 128 characters or more does not fit the enumeration's
        // buffer: read it whole and keep its first 127 characters.
        DWORD maxName = 0;
        RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName, nullptr, nullptr,
                        nullptr);
        auto* longName = static_cast<char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, maxName + 1));
        nameLen = maxName + 1;
        dataLen = maxData + 1;
        if (longName && RegEnumValue(key, static_cast<DWORD>(index), longName, &nameLen, nullptr, &type,
                                     reinterpret_cast<BYTE*>(buffer), &dataLen) == ERROR_SUCCESS) {
            CopyRow(data, buffer, dataLen);
            CopyRow(name, longName, nameLen);
        }
        if (longName) HeapFree(heap, 0, longName);
    }
    if (buffer) HeapFree(heap, 0, buffer);
    if (ownHeap) HeapDestroy(heap);
    RegCloseKey(key);
}

namespace {
// Opens the product's key under root (its path left in `path`) and counts
// its values: the key, or null (closed) when it has none to read.
HKEY RegProductKeyOpen(const char* product, HKEY root, char (&path)[260], DWORD& count) {
    RegKeyPath(product, path, sizeof path);
    HKEY key = nullptr;
    RegOpenKeyEx(root, path, 0, KEY_READ | KEY_SET_VALUE, &key);
    count = 0;
    if (RegValueCount(key, &count)) return key;
    if (key) RegCloseKey(key);
    return nullptr;
}
}  // namespace

int32_t RegTableRead(const char* product, HKEY root) {
    std::memset(RegValues, 0, sizeof RegValues);
    char path[260];
    DWORD count = 0;
    HKEY key = RegProductKeyOpen(product, root, path, count);
    if (!key) return 0;
    for (DWORD i = 0; i < Rows(count); ++i)
        RegValueReadAt(static_cast<int32_t>(i), RegValues[i].name, RegValues[i].data, path, root);
    OutputDebugString("numkey >0\n");
    RegCloseKey(key);
    return 1;
}

int32_t RegTableLoad(const char* product) {
    RegHeap = HeapCreate(0, 0, 0);
    int32_t ok = RegTableRead(product, HKEY_LOCAL_MACHINE);
    HeapDestroy(RegHeap);
    RegHeap = nullptr;
    return ok;
}

int32_t RegValueFind(const char* name) {
    for (int32_t i = 0; i < MAX_REG_VALUES; ++i)
        if (strcasecmp(RegValues[i].name, name) == 0) return i;
    return -1;
}

void RegValueReplaceAt(int32_t index, const char* data, const char* keyPath, HKEY root) {
    HKEY key = nullptr;
    if (LONG r = RegOpenKeyEx(root, keyPath, 0, KEY_ALL_ACCESS, &key); r != ERROR_SUCCESS) {
        SettingsReport("Error: RegOpenKeyEx = %ld", r);
        return;
    }
    char name[128];
    DWORD nameLen = sizeof name;
    if (RegEnumValue(key, static_cast<DWORD>(index), name, &nameLen, nullptr, nullptr, nullptr, nullptr) ==
        ERROR_SUCCESS) {
        // Set over the old value rather than deleting it first, so it keeps
        // its place among the key's values and the table row it is re-read
        // into still holds it.
        DWORD len = static_cast<DWORD>(std::strlen(data));
        if (LONG r = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), len); r != ERROR_SUCCESS)
            SettingsReport("Error: RegEnumValue = %ld, cbData = %ld, line %ld", r, long(len), __LINE__);
    }
    RegCloseKey(key);
}

void RegValueAdd(const char* name, const char* data, const char* keyPath, HKEY root) {
    HKEY key = nullptr;
    if (LONG r = RegOpenKeyEx(root, keyPath, 0, KEY_ALL_ACCESS, &key); r != ERROR_SUCCESS) {
        SettingsReport("Error: RegOpenKeyEx = %ld", r);
        return;
    }
    DWORD len = static_cast<DWORD>(std::strlen(data));
    if (LONG r = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), len); r != ERROR_SUCCESS)
        SettingsReport("Error: RegEnumValue = %ld, cbData = %ld, line %ld", r, long(len), __LINE__);
    RegCloseKey(key);
}

int32_t RegValueWrite(const char* product, HKEY root, const char* name, const char* data) {
    char path[260];
    DWORD count = 0;
    HKEY key = RegProductKeyOpen(product, root, path, count);
    if (!key) return 0;
    RegHeap = HeapCreate(0, 0, 0);
    bool found = false;
    for (DWORD i = 0; i < Rows(count); ++i) {
        if (std::strcmp(RegValues[i].name, name) != 0) continue;
        found = true;
        RegValueReplaceAt(static_cast<int32_t>(i), data, path, root);
        RegValueReadAt(static_cast<int32_t>(i), RegValues[i].name, RegValues[i].data, path, root);
    }
    if (!found) {
        RegValueAdd(name, data, path, root);
        for (DWORD i = 0; i < Rows(count + 1); ++i)
            RegValueReadAt(static_cast<int32_t>(i), RegValues[i].name, RegValues[i].data, path, root);
    }
    HeapDestroy(RegHeap);
    RegHeap = nullptr;
    OutputDebugString("numkey >0\n");
    RegCloseKey(key);
    return 1;
}

void SettingsLoad() {
    RegTableLoad(kProduct);
    int32_t i = RegValueFind("Path");
    if (i == -1) {
        char text[256];
        LoadString(hInst, 10, text, sizeof text);
        MessageBox(nullptr, text, "Error", MB_OK);
        // The box names no way out: say what registers the game's data.
        std::fprintf(stderr,
                     "quenor: the registry (%s) has no \"Path\" to the game's data: \"bash scripts/run.sh\" in the "
                     "game's source folder writes the default data and registers it, or \"mkdata --register ROOT "
                     "[GAME]\" registers the data tree ROOT (and the program GAME)\n",
                     PlatRegistryPath().c_str());
        PlatExit(1);
    }
    // A path longer than a row was cut when the table was read: the game
    // would look for its data in a folder that does not exist.
    if (StoredTextLength(RegValues[i].name) > size_t(REG_TEXT_MAX)) {
        char text[160];
        std::snprintf(text, sizeof text, "The game path in the registry is longer than %d characters.",
                      int(REG_TEXT_MAX));
        MessageBox(nullptr, text, "Error", MB_OK);
        PlatExit(1);
    }
    std::snprintf(DataRoot, sizeof DataRoot, "%s", RegValues[i].data);
    std::snprintf(ModelsDir, sizeof ModelsDir, "%.200s\\data\\models\\", DataRoot);
    std::snprintf(AnimDatPath, sizeof AnimDatPath, "%.200s\\data\\models\\anim.dat", DataRoot);
    GameDrive = DataRoot[0];
    ResolutionTable[0] = {640, 480, 16};
    ResolutionTable[1] = {800, 600, 16};
    ResolutionTable[2] = {1024, 768, 16};
    int32_t j = RegValueFind("Resolution");
    int32_t row = 0;
    if (j < 0) {
        // The two values reach the file in one write: each write is the whole
        // registry, synced.
        PlatRegistryHold();
        RegValueWrite(kProduct, HKEY_LOCAL_MACHINE, "ChooseRes", "0");
        RegValueWrite(kProduct, HKEY_LOCAL_MACHINE, "Resolution", "0");
        PlatRegistryRelease();
    } else if (!InRange(RegValues[j].data, row)) {
        // A mode number the table does not hold: the smallest mode.
        row = 0;
    }
    ScreenWidth = ResolutionTable[row].Width;
    ScreenHeight = ResolutionTable[row].Height;
    ScreenBpp = ResolutionTable[row].Bpp;
}

void SettingsReset() {
    std::memset(RegValues, 0, sizeof RegValues);
    DataRoot[0] = ModelsDir[0] = AnimDatPath[0] = 0;
    GameDrive = 0;
    ScreenWidth = ScreenHeight = ScreenBpp = 0;
}
