// Between the video library (platform/smack.cpp) and its film codec
// (platform/films/), a library of its own that only the programs that play or
// write films link, so that the others load none of FFmpeg's libraries.
// Linked, the codec hands the video library its calls before main. The game
// links neither: it loads the codec as a module (quenor_films.so, beside its
// executable) when it first opens or writes a film (platform/filmload/).
#pragma once
#include <cstdint>
#include <string>

#include "platform/smack.h"

struct IDirectSound;

// The codec's side of SmackOpen, SmackClose, SmackToBuffer, SmackDoFrame,
// SmackToBufferRect and SmackWriteFilmWithSound; the video library calls the
// frame calls only for a film the codec opened. A module's table says which
// version of this table, and of the records the calls fill (Smack) and read
// (SmackFilmSound), it was built with: the program takes no other.
struct SmackFilmCodec {
    uint32_t version;    // kSmackFilmCodecVersion
    uint32_t size;       // sizeof(SmackFilmCodec)
    uint32_t smackSize;  // sizeof(Smack)
    uint32_t soundSize;  // sizeof(SmackFilmSound)
    Smack* (*Open)(const char* path, uint32_t flags);
    void (*Close)(Smack* smk);
    void (*ToBuffer)(Smack* smk, uint32_t pitch, void* buf);
    uint32_t (*DoFrame)(Smack* smk);
    uint32_t (*ToBufferRect)(Smack* smk);
    bool (*Write)(const char* path, uint32_t width, uint32_t height, uint32_t frames, uint32_t msPerFrame,
                  const uint8_t* palette, const uint8_t* pixels, const SmackFilmSound* sound);
};
constexpr uint32_t kSmackFilmCodecVersion = 1;
void SmackProvideCodec(const SmackFilmCodec& codec);
// Whether a codec table is one this program takes: of its version, with
// every call; else false, with why.
bool SmackCodecFits(const SmackFilmCodec& codec, std::string& why);
// `load` is called once, at the first film opened or written (or
// SmackAvailable) while no codec was provided; it provides one when it can,
// else says why. `preload`, when given, is called once by SmackCodecPreload,
// before any film is needed: it may start the loading that `load` then
// finishes.
void SmackProvideCodecLoader(void (*load)(), void (*preload)() = nullptr);
// The program's first frames are shown: a codec that is loaded when first
// needed may start loading now (the game's start screen shows meanwhile).
void SmackCodecPreload();
// The sound device that films opened with their tracks play on
// (SmackSoundUseDirectSound); null: films play silent.
IDirectSound* SmackFilmSoundDevice();

// The film module's one entry point, by this name (C linkage): given what it
// needs of the program, it fills in its codec. It takes nothing else from
// the program, so the program exports no symbol. False, with `why` set
// (a static text), refuses a program whose calls it does not know (another
// version of this table).
struct SmackFilmHost {
    uint32_t version;
    uint32_t size;  // sizeof(SmackFilmHost)
    void (*debugOutput)(const char* text);
    // The host path of a data path into out (size bytes, with its zero);
    // answers its length, which is size or more when it did not fit.
    uint32_t (*resolvePath)(const char* path, char* out, uint32_t size);
    IDirectSound* (*soundDevice)();
    uint32_t (*time)();
};
constexpr uint32_t kSmackFilmHostVersion = 2;
constexpr const char* kSmackFilmModuleEntry = "QuenorFilmsModule";
constexpr const char* kSmackFilmModuleFile = "quenor_films.so";
using SmackFilmModuleEntry = bool (*)(const SmackFilmHost* host, SmackFilmCodec* codec, const char** why);
