/*
 * Plays timed scripts of sound events. A table maps 1-based ids to file names, attaching an id
 * loads its file, and each step runs the keys whose time has come. The file's objects and keys
 * stay as read: SndAnimStart copies the start values into separate per-object state and arms the
 * keys, and RunKey then works on that state. SndAnimTick drives the animations that run on the
 * clock; the others need SndAnimStart and then SndAnimStep from their owner. Ids resolve only once
 * the table is loaded.
 */
#include "sound/sndanim.h"

#include <cstdlib>
#include <cstring>

#include "platform/dataroot.h"
#include "platform/fatal.h"
#include "platform/platfile.h"
#include "platform/prand.h"
#include "sound/myutil.h"
#include "sound/sndfail.h"
#include "sound/sndhandle.h"
#include "sound/sndname.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"
#include "sound/sndtypes.h"

namespace {
constexpr const char* kSoundDir = "data\\sounds";
constexpr char kMagic[9] = "sndanim1";

SndAnimEntry* sndAnimTable = nullptr;
uint32_t sndAnimCount = 0;
// Holds the sound last started by SndAmbientTick; while it plays, neither ambient function starts
// another. SndAmbientShot does not store its own handle here, so its sounds block nothing.
uint32_t gAmbientHandle = 0;

bool Sounding(uint32_t handle) { return handle != 0 && SndHandleStatus(handle) != 0; }

// The sound number comes from the file's object and the rest from the live state, so volume, pan
// and loop keys that ran earlier shape how the sound starts.
uint32_t PlayObject(SndAnim* sa, uint32_t obj, const SndAnimObjState& st) {
    SndObject* so = SndScnGetSound(sa->head.Scene, sa->vObj[obj].Sound);
    return SndPlay(so, st.PlayFlags, st.Position, st.Volume, st.Pan);
}

void StopObject(SndAnimObjState& o) {
    if (o.Handle) SndHandleStopNow(o.Handle);
    o.Handle = 0;
}

// Turns the duration and the distance to the target volume into a step size and a period. FadeLast
// starts at Now, so the first change waits one period; RUNNING keeps later passes of RunKey from
// setting the fade up again.
void FadeSetUp(SndAnim* sa, SndAnimKeyRun& run, const SndAnimObjState& o, uint32_t duration) {
    SndFadeComputeStep(&run.FadePeriod, &run.FadeStep, duration, o.Volume, o.TargetVolume);
    run.FadeLast = sa->Now;
    run.RunState = SA_RUN_RUNNING;
}

// One fade step; true while the volume has not reached the target. With no
// sound to fade the volume is simply where the fade would end.
bool FadeStep(SndAnim* sa, SndAnimKeyRun& run, SndAnimObjState& o) {
    if (!Sounding(o.Handle)) {
        o.Handle = 0;
        o.Volume = o.TargetVolume;
    } else if (sa->Now - run.FadeLast >= run.FadePeriod) {
        // One step at most is made per call, however late it comes: with a period of 10 and 35
        // elapsed the volume moves once, and the next period counts from Now.
        o.Volume = SndFadeStepValue(o.Volume, run.FadeStep, o.TargetVolume);
        SndHandleSetVolume(o.Handle, o.Volume);
        run.FadeLast = sa->Now;
    }
    return o.Volume != o.TargetVolume;
}

void FadeRun(SndAnim* sa, SndAnimKeyRun& run, SndAnimObjState& o) {
    if (FadeStep(sa, run, o)) return;
    run.RunState = SA_RUN_DONE;
    // A fade to zero ends by stopping the sound, or it would go on playing unheard and keep its
    // handle slot.
    if (o.TargetVolume == 0) StopObject(o);
}

void RequireArg(const SndAnimKey& k) { SND_CHECK(k.arg1 >= 0, "lpK->arg1>=0", "Fatal Error!", "Range Error"); }

void RunKey(SndAnim* sa, uint32_t i) {
    SND_CHECK(i < sa->head.nKey, "iKey<lpsa->head.nKey", "Fatal Error!", "Range Error");
    SndAnimKeyRun& run = sa->vKeyRun[i];
    // SndAnimStep passes every due key again on each step, so this return is what makes a finished
    // key act only once.
    if (run.RunState == SA_RUN_DONE) return;
    const SndAnimKey& k = sa->vKey[i];
    SndAnimObjState& o = sa->vObjProp[k.Obj];
    switch (k.Op) {
    case SA_OP_VOLUME:
        RequireArg(k);
        o.Volume = static_cast<uint32_t>(k.arg1);
        if (Sounding(o.Handle)) SndHandleSetVolume(o.Handle, o.Volume);
        run.RunState = SA_RUN_DONE;
        break;
    case SA_OP_PAN:
        o.Pan = k.arg1;
        if (Sounding(o.Handle)) SndHandleSetPan(o.Handle, o.Pan);
        run.RunState = SA_RUN_DONE;
        break;
    case SA_OP_FADE:
        RequireArg(k);
        // A zero duration means stop now; the stored volume is left as it is, not moved to the
        // target.
        if (k.arg1 == 0) {
            StopObject(o);
            run.RunState = SA_RUN_DONE;
            break;
        }
        if (run.RunState == SA_RUN_ARMED) FadeSetUp(sa, run, o, static_cast<uint32_t>(k.arg1));
        FadeRun(sa, run, o);
        break;
    case SA_OP_PLAY:
        RequireArg(k);
        if (run.RunState == SA_RUN_ARMED) {
            o.Handle = PlayObject(sa, k.Obj, o);
            // Without a fade time, or when no sound could be started, the key is finished at once.
            // With arg1 of 500 the sound starts at the object's volume and fades towards
            // TargetVolume with 500 as the duration.
            if (k.arg1 < 1 || o.Handle == 0) {
                run.RunState = SA_RUN_DONE;
                break;
            }
            FadeSetUp(sa, run, o, static_cast<uint32_t>(k.arg1));
        }
        FadeRun(sa, run, o);
        break;
    case SA_OP_LOOP:
        RequireArg(k);
        // A nonzero argument adds the loop bit, zero clears all flags. They are read when a sound
        // starts, so one already playing is not changed.
        if (k.arg1 != 0) o.PlayFlags |= SND_PLAY_LOOP;
        else o.PlayFlags = 0;
        run.RunState = SA_RUN_DONE;
        break;
    case SA_OP_TARGET:
        RequireArg(k);
        o.TargetVolume = static_cast<uint32_t>(k.arg1);
        run.RunState = SA_RUN_DONE;
        break;
    case SA_OP_CHAIN:
        // Works in two stages: the first pass only notes which object follows, and a later pass
        // starts it once this object is silent. With arg1 of 2 on object 0, object 2 plays after
        // object 0's sound ends, or on the next step if object 0 is not sounding.
        if (run.RunState == SA_RUN_ARMED) {
            SND_CHECK(k.arg1 >= 0 && static_cast<uint32_t>(k.arg1) < sa->head.nObj,
                      "lpK->arg1>=0 && ((DWORD) lpK->arg1)<lpsa->head.nObj", "Fatal Error!", "Range Error");
            o.Link = static_cast<uint32_t>(k.arg1);
            run.RunState = SA_RUN_RUNNING;
        } else if (!Sounding(o.Handle)) {
            SndAnimObjState& l = sa->vObjProp[o.Link];
            l.Handle = PlayObject(sa, o.Link, l);
            run.RunState = SA_RUN_DONE;
        }
        break;
    case SA_OP_NOTHING: run.RunState = SA_RUN_DONE; break;
    default: FatalError("lpK->Op<8", __FILE_NAME__, __LINE__, "Fatal Error!", "General Error");
    }
}

// Ids count from 1 and 0 means none: id 1 is row 0, and the highest valid id equals sndAnimCount.
SndAnimEntry* Row(uint32_t id) {
    if (!sndAnimTable || id == 0 || id > sndAnimCount) return nullptr;
    return &sndAnimTable[id - 1];
}

void ReadOrFail(void* to, size_t size, FILE* pf, const char* name) {
    if (std::fread(to, size, 1, pf) == 1) return;
    FatalError("fread(...)==1", __FILE_NAME__, __LINE__, "File Error!", name);
}

// Attaches or unloads the rows whose context equals the given one and, on request, the contexts
// those rows link to. A null or empty context selects nothing, not the rows without a context.
void Walk(const char* context, uint32_t withLinked, bool attach) {
    if (!context || !context[0]) return;
    for (uint32_t i = 0; i < sndAnimCount; ++i) {
        if (std::strcmp(sndAnimTable[i].Context, context) != 0) continue;
        if (attach) SndAnimAttach(i + 1);
        else SndAnimUnload(i + 1);
        if (withLinked && sndAnimTable[i].LinkedContext[0]) {
            // Copied: an unload does not change the row, but keep the walk
            // independent of the table while it recurses.
            char linked[sizeof sndAnimTable[i].LinkedContext];
            std::memcpy(linked, sndAnimTable[i].LinkedContext, sizeof linked);
            // The zero ends the walk after one level; two contexts that link to each other would
            // otherwise recurse without end.
            Walk(linked, 0, attach);
        }
    }
}
}  // namespace

// ------------------------------------------------------------ files
FILE* SndAnimFileOpen(const char* name, const char* mode) {
    if (!mode || (std::strcmp(mode, "rb") != 0 && std::strcmp(mode, "wb") != 0)) return nullptr;
    char path[SND_MAX_PATH];
    MakeFileName(path, kSoundDir, name, GameDrive, "sal");
    return PlatFileOpen(path, mode);
}

SndAnimObject SndAnimObjectMake(uint32_t sound, const char* source, uint32_t volume, uint32_t target, int32_t pan,
                                uint32_t flags, uint32_t link) {
    SndAnimObject o{};
    o.Sound = sound;
    if (source) std::strncpy(o.Source, source, sizeof o.Source - 1);
    o.Volume = volume;
    o.TargetVolume = target;
    o.Pan = static_cast<uint32_t>(pan);
    o.PlayFlags = flags;
    o.Link = link;
    return o;
}

bool SndAnimWrite(const char* name, const SndAnimHead& head, const SndAnimObject* objs, const SndAnimKey* keys) {
    FILE* pf = SndAnimFileOpen(name, "wb");
    if (!pf) return false;
    bool ok = std::fwrite(kMagic, sizeof kMagic, 1, pf) == 1 && std::fwrite(&head, sizeof head, 1, pf) == 1;
    for (uint32_t i = 0; ok && i < head.nObj; ++i) ok = std::fwrite(&objs[i], sizeof objs[i], 1, pf) == 1;
    for (uint32_t i = 0; ok && i < head.nKey; ++i) ok = std::fwrite(&keys[i], sizeof keys[i], 1, pf) == 1;
    // The file is closed whatever happened before, and a failed close counts as a failed write,
    // since buffered data may reach the disk only then.
    return std::fclose(pf) == 0 && ok;
}

void (*SndSourceLookup)(const char* name, float** position) = nullptr;

SndAnim* SndAnimLoad(const char* name) {
    // The zeroed pointers let SndAnimFree run when only some of the arrays exist, since freeing
    // null does nothing.
    SndAnim* sa = static_cast<SndAnim*>(std::calloc(1, sizeof(SndAnim)));
    SND_CHECK(sa != nullptr, "lpsa!=((void *)0)", "Fatal Error!", "Out Of Memory");
    // A refused file (or a refused scene under it) frees the half-read
    // animation.
    SndUndo freeAnim([sa] { SndAnimFree(sa); });
    char path[SND_MAX_PATH];
    MakeFileName(path, kSoundDir, name, GameDrive, "sal");
    FILE* pf = SndAnimFileOpen(name, "rb");
    if (!pf) FatalError("pf!=((void *)0)", __FILE_NAME__, __LINE__, "File Error!", PlatFileOpenDetail(path).c_str());
    SndUndo closeFile([pf] { std::fclose(pf); });
    char magic[sizeof kMagic];
    if (std::fread(magic, sizeof magic, 1, pf) != 1 || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        FatalError("!strcmp(head,\"sndanim1\")", __FILE_NAME__, __LINE__, "File Error!", name);
    ReadOrFail(&sa->head, sizeof sa->head, pf, name);
    // Counts the file cannot hold are a corrupt file, not sizes to allocate.
    long here = std::ftell(pf);
    std::fseek(pf, 0, SEEK_END);
    long size = std::ftell(pf);
    std::fseek(pf, here, SEEK_SET);
    // The counts are 32-bit values from the file, so the sizes are computed in 64 bits to keep the
    // products from wrapping. Two objects and five keys need 2 * 76 + 5 * 16 = 232 bytes after the
    // head.
    uint64_t need = static_cast<uint64_t>(sa->head.nObj) * sizeof(SndAnimObject) +
                    static_cast<uint64_t>(sa->head.nKey) * sizeof(SndAnimKey);
    if (need > static_cast<uint64_t>(size - here))
        FatalError("fread(...)==1", __FILE_NAME__, __LINE__, "File Error!", name);
    const uint32_t nObj = sa->head.nObj, nKey = sa->head.nKey;
    // At least one element is requested, because calloc of zero may return null and would be taken
    // for lack of memory.
    sa->vObj = static_cast<SndAnimObject*>(std::calloc(nObj ? nObj : 1, sizeof(SndAnimObject)));
    SND_CHECK(sa->vObj != nullptr, "lpsa->vObj!=((void *)0)", "Fatal Error!", "Out Of Memory");
    sa->vKey = static_cast<SndAnimKey*>(std::calloc(nKey ? nKey : 1, sizeof(SndAnimKey)));
    SND_CHECK(sa->vKey != nullptr, "lpsa->vKey!=((void *)0)", "Fatal Error!", "Out Of Memory");
    sa->vObjProp = static_cast<SndAnimObjState*>(std::calloc(nObj ? nObj : 1, sizeof(SndAnimObjState)));
    SND_CHECK(sa->vObjProp != nullptr, "lpsa->vObjProp!=((void *)0)", "Fatal Error!", "Out Of Memory");
    sa->vKeyRun = static_cast<SndAnimKeyRun*>(std::calloc(nKey ? nKey : 1, sizeof(SndAnimKeyRun)));
    SND_CHECK(sa->vKeyRun != nullptr, "lpsa->vKeyRun!=((void *)0)", "Fatal Error!", "Out Of Memory");
    for (uint32_t i = 0; i < nObj; ++i) {
        SndAnimObject& o = sa->vObj[i];
        ReadOrFail(&o, sizeof o, pf, name);
        // The file may fill all 52 bytes, so a terminator is forced before the name is used as a
        // string.
        o.Source[SND_ANIM_SOURCE - 1] = '\0';
        if (o.Source[0]) {
            // A source naming no frame is reported by the lookup.
            float* position = nullptr;
            if (!SndSourceLookup)
                FatalError("lpTFrame!=NULL", __FILE_NAME__, __LINE__, "Wrong Name For Sound Source:", o.Source);
            SndSourceLookup(o.Source, &position);
            sa->vObjProp[i].Position = position;
        }
    }
    for (uint32_t i = 0; i < nKey; ++i) {
        ReadOrFail(&sa->vKey[i], sizeof sa->vKey[i], pf, name);
        // A key names one of the file's objects; any other index would reach
        // past the object table when it runs.
        if (sa->vKey[i].Obj >= nObj)
            FatalError("lpK->Obj<lpsa->head.nObj", __FILE_NAME__, __LINE__, "File Error!", name);
    }
    sa->State = SA_IDLE;
    if (SndScnLoad(sa->head.Scene) != 1) {
        const SndScene* e = SndScnGetEntry(sa->head.Scene);
        char entry[32];
        std::snprintf(entry, sizeof entry, "%s", e ? e->listName.fileName : "");
        if (!e) std::snprintf(entry, sizeof entry, "%u", sa->head.Scene);
        FatalError("bf==1", __FILE_NAME__, __LINE__, "File Error!", entry);
    }
    // From here the caller owns the animation; without this call the undo would free it on return.
    freeAnim.Keep();
    return sa;
}

void SndAnimFree(SndAnim* sa) {
    if (!sa) return;
    std::free(sa->vObj);
    std::free(sa->vKey);
    std::free(sa->vObjProp);
    std::free(sa->vKeyRun);
    std::free(sa);
}

// ------------------------------------------------------------ the table
int SndAnimLoadTable() {
    // A non-null table means loaded, which is why even an empty list gets one zeroed row.
    if (sndAnimTable) return 1;
    char path[SND_MAX_PATH];
    MakeFileName(path, kSoundDir, "sndantbl", GameDrive, "slt");
    uint32_t count = 0;
    FILE* pf = SndNameOpenTable(path, &count);
    SndAnimEntry* table = static_cast<SndAnimEntry*>(std::calloc(count ? count : 1, sizeof(SndAnimEntry)));
    SND_CHECK(table != nullptr, "sndAnimTable!=((void *)0)", "Fatal Error!", "Out Of Memory");
    for (uint32_t i = 0; i < count; ++i) {
        SndListName ln;
        SndNameRead(pf, &ln);
        std::memcpy(table[i].FileName, ln.fileName, sizeof table[i].FileName);
        std::memcpy(table[i].Context, ln.context, sizeof table[i].Context);
        std::memcpy(table[i].LinkedContext, ln.linked, sizeof table[i].LinkedContext);
        table[i].Loaded = nullptr;
    }
    SndNameCloseList(pf);
    sndAnimTable = table;
    sndAnimCount = count;
    gAmbientHandle = 0;
    return 1;
}

void SndAnimTableFree() {
    SndAnimUnloadAll();
    std::free(sndAnimTable);
    sndAnimTable = nullptr;
    sndAnimCount = 0;
    gAmbientHandle = 0;
}

SndAnim* SndAnimFind(uint32_t id) {
    SndAnimEntry* e = Row(id);
    return e ? e->Loaded : nullptr;
}

// Loads at most once and counts no attachments: however often an id is attached, one SndAnimUnload
// releases it. The result only tells whether the row exists, as a failed load ends in the fatal
// report.
int SndAnimAttach(uint32_t id) {
    SndAnimEntry* e = Row(id);
    if (!e) return 0;
    if (!e->Loaded) e->Loaded = SndAnimLoad(e->FileName);
    return 1;
}

uint32_t SndAnimFindByName(const char* name) {
    if (!name) return 0;
    for (uint32_t i = 0; i < sndAnimCount; ++i)
        if (std::strcmp(sndAnimTable[i].FileName, name) == 0) return i + 1;
    return 0;
}

uint32_t SndAnimCount() { return sndAnimCount; }

int SndAnimAttachContext(const char* context, uint32_t withLinked) {
    Walk(context, withLinked, true);
    return 1;
}

void SndAnimDetachContext(const char* context, uint32_t withLinked) { Walk(context, withLinked, false); }

void SndAnimUnload(uint32_t id) {
    SndAnimEntry* e = Row(id);
    if (!e || !e->Loaded) return;
    // Halting must come before freeing, because it reads the object states to find the sounds to
    // stop.
    SndAnimHalt(e->Loaded);
    SndAnimFree(e->Loaded);
    e->Loaded = nullptr;
}

void SndAnimUnloadAll() {
    for (uint32_t i = 0; i < sndAnimCount; ++i) SndAnimUnload(i + 1);
}

// Rows that are not loaded pass null, which SndAnimHalt ignores. A halted animation is not
// auto-started by SndAnimTick; it plays again only after SndAnimStart.
void SndAnimHaltAll() {
    for (uint32_t i = 0; i < sndAnimCount; ++i) SndAnimHalt(sndAnimTable[i].Loaded);
}

// ------------------------------------------------------------ playing
int SndAnimStart(SndAnim* sa) {
    if (!sa) return 0;
    if (sa->State == SA_PLAYING) return 1;
    sa->NextKey = 0;
    sa->State = SA_PLAYING;
    sa->Now = SndClockNow();
    sa->StartTime = sa->head.AnimDriven ? 0 : sa->Now;
    sa->LastTime = 0;
    for (uint32_t i = 0; i < sa->head.nObj; ++i) {
        const SndAnimObject& f = sa->vObj[i];
        SndAnimObjState& o = sa->vObjProp[i];
        o.Volume = f.Volume;
        o.TargetVolume = f.TargetVolume;
        o.Pan = static_cast<int32_t>(f.Pan);
        o.PlayFlags = f.PlayFlags;
        o.Handle = 0;
        o.Link = f.Link;
    }
    // Zero is SA_RUN_ARMED, so this makes every key ready to run.
    std::memset(sa->vKeyRun, 0, sizeof(SndAnimKeyRun) * sa->head.nKey);
    return 1;
}

int SndAnimHalt(SndAnim* sa) {
    if (!sa) return 0;
    if (sa->State != SA_PLAYING) return 1;
    sa->State = SA_HALTED;
    for (uint32_t i = 0; i < sa->head.nObj; ++i)
        if (Sounding(sa->vObjProp[i].Handle)) StopObject(sa->vObjProp[i]);
    return 1;
}

// A sound that outlasts the last key still counts as playing, though the state is already done.
int SndAnimIsPlaying(SndAnim* sa) {
    if (!sa) return 0;
    if (sa->State == SA_PLAYING) return 1;
    for (uint32_t i = 0; i < sa->head.nObj; ++i)
        if (Sounding(sa->vObjProp[i].Handle)) return 1;
    return 0;
}

int SndAnimStep(SndAnim* sa, uint32_t t) {
    if (!sa || sa->State != SA_PLAYING) return 0;
    sa->Now = SndClockNow();
    for (uint32_t i = 0; i < sa->head.nObj; ++i)
        if (sa->vObjProp[i].Handle && !SndHandleStatus(sa->vObjProp[i].Handle)) sa->vObjProp[i].Handle = 0;
    // Counts the keys that are due. The scan stops at the first later key, so keys must be stored
    // in ascending time order. With keys at 0, 100 and 250 and t = 100, k becomes 2 and the first
    // two run.
    uint32_t k = 0;
    while (k < sa->head.nKey && sa->vKey[k].Time <= t) ++k;
    // Time went back (the owning animation looped): the keys from there on
    // run again when they are reached again. A step at the same time as the
    // last one re-arms nothing, or a key at that time would sound on every
    // frame while time stands still.
    if (k <= sa->NextKey && t < sa->LastTime) {
        // With keys at 0, 100 and 250 and a jump from 300 back to 50, the last two are armed
        // again, the first stays done and NextKey falls to 1. A running key keeps its progress.
        for (uint32_t i = 0; i < sa->NextKey; ++i)
            if (sa->vKey[i].Time >= t && sa->vKeyRun[i].RunState != SA_RUN_RUNNING)
                sa->vKeyRun[i].RunState = SA_RUN_ARMED;
    }
    sa->LastTime = t;
    sa->NextKey = k;
    // Done is provisional here: the loop below sets the state back to playing when a key, such as
    // a fade or a chain, is still unfinished.
    if (k == sa->head.nKey) sa->State = SA_DONE;
    for (uint32_t i = 0; i < sa->NextKey; ++i) {
        RunKey(sa, i);
        if (sa->State == SA_DONE && sa->vKeyRun[i].RunState != SA_RUN_DONE) sa->State = SA_PLAYING;
    }
    return 1;
}

void SndAnimTick() {
    for (uint32_t i = 0; i < sndAnimCount; ++i) {
        SndAnim* sa = sndAnimTable[i].Loaded;
        if (!sa || sa->head.AnimDriven) continue;
        // Idle and done animations are started here, which makes an auto-starting one repeat; a
        // halted one stays silent.
        if (sa->head.AutoStart && sa->State != SA_PLAYING && sa->State != SA_HALTED) {
            SndAnimStart(sa);
            // Stepping at 0 right away lets the keys at time 0 run in this tick instead of the
            // next.
            SndAnimStep(sa, 0);
        } else if (sa->State == SA_PLAYING && SndClockNow() != sa->Now) {
            SndAnimStep(sa, SndClockNow() - sa->StartTime);
        }
    }
}

namespace {
// One random number decides both whether and which: r from 1 to n names the sound, any other value
// is silence. With 5 sounds and a range of 600, r lies in 0 to 2999 and five values play, so the
// odds stay about 1 in 600 however many sounds the scene has. The range must not be zero.
uint32_t AmbientPlay(uint32_t scene, uint32_t range, uint32_t volume) {
    uint32_t n = SndScnCount(scene);
    if (n == 0) return 0;
    uint32_t r = static_cast<uint32_t>(GameRand()) % (n * range);
    if (r < 1 || r > n) return 0;
    return SndPlay(SndScnGetSound(scene, r), 0, nullptr, volume, 0);
}
}  // namespace

void SndAmbientTick(uint32_t scene) {
    if (scene == 0 || Sounding(gAmbientHandle)) return;
    uint32_t h = AmbientPlay(scene, 600, 75);
    // A miss leaves the old handle in place; it no longer sounds, so it does not block the next
    // try.
    if (h) gAmbientHandle = h;
}

void SndAmbientShot(uint32_t scene) {
    if (scene == 0 || Sounding(gAmbientHandle)) return;
    AmbientPlay(scene, 100, 100);
}
