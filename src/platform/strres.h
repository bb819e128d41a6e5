// The program's string resources, loaded by number.
#pragma once
#include "platform/win32.h"

// Copies string resource `id` into buffer (at most size - 1 characters and a
// terminating zero) and returns the characters copied; 0 and an empty buffer
// when there is no such string.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
#define LoadStringA LoadString
