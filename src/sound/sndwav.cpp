/*
 * Reads RIFF/WAVE sounds from memory, loose files and pack members. SndWavParse walks the chunks
 * of an image in memory, while SndWavReadHeader takes its fields from fixed places in the first 44
 * bytes and needs no whole image. The loaders bring in complete images, and SndMemStream lets an
 * image be read with calls shaped like those of stdio. Files that cannot be opened and lack of
 * memory go to SND_CHECK; short or damaged wave data shows in the return value.
 */
#include "sound/sndwav.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dataroot.h"
#include "platform/platfile.h"
#include "sound/Unpack.h"
#include "sound/myutil.h"
#include "sound/sndfail.h"

namespace {
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Reads the canonical header fields out of 44 bytes.
void HeaderFields(const uint8_t* h, SndFormat* format, uint32_t* size) {
    // These offsets hold when a 16-byte format record starts at byte 20 and the data chunk follows
    // directly at 36; the chunk tags are not looked at.
    if (format) {
        format->nChannels = Le16(h + 22);
        format->nSamplesPerSec = Le32(h + 24);
        format->wBitsPerSample = Le16(h + 34);
    }
    if (size) *size = Le32(h + 40);
}

// The sound pack `packName` of `directory`, opened (fatal when it cannot
// be), and the name of `name`'s member in it.
PkPack* WavPackOpen(const char* directory, const char* packName, const char* name, char (&member)[SND_MAX_PATH]) {
    char path[SND_MAX_PATH];
    MakeFileName(path, directory, packName, GameDrive, ".dat");
    MakeFileName(member, "", name, '0', ".wav");
    PkPack* lpPf = PkPackInit(path, 1, nullptr);
    SND_CHECK(lpPf != nullptr, "lpPf", "File Error!", path);
    return lpPf;
}
}  // namespace

// A null output means the caller does not want that part, and the walk stops once the wanted ones
// are found. The pointers lead into the image and last only as long as it does. On failure the
// format pointer may already be set, so go by the result.
int SndWavParse(const uint8_t* image, uint32_t imageSize, const uint8_t** fmt, const uint8_t** data, uint32_t* size) {
    if (fmt) *fmt = nullptr;
    if (data) *data = nullptr;
    if (size) *size = 0;
    if (!image || imageSize < 12) return 0;
    if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return 0;
    // The walk ends at the end of the RIFF data or of the image, whichever
    // comes first: a size field never takes a read past the real data.
    uint64_t end = 8 + static_cast<uint64_t>(Le32(image + 4));
    if (end > imageSize) end = imageSize;
    bool wantFmt = fmt != nullptr, wantData = data != nullptr || size != nullptr;
    bool haveFmt = false, haveData = false;
    uint64_t pos = 12;
    // Positions are 64-bit, so a chunk length near 4 GiB moves past the end instead of wrapping
    // round to an earlier chunk.
    while (pos + 8 <= end) {
        const uint8_t* chunk = image + pos;
        uint32_t len = Le32(chunk + 4);
        uint64_t dataEnd = pos + 8 + len;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && wantFmt && !haveFmt) {
            // A PCM format record is 16 bytes; it must be readable whole.
            if (len < 14 || dataEnd > end || pos + 8 + 16 > imageSize) return 0;
            *fmt = chunk + 8;
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && wantData && !haveData) {
            if (dataEnd > end) return 0;
            if (data) *data = chunk + 8;
            if (size) *size = len;
            haveData = true;
        }
        if ((!wantFmt || haveFmt) && (!wantData || haveData)) return 1;
        // Chunks start at even offsets: one at 12 with 5 bytes of data ends at 25, and the next
        // begins at 26.
        pos = dataEnd + (len & 1);
    }
    return 0;
}

uint8_t* SndLoadWav(const char* directory, const char* name, uint32_t* imageSize) {
    if (!directory || !name) return nullptr;
    char path[SND_MAX_PATH];
    MakeFileName(path, directory, name, GameDrive, ".wav");
    FILE* pf = PlatFileOpen(path, "rb");
    SND_CHECK(pf != nullptr, "pf!=((void *)0)", "File Error!", PlatFileOpenDetail(path).c_str());
    SndUndo closeFile([pf] { std::fclose(pf); });
    std::fseek(pf, 0, SEEK_END);
    long len = std::ftell(pf);
    std::fseek(pf, 0, SEEK_SET);
    if (len < 0) len = 0;
    // At least one byte is asked for, so a null result means lack of memory even for an empty
    // file.
    uint8_t* lpMem = static_cast<uint8_t*>(std::malloc(len ? static_cast<size_t>(len) : 1));
    SND_CHECK(lpMem != nullptr, "lpMem!=((void *)0)", "Fatal Error!", "Out Of Memory");
    size_t got = std::fread(lpMem, 1, static_cast<size_t>(len), pf);
    if (imageSize) *imageSize = static_cast<uint32_t>(got);
    return lpMem;
}

uint8_t* SndLoadWavFromPack(const char* directory, const char* packName, const char* name, uint32_t* imageSize) {
    if (!directory || !packName || !name) return nullptr;
    if (!packName[0]) return SndLoadWav(directory, name, imageSize);
    char member[SND_MAX_PATH];
    PkPack* lpPf = WavPackOpen(directory, packName, name, member);
    SndUndo closePack([lpPf] { PkPackClose(lpPf); });
    uint32_t n = 0;
    uint8_t* lpMem = PkFileLoad(lpPf, member, &n);
    SND_CHECK(lpMem != nullptr, "lpMem", "File Error!", member);
    if (imageSize) *imageSize = n;
    return lpMem;
}

// Takes the first source that applies: the image, then the pack, then a loose file. Fewer than 44
// bytes from the chosen source give 0 with cleared outputs.
int SndWavReadHeader(const uint8_t* image, uint32_t imageSize, const char* directory, const char* packName,
                     const char* name, SndFormat* format, uint32_t* size) {
    uint8_t h[SND_WAV_HEADER_SIZE] = {};
    size_t got = 0;
    if (image) {
        got = imageSize < SND_WAV_HEADER_SIZE ? imageSize : SND_WAV_HEADER_SIZE;
        std::memcpy(h, image, got);
    } else if (packName && packName[0]) {
        char member[SND_MAX_PATH];
        PkPack* lpPf = WavPackOpen(directory, packName, name, member);
        SndUndo closePack([lpPf] { PkPackClose(lpPf); });
        PkMember* pkf = PkFileOpen(lpPf, member, "rb");
        SND_CHECK(pkf != nullptr, "pkf", "File Error!", member);
        // One item of 44 bytes is asked for, so a short member counts as 0 bytes and not as a
        // part.
        got = PkFileRead(h, SND_WAV_HEADER_SIZE, 1, pkf) * SND_WAV_HEADER_SIZE;
        PkFileClose(pkf);
    } else {
        char path[SND_MAX_PATH];
        MakeFileName(path, directory, name, GameDrive, ".wav");
        FILE* pf = PlatFileOpen(path, "rb");
        SND_CHECK(pf != nullptr, "pf", "File Error!", path);
        got = std::fread(h, 1, SND_WAV_HEADER_SIZE, pf);
        std::fclose(pf);
    }
    if (got < SND_WAV_HEADER_SIZE) {
        if (format) *format = SndFormat{};
        if (size) *size = 0;
        return 0;
    }
    HeaderFields(h, format, size);
    return 1;
}

void SndCheckFormat(const SndFormat* pfmt, WAVEFORMATEX* pwfx) {
    SND_CHECK(pfmt != nullptr && pwfx != nullptr, "pfmt!=((void *)0) && pwfx!=((void *)0)", "Fatal Error!",
              "Null Pointer");
    std::memset(pwfx, 0, sizeof *pwfx);
    pwfx->wFormatTag = WAVE_FORMAT_PCM;
    pwfx->nChannels = pfmt->nChannels;
    pwfx->nSamplesPerSec = pfmt->nSamplesPerSec;
    pwfx->wBitsPerSample = pfmt->wBitsPerSample;
    SND_CHECK(pwfx->wBitsPerSample % 8 == 0, "pwfx->wBitsPerSample % 8 == 0", "Fatal Error!", "Range Error");
    // Unsigned: a damaged header's channels times bits does not fit an int.
    pwfx->nBlockAlign = static_cast<uint16_t>(uint32_t{pwfx->nChannels} * pwfx->wBitsPerSample / 8);
    // Stereo at 16 bits and 22050 Hz gives 2 * 16 / 8 = 4 bytes a block and 88200 bytes a second.
    pwfx->nAvgBytesPerSec = pwfx->nBlockAlign * pwfx->nSamplesPerSec;
    pwfx->cbSize = 0;
}

void SndWaveToFormat(const WAVEFORMATEX* pwfx, SndFormat* pfmt) {
    SND_CHECK(pfmt != nullptr && pwfx != nullptr, "pfmt!=((void *)0) && pwfx!=((void *)0)", "Fatal Error!",
              "Null Pointer");
    pfmt->nChannels = pwfx->nChannels;
    pfmt->nSamplesPerSec = pwfx->nSamplesPerSec;
    pfmt->wBitsPerSample = pwfx->wBitsPerSample;
}

// The stream borrows the image, which must outlive it. Reading starts at byte 0, header included,
// and with a 44-byte header it ends after the samples, so chunks behind them are left out: 1000
// data bytes in an image of 1100 give an end of 1044.
SndMemStream* SndMemStreamOpen(const uint8_t* image, uint32_t imageSize) {
    const uint8_t *fmt = nullptr, *data = nullptr;
    uint32_t size = 0;
    if (!SndWavParse(image, imageSize, &fmt, &data, &size)) return nullptr;
    SndMemStream* s = static_cast<SndMemStream*>(std::calloc(1, sizeof(SndMemStream)));
    SND_CHECK(s != nullptr, "lpMemFile!=((void *)0)", "Fatal Error!", "Out Of Memory");
    s->image = image;
    s->position = 0;
    // The stream ends with the image even when the data does not start at 44.
    uint64_t end = static_cast<uint64_t>(size) + SND_WAV_HEADER_SIZE;
    s->end = static_cast<uint32_t>(end < imageSize ? end : imageSize);
    s->endFlag = 0;
    return s;
}

// Counts whole items like fread, but the last copy may include part of one: with 42 bytes left and
// items of 4, 42 bytes are copied and 10 is returned. A read that lands exactly on the end also
// sets endFlag, so the next one gives 0.
size_t SndMemStreamRead(void* buffer, size_t size, size_t count, SndMemStream* stream) {
    if (!stream || stream->endFlag || !buffer || size == 0) return 0;
    uint64_t bytes = static_cast<uint64_t>(size) * count;
    uint32_t from = stream->position;
    size_t items = count;
    if (from + bytes >= stream->end) {
        bytes = stream->end - from;
        items = static_cast<size_t>(bytes / size);
        stream->endFlag = 1;
        stream->position = stream->end;
    } else {
        stream->position = static_cast<uint32_t>(from + bytes);
    }
    std::memcpy(buffer, stream->image + from, static_cast<size_t>(bytes));
    return items;
}

long SndMemStreamTell(SndMemStream* stream) { return stream ? static_cast<long>(stream->position) : -1; }

// Gives 0 on success; on failure 1, with the position unchanged. SEEK_END counts back from the
// end, so offset 44 with an end of 1044 goes to 1000, and the end itself cannot be sought.
int SndMemStreamSeek(SndMemStream* stream, long offset, int whence) {
    if (!stream) return 1;
    int64_t target;
    switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = static_cast<int64_t>(stream->position) + offset; break;
    case SEEK_END: target = static_cast<int64_t>(stream->end) - offset; break;
    default: return 1;
    }
    if (target < 0 || target >= stream->end) return 1;
    stream->position = static_cast<uint32_t>(target);
    // Lets reads go on after the end was reached, as when a loop returns to its start.
    stream->endFlag = 0;
    return 0;
}

int SndMemStreamClose(SndMemStream* stream) {
    if (!stream) return 1;
    // The image is not freed, as the stream only borrowed it.
    std::free(stream);
    return 0;
}
