// The menu texts of the current language, which the 2D pages, the 3D screens
// and the team database (its team names) read.
#pragma once
#include <cstdint>

// The menu texts of the current language: item n of table 1000 is slot n
// (slot 0 is never loaded), each NUL-terminated in 50 bytes.
constexpr int32_t MAX_VOCIES_MENU = 250;
constexpr int32_t MENU_TEXT_BYTES = 50;

// Loads "men<table><language suffix>" from "\data\Tab_Menu\": record k of
// the file is item k (at most 249); no file makes every item empty.
void LoadMenuTable(int32_t ignored, int32_t table);
// Copies item's text (at most 49 characters, terminated) into buffer, which
// holds 50 bytes; other tables than 1000 leave the buffer alone. An item
// outside 0-249 is fatal.
void MenuText(int32_t item, int32_t table, char* buffer);
void MenuTableReset();
// The texts loaded, slot by slot.
extern char MenuTextTable[MAX_VOCIES_MENU][MENU_TEXT_BYTES];
