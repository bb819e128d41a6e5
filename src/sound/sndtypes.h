// Types shared by every layer of the sound system: the wave format, the
// per-sound description stored in scene files, and the loaded sound object.
#pragma once
#include <cstddef>
#include <cstdint>

// Longest path the sound layer builds, terminator included.
constexpr int SND_MAX_PATH = 260;

// The format of a wave as the sound layers carry it.
struct SndFormat {
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint16_t wBitsPerSample;
};

// Flags of a sound (SndInfo::flags).
constexpr uint32_t SND_FLAG_3D = 1;        // positioned in 3D
constexpr uint32_t SND_FLAG_SOFTWARE = 2;  // buffer in system memory, not on the card
constexpr uint32_t SND_FLAG_STREAMED = 4;  // played through a stream, never loaded whole
constexpr uint32_t SND_FLAG_KEEP = 8;      // keep the wave image after the buffers are filled

// Bits of SndInfo::overrideMask: which 3D parameters the sound sets itself.
constexpr uint32_t SND_OVR_CONE_INSIDE = 1;
constexpr uint32_t SND_OVR_CONE_OUTSIDE = 2;
constexpr uint32_t SND_OVR_MIN_DISTANCE = 4;
constexpr uint32_t SND_OVR_MAX_DISTANCE = 8;
constexpr uint32_t SND_OVR_CONE_OUTSIDE_VOLUME = 16;

// One sound of a scene file, stored verbatim (48 bytes, little-endian).
struct SndInfo {
    char name[12];  // the wave is this name with ".wav"
    uint32_t group;
    uint32_t flags;
    int32_t maxInstances;  // below 1 counts as 1
    uint32_t coneInside;
    uint32_t coneOutside;
    uint32_t coneOutsideVolume;
    float minDistance;
    float maxDistance;
    uint32_t overrideMask;
};
static_assert(sizeof(SndInfo) == 48);
static_assert(offsetof(SndInfo, group) == 12);
static_assert(offsetof(SndInfo, minDistance) == 36);
static_assert(offsetof(SndInfo, overrideMask) == 44);

struct SndHwObject;  // one sound buffer of the DirectSound layer

// One loaded sound of a sound scene, owned by the scene's table.
struct SndObject {
    SndInfo info;
    char packName[9];
    char directory[SND_MAX_PATH];
    SndFormat format;
    uint32_t dataSize;  // sample bytes
    float duration;     // seconds
    uint8_t* lpMem;     // the whole wave image, or null
    uint32_t memSize;   // bytes in lpMem
    uint32_t nInstances;
    SndHwObject** instVector;
};
