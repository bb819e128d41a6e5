// Animation-driven sounds: small timed scripts of sound events ("sndanim1"
// files, extension "sal", in "data\sounds"). Each key, at a time in
// milliseconds, plays, stops, fades or re-configures one of a handful of
// sound objects. Scene animations step theirs with their own time; the
// others run on the sound clock, started by the sound tick when they
// auto-start. The table of all of them is the list "sndantbl".
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The head as stored in the file (20 bytes).
struct SndAnimHead {
    uint32_t nKey;
    uint32_t nObj;
    uint32_t AutoStart;   // clock-driven: the sound tick restarts it when done
    uint32_t AnimDriven;  // stepped by its scene animation, else by the sound clock
    uint32_t Scene;       // 1-based sound scene whose sounds the keys play
};
static_assert(sizeof(SndAnimHead) == 20);

constexpr int SND_ANIM_SOURCE = 52;

// One sound object as stored in the file (76 bytes).
struct SndAnimObject {
    uint32_t Sound;                // 1-based sound of the scene
    char Source[SND_ANIM_SOURCE];  // frame whose world position it follows; empty: none
    uint32_t Volume;
    uint32_t TargetVolume;
    uint32_t Pan;  // signed -100..100, stored as a 32-bit word
    uint32_t PlayFlags;
    uint32_t Link;
};
static_assert(sizeof(SndAnimObject) == 76);
static_assert(offsetof(SndAnimObject, Source) == 4);
static_assert(offsetof(SndAnimObject, Volume) == 56);

// One key as stored in the file (16 bytes).
struct SndAnimKey {
    uint32_t Time;  // ms on the sound animation's time line
    uint32_t Op;    // 0-7
    uint32_t Obj;   // 0-based object
    int32_t arg1;
};
static_assert(sizeof(SndAnimKey) == 16);

// Key operations.
constexpr uint32_t SA_OP_VOLUME = 0;
constexpr uint32_t SA_OP_PAN = 1;
constexpr uint32_t SA_OP_FADE = 2;
constexpr uint32_t SA_OP_PLAY = 3;
constexpr uint32_t SA_OP_LOOP = 4;
constexpr uint32_t SA_OP_TARGET = 5;
constexpr uint32_t SA_OP_CHAIN = 6;
constexpr uint32_t SA_OP_NOTHING = 7;

struct SndAnimObjState {
    uint32_t Volume;
    uint32_t TargetVolume;
    int32_t Pan;
    uint32_t PlayFlags;  // bit 0 loop
    uint32_t Handle;     // playing handle, 0 none
    uint32_t Link;
    const float* Position;  // world position of the source frame, or null
};

constexpr uint32_t SA_RUN_ARMED = 0;
constexpr uint32_t SA_RUN_RUNNING = 1;
constexpr uint32_t SA_RUN_DONE = 2;

struct SndAnimKeyRun {
    uint32_t RunState;
    uint32_t FadePeriod;
    uint32_t FadeLast;
    int32_t FadeStep;
};

constexpr uint32_t SA_IDLE = 0;
constexpr uint32_t SA_PLAYING = 1;
constexpr uint32_t SA_DONE = 2;
constexpr uint32_t SA_HALTED = 3;

struct SndAnim {
    SndAnimHead head;
    SndAnimObject* vObj;
    SndAnimKey* vKey;
    SndAnimObjState* vObjProp;
    SndAnimKeyRun* vKeyRun;
    uint32_t StartTime;
    uint32_t Now;
    uint32_t NextKey;
    uint32_t State;
    uint32_t LastTime;  // time of the last step on the animation's time line
};

// A row of the table.
struct SndAnimEntry {
    char FileName[9];
    char Context[31];
    char LinkedContext[31];
    SndAnim* Loaded;
};

// The world position of the scene frame a sound object follows (its Source),
// asked of the scene above the sound: the engine registers its frame lookup
// (EngineRegister, engine/engine.h), which refuses a name it does not have
// through the fatal report. Null, as in a program without the engine's
// scene, a named source is refused the same way.
extern void (*SndSourceLookup)(const char* name, float** position);

// The table and loading.
int SndAnimLoadTable();
void SndAnimTableFree();
SndAnim* SndAnimFind(uint32_t id);
int SndAnimAttach(uint32_t id);
uint32_t SndAnimFindByName(const char* name);
uint32_t SndAnimCount();
int SndAnimAttachContext(const char* context, uint32_t withLinked);
void SndAnimDetachContext(const char* context, uint32_t withLinked);
void SndAnimUnload(uint32_t id);
void SndAnimUnloadAll();
void SndAnimHaltAll();
SndAnim* SndAnimLoad(const char* name);
void SndAnimFree(SndAnim* sa);

// Playing.
int SndAnimStart(SndAnim* sa);
int SndAnimHalt(SndAnim* sa);
int SndAnimIsPlaying(SndAnim* sa);
// Advances a playing sound animation to time t on its own time line.
int SndAnimStep(SndAnim* sa, uint32_t t);
void SndAnimTick();
void SndAmbientTick(uint32_t scene);
void SndAmbientShot(uint32_t scene);

// Files: name in "data\sounds" with extension "sal"; mode "rb" or "wb",
// any other mode gives no file.
FILE* SndAnimFileOpen(const char* name, const char* mode);
// Writes a whole sound animation file (head counts from the vectors' sizes
// are the caller's: nKey and nObj must match them).
bool SndAnimWrite(const char* name, const SndAnimHead& head, const SndAnimObject* objs, const SndAnimKey* keys);
// A file object: sound, source frame (may be empty), start values.
SndAnimObject SndAnimObjectMake(uint32_t sound, const char* source, uint32_t volume, uint32_t target, int32_t pan,
                                uint32_t flags, uint32_t link);
