// Sound scenes ("SNDSCN1"): the sounds of one context with the archive or
// directory their waves come from, loaded and unloaded as whole units and
// addressed as (scene, sound), both counted from 1. The table of all scenes
// is the list "sndscntb".
#pragma once
#include <cstdint>
#include <cstdio>

#include "sound/sndname.h"
#include "sound/sndtypes.h"

constexpr uint32_t SND_SCENE_HEAD_SIZE = 281;  // head, count, pack name, directory
// The most instances a scene's sound may ask for. No more than the playing
// handles (50) can sound at once; the rest is headroom for scenes made with
// a generous count. A larger count is a damaged scene: each instance is a
// buffer, and a few bytes must not ask for gigabytes of them.
constexpr int32_t SND_MAX_INSTANCES = 256;

struct SndScene {
    SndListName listName;
    SndObject** table;  // nSnd objects, null while not loaded
    uint32_t nSnd;      // 0 while not loaded
    char packName[MAXSNDNAME];
    char directory[SND_MAX_PATH];
};

// The table.
int SndScnLoadTable();
void SndScnFreeTable();
uint32_t SndScnTableCount();
SndScene* SndScnGetEntry(uint32_t n);
uint32_t SndScnCount(uint32_t n);
uint32_t SndScnFind(const char* name);
void SndScnCopyNames(SndListName* buffer);
void SndScnWriteTable(uint32_t count, const SndListName* names);

// Scene files.
FILE* SndScnOpen(const char* fileName, uint32_t* nSnd, char* pack, char* directory);
FILE* SndScnCreate(const char* fileName, uint32_t nSnd, const char* pack, const char* directory);
int SndInfoRead(FILE* file, SndInfo* info);
int SndInfoWrite(FILE* file, const SndInfo* info);
void SndScnClose(FILE* file);

// Loading.
int SndScnLoad(uint32_t n);
void SndScnUnload(uint32_t n);
void SndScnUnloadAll();
SndObject* SndScnGetSound(uint32_t hFile, uint32_t hSnd);
int SndScnLoadByContext(const char* context);
void SndScnUnloadByContext(const char* context);
