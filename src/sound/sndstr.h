// Sound streams: long sounds play through pooled 32 768-byte looping buffers
// refilled half by half from a wave file, a pack member or a wave image in
// memory while they play. Pools are kept by format (mono/stereo, 8/16 bits)
// and kind (plain or 3D).
#pragma once
#include <cstddef>
#include <cstdint>

#include "sound/Unpack.h"
#include "sound/sndtypes.h"

struct SndHwObject;

using SndStrReadFn = size_t (*)(void* buffer, size_t size, size_t count, void* source);
using SndStrTellFn = long (*)(void* source);
using SndStrSeekFn = int (*)(void* source, long offset, int whence);
// Moves the source on by up to count bytes without reading them, never past
// its end; the bytes it moved.
using SndStrSkipFn = size_t (*)(size_t count, void* source);

// States of a stream.
constexpr uint32_t SND_STR_CLOSED = 1;
constexpr uint32_t SND_STR_STARTED = 2;
constexpr uint32_t SND_STR_PLAYING = 3;
constexpr uint32_t SND_STR_ENDING = 4;

constexpr uint32_t SND_STR_HALF = 16384;

struct SndStream {
    uint32_t totalSize;
    void* source;
    uint32_t state;
    uint32_t halfSize;
    uint32_t nextHalf;
    uint32_t halves;
    uint32_t bytesRead;
    uint32_t playFlags;
    uint32_t sourceKind;  // 0 memory, 1 file, 2 pack member
    uint32_t dataSize;
    PkPack* pack;
    SndStrReadFn read;
    SndStrTellFn tell;
    SndStrSeekFn seek;
    SndStrSkipFn skip;
    SndHwObject* lpHwSo;
    uint32_t drained;  // ending: the silent half after the last data is written
};

struct SndStreamPool {
    SndStream** vlpss;
    uint32_t n;
};

void SndStrClearTable();
uint32_t SndStrInit(uint32_t stereo, uint32_t sixteenBit, uint32_t type, uint32_t count);
void SndStrRelease(uint32_t chn, uint32_t bits, uint32_t type);
void SndStrReleaseAll();
// A free stream of the format (flags bit 0: the 3D pools), or 0 when the
// pool is missing, empty or every stream plays.
SndStream* SndStrGet(uint32_t flags, const SndFormat* format);
int SndStrOpen(SndStream* stream, const uint8_t* image, uint32_t imageSize, const char* directory, const char* packName,
               const char* name);
int SndStrStart(SndStream* stream, const uint8_t* image, uint32_t imageSize, const char* directory,
                const char* packName, const SndObject* object, uint32_t playFlags);
void SndStrClose(SndStream* stream);
void SndStrStop(SndStream* stream);
int SndStrRefill(SndStream* stream);
void SndStrTick();
// Whether the stream that plays through hw is a loop that has not ended. A
// stream whose buffer is held (SndHwObject::held) is neither refilled nor
// given to another sound.
int SndStrLoops(const SndHwObject* hw);
const SndStreamPool* SndStrPool(uint32_t chn, uint32_t bits, uint32_t type);
