// The video library's calls. Decoding and writing films is the film codec's
// (platform/films/), which only the programs that play or write films link,
// or which the game loads when it first needs it (platform/filmload/);
// without it every film opens as null and none is written.
#include "platform/smack.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ddraw.h"
#include "platform/dsound.h"
#include "platform/headless.h"
#include "platform/mmsystem.h"
#include "platform/smack_internal.h"
#include "platform/win32.h"

namespace {

void DebugLine(const std::string& text) { OutputDebugString((text + "\n").c_str()); }

// Where films opened with sound tracks play them (null: silent films).
IDirectSound* gFilmSound = nullptr;
// The codec the program was linked with or has loaded (zero: none).
SmackFilmCodec gCodec{};
// What loads the codec when it is first needed, tried once a process: a
// module that failed to load fails the same way at every film.
void (*gCodecLoader)() = nullptr;
void (*gCodecPreloader)() = nullptr;
bool gCodecLoaderTried = false;

bool HaveCodec() {
    if (!gCodec.Open && gCodecLoader && !gCodecLoaderTried) {
        gCodecLoaderTried = true;
        gCodecLoader();
    }
    return gCodec.Open != nullptr;
}

}  // namespace

void SmackProvideCodec(const SmackFilmCodec& codec) { gCodec = codec; }

bool SmackCodecFits(const SmackFilmCodec& codec, std::string& why) {
    if (codec.version != kSmackFilmCodecVersion || codec.size != sizeof(SmackFilmCodec) ||
        codec.smackSize != sizeof(Smack) || codec.soundSize != sizeof(SmackFilmSound)) {
        why = "the module is of another version of the program (its codec table is version " +
              std::to_string(codec.version) + ", this program's " + std::to_string(kSmackFilmCodecVersion) + ")";
        return false;
    }
    if (!codec.Open || !codec.Close || !codec.ToBuffer || !codec.DoFrame || !codec.ToBufferRect || !codec.Write) {
        why = "the module gave no codec";
        return false;
    }
    return true;
}

void SmackProvideCodecLoader(void (*load)(), void (*preload)()) {
    gCodecLoader = load;
    gCodecPreloader = preload;
}

void SmackCodecPreload() {
    void (*preload)() = gCodecPreloader;
    gCodecPreloader = nullptr;
    if (preload && !gCodec.Open && !gCodecLoaderTried) preload();
}

namespace {
// The first frame shown starts the early load, in every program that plays
// films (this file is linked only by those).
const bool gPreloadAtFirstFrame = (PlatFirstFrameCallAdd(SmackCodecPreload), true);
}  // namespace
IDirectSound* SmackFilmSoundDevice() { return gFilmSound; }

bool SmackAvailable() { return HaveCodec(); }

Smack* SmackOpen(const char* path, uint32_t flags, int32_t) {
    if (!path) return nullptr;
    if (HaveCodec()) return gCodec.Open(path, flags);
    DebugLine(std::string("SmackOpen: ") + path + ": this program plays no films");
    return nullptr;
}

// A film is opened only by the codec: one that is open has it.
void SmackClose(Smack* smk) {
    if (smk) gCodec.Close(smk);
}
void SmackToBuffer(Smack* smk, uint32_t, uint32_t, uint32_t pitch, uint32_t, void* buf, uint32_t) {
    if (smk) gCodec.ToBuffer(smk, pitch, buf);
}
uint32_t SmackDoFrame(Smack* smk) { return smk ? gCodec.DoFrame(smk) : 1; }
uint32_t SmackToBufferRect(Smack* smk, uint32_t) { return smk ? gCodec.ToBufferRect(smk) : 0; }

bool SmackWriteFilmWithSound(const char* path, uint32_t width, uint32_t height, uint32_t frames, uint32_t msPerFrame,
                             const uint8_t* palette, const uint8_t* pixels, const SmackFilmSound* sound) {
    if (!path) return false;
    if (HaveCodec()) return gCodec.Write(path, width, height, frames, msPerFrame, palette, pixels, sound);
    DebugLine(std::string("SmackWriteFilm: ") + path + ": this program writes no films");
    return false;
}

bool SmackWriteFilm(const char* path, uint32_t width, uint32_t height, uint32_t frames, uint32_t msPerFrame,
                    const uint8_t* palette, const uint8_t* pixels) {
    return SmackWriteFilmWithSound(path, width, height, frames, msPerFrame, palette, pixels, nullptr);
}

void SmackNextFrame(Smack* smk) {
    if (!smk || smk->Frames == 0) return;
    smk->FrameNum = smk->FrameNum + 1 >= smk->Frames ? 0 : smk->FrameNum + 1;
}

void SmackGoto(Smack* smk, uint32_t frame) {
    if (!smk || smk->Frames == 0) return;
    smk->FrameNum = frame >= smk->Frames ? smk->Frames - 1 : frame;
}

uint32_t SmackWait(Smack* smk) {
    if (!smk) return 0;
    uint32_t now = timeGetTime();
    if (static_cast<int32_t>(now - smk->NextFrameTime) >= 0) return 0;
    if (PlatClockIsDriven()) PlatClockSet(smk->NextFrameTime);
    return 1;
}

void SmackSoundUseDirectSound(void* directSound) { gFilmSound = static_cast<IDirectSound*>(directSound); }
namespace {
// The platform's reset forgets the films' sound device; a program that plays
// no film links neither.
const bool kFilmResetAdded = (PlatformResetAlso([] { gFilmSound = nullptr; }), true);
}  // namespace
uint32_t SmackUseMMX(uint32_t) { return 0; }
void* radmalloc(uint32_t bytes) { return std::calloc(1, bytes ? bytes : 1); }
void radfree(void* p) { std::free(p); }

struct SmackBuf {
    uint32_t flags = 0;
    uint16_t pal16[256] = {};
    uint8_t pal[768] = {};
};

namespace {
void MakePal16(SmackBuf* b) {
    bool is555 = (b->flags & SMACKSURFACE555) != 0;
    for (int i = 0; i < 256; ++i) {
        uint32_t r = b->pal[i * 3], g = b->pal[i * 3 + 1], bl = b->pal[i * 3 + 2];
        b->pal16[i] = is555 ? static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3))
                            : static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (bl >> 3));
    }
}
}  // namespace

SmackBuf* SmackBlitOpen(uint32_t flags) {
    auto* b = new SmackBuf();
    b->flags = flags;
    return b;
}
void SmackBlitClose(SmackBuf* blit) { delete blit; }

int32_t SmackDDSurfaceType(IDirectDrawSurface* surface) {
    if (!surface) return -1;
    DDPIXELFORMAT pf{};
    pf.dwSize = sizeof(pf);
    if (surface->GetPixelFormat(&pf) != DD_OK || pf.dwRGBBitCount != 16) return -1;
    if (pf.dwRBitMask == 0xF800 && pf.dwGBitMask == 0x07E0 && pf.dwBBitMask == 0x001F) return int32_t(SMACKSURFACE565);
    if (pf.dwRBitMask == 0x7C00 && pf.dwGBitMask == 0x03E0 && pf.dwBBitMask == 0x001F) return int32_t(SMACKSURFACE555);
    return -1;
}

void SmackBlitSetFlags(SmackBuf* blit, uint32_t flags) {
    if (!blit) return;
    blit->flags = flags;
    MakePal16(blit);
}

void SmackBlitSetPalette(SmackBuf* blit, const void* palette, uint32_t) {
    if (!blit || !palette) return;
    std::memcpy(blit->pal, palette, 768);
    MakePal16(blit);
}

void SmackBlit(SmackBuf* blit, void* dest, uint32_t destPitch, uint32_t destX, uint32_t destY, const void* buf,
               uint32_t bufWidth, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    if (!blit || !dest || !buf) return;
    const auto* src = static_cast<const uint8_t*>(buf);
    auto* out = static_cast<uint8_t*>(dest);
    bool twice = (blit->flags & SMACKBLIT2XINTERLACE) != 0;
    for (uint32_t row = 0; row < h; ++row) {
        const uint8_t* s = src + size_t(y + row) * bufWidth + x;
        uint32_t dy = twice ? 2 * (destY + row) : destY + row;
        auto* d = reinterpret_cast<uint16_t*>(out + size_t(dy) * destPitch);
        if (twice) {
            for (uint32_t i = 0; i < w; ++i) {
                uint16_t c = blit->pal16[s[i]];
                d[2 * (destX + i)] = c;
                d[2 * (destX + i) + 1] = c;
            }
        } else {
            for (uint32_t i = 0; i < w; ++i) d[destX + i] = blit->pal16[s[i]];
        }
    }
}
