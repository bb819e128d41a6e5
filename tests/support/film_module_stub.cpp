// Stand-ins for the game's film module, for the tests of its loading: built
// once without the entry point, once with one that refuses the game (its
// text is read after the module is gone again) and once with one that gives
// a codec table of another version.
#include "platform/smack_internal.h"

#if QUENOR_STUB_ENTRY == 1
extern "C" __attribute__((visibility("default"))) bool QuenorFilmsModule(const SmackFilmHost*, SmackFilmCodec*,
                                                                         const char** why) {
    *why = "this stand-in plays no film";
    return false;
}
#elif QUENOR_STUB_ENTRY == 2
namespace {
Smack* Open(const char*, uint32_t) { return nullptr; }
void Close(Smack*) {}
void ToBuffer(Smack*, uint32_t, void*) {}
uint32_t Frame(Smack*) { return 0; }
bool Write(const char*, uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*, const uint8_t*, const SmackFilmSound*) {
    return false;
}
}  // namespace

// Every call there, the table of the next version.
extern "C" __attribute__((visibility("default"))) bool QuenorFilmsModule(const SmackFilmHost*, SmackFilmCodec* codec,
                                                                         const char**) {
    *codec = SmackFilmCodec{kSmackFilmCodecVersion + 1,
                            sizeof(SmackFilmCodec),
                            sizeof(Smack),
                            sizeof(SmackFilmSound),
                            Open,
                            Close,
                            ToBuffer,
                            Frame,
                            Frame,
                            Write};
    return true;
}
#else
extern "C" __attribute__((visibility("default"))) int QuenorFilmsModuleOfAnotherName() { return 0; }
#endif
