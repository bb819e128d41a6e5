// Wave files (RIFF WAVE), loose or inside a pack archive, and a memory
// stream that reads a wave image with the shape of a file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/mmreg.h"
#include "sound/sndtypes.h"

constexpr uint32_t SND_WAV_HEADER_SIZE = 44;

// Finds the "fmt " chunk data, the "data" chunk data and its size inside an
// image of imageSize bytes. Each output may be null; 1 when every wanted one
// was found. Nothing is read outside the image, whatever its size fields say.
int SndWavParse(const uint8_t* image, uint32_t imageSize, const uint8_t** fmt, const uint8_t** data, uint32_t* size);

// The whole wave file (name + ".wav" in directory) in a new block (free with
// std::free); its length goes to imageSize when given. 0 for null arguments.
uint8_t* SndLoadWav(const char* directory, const char* name, uint32_t* imageSize = nullptr);
// The same from the member name + ".wav" of the archive packName + ".dat" in
// directory, or from the loose file when packName is empty.
uint8_t* SndLoadWavFromPack(const char* directory, const char* packName, const char* name,
                            uint32_t* imageSize = nullptr);

// Reads the 44-byte canonical header from image (imageSize bytes) when given,
// else from the pack member or the loose file; fills the format and the data
// size. 1 when all 44 bytes were there, else 0 with both outputs zeroed.
int SndWavReadHeader(const uint8_t* image, uint32_t imageSize, const char* directory, const char* packName,
                     const char* name, SndFormat* format, uint32_t* size);

void SndCheckFormat(const SndFormat* pfmt, WAVEFORMATEX* pwfx);
void SndWaveToFormat(const WAVEFORMATEX* pwfx, SndFormat* pfmt);

// A wave image read like a file; positions count from the image start.
struct SndMemStream {
    const uint8_t* image;  // not owned
    uint32_t position;
    uint32_t end;
    uint32_t endFlag;
};

SndMemStream* SndMemStreamOpen(const uint8_t* image, uint32_t imageSize);
size_t SndMemStreamRead(void* buffer, size_t size, size_t count, SndMemStream* stream);
long SndMemStreamTell(SndMemStream* stream);
int SndMemStreamSeek(SndMemStream* stream, long offset, int whence);
int SndMemStreamClose(SndMemStream* stream);
