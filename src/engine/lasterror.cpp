/*
 * Lets FormatMessage allocate the text buffer, shows it or an empty string when none came back,
 * then frees it.
 */
#include "engine/lasterror.h"

#include "platform/dialog.h"

void ShowLastError() {
    char* text = nullptr;
    FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                  GetLastError(), 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    MessageBox(nullptr, text ? text : "", "GetLastError", MB_OK | MB_ICONINFORMATION);
    LocalFree(text);
}
