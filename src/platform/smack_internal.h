// Between the video library (platform/smack.cpp) and its film codec
// (platform/films/), a library of its own that only the programs that play or
// write films link, so that the others load none of FFmpeg's libraries.
// Linked, the codec hands the video library its calls before main.
#pragma once
#include <cstdint>

#include "platform/smack.h"

struct IDirectSound;

// The codec's side of SmackOpen, SmackClose, SmackToBuffer, SmackDoFrame,
// SmackToBufferRect and SmackWriteFilmWithSound; the video library calls the
// frame calls only for a film the codec opened.
struct SmackFilmCodec {
    Smack* (*Open)(const char* path, uint32_t flags);
    void (*Close)(Smack* smk);
    void (*ToBuffer)(Smack* smk, uint32_t pitch, void* buf);
    uint32_t (*DoFrame)(Smack* smk);
    uint32_t (*ToBufferRect)(Smack* smk);
    bool (*Write)(const char* path, uint32_t width, uint32_t height, uint32_t frames, uint32_t msPerFrame,
                  const uint8_t* palette, const uint8_t* pixels, const SmackFilmSound* sound);
};
void SmackProvideCodec(const SmackFilmCodec& codec);
// The sound device that films opened with their tracks play on
// (SmackSoundUseDirectSound); null: films play silent.
IDirectSound* SmackFilmSoundDevice();
