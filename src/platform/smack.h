// The video library: films decoded into 8-bit palette frames, the rectangle
// that changed in each frame, and a blitter that draws palette pixels into
// 16-bit surfaces. Films are opened by their content, whatever the file is
// called; a film that cannot be opened, or is larger than 640 x 480 or
// longer than 10,000 frames, opens as null with a debug line.
#pragma once
#include <cstdint>

struct IDirectDrawSurface;
struct SmackDecoder;  // the decoding state, private to the video layer

struct Smack {
    uint32_t Frames;
    uint32_t FrameNum;  // the frame the next SmackDoFrame decodes (0-based)
    uint32_t MsPerFrame;
    uint32_t NextFrameTime;  // when the next frame is due (timeGetTime)
    uint32_t Width;
    uint32_t Height;
    uint32_t NewPalette;   // the frame just decoded brought a new palette
    uint8_t Palette[768];  // r, g, b per entry
    uint32_t PalType;
    // The changed rectangle SmackToBufferRect last handed out.
    uint32_t LastRectx, LastRecty, LastRectw, LastRecth;
    SmackDecoder* dec;
};

struct SmackBuf;  // a blitter

// Largest film accepted.
constexpr uint32_t kSmackMaxWidth = 640;
constexpr uint32_t kSmackMaxHeight = 480;
constexpr uint32_t kSmackMaxFrames = 10000;

// Open flags: play the film's sound tracks (with a sound device given to
// SmackSoundUseDirectSound).
constexpr uint32_t SMACKTRACKS = 0xFE000;

// Blit flags.
constexpr uint32_t SMACKBLIT1X = 1;           // normal size
constexpr uint32_t SMACKBLIT2XINTERLACE = 8;  // each pixel doubled across, rows on every other line
// Surface types SmackDDSurfaceType answers (above the blit flags).
constexpr uint32_t SMACKSURFACE565 = 0x100;
constexpr uint32_t SMACKSURFACE555 = 0x200;

Smack* SmackOpen(const char* path, uint32_t flags, int32_t extraBuf);
void SmackClose(Smack* smk);
// Where the decoded frames go: a width x height byte buffer.
void SmackToBuffer(Smack* smk, uint32_t left, uint32_t top, uint32_t pitch, uint32_t height, void* buf, uint32_t flags);
// Decodes frame FrameNum into the buffer (first every frame skipped since the
// last one decoded) and makes the next frame due a frame time later. Returns
// 0, or 1 when the frame could not be decoded: the film ends there.
uint32_t SmackDoFrame(Smack* smk);
// Non-zero while there is a changed rectangle to blit (in LastRect*).
uint32_t SmackToBufferRect(Smack* smk, uint32_t surfaceDepth);
void SmackNextFrame(Smack* smk);             // the next frame, back to 0 after the last
void SmackGoto(Smack* smk, uint32_t frame);  // moves FrameNum without decoding
// 0 when the next frame is due, 1 while it must wait. On the driven clock a
// wait moves the clock to the frame's time (nothing else would move it).
uint32_t SmackWait(Smack* smk);

// The sound device (an IDirectSound) that films opened with SMACKTRACKS play
// their sound on; null: films play silent. A film's sound starts with its
// first frame and follows wraps and jumps; closing the film stops it.
void SmackSoundUseDirectSound(void* directSound);
uint32_t SmackUseMMX(uint32_t flag);
void* radmalloc(uint32_t bytes);
void radfree(void* p);

SmackBuf* SmackBlitOpen(uint32_t flags);
void SmackBlitClose(SmackBuf* blit);
// SMACKSURFACE565 / SMACKSURFACE555 for 16-bit surfaces of those layouts, else -1.
int32_t SmackDDSurfaceType(IDirectDrawSurface* surface);
void SmackBlitSetFlags(SmackBuf* blit, uint32_t flags);
void SmackBlitSetPalette(SmackBuf* blit, const void* palette, uint32_t palType);
// Draws the w x h rectangle at (x, y) of the palette buffer at (destX, destY)
// of a 16-bit surface's memory (doubled with SMACKBLIT2XINTERLACE).
void SmackBlit(SmackBuf* blit, void* dest, uint32_t destPitch, uint32_t destX, uint32_t destY, const void* buf,
               uint32_t bufWidth, uint32_t x, uint32_t y, uint32_t w, uint32_t h);

// True when this program decodes films: it was linked with the film codec
// (platform/films/), built where FFmpeg's libraries were installed.
bool SmackAvailable();

// Writes a film of `frames` palette frames (width x height bytes each, one
// palette of 256 r, g, b entries) shown msPerFrame apart, in a lossless
// palettized codec this layer reads back. False, with a debug line, when it
// cannot be written.
bool SmackWriteFilm(const char* path, uint32_t width, uint32_t height, uint32_t frames, uint32_t msPerFrame,
                    const uint8_t* palette, const uint8_t* pixels);

// A sound track for a written film: sampleFrames frames of 16-bit samples
// (channels 1 or 2, interleaved) at rate Hz.
struct SmackFilmSound {
    const int16_t* samples;
    uint32_t sampleFrames;
    uint32_t rate;
    uint16_t channels;
};
// As SmackWriteFilm, with the sound track beside the frames.
bool SmackWriteFilmWithSound(const char* path, uint32_t width, uint32_t height, uint32_t frames, uint32_t msPerFrame,
                             const uint8_t* palette, const uint8_t* pixels, const SmackFilmSound* sound);
