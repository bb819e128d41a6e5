// The game program. Besides what the game itself reads, the command line
// takes the headless-run options ("--frames N", "--step MS", "--script FILE")
// and the backend ("--backend sdl|headless", "--windowed"; QUENOR_BACKEND
// chooses it too).
#include <cstdio>
#include <string>

#include "engine/winmain.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/inputscript.h"

int main(int argc, char** argv) {
    std::string error;
    if (!PlatParseBackendArgs(argc, argv, error) || !PlatParseHeadlessArgs(argc, argv, error)) {
        std::fprintf(stderr, "quenor: %s\n", error.c_str());
        return 2;
    }
    if (!PlatHeadless().InputScript.empty() && !PlatInputScriptLoad(PlatHeadless().InputScript, error)) {
        std::fprintf(stderr, "quenor: %s\n", error.c_str());
        return 2;
    }
    if (!PlatStartBackend(error)) {
        std::fprintf(stderr, "quenor: %s\n", error.c_str());
        return 1;
    }
    PlatApplyHeadless();
    std::string cmdLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) cmdLine += ' ';
        cmdLine += argv[i];
    }
    static InstanceObj instance;
    int result = WinMain(&instance, nullptr, cmdLine.data(), SW_SHOWDEFAULT);
    PlatStopBackend();
    // WinMain answers 1 after a normal quit and 0 when start-up failed.
    return result == 1 ? 0 : 1;
}
