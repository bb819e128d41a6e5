/*
 * Reads the members of one archive through a single shared FILE. PkPackInit checks the header and
 * the whole index before handing out a pack; PkFileOpen looks a name up and returns a member with
 * its own position. Each read first moves the file to that position, so several open members can
 * be read in turn. Members point into the pack's index and file, so they must not be read after
 * PkPackClose.
 */
#include "sound/Unpack.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/platfile.h"
#include "sound/sndfail.h"

namespace {
const char kPackHead[8] = "PACK02W";
uint32_t searchCount = 0;

uint32_t MemberEnd(const PkMember* m) { return m->entry->offset + m->entry->size; }

// Puts the archive file where the member reads next, unless it is there.
bool PositionFile(PkMember* m) {
    FILE* f = m->lpPf->fdat;
    // Reading one member straight through needs no seek; a read of another member in between makes
    // one necessary.
    if (std::ftell(f) == static_cast<long>(m->position)) return true;
    return std::fseek(f, static_cast<long>(m->position), SEEK_SET) == 0;
}

// An index read from a file is trusted only when every name is terminated
// and every member lies inside the archive.
// Every name ends inside its field and every member lies inside the archive.
bool IndexValid(const PkPack* pk, long fileSize) {
    for (int32_t i = 0; i < pk->nfiles; ++i) {
        const PkIndexEntry& e = pk->vindex[i];
        bool terminated = std::memchr(e.name, '\0', PK_NAME_LEN) != nullptr;
        // Added in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits and
        // pass.
        bool inside = static_cast<uint64_t>(e.offset) + e.size <= static_cast<uint64_t>(fileSize);
        if (!terminated || !inside) return false;
    }
    return true;
}
}  // namespace

uint32_t PkSearchCount() { return searchCount; }

// A caller's index array needs room for nfiles entries, stays the caller's and must outlive the
// pack. With null the pack allocates its own, and an archive without members is refused.
PkPack* PkPackInit(const char* datfile, int32_t capacity, PkIndexEntry* index) {
    SND_CHECK(datfile != nullptr, "datfile", "Fatal Error!", "Null Pointer");
    SND_CHECK(std::strlen(datfile) <= 260 - 1, "strlen(datfile)<=260-1", "Fatal Error!", "Range Error");
    PkPack* pk = static_cast<PkPack*>(std::calloc(1, sizeof(PkPack)));
    SND_CHECK(pk != nullptr, "lpPf!=((void *)0)", "Fatal Error!", "Out Of Memory");
    // A refused archive gives back its file and blocks before the report.
    auto check = [&](bool cond, const char* text, int line, const char* message, const char* detail) {
        // pk is freed before the report, so text and detail must not point into it: pass datfile,
        // not pk->fileName.
        if (cond) return;
        if (pk->fdat) std::fclose(pk->fdat);
        if (pk->ownIndex) std::free(pk->vindex);
        std::free(pk);
        FatalError(text, __FILE_NAME__, line, message, detail);
    };
    pk->fdat = PlatFileOpen(datfile, "rb");
    check(pk->fdat != nullptr, "lpPf->fdat!=((void *)0)", __LINE__, "File Error!",
          pk->fdat ? datfile : PlatFileOpenDetail(datfile).c_str());
    std::strcpy(pk->fileName, datfile);

    std::fseek(pk->fdat, 0, SEEK_END);
    long fileSize = std::ftell(pk->fdat);
    std::fseek(pk->fdat, 0, SEEK_SET);

    char head[8] = {};
    size_t got = std::fread(head, 1, sizeof head, pk->fdat);
    check(got == sizeof head && std::memcmp(head, kPackHead, sizeof head) == 0, "strcmp(head,\"PACK02W\")==0", __LINE__,
          "File Error!", datfile);
    int32_t n = 0;
    check(std::fread(&n, sizeof n, 1, pk->fdat) == 1, "nRead==1", __LINE__, "File corrupted!", datfile);
    pk->nfiles = n;

    if (index) {
        pk->ownIndex = 0;
        check(capacity >= pk->nfiles, "n>=lpPf->nfiles", __LINE__, "Fatal Error!", "Range Error");
        pk->vindex = index;
    } else {
        check(pk->nfiles > 0, "lpPf->nfiles>0", __LINE__, "Fatal Error!", "Range Error");
    }
    // The index must fit in the file before anything is allocated for it.
    if (pk->nfiles > 0) {
        // 8 bytes of header and 4 of count come before the index: 3 members need 12 + 3 * 24 = 84
        // bytes.
        uint64_t need = 12 + static_cast<uint64_t>(pk->nfiles) * sizeof(PkIndexEntry);
        check(need <= static_cast<uint64_t>(fileSize), "nRead==lpPf->nfiles", __LINE__, "File corrupted!", datfile);
    }
    if (!index) {
        pk->vindex = static_cast<PkIndexEntry*>(std::calloc(pk->nfiles, sizeof(PkIndexEntry)));
        check(pk->vindex != nullptr, "actual_vindex!=((void *)0)", __LINE__, "Fatal Error!", "Out Of Memory");
        pk->ownIndex = 1;
    }
    // Makes PkFileOpen try member 0 first.
    pk->lastIndex = -1;
    if (pk->nfiles > 0) {
        size_t nRead = std::fread(pk->vindex, sizeof(PkIndexEntry), pk->nfiles, pk->fdat);
        check(nRead == static_cast<size_t>(pk->nfiles), "nRead==lpPf->nfiles", __LINE__, "File corrupted!", datfile);
        check(IndexValid(pk, fileSize), "nameTerminated && memberInsideArchive", __LINE__, "File corrupted!", datfile);
    }
    return pk;
}

// Returns 1 when the file closed without error. An index supplied by the caller is left alone.
int PkPackClose(PkPack* pack) {
    SND_CHECK(pack != nullptr && pack->fdat != nullptr, "lpPf!=((void *)0) && lpPf->fdat!=((void *)0)", "Fatal Error!",
              "Null Pointer");
    if (pack->ownIndex) std::free(pack->vindex);
    int closed = std::fclose(pack->fdat) == 0;
    std::free(pack);
    return closed;
}

int32_t PkGetCount(PkPack* pack) {
    SND_CHECK(pack != nullptr, "lpPf!=((void *)0)", "Fatal Error!", "Null Pointer");
    return pack->nfiles;
}

int PkGetMemberName(PkPack* pack, int32_t ind, char* name) {
    SND_CHECK(pack != nullptr && name != nullptr, "lpPf!=((void *)0)", "Fatal Error!", "Null Pointer");
    SND_CHECK(ind >= 0 && ind < pack->nfiles, "ind>=0 && ind<lpPf->nfiles", "Fatal Error!", "Range Error");
    // Copies the whole field, so name needs PK_NAME_LEN bytes however short the member's name is.
    std::memcpy(name, pack->vindex[ind].name, PK_NAME_LEN);
    return 1;
}

// A binary search: it needs the index in strcmp order and a name already in upper case, as
// PkFileOpen passes it. Returns -1 when nothing matches.
int32_t PkFindMember(PkPack* pack, const char* name) {
    SND_CHECK(pack != nullptr && name != nullptr, "lpPf!=((void *)0) && name!=((void *)0)", "Fatal Error!",
              "Null Pointer");
    ++searchCount;
    int32_t low = 0, high = pack->nfiles - 1;
    while (low <= high) {
        int32_t mid = low + (high - low) / 2;
        int c = std::strcmp(name, pack->vindex[mid].name);
        if (c == 0) return mid;
        if (c < 0) high = mid - 1;
        else low = mid + 1;
    }
    return -1;
}

PkMember* PkFileOpen(PkPack* pack, const char* filename, const char* mode) {
    SND_CHECK(pack != nullptr && filename != nullptr && mode != nullptr && pack->fdat != nullptr,
              "lpPf!=((void *)0) && filename!=((void *)0) && mode!=((void *)0)", "Fatal Error!", "Null Pointer");
    // A name that cannot fit the index field names no member.
    if (std::strlen(filename) >= PK_NAME_LEN) return nullptr;
    char upper[PK_NAME_LEN];
    size_t i = 0;
    for (; filename[i]; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(filename[i])));
    upper[i] = '\0';

    int32_t found = -1;
    // Members opened in index order are found with one compare: after member 4 the guess is 5. A
    // wrong guess costs a binary search.
    int32_t next = pack->lastIndex + 1;
    if (next < pack->nfiles && std::strcmp(upper, pack->vindex[next].name) == 0) found = next;
    if (found < 0) found = PkFindMember(pack, upper);
    if (found < 0) return nullptr;

    PkMember* m = static_cast<PkMember*>(std::calloc(1, sizeof(PkMember)));
    SND_CHECK(m != nullptr, "pkf!=((void *)0)", "Fatal Error!", "Out Of Memory");
    m->entry = &pack->vindex[found];
    m->position = m->entry->offset;
    std::snprintf(m->mode, sizeof m->mode, "%s", mode);
    m->endFlag = 0;
    m->lpPf = pack;
    pack->lastIndex = found;
    return m;
}

// 0 is success here and 1 a null member, the reverse of PkPackClose. The shared file stays open.
int PkFileClose(PkMember* member) {
    if (!member) return 1;
    std::free(member);
    return 0;
}

// Reads whole items and stops at the member's end, so bytes of a neighbour are not returned. With
// 10 bytes left, size 4 and count 5, it reads 2 items (8 bytes) and returns 2; the last 2 bytes
// stay unread and endFlag stays clear.
size_t PkFileRead(void* buffer, size_t size, size_t count, PkMember* member) {
    if (!member || !buffer || size == 0 || count == 0) return 0;
    if (!PositionFile(member)) return 0;
    uint32_t end = MemberEnd(member);
    uint64_t left = member->position < end ? end - member->position : 0;
    uint64_t items = left / size;
    if (items > count) items = count;
    size_t got = std::fread(buffer, 1, static_cast<size_t>(items * size), member->lpPf->fdat);
    member->position += static_cast<uint32_t>(got);
    // Set once the last byte has been read, not on the first read past it as with feof.
    if (member->position >= end) {
        member->endFlag = 1;
        member->position = end;
    }
    return got / size;
}

int PkFileGetc(PkMember* member) {
    if (!member || member->endFlag) return -1;
    uint32_t end = MemberEnd(member);
    if (member->position >= end) {
        member->endFlag = 1;
        return -1;
    }
    if (!PositionFile(member)) return -1;
    int c = std::fgetc(member->lpPf->fdat);
    if (c == EOF) return -1;
    member->position++;
    if (member->position >= end) {
        member->endFlag = 1;
        member->position = end;
    }
    return c;
}

// SEEK_END counts backwards: in a 100-byte member offset 10 goes to byte 90, and offset 0 is
// refused because the end itself is no valid target. A refused seek leaves position and endFlag as
// they were.
int PkFileSeek(PkMember* member, long offset, int whence) {
    if (!member) return 1;
    int64_t start = member->entry->offset, end = MemberEnd(member), target;
    switch (whence) {
    case SEEK_SET: target = start + offset; break;
    case SEEK_CUR: target = static_cast<int64_t>(member->position) + offset; break;
    case SEEK_END: target = end - offset; break;
    default: return 1;
    }
    if (target < start || target >= end) return 1;
    member->position = static_cast<uint32_t>(target);
    member->endFlag = 0;
    return 0;
}

long PkFileTell(PkMember* member) {
    if (!member) return -1;
    // Cannot go below zero: position starts at offset and PkFileSeek refuses a target before it.
    return static_cast<long>(member->position - member->entry->offset);
}

// A missing member ends in the fatal report, not in null. Null means the read fell short or the
// member is empty, since PkFileRead returns 0 for size 0; *size is set in both cases.
uint8_t* PkFileLoad(PkPack* pack, const char* name, uint32_t* size) {
    SND_CHECK(pack != nullptr, "lpPf!=((void *)0)", "Fatal Error!", "Null Pointer");
    PkMember* m = PkFileOpen(pack, name, "rb");
    SND_CHECK(m != nullptr, "pkf!=((void *)0)", "File Error!", name);
    SndUndo closeMember([m] { PkFileClose(m); });
    uint32_t n = m->entry->size;
    uint8_t* mem = static_cast<uint8_t*>(std::malloc(n ? n : 1));
    SND_CHECK(mem != nullptr, "memBuff!=((void *)0)", "Fatal Error!", "Out Of Memory");
    if (size) *size = n;
    // One item of n bytes: a short read counts as 0 items.
    if (PkFileRead(mem, n, 1, m) == 0) {
        std::free(mem);
        mem = nullptr;
    }
    return mem;
}
