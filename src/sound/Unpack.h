// Pack archives ("PACK02W"): many small files in one, with a sorted index,
// read member by member like small files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int PK_NAME_LEN = 16;  // member name field, terminator included

// One index entry (24 bytes in the file).
struct PkIndexEntry {
    char name[PK_NAME_LEN];  // upper case, NUL-terminated
    uint32_t size;
    uint32_t offset;  // from the start of the archive
};
static_assert(sizeof(PkIndexEntry) == 24);
static_assert(offsetof(PkIndexEntry, size) == 16);
static_assert(offsetof(PkIndexEntry, offset) == 20);

// An open archive.
struct PkPack {
    FILE* fdat;
    PkIndexEntry* vindex;
    int32_t nfiles;
    uint32_t ownIndex;  // 1: vindex is freed by PkPackClose
    int32_t lastIndex;  // member opened most recently, -1 none
    char fileName[260];
};

// An open member.
struct PkMember {
    PkIndexEntry* entry;
    uint32_t position;  // absolute position in the archive file
    char mode[8];
    uint32_t endFlag;
    PkPack* lpPf;
};

PkPack* PkPackInit(const char* datfile, int32_t capacity, PkIndexEntry* index);
int PkPackClose(PkPack* pack);
int32_t PkGetCount(PkPack* pack);
int PkGetMemberName(PkPack* pack, int32_t ind, char* name);
int32_t PkFindMember(PkPack* pack, const char* name);
PkMember* PkFileOpen(PkPack* pack, const char* filename, const char* mode);
int PkFileClose(PkMember* member);
size_t PkFileRead(void* buffer, size_t size, size_t count, PkMember* member);
int PkFileGetc(PkMember* member);
int PkFileSeek(PkMember* member, long offset, int whence);
long PkFileTell(PkMember* member);
// The whole member in a new block (free with std::free), or null.
uint8_t* PkFileLoad(PkPack* pack, const char* name, uint32_t* size);

// How many binary searches PkFileOpen has run (sequential opens need none).
uint32_t PkSearchCount();
