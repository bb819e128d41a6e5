// The game program. Besides what the game itself reads, the command line
// takes the headless-run options ("--frames N", "--step MS", "--script FILE")
// and the backend ("--backend sdl|headless", "--windowed"; QUENOR_BACKEND
// chooses it too).
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/winmain.h"
#include "game/gamemain.h"
#include "platform/backend.h"
#include "platform/dsound.h"
#include "platform/headless.h"
#include "platform/inputscript.h"

namespace {
const char kUsage[] =
    "quenor 0.1: four-a-side football\n"
    "usage: quenor [options]\n"
    "  --backend sdl|headless  where the game runs (also QUENOR_BACKEND); default: sdl with a display\n"
    "  --windowed              keep a window instead of going full screen\n"
    "  --frames N              quit after N frames\n"
    "  --step MS               drive the clock MS milliseconds per presented frame\n"
    "  --script FILE           input for the headless devices, one event per line\n"
    "  --help, --version       print this text and exit\n"
    "environment: QUENOR_REGISTRY (registry file), QUENOR_SOUND_OUT (record the sound to a wave file),\n"
    "             QUENOR_DEBUG=1 (debug output on standard error)\n";
}  // namespace

int main(int argc, char** argv) {
    // Help comes before anything else: no backend, no registry, no data.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "--version") == 0 ||
            std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    std::string error, notice;
    if (!PlatParseBackendArgs(argc, argv, error, notice) || !PlatParseHeadlessArgs(argc, argv, error)) {
        std::fprintf(stderr, "quenor: %s\n", error.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The game itself reads nothing from the command line: whatever the
    // option parsers left is a mistake, refused before anything starts.
    if (argc > 1) {
        std::fprintf(stderr, "quenor: %s: %s\n", argv[1][0] == '-' ? "unknown option" : "unexpected argument", argv[1]);
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!PlatHeadless().InputScript.empty() && !PlatInputScriptLoad(PlatHeadless().InputScript, error)) {
        std::fprintf(stderr, "quenor: %s\n", error.c_str());
        return 2;
    }
    if (!notice.empty()) std::fprintf(stderr, "quenor: %s\n", notice.c_str());
    if (!PlatStartBackend(error, notice)) {
        std::fprintf(stderr, "quenor: %s\n", error.c_str());
        return 1;
    }
    if (!notice.empty()) std::fprintf(stderr, "quenor: %s\n", notice.c_str());
    PlatApplyHeadless();
    // The sound is recorded (QUENOR_SOUND_OUT) for the whole run.
    PlatSoundRecordingStart();
    static InstanceObj instance;
    char cmdLine[] = "";
    int result = WinMain(&instance, nullptr, cmdLine, SW_SHOWDEFAULT);
    PlatSoundRecordingStop();
    PlatStopBackend();
    // WinMain answers 1 after a normal quit and 0 when start-up failed.
    return result == 1 ? 0 : 1;
}
