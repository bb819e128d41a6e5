// Sound-name lists ("SNDLIST1"): a head, a count and fixed 71-byte entries.
// The sound-scene table and the sound-animation table are such lists.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int MAXSNDNAME = 9;      // a 9-byte name field, terminator included
constexpr int MAXSNDCONTEXT = 31;  // a context name field, terminator included

// One list entry (71 bytes in the file).
struct SndListName {
    char fileName[MAXSNDNAME];
    char context[MAXSNDCONTEXT];
    char linked[MAXSNDCONTEXT];  // empty: no linked context
};
static_assert(sizeof(SndListName) == 71);
static_assert(offsetof(SndListName, context) == 9);
static_assert(offsetof(SndListName, linked) == 40);

// mode 'w': creates the list with *count entries to follow; 'r': checks the
// head and reads the count into *count. A wrong head (or any other mode)
// gives null; a file that cannot be opened is fatal.
FILE* SndNameOpenList(const char* path, uint32_t* count, int mode);
// Opens a list of full entries for reading. A list that cannot be opened,
// has a wrong head or a count its file cannot hold (a corrupt list, not a
// size to allocate) is fatal: "File Error!" with the path.
FILE* SndNameOpenTable(const char* path, uint32_t* count);
int SndNameRead(FILE* file, SndListName* entry);
int SndNameWrite(FILE* file, const SndListName* entry);
int SndNameReadShort(FILE* file, char* name);
int SndNameWriteShort(FILE* file, const char* name);
void SndNameCloseList(FILE* file);
int SndNameEqual(const SndListName* a, const SndListName* b);
void SndNameCopy(SndListName* to, const SndListName* from);

// Fills an entry from three strings; a name too long for its field is fatal.
void SndNameSet(SndListName* entry, const char* fileName, const char* context, const char* linked);
