/*
 * Keeps the table of sound scenes and loads or unloads the sounds of each. SndScnLoadTable must
 * come first: it reads the names, and until then every scene number is out of range. SndScnLoad
 * then opens a scene's file, reads its records and makes one sound object for each, which
 * SndScnGetSound hands out by scene and sound number. The context calls do the same for the scenes
 * that share a context name, along with those of a linked context. The remaining calls read and
 * write the files themselves.
 */
#include "sound/sndscene.h"

#include <cstdlib>
#include <cstring>

#include "platform/dataroot.h"
#include "platform/platfile.h"
#include "platform/win32.h"
#include "sound/myutil.h"
#include "sound/sndfail.h"
#include "sound/sndlow.h"
#include "sound/sndobj.h"

namespace {
const char kSndsceneSoundDir[] = "data\\sounds";
// Seven letters and the terminator, all eight written and compared.
const char kSceneHead[8] = "SNDSCN1";

// One allocation owned by this table; non-null means the table is loaded, even when it has no
// scenes.
SndScene* sndScnTable = nullptr;
uint32_t sndScnCount = 0;

void ScenePath(char* out, const char* fileName) { MakeFileName(out, kSndsceneSoundDir, fileName, GameDrive, "ssl"); }

// Loads the scenes whose context matches and answers the result of the last one: 0 when none
// matches, 1 for an empty context, which asks for nothing.
int LoadContext(const char* context, bool follow) {
    if (!context || !context[0]) return 1;
    int result = 0;
    for (uint32_t i = 0; i < sndScnCount; ++i) {
        const SndListName& ln = sndScnTable[i].listName;
        if (std::strcmp(ln.context, context) != 0) continue;
        // The linked context loads first and with follow off, so links go one step deep. Two
        // contexts that name each other therefore do not recurse without end.
        if (follow && ln.linked[0]) LoadContext(ln.linked, false);
        result = SndScnLoad(i + 1);
    }
    return result;
}

void UnloadContext(const char* context, bool follow) {
    if (!context || !context[0]) return;
    for (uint32_t i = 0; i < sndScnCount; ++i) {
        // Copied: unloading the linked context must not depend on the entry.
        SndListName ln = sndScnTable[i].listName;
        if (std::strcmp(ln.context, context) != 0) continue;
        SndScnUnload(i + 1);
        if (follow && ln.linked[0]) UnloadContext(ln.linked, false);
    }
}
}  // namespace

int SndScnLoadTable() {
    if (sndScnTable) return 1;
    char path[SND_MAX_PATH];
    MakeFileName(path, kSndsceneSoundDir, "sndscntb", GameDrive, "slt");
    uint32_t count = 0;
    FILE* pf = SndNameOpenTable(path, &count);
    // At least one entry is allocated, so an empty list still gives a non-null table and is not
    // read again at the next call.
    SndScene* table = static_cast<SndScene*>(std::calloc(count ? count : 1, sizeof(SndScene)));
    SND_CHECK(table != nullptr, "sndScnTable!=((void *)0)", "Fatal Error!", "Out Of Memory");
    for (uint32_t i = 0; i < count; ++i) {
        SndNameRead(pf, &table[i].listName);
        table[i].table = nullptr;
        table[i].nSnd = 0;
    }
    SndNameCloseList(pf);
    // Set only after the whole list is read, so the scene calls never see a half-filled table.
    sndScnTable = table;
    sndScnCount = count;
    return 1;
}

void SndScnFreeTable() {
    // Must run before the table goes: it finds the loaded sounds through the entries and their
    // count.
    SndScnUnloadAll();
    std::free(sndScnTable);
    sndScnTable = nullptr;
    sndScnCount = 0;
}

uint32_t SndScnTableCount() { return sndScnCount; }

// Scene numbers start at 1, so number 1 is element 0, and 0 stands for no scene.
SndScene* SndScnGetEntry(uint32_t n) {
    if (!sndScnTable || n == 0 || n > sndScnCount) return nullptr;
    return &sndScnTable[n - 1];
}

uint32_t SndScnCount(uint32_t n) {
    SndScene* s = SndScnGetEntry(n);
    return s ? s->nSnd : 0;
}

uint32_t SndScnFind(const char* name) {
    if (!name) return 0;
    for (uint32_t i = 0; i < sndScnCount; ++i) {
        if (std::strcmp(sndScnTable[i].listName.fileName, name) == 0) return i + 1;
    }
    return 0;
}

// The buffer must have room for SndScnTableCount() entries.
void SndScnCopyNames(SndListName* buffer) {
    for (uint32_t i = 0; i < sndScnCount; ++i) SndNameCopy(&buffer[i], &sndScnTable[i].listName);
}

// Changes the file only; a table already in memory keeps its old names.
void SndScnWriteTable(uint32_t count, const SndListName* names) {
    char path[SND_MAX_PATH];
    MakeFileName(path, kSndsceneSoundDir, "sndscntb", GameDrive, "slt");
    FILE* pf = SndNameOpenList(path, &count, 'w');
    for (uint32_t i = 0; i < count; ++i) SndNameWrite(pf, &names[i]);
    SndNameCloseList(pf);
}

// Opens a scene file and leaves it at the first SndInfo record, for the caller to read and then
// close. The head is 8 + 4 + 9 + 260 = 281 bytes: mark, count, pack name and directory.
FILE* SndScnOpen(const char* fileName, uint32_t* nSnd, char* pack, char* directory) {
    char path[SND_MAX_PATH];
    ScenePath(path, fileName);
    FILE* pf = PlatFileOpen(path, "rb");
    SND_CHECK(pf != nullptr, "pf!=((void *)0)", "File Error!", path);
    SndUndo closeFile([pf] { std::fclose(pf); });
    char head[8] = {};
    uint32_t n = 0;
    char packField[MAXSNDNAME] = {};
    char dirField[SND_MAX_PATH] = {};
    // The pack name goes through the short-name reader, which refuses a name
    // that fills its field.
    bool ok = std::fread(head, 1, sizeof head, pf) == sizeof head && std::memcmp(head, kSceneHead, 8) == 0 &&
              std::fread(&n, sizeof n, 1, pf) == 1 && SndNameReadShort(pf, packField) &&
              std::fread(dirField, 1, SND_MAX_PATH, pf) == SND_MAX_PATH;
    if (ok) {
        // The file must hold every sound it counts.
        std::fseek(pf, 0, SEEK_END);
        long fileSize = std::ftell(pf);
        // Measuring moved the position to the end; this puts it back at the first record, where
        // SndInfoRead expects it.
        std::fseek(pf, SND_SCENE_HEAD_SIZE, SEEK_SET);
        ok = static_cast<uint64_t>(n) * sizeof(SndInfo) <= static_cast<uint64_t>(fileSize) - SND_SCENE_HEAD_SIZE;
    }
    if (!ok) FatalError("strcmp(head,\"SNDSCN1\")==0", __FILE_NAME__, __LINE__, "File Error!", path);
    packField[MAXSNDNAME - 1] = '\0';
    dirField[SND_MAX_PATH - 1] = '\0';
    // The outputs are written only after the checks pass, and each may be null.
    if (nSnd) *nSnd = n;
    if (pack) std::memcpy(pack, packField, MAXSNDNAME);
    if (directory) std::memcpy(directory, dirField, SND_MAX_PATH);
    closeFile.Keep();
    return pf;
}

// Writes the head and leaves the file open: the caller adds nSnd records with SndInfoWrite and
// closes it. A file name may have at most 8 characters, the same limit as in the table.
FILE* SndScnCreate(const char* fileName, uint32_t nSnd, const char* pack, const char* directory) {
    SND_CHECK(fileName != nullptr && std::strlen(fileName) < MAXSNDNAME, "strlen(name)!=MAXSNDNAME",
              "Scene Name not correct", fileName ? fileName : "");
    const char* dir = directory ? directory : "";
    SND_CHECK(std::strlen(dir) < SND_MAX_PATH, "strlen(directory)<260", "Fatal Error!", "Range Error");
    char path[SND_MAX_PATH];
    ScenePath(path, fileName);
    FILE* pf = PlatFileOpen(path, "wb");
    SND_CHECK(pf != nullptr, "pf!=((void *)0)", "File Error!", path);
    std::fwrite(kSceneHead, 1, sizeof kSceneHead, pf);
    std::fwrite(&nSnd, sizeof nSnd, 1, pf);
    SndNameWriteShort(pf, pack ? pack : "");
    char dirField[SND_MAX_PATH] = {};
    std::memcpy(dirField, dir, std::strlen(dir));
    std::fwrite(dirField, 1, SND_MAX_PATH, pf);
    return pf;
}

int SndInfoRead(FILE* file, SndInfo* info) {
    if (!file || !info) return 0;
    if (std::fread(info, sizeof *info, 1, file) != 1) return 0;
    info->name[sizeof info->name - 1] = '\0';
    return 1;
}

int SndInfoWrite(FILE* file, const SndInfo* info) {
    if (!file || !info) return 0;
    // The reader would cut such a name at its last byte, so an unterminated one is refused before
    // it reaches the file.
    SND_CHECK(std::memchr(info->name, '\0', sizeof info->name) != nullptr, "strlen(info->name)<12",
              "Scene Name not correct", "");
    return std::fwrite(info, sizeof *info, 1, file) == 1;
}

void SndScnClose(FILE* file) {
    if (file) std::fclose(file);
}

int SndScnLoad(uint32_t n) {
    SndScene* s = SndScnGetEntry(n);
    if (!s) return 0;
    // A count other than 0 means the sounds are there already. A scene file with no sounds leaves
    // it at 0, so that file is opened again each time.
    if (s->nSnd != 0) return 1;
    uint32_t nSnd = 0;
    FILE* pf = SndScnOpen(s->listName.fileName, &nSnd, s->packName, s->directory);
    SndUndo closeFile([pf] { SndScnClose(pf); });
    if (nSnd > 0) {
        SndObject** table = static_cast<SndObject**>(std::calloc(nSnd, sizeof(SndObject*)));
        SND_CHECK(table != nullptr, "pcrScn->table!=((void *)0)", "Fatal Error!", "Out Of Memory");
        // A scene refused part way (a bad record, a missing or damaged wave)
        // leaves the entry unloaded and frees the sounds made before it.
        uint32_t made = 0;
        // Captured by reference, so that it sees the value of made at the moment of failure and
        // frees just the sounds finished by then.
        SndUndo freeTable([&table, &made] {
            for (uint32_t j = made; j-- > 0;) SndObjFree(table[j]);
            std::free(table);
        });
        for (uint32_t i = 0; i < nSnd; ++i) {
            SndInfo info;
            bool read = SndInfoRead(pf, &info);
            // Checked before SndObjLoad, which would allocate and create as many instances as the
            // record asks for.
            if (!read || info.maxInstances > SND_MAX_INSTANCES)
                FatalError(read ? "info.maxInstances<=SND_MAX_INSTANCES" : "SndInfoRead(pf,&info)", __FILE_NAME__,
                           __LINE__, "File Error!", s->listName.fileName);
            table[i] = SndObjLoad(&info, s->packName, s->directory);
            made = i + 1;
        }
        // From here the scene entry owns the table, and nSnd is set along with it so that the two
        // always agree.
        freeTable.Keep();
        s->table = table;
        s->nSnd = nSnd;
    }
    return 1;
}

// Pointers that SndScnGetSound gave out for this scene are dead afterwards.
void SndScnUnload(uint32_t n) {
    SndScene* s = SndScnGetEntry(n);
    if (!s) return;
    if (s->table) {
        for (uint32_t i = 0; i < s->nSnd; ++i) SndObjFree(s->table[i]);
        std::free(s->table);
    }
    s->table = nullptr;
    s->nSnd = 0;
}

void SndScnUnloadAll() {
    for (uint32_t i = 1; i <= sndScnCount; ++i) SndScnUnload(i);
}

SndObject* SndScnGetSound(uint32_t hFile, uint32_t hSnd) {
    if (!SndLowIsReady() || !sndScnTable || hFile == 0 || hFile > sndScnCount || hSnd == 0) return nullptr;
    const SndScene& s = sndScnTable[hFile - 1];
    // Callers play whatever they get and expect null for a sound that is not
    // there, so a scene that is not loaded or a number past its count is
    // only told to the debugger.
    if (hSnd - 1 >= s.nSnd) {
        char msg[160];
        std::snprintf(msg, sizeof msg, "SndScnGetSound: scene %u (%s) has no sound %u (%u loaded)\n", hFile,
                      s.listName.fileName, hSnd, s.nSnd);
        OutputDebugString(msg);
        return nullptr;
    }
    return s.table[hSnd - 1];
}

int SndScnLoadByContext(const char* context) { return LoadContext(context, true); }

void SndScnUnloadByContext(const char* context) { UnloadContext(context, true); }
