// Where the game's data lives and which display mode it runs in, as read
// from the registry at start-up, and the small registry layer that the game
// and its setup program share.
#pragma once
#include <cstdint>

#include "platform/dataroot.h"  // DataRoot, GameDrive: read here, kept below the sound
#include "platform/heap.h"
#include "platform/registry.h"

extern char ModelsDir[260];
extern char AnimDatPath[260];

struct ResolutionRow {
    int32_t Width, Height, Bpp;
};
extern int32_t ScreenWidth, ScreenHeight;

// The longest text a row of the value table keeps (its fields hold 128
// bytes with the terminating zero).
constexpr int32_t REG_TEXT_MAX = 127;

// One value of the product key, as text.
struct RegValue {
    char data[128];
    char name[128];
};
static_assert(sizeof(RegValue) == 256);

constexpr int32_t MAX_REG_VALUES = 6;
extern RegValue RegValues[MAX_REG_VALUES];

// The product's key below the root: "SOFTWARE\Brasswick\" + product + "\1.00.1".
void RegKeyPath(const char* product, char* path, int size);

int32_t RegTableLoad(const char* product);
int32_t RegTableRead(const char* product, HKEY root);
int32_t RegValueFind(const char* name);
int32_t RegValueWrite(const char* product, HKEY root, const char* name, const char* data);
int32_t RegValueCount(HKEY key, DWORD* count);
void RegValueReadAt(int32_t index, char* name, char* data, const char* keyPath, HKEY root);
void RegValueReplaceAt(int32_t index, const char* data, const char* keyPath, HKEY root);
void RegValueAdd(const char* name, const char* data, const char* keyPath, HKEY root);

// Failures of the three routines above (a key that cannot be opened or
// queried, a value that cannot be set) go to this report; without one, as in
// the game, they are silent.
using RegReportFn = void (*)(const char* text);
void RegSetReport(RegReportFn report);

void SettingsLoad();

// Empties the value table and the settings (tests).
void SettingsReset();
