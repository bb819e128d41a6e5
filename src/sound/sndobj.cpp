/*
 * Loads sounds and plays them through a fixed set of instances per object or, for streamed sounds,
 * through a stream borrowed from the pools. SndObjLoad reads the wave, makes the instances and
 * works out the duration; SndObjFree gives it all back. SndPlay finds an idle instance or stream,
 * sets it up, ties it to a new handle and starts it. The wave image is held just as long as it is
 * needed unless the keep flag is set, so restoring lost buffers may read it from the archive
 * again.
 */
#include "sound/sndobj.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sound/sndfail.h"
#include "sound/sndhandle.h"
#include "sound/sndlow.h"
#include "sound/sndstr.h"
#include "sound/sndsuppl.h"
#include "sound/sndwav.h"

namespace {
// A playback rate shared by the SndPlay calls made between SndPlayFreqSet and SndPlayFreqClear;
// gFreqSet tells whether it applies.
uint32_t gFreqValue = 0;
uint32_t gFreqSet = 0;

bool Streamed(const SndObject* o) { return (o->info.flags & SND_FLAG_STREAMED) != 0; }
bool Keep(const SndObject* o) { return (o->info.flags & SND_FLAG_KEEP) != 0; }

void LoadImage(SndObject* o) {
    o->lpMem = SndLoadWavFromPack(o->directory, o->packName, o->info.name, &o->memSize);
    SND_CHECK(o->lpMem != nullptr, "lpSndObj->lpMem!=((void *)0)", "File Error!", o->info.name);
}

// A kept image stays for later restores and streaming. Otherwise the pointer is cleared as well as
// freed, because SndObjRestore and SndObjFree both look at it again.
void DropImage(SndObject* o) {
    if (Keep(o)) return;
    std::free(o->lpMem);
    o->lpMem = nullptr;
    o->memSize = 0;
}

void SndObjApply3DParams(SndObject* o, SndHwObject* inst) {
    if (o->info.flags != SND_FLAG_3D) return;
    SndProps p;
    // Starts from the instance's present values, so a parameter without its override bit keeps
    // what it had.
    SndLowGet3DParams(inst, &p);
    uint32_t m = o->info.overrideMask;
    if (m & SND_OVR_CONE_INSIDE) p.coneInside = o->info.coneInside;
    if (m & SND_OVR_CONE_OUTSIDE) p.coneOutside = o->info.coneOutside;
    if (m & SND_OVR_CONE_OUTSIDE_VOLUME) p.coneOutsideVolume = o->info.coneOutsideVolume;
    if (m & SND_OVR_MIN_DISTANCE) p.minDistance = o->info.minDistance;
    if (m & SND_OVR_MAX_DISTANCE) p.maxDistance = o->info.maxDistance;
    SndLowSet3DParams(inst, &p);
}

// Needs the wave image in lpMem. The first instance is made from it and the later ones are
// duplicates of the first, each falling back to a buffer of its own when duplication fails.
void SndObjCreateInstances(SndObject* o) {
    uint32_t n = static_cast<uint32_t>(o->info.maxInstances);
    o->instVector = static_cast<SndHwObject**>(std::calloc(n, sizeof(SndHwObject*)));
    SND_CHECK(o->instVector != nullptr, "lpSndObj->instVector", "Fatal Error!", "Out Of Memory");
    uint32_t hwFlags = o->info.flags & (SND_FLAG_3D | SND_FLAG_SOFTWARE);
    for (uint32_t i = 0; i < n; ++i) {
        SndHwObject* h = nullptr;
        if (i > 0) h = SndLowDuplicate(o->instVector[0]);
        if (!h) h = SndLowCreateObject(o->lpMem, o->memSize, &o->dataSize, &o->format, hwFlags);
        // Fewer instances than asked for is accepted. If 4 are wanted and the third cannot be
        // made, nInstances stays 2, and the loops over instVector never reach the empty slots.
        if (!h) break;
        o->instVector[i] = h;
        o->nInstances = i + 1;
        SndLowSetGroup(h, o->info.group);
        SndObjApply3DParams(o, h);
    }
}

void SndObjRestore(SndObject* o) {
    if (Streamed(o)) return;
    for (uint32_t i = 0; i < o->nInstances; ++i) {
        SndHwObject* h = o->instVector[i];
        if (!SndLowIsLost(h)) continue;
        // Read once for the whole pass, however many instances are lost; DropImage lets it go
        // after the loop.
        if (!o->lpMem) LoadImage(o);
        SndLowRefillObject(h, o->lpMem, o->memSize);
    }
    DropImage(o);
}

// The polyphony rule: the first idle instance; none when all sound (nothing
// is stolen) or when a lost buffer had to be restored first.
SndHwObject* SndObjPickInstance(SndObject* o) {
    for (uint32_t i = 0; i < o->nInstances; ++i) {
        SndHwObject* h = o->instVector[i];
        // Asked before SndLowIsLost, because this call is what notes a lost buffer.
        int playing = SndLowIsPlaying(h);
        if (SndLowIsLost(h)) {
            SndObjRestore(o);
            return nullptr;
        }
        if (!playing) return h;
    }
    return nullptr;
}
}  // namespace

SndObject* SndObjLoad(const SndInfo* info, const char* packName, const char* directory) {
    if (!SndLowIsReady()) return nullptr;
    SND_CHECK(info != nullptr, "pInfo", "Fatal Error!", "Null Pointer");
    auto* o = static_cast<SndObject*>(std::calloc(1, sizeof(SndObject)));
    SND_CHECK(o != nullptr, "lpSndObj", "Fatal Error!", "Out Of Memory");
    // A wave refused on the way frees the object with its image and the
    // instances made so far.
    SndUndo freeObject([o] { SndObjFree(o); });
    // The description is the object's own copy, so the caller may reuse info. The name is cut to a
    // terminated string and a count below 1 becomes 1, so an unstreamed sound asks for at least
    // one instance.
    std::memcpy(&o->info, info, sizeof o->info);
    o->info.name[sizeof o->info.name - 1] = '\0';
    if (o->info.maxInstances < 1) o->info.maxInstances = 1;
    std::snprintf(o->packName, sizeof o->packName, "%s", packName ? packName : "");
    std::snprintf(o->directory, sizeof o->directory, "%s", directory ? directory : "");

    // A streamed sound without the keep flag has no image: its header is read from the archive or
    // file below, and its samples when it plays.
    if (!Streamed(o) || Keep(o)) LoadImage(o);
    if (Streamed(o)) {
        SndWavReadHeader(o->lpMem, o->memSize, o->directory, o->packName, o->info.name, &o->format, &o->dataSize);
    } else {
        SndObjCreateInstances(o);
    }
    DropImage(o);
    // Stereo 16-bit sound at 22050 Hz takes 2 * 22050 * 16 / 8 = 88200 bytes a second, so 176400
    // bytes last 2 seconds. A format of zeros gives a duration of 0 instead of a division by zero.
    double bytesPerSec =
        static_cast<double>(o->format.nChannels) * o->format.nSamplesPerSec * o->format.wBitsPerSample / 8.0;
    o->duration = bytesPerSec > 0 ? static_cast<float>(o->dataSize / bytesPerSec) : 0.0f;
    freeObject.Keep();
    return o;
}

// Also works on an object that SndObjLoad has only partly built, since its fields start as zeros.
// Going backwards destroys the duplicates before the instance they were made from.
int SndObjFree(SndObject* object) {
    if (!object) return 0;
    for (uint32_t i = object->nInstances; i-- > 0;) SndLowDestroyObject(object->instVector[i]);
    std::free(object->instVector);
    std::free(object->lpMem);
    std::free(object);
    return 1;
}

int SndObjGetFormat(const SndObject* object, SndFormat* format, float* duration) {
    if (!object) return 0;
    if (format) *format = object->format;
    if (duration) *duration = object->duration;
    return 1;
}

// Handle 0 means no handle, so it is refused before it can match an instance that has none.
int SndObjOwnsHandle(const SndObject* object, uint32_t handle) {
    if (!object || handle == 0) return 0;
    for (uint32_t i = 0; i < object->nInstances; ++i)
        if (SndLowGetHandle(object->instVector[i]) == handle) return 1;
    return 0;
}

void SndPlayFreqSet(uint32_t frequency) {
    if (frequency == 0) return;
    gFreqValue = frequency;
    gFreqSet = 1;
}

void SndPlayFreqClear() {
    gFreqValue = 0;
    gFreqSet = 0;
}

uint32_t SndPlay(SndObject* object, uint32_t playFlags, const float* position, uint32_t volume, int32_t pan) {
    if (!object || !SndLowIsEnabled()) return 0;
    // The group is asked about here, but a number of SND_GROUPS or more belongs to no group and is
    // not held back.
    uint32_t groupOn = 0;
    SndGroupIsEnabled(object->info.group, &groupOn);
    if (object->info.group < SND_GROUPS && !groupOn) return 0;

    SndStream* stream = nullptr;
    SndHwObject* inst = nullptr;
    if (Streamed(object)) {
        stream = SndStrGet(object->info.flags & SND_FLAG_3D, &object->format);
        if (stream) {
            inst = stream->lpHwSo;
            SndLowSetGroup(inst, object->info.group);
        }
    } else {
        inst = SndObjPickInstance(object);
    }
    if (!inst) return 0;

    SndLowSetVolume(inst, volume);
    SndLowSetPan(inst, pan);
    if (object->info.flags & SND_FLAG_3D) {
        SndLowSetPosition(inst, position);
        SndObjApply3DParams(object, inst);
        // Start where the source is now, not where the buffer last sounded.
        if (position && SndLowUpdate3D(inst, 0.0f, 1)) SndLowCommit3D();
    }
    SndLowSetFrequency(inst, gFreqSet ? gFreqValue : 0);

    // The new handle is kept apart until the start succeeds, so SndLowGetHandle still gives the
    // one from the instance's previous sound, which is ended first.
    uint32_t handle = SndHandleAlloc(inst);
    if (!handle) return 0;
    uint32_t earlier = SndLowGetHandle(inst);
    if (earlier) SndHandleStop(earlier);

    // For a streamed sound lpMem is null unless its image was kept; the stream then opens the
    // archive or file by name.
    int started = stream ? SndStrStart(stream, object->lpMem, object->memSize, object->directory, object->packName,
                                       object, playFlags)
                         : SndLowPlay(inst, playFlags);
    // Gives the handle back, so a failed start does not use one up.
    if (!started) {
        SndHandleStop(handle);
        return 0;
    }
    SndLowSetHandle(inst, handle);
    return handle;
}

uint32_t SndPlayEx(SndObject* object, uint32_t playFlags, const float* position, uint32_t volume, int32_t pan,
                   uint32_t frequency) {
    SndPlayFreqSet(frequency);
    uint32_t h = SndPlay(object, playFlags, position, volume, pan);
    // Cleared so that the rate does not carry over to later SndPlay calls.
    SndPlayFreqClear();
    return h;
}
