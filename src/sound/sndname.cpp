/*
 * Reads and writes lists of sound names: a 9-byte head, a 4-byte count, then the entries.
 * SndNameOpenList handles head and count in both directions and leaves the file at the first
 * entry; the caller then calls SndNameRead or SndNameWrite once per entry and ends with
 * SndNameCloseList. SndNameOpenTable adds a check of the count against the file's size. The short
 * pair handles a lone 9-byte name field, such as the pack name in a scene file.
 */
#include "sound/sndname.h"

#include <cstring>

#include "platform/platfile.h"
#include "sound/sndfail.h"

namespace {
// Eight letters and the terminator: all nine bytes are written and compared.
const char kListHead[9] = "SNDLIST1";

// Names read from a file are used as C strings: their last byte is made the
// terminator whatever the file held.
void Terminate(SndListName* e) {
    e->fileName[MAXSNDNAME - 1] = '\0';
    e->context[MAXSNDCONTEXT - 1] = '\0';
    e->linked[MAXSNDCONTEXT - 1] = '\0';
}

// Text must leave room for the terminator: in a 9-byte field 8 characters pass and 9 are fatal.
// Null counts as empty. Zeroing first keeps leftover memory out of files, since whole fields are
// written.
void SetField(char* field, int width, const char* text) {
    const char* t = text ? text : "";
    SND_CHECK(std::strlen(t) < static_cast<size_t>(width), "strlen(name)!=MAXSNDNAME", "Scene Name not correct", t);
    std::memset(field, 0, width);
    std::memcpy(field, t, std::strlen(t));
}
}  // namespace

FILE* SndNameOpenList(const char* path, uint32_t* count, int mode) {
    if (mode == 'w') {
        FILE* pf = PlatFileOpen(path, "wb");
        SND_CHECK(pf != nullptr, "pf!=((void *)0)", "File Error!", path);
        uint32_t n = count ? *count : 0;
        std::fwrite(kListHead, 1, sizeof kListHead, pf);
        std::fwrite(&n, sizeof n, 1, pf);
        return pf;
    }
    if (mode == 'r') {
        FILE* pf = PlatFileOpen(path, "rb");
        SND_CHECK(pf != nullptr, "pf!=((void *)0)", "File Error!", path);
        char head[9] = {};
        uint32_t n = 0;
        // A short file or a foreign head ends here, with *count left untouched.
        if (std::fread(head, 1, sizeof head, pf) != sizeof head || std::memcmp(head, kListHead, sizeof head) != 0 ||
            std::fread(&n, sizeof n, 1, pf) != 1) {
            std::fclose(pf);
            return nullptr;
        }
        if (count) *count = n;
        return pf;
    }
    return nullptr;
}

FILE* SndNameOpenTable(const char* path, uint32_t* count) {
    FILE* pf = SndNameOpenList(path, count, 'r');
    SND_CHECK(pf != nullptr, "pf!=((void *)0)", "File Error!", path);
    // Measures what follows the head, then returns to the first entry. A count of 3 needs 3 * 71 =
    // 213 bytes, so the file must be at least 226 long. The product is taken in 64 bits, where a
    // 32-bit count cannot wrap it.
    const long here = std::ftell(pf);
    bool fits = here >= 0 && std::fseek(pf, 0, SEEK_END) == 0;
    const long size = fits ? std::ftell(pf) : -1;
    fits = fits && std::fseek(pf, here, SEEK_SET) == 0 && size >= here &&
           static_cast<uint64_t>(*count) * sizeof(SndListName) <= static_cast<uint64_t>(size - here);
    if (!fits) {
        std::fclose(pf);
        FatalError("pf!=((void *)0)", __FILE_NAME__, __LINE__, "File Error!", path);
    }
    return pf;
}

int SndNameRead(FILE* file, SndListName* entry) {
    if (!file || !entry) return 0;
    if (std::fread(entry, sizeof *entry, 1, file) != 1) {
        // A record cut short is zeroed, so no half-read name remains.
        std::memset(entry, 0, sizeof *entry);
        return 0;
    }
    Terminate(entry);
    return 1;
}

int SndNameWrite(FILE* file, const SndListName* entry) {
    if (!file || !entry) return 0;
    return std::fwrite(entry, sizeof *entry, 1, file) == 1;
}

int SndNameReadShort(FILE* file, char* name) {
    if (!file || !name) return 0;
    if (std::fread(name, 1, MAXSNDNAME, file) != MAXSNDNAME) {
        name[0] = '\0';
        return 0;
    }
    // Nine characters leave no room for the terminator: the name is refused.
    SND_CHECK(std::memchr(name, '\0', MAXSNDNAME) != nullptr, "strlen(name)!=MAXSNDNAME", "Scene Name not correct", "");
    return 1;
}

int SndNameWriteShort(FILE* file, const char* name) {
    if (!file || !name) return 0;
    char field[MAXSNDNAME];
    SetField(field, MAXSNDNAME, name);
    return std::fwrite(field, 1, MAXSNDNAME, file) == MAXSNDNAME;
}

void SndNameCloseList(FILE* file) {
    if (file) std::fclose(file);
}

// Each comparison stops at the terminator, so differing bytes behind it do not make two entries
// unequal.
int SndNameEqual(const SndListName* a, const SndListName* b) {
    return std::strncmp(a->fileName, b->fileName, MAXSNDNAME) == 0 &&
           std::strncmp(a->context, b->context, MAXSNDCONTEXT) == 0 &&
           std::strncmp(a->linked, b->linked, MAXSNDCONTEXT) == 0;
}

void SndNameCopy(SndListName* to, const SndListName* from) { std::memcpy(to, from, sizeof *to); }

void SndNameSet(SndListName* entry, const char* fileName, const char* context, const char* linked) {
    SetField(entry->fileName, MAXSNDNAME, fileName);
    SetField(entry->context, MAXSNDCONTEXT, context);
    SetField(entry->linked, MAXSNDCONTEXT, linked);
}
