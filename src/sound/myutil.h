// Path building shared by the whole sound layer.
#pragma once
#include <cstdint>

// Appends "\" when the path is empty or does not end in one. path must have
// room for one more character.
char* PathAddSlash(char* path);

// Builds a data-file path into out (SND_MAX_PATH bytes): DataRoot (unless
// drive is the character '0'), dir, name and ext (".ext" as given, "ext" after
// a dot). A path that would not fit is refused by the fatal report.
char* MakeFileName(char* out, const char* dir, const char* name, char drive, const char* ext);

// A 1-based id turned into a table index, with its range checked.
uint32_t SlotFromId(uint32_t ind, uint32_t n);
