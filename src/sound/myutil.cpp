/*
 * Builds paths piece by piece in a caller's buffer and turns ids into table indices. MakeFileName
 * starts from an empty string, and Append checks the room before each piece.
 */
#include "sound/myutil.h"

#include <cstring>

#include "platform/dataroot.h"
#include "sound/sndfail.h"
#include "sound/sndtypes.h"

namespace {
// Appends text to out; a path that would not fit its buffer is refused
// rather than written past the end.
void Append(char* out, const char* text) {
    size_t have = std::strlen(out), add = std::strlen(text);
    SND_CHECK(have + add < SND_MAX_PATH, "strlen(nameFull)<260", "Fatal Error!", "Range Error");
    // The extra byte carries the terminator along, so out stays a valid string for the next
    // strlen.
    std::memcpy(out + have, text, add + 1);
}

void AppendSlash(char* out) {
    size_t n = std::strlen(out);
    if (n == 0 || out[n - 1] != '\\') Append(out, "\\");
}
}  // namespace

char* PathAddSlash(char* path) {
    size_t n = std::strlen(path);
    if (n == 0 || path[n - 1] != '\\') {
        path[n] = '\\';
        path[n + 1] = '\0';
    }
    return path;
}

char* MakeFileName(char* nameFull, const char* dir, const char* name, char drive, const char* ext) {
    SND_CHECK(nameFull != nullptr, "nameFull!=((void *)0)", "Fatal Error!", "General Error");
    nameFull[0] = '\0';
    // The character '0' leaves DataRoot out, so the path begins with dir; the value 0 keeps it.
    if (drive != '0') {
        Append(nameFull, DataRoot);
        AppendSlash(nameFull);
    }
    if (dir && dir[0]) {
        Append(nameFull, dir);
        AppendSlash(nameFull);
        if (drive != '0' && drive != '\0' && dir[1] == ':') nameFull[0] = drive;
    }
    if (name) Append(nameFull, name);
    if (ext && ext[0]) {
        if (ext[0] == '.') {
            // Both ".wav" and "wav" end up as ".wav"; the two limits differ by the dot.
            SND_CHECK(std::strlen(ext) <= 4, "strlen(ext)<=4", "Fatal Error!", "General Error");
        } else {
            SND_CHECK(std::strlen(ext) <= 3, "strlen(ext)<=3", "Fatal Error!", "General Error");
            Append(nameFull, ".");
        }
        Append(nameFull, ext);
    }
    return nameFull;
}

uint32_t SlotFromId(uint32_t ind, uint32_t n) {
    // Zero is refused before the decrement, which would wrap it to 0xFFFFFFFF. With n of 8, ids 1
    // to 8 give 0 to 7.
    SND_CHECK(ind != 0, "ind!=0", "Fatal Error!", "General Error");
    ind--;
    SND_CHECK(ind < n, "ind<n", "Fatal Error!", "Range Error");
    return ind;
}
