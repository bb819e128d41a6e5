/*
 * Plays long waves through small looping buffers of two halves, filling one half while the other
 * sounds. SndStrInit makes pools of streams by channels, sample size and type; SndStrGet lends an
 * idle one and SndStrStart opens the wave, fills the first half and starts the buffer. After that
 * the sound lives on SndStrTick, which must come round at least once per half or old samples are
 * heard again. A stream's state runs from started through playing and ending to closed, and the
 * wave's source is open only in between.
 */
#include "sound/sndstr.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dataroot.h"
#include "platform/platfile.h"
#include "platform/sndmix.h"
#include "sound/myutil.h"
#include "sound/sndfail.h"
#include "sound/sndlow.h"
#include "sound/sndwav.h"

namespace {
// Indexed by channels (0 mono, 1 stereo), sample size (0 for 8 bits, 1 for 16) and type (1 for
// 3D).
SndStreamPool sndStream[2][2][2];

constexpr uint32_t kTotal = 2 * SND_STR_HALF;

// The wrappers below give files, memory images and archive members the same four calls, so the
// filling code need not know its source. Seeks answer 0 for success.
size_t FileRead(void* b, size_t s, size_t c, void* src) { return std::fread(b, s, c, static_cast<FILE*>(src)); }
long FileTell(void* src) { return std::ftell(static_cast<FILE*>(src)); }
int FileSeek(void* src, long o, int w) { return std::fseek(static_cast<FILE*>(src), o, w) == 0 ? 0 : 1; }
size_t MemRead(void* b, size_t s, size_t c, void* src) {
    return SndMemStreamRead(b, s, c, static_cast<SndMemStream*>(src));
}
long MemTell(void* src) { return SndMemStreamTell(static_cast<SndMemStream*>(src)); }
int MemSeek(void* src, long o, int w) { return SndMemStreamSeek(static_cast<SndMemStream*>(src), o, w); }
size_t PkRead(void* b, size_t s, size_t c, void* src) { return PkFileRead(b, s, c, static_cast<PkMember*>(src)); }
long PkTell(void* src) { return PkFileTell(static_cast<PkMember*>(src)); }
int PkSeek(void* src, long o, int w) { return PkFileSeek(static_cast<PkMember*>(src), o, w); }
// Moves on without reading, but not past the end, since fseek itself would allow it. At 900 in a
// file of 1000 bytes, a skip of 500 moves 100 and answers 100.
size_t FileSkip(size_t c, void* src) {
    auto* f = static_cast<FILE*>(src);
    const long at = std::ftell(f);
    if (at < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(f);
    const size_t n = end > at ? std::min(c, size_t(end - at)) : 0;
    return std::fseek(f, at + long(n), SEEK_SET) == 0 ? n : 0;
}
size_t MemSkip(size_t c, void* src) {
    auto* m = static_cast<SndMemStream*>(src);
    const size_t n = m->end > m->position ? std::min(c, size_t(m->end - m->position)) : 0;
    m->position += uint32_t(n);
    // Sets the end mark by hand, because moving the position directly goes round the stream's own
    // read call.
    if (m->position >= m->end) m->endFlag = 1;
    return n;
}
size_t PkSkip(size_t c, void* src) {
    auto* m = static_cast<PkMember*>(src);
    // The member's position counts from the start of the archive, so its end is its offset plus
    // its size.
    const uint32_t end = m->entry->offset + m->entry->size;
    const size_t n = end > m->position ? std::min(c, size_t(end - m->position)) : 0;
    m->position += uint32_t(n);
    if (m->position >= end) m->endFlag = 1;
    return n;
}

// The middle level: 8-bit wave samples are unsigned, 16-bit ones signed.
uint8_t Silence(const SndStream* s) { return s->lpHwSo->base.fmt.wBitsPerSample == 8 ? 0x80 : 0; }

// Reads up to n bytes of samples (never past the wave's data). While nobody
// hears the mix the source only moves on by the bytes it holds: the voice
// plays and ends as it would, and nothing is read from disk.
uint32_t ReadData(SndStream* s, uint8_t* dst, uint32_t n) {
    if (!s->source || n == 0) return 0;
    if (!SndMixHeard()) return static_cast<uint32_t>(s->skip(n, s->source));
    return static_cast<uint32_t>(s->read(dst, 1, n, s->source));
}

void FillHalf(SndStream* s, uint32_t half) {
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Each half is locked by itself, so one piece comes back, and the half being heard is left
    // alone.
    HRESULT hr = s->lpHwSo->base.sndBuf->Lock(half * s->halfSize, s->halfSize, &p1, &n1, &p2, &n2, 0);
    if (hr == DSERR_BUFFERLOST) s->lpHwSo->lost = 1;
    if (hr != DS_OK) return;
    auto* dst = static_cast<uint8_t*>(p1);
    // Capped at what remains of the samples, so data that follows them in the file is not played
    // as sound.
    uint32_t want = s->dataSize > s->bytesRead ? std::min(n1, s->dataSize - s->bytesRead) : 0;
    uint32_t got = s->state == SND_STR_ENDING ? 0 : ReadData(s, dst, want);
    s->bytesRead += got;
    if (got < n1) {
        if (s->state != SND_STR_ENDING && (s->playFlags & 1)) {
            // Looping: start again at the first sample, as often as a short
            // wave needs to fill the half.
            while (got < n1 && s->dataSize > 0 && s->seek(s->source, SND_WAV_HEADER_SIZE, SEEK_SET) == 0) {
                // With 1000 bytes of data and a half of 2500, the read above gives 1000 and this
                // loop adds 1000 and 500. bytesRead ends at 500, the place within the current
                // round and not the total played.
                uint32_t again = ReadData(s, dst + got, std::min(n1 - got, s->dataSize));
                if (again == 0) break;
                s->bytesRead = again;
                got += again;
            }
        } else {
            // The wave ran out in this half; the rest is silence, and SndStrRefill lets it play
            // out before stopping.
            s->state = SND_STR_ENDING;
        }
        if (got < n1) std::memset(dst + got, Silence(s), n1 - got);
    }
    // Moved on unread, the half holds silence: heard later, it plays none of
    // what the buffer held before.
    if (!SndMixHeard()) std::memset(dst, Silence(s), n1);
    s->lpHwSo->base.sndBuf->Unlock(p1, n1, p2, n2);
}

void FreeStream(SndStream* s) {
    if (!s) return;
    // Closes the source and stops the buffer before either pointer is lost with the stream.
    SndStrStop(s);
    SndLowDestroyObject(s->lpHwSo);
    std::free(s);
}
}  // namespace

// Forgets the pools without freeing them, so it belongs before the first SndStrInit or after
// SndStrReleaseAll.
void SndStrClearTable() { std::memset(sndStream, 0, sizeof sndStream); }

uint32_t SndStrInit(uint32_t stereo, uint32_t sixteenBit, uint32_t type, uint32_t count) {
    uint32_t c = stereo ? 1 : 0, b = sixteenBit ? 1 : 0, t = type & 1;
    // A pool is replaced, not extended, and a count of 0 just removes it. Streams still playing in
    // it are stopped.
    SndStrRelease(c, b, t);
    if (count == 0) return 0;
    SndStreamPool& pool = sndStream[c][b][t];
    pool.vlpss = static_cast<SndStream**>(std::calloc(count, sizeof(SndStream*)));
    SND_CHECK(pool.vlpss != nullptr, "sndStream[iChn][iBits][iTypes].vlpss", "Fatal Error!", "Out Of Memory");
    SndFormat fmt{static_cast<uint16_t>(stereo ? 2 : 1), 22050, static_cast<uint16_t>(sixteenBit ? 16 : 8)};
    for (uint32_t i = 0; i < count; ++i) {
        auto* s = static_cast<SndStream*>(std::calloc(1, sizeof(SndStream)));
        SND_CHECK(s != nullptr, "lpSndStream!=((void *)0)", "Fatal Error!", "Out Of Memory");
        uint32_t size = kTotal;
        SndFormat f = fmt;
        s->lpHwSo = SndLowCreateObject(nullptr, 0, &size, &f, SND_HW_STREAMED | SND_HW_SOFTWARE | (t ? SND_HW_3D : 0));
        // The pool keeps the streams made so far, so the answer may be less than count.
        if (!s->lpHwSo) {  // for example while DirectSound is not up
            std::free(s);
            break;
        }
        s->totalSize = kTotal;
        s->halfSize = SND_STR_HALF;
        s->halves = 2;
        s->state = SND_STR_CLOSED;
        // Added only when complete, so the first n entries each have a stream and a buffer.
        pool.vlpss[pool.n++] = s;
    }
    return pool.n;
}

void SndStrRelease(uint32_t chn, uint32_t bits, uint32_t type) {
    if (chn > 1 || bits > 1 || type > 1) return;
    SndStreamPool& pool = sndStream[chn][bits][type];
    for (uint32_t i = 0; i < pool.n; ++i) FreeStream(pool.vlpss[i]);
    std::free(pool.vlpss);
    // Zeroed so that a second release or a later SndStrGet finds an empty pool.
    pool = SndStreamPool{};
}

void SndStrReleaseAll() {
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t b = 0; b < 2; ++b)
            for (uint32_t t = 0; t < 2; ++t) SndStrRelease(c, b, t);
}

SndStream* SndStrGet(uint32_t flags, const SndFormat* format) {
    if (!format || format->nChannels < 1 || format->nChannels > 2 ||
        (format->wBitsPerSample != 8 && format->wBitsPerSample != 16))
        return nullptr;
    // Stereo 16-bit gives [1][1] and mono 8-bit gives [0][0]; the check above keeps both indexes
    // within 0 and 1. The low bit of flags picks the type.
    SndStreamPool& pool = sndStream[format->nChannels - 1][format->wBitsPerSample / 8 - 1][flags & 1];
    // No pool of this format: nothing plays (the game goes on).
    if (pool.n == 0 || !pool.vlpss) return nullptr;
    for (uint32_t i = 0; i < pool.n; ++i) {
        SndStream* s = pool.vlpss[i];
        // A held stream is silent but still in use, so it is passed over.
        if (!s->lpHwSo->held && !SndLowIsPlaying(s->lpHwSo)) {
            SndStrClose(s);
            s->state = SND_STR_CLOSED;
            return s;
        }
    }
    return nullptr;
}

// Opens the wave from the first source that applies: an image in memory, a member of an archive,
// or a loose file. The kind noted in sourceKind tells SndStrClose how to close it.
int SndStrOpen(SndStream* s, const uint8_t* image, uint32_t imageSize, const char* directory, const char* packName,
               const char* name) {
    if (!s) return 0;
    SndStrClose(s);
    if (image) {
        SndMemStream* m = SndMemStreamOpen(image, imageSize);
        if (!m) return 0;
        s->source = m;
        s->sourceKind = 0;
        s->read = MemRead, s->tell = MemTell, s->seek = MemSeek, s->skip = MemSkip;
    } else if (packName && packName[0]) {
        char path[SND_MAX_PATH], member[SND_MAX_PATH];
        MakeFileName(path, directory, packName, GameDrive, ".dat");
        MakeFileName(member, "", name, '0', ".wav");
        s->pack = PkPackInit(path, 1, nullptr);
        SND_CHECK(s->pack != nullptr, "lpHwSndStream->lpPf=PkPackInit(nameBuf, 1, ((void *)0))", "File Error!", path);
        PkMember* m = PkFileOpen(s->pack, member, "rb");
        // The archive is closed here because SndStrClose does nothing while source is null and
        // would leave it open.
        if (!m) PkPackClose(s->pack), s->pack = nullptr;
        SND_CHECK(m != nullptr, "lpHwSndStream->pf", "File Error!", member);
        s->source = m;
        s->sourceKind = 2;
        s->read = PkRead, s->tell = PkTell, s->seek = PkSeek, s->skip = PkSkip;
    } else {
        char path[SND_MAX_PATH];
        MakeFileName(path, directory, name, GameDrive, ".wav");
        FILE* f = PlatFileOpen(path, "rb");
        SND_CHECK(f != nullptr, "lpHwSndStream->pf", "File Error!", path);
        s->source = f;
        s->sourceKind = 1;
        s->read = FileRead, s->tell = FileTell, s->seek = FileSeek, s->skip = FileSkip;
    }
    return 1;
}

int SndStrStart(SndStream* s, const uint8_t* image, uint32_t imageSize, const char* directory, const char* packName,
                const SndObject* object, uint32_t playFlags) {
    if (!s || !object) return 0;
    SndLowIsPlaying(s->lpHwSo);  // notes a lost buffer
    if (SndLowIsLost(s->lpHwSo) && !SndLowRefillObject(s->lpHwSo, nullptr, 0)) return 0;
    if (!SndStrOpen(s, image, imageSize, directory, packName, object->info.name)) return 0;
    uint8_t h[SND_WAV_HEADER_SIZE];
    SndFormat f{};
    uint32_t size = 0;
    // Reading the header also moves the source to the first sample, where FillHalf goes on.
    if (s->read(h, 1, sizeof h, s->source) != sizeof h ||
        !SndWavReadHeader(h, sizeof h, nullptr, nullptr, nullptr, &f, &size)) {
        SndStrClose(s);
        return 0;
    }
    // The pool's buffers are made for 22050 Hz; this sets the wave's own rate. Sample size and
    // channels cannot be changed so and must match the buffer, hence the checks below.
    SndLowSetFrequency(s->lpHwSo, f.nSamplesPerSec);
    SND_CHECK(s->lpHwSo->base.fmt.wBitsPerSample == f.wBitsPerSample,
              "lpss->lpHwSo->base.fmt.wBitsPerSample==wavHeader.wBitsPerSample", "Fatal Error!", "Range Error");
    SND_CHECK(s->lpHwSo->base.fmt.nChannels == f.nChannels, "lpss->lpHwSo->base.fmt.nChannels==wavHeader.wChannels",
              "Fatal Error!", "Range Error");
    // All of this must be set before SndStrRefill, since FillHalf works from it. The started state
    // makes that call fill the first half at once.
    s->dataSize = size;
    s->playFlags = playFlags;
    s->bytesRead = 0;
    s->drained = 0;
    s->state = SND_STR_STARTED;
    SndStrRefill(s);
    // The buffer itself always loops, as a ring; whether the wave repeats is decided in FillHalf
    // from playFlags.
    if (s->state == SND_STR_CLOSED || !SndLowPlay(s->lpHwSo, 1)) {
        SndStrStop(s);
        return 0;
    }
    return 1;
}

void SndStrClose(SndStream* s) {
    if (!s || !s->source) return;
    switch (s->sourceKind) {
    case 0: SndMemStreamClose(static_cast<SndMemStream*>(s->source)); break;
    case 1: std::fclose(static_cast<FILE*>(s->source)); break;
    default:
        PkFileClose(static_cast<PkMember*>(s->source));
        if (s->pack) PkPackClose(s->pack);
        s->pack = nullptr;
        break;
    }
    s->source = nullptr;
}

void SndStrStop(SndStream* s) {
    if (!s) return;
    // The closed state keeps SndStrRefill away from the stream; the buffer is stopped even when
    // the stream was closed already.
    if (s->state != SND_STR_CLOSED) {
        SndStrClose(s);
        s->state = SND_STR_CLOSED;
    }
    SndLowStop(s->lpHwSo);
}

int SndStrRefill(SndStream* s) {
    if (!s || s->state == SND_STR_CLOSED) return 0;
    // Held while its sound is switched off: paused, not ended.
    if (s->lpHwSo->held) return 1;
    // Must come before the check for a lost buffer, which relies on what this call notes.
    bool playing = SndLowIsPlaying(s->lpHwSo) != 0;
    if (SndLowIsLost(s->lpHwSo)) {
        // The buffer is made usable again, but the sound that was in it ends here instead of
        // resuming.
        SndLowRefillObject(s->lpHwSo, nullptr, 0);
        SndStrStop(s);
        return 1;
    }
    bool due = false, stop = false;
    if (s->state == SND_STR_STARTED) {
        s->nextHalf = 0;
        s->state = SND_STR_PLAYING;
        due = true;
    } else if (!playing) {
        s->state = SND_STR_ENDING;
        due = stop = true;
    } else {
        DWORD cursor = 0;
        s->lpHwSo->base.sndBuf->GetCurrentPosition(&cursor, nullptr);
        // A half is due once the cursor is in the other one. With halves of 1000 bytes and
        // nextHalf 0, a cursor at 1200 fills the first half; nextHalf then turns to 1 and nothing
        // more is due until the cursor wraps. Position 0 is left out, as a buffer just started may
        // not have moved yet.
        if (cursor >= s->halfSize && s->nextHalf == 0) due = true;
        else if (cursor < s->halfSize && cursor != 0 && s->nextHalf == 1) due = true;
    }
    if (!due) return 1;
    if (s->state == SND_STR_ENDING) {
        // The half that holds the last data is still playing when the first
        // fill after it falls due: that fill writes silence, the next stops.
        if (stop || s->drained) {
            SndStrStop(s);
        } else {
            FillHalf(s, s->nextHalf);
            s->drained = 1;
        }
    } else {
        FillHalf(s, s->nextHalf);
    }
    // Flipping after each fill keeps a half from being filled twice while the cursor stays in its
    // neighbour.
    s->nextHalf ^= 1;
    return 1;
}

void SndStrTick() {
    for (auto& c : sndStream)
        for (auto& b : c)
            for (auto& pool : b)
                for (uint32_t i = 0; i < pool.n; ++i) SndStrRefill(pool.vlpss[i]);
}

namespace {
SndStream* StreamOf(const SndHwObject* hw) {
    for (auto& c : sndStream)
        for (auto& b : c)
            for (auto& pool : b)
                for (uint32_t i = 0; i < pool.n; ++i)
                    if (pool.vlpss[i]->lpHwSo == hw) return pool.vlpss[i];
    return nullptr;
}
}  // namespace

int SndStrLoops(const SndHwObject* hw) {
    const SndStream* s = StreamOf(hw);
    // A looping stream that is ending or closed no longer counts, although playFlags keeps its old
    // value.
    return s && (s->playFlags & 1) && (s->state == SND_STR_STARTED || s->state == SND_STR_PLAYING) ? 1 : 0;
}

// Points at the live pool, so its contents change with SndStrInit and SndStrRelease; an index
// above 1 gives null.
const SndStreamPool* SndStrPool(uint32_t chn, uint32_t bits, uint32_t type) {
    return chn < 2 && bits < 2 && type < 2 ? &sndStream[chn][bits][type] : nullptr;
}
