// Stand-ins for the game's film module, for the tests of its loading: built
// once without the entry point and once with one that refuses the game (its
// text is read after the module is gone again).
#include "platform/smack_internal.h"

#if QUENOR_STUB_ENTRY
extern "C" __attribute__((visibility("default"))) bool QuenorFilmsModule(const SmackFilmHost*, SmackFilmCodec*,
                                                                         const char** why) {
    *why = "this stand-in plays no film";
    return false;
}
#else
extern "C" __attribute__((visibility("default"))) int QuenorFilmsModuleOfAnotherName() { return 0; }
#endif
