// Provisional: sound objects keep their description, format and wave image in
// memory and make no buffers; the sound-object layer replaces this file.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sound/sndfail.h"
#include "sound/sndlow.h"
#include "sound/sndobj.h"
#include "sound/sndwav.h"

// Loads a sound object as data only: its description, its format, its duration and, where wanted,
// its wave image. No instances are made, so nInstances stays 0 from the zeroed allocation. Unlike
// a layer that fills buffers, it holds an image once loaded until SndObjFree. SndObjGetFormat then
// answers from the stored fields.
SndObject* SndObjLoad(const SndInfo* info, const char* packName, const char* directory) {
    if (!SndLowIsReady()) return nullptr;
    SND_CHECK(info != nullptr, "pInfo", "Fatal Error!", "Null Pointer");
    SndObject* o = static_cast<SndObject*>(std::calloc(1, sizeof(SndObject)));
    SND_CHECK(o != nullptr, "lpSndObj", "Fatal Error!", "Out Of Memory");
    std::memcpy(&o->info, info, sizeof o->info);
    o->info.name[sizeof o->info.name - 1] = '\0';
    if (o->info.maxInstances < 1) o->info.maxInstances = 1;
    std::snprintf(o->packName, sizeof o->packName, "%s", packName ? packName : "");
    std::snprintf(o->directory, sizeof o->directory, "%s", directory ? directory : "");

    bool streamed = (o->info.flags & SND_FLAG_STREAMED) != 0;
    // A streamed sound needs its image just when the keep flag is set; without one,
    // SndWavReadHeader below gets a null image and the names to find the wave by.
    if (!streamed || (o->info.flags & SND_FLAG_KEEP)) {
        o->lpMem = SndLoadWavFromPack(o->directory, o->packName, o->info.name, &o->memSize);
        SND_CHECK(o->lpMem != nullptr, "lpSndObj->lpMem!=((void *)0)", "File Error!", o->info.name);
    }
    if (streamed) {
        SndWavReadHeader(o->lpMem, o->memSize, o->directory, o->packName, o->info.name, &o->format, &o->dataSize);
    } else {
        const uint8_t *fmt = nullptr, *data = nullptr;
        // A wave that does not parse leaves the format zeroed, which ends in a duration of 0.
        if (SndWavParse(o->lpMem, o->memSize, &fmt, &data, &o->dataSize)) {
            WAVEFORMATEX wfx;
            // These 16 bytes run up to and including wBitsPerSample; cbSize lies behind them and
            // is set by hand.
            std::memcpy(&wfx, fmt, 16);
            wfx.cbSize = 0;
            SndWaveToFormat(&wfx, &o->format);
        }
    }
    // Mono 8-bit sound at 22050 Hz gives 22050 bytes a second, so 11025 bytes last half a second.
    double bytesPerSec = static_cast<double>(o->format.nChannels) * o->format.nSamplesPerSec * o->format.wBitsPerSample / 8.0;
    o->duration = bytesPerSec > 0 ? static_cast<float>(o->dataSize / bytesPerSec) : 0.0f;
    return o;
}

int SndObjFree(SndObject* object) {
    if (!object) return 0;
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
