#include "platform/backend.h"

#include <cstdlib>
#include <cstring>

#include "platform/ddraw.h"

namespace {
PlatBackend* gBackend = nullptr;
bool gPrimaryDirty = false;
PlatBackendOptions gChoice;
// The backends the program was linked with (zero: not linked), by kind, and
// the one started.
PlatBackendDriver gDrivers[2];
const PlatBackendDriver* gRunning = nullptr;

bool KindFromName(const char* name, PlatBackendKind& kind) {
    if (std::strcmp(name, "sdl") == 0) {
        kind = PlatBackendKind::Sdl;
        return true;
    }
    if (std::strcmp(name, "headless") == 0) {
        kind = PlatBackendKind::Headless;
        return true;
    }
    return false;
}

bool DisplayPresent() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}
}  // namespace

void PlatSetBackend(PlatBackend* backend) {
    gBackend = backend;
    gPrimaryDirty = false;
}

PlatBackend* PlatGetBackend() { return gBackend; }

void PlatPresentSurfaceNow(const RasterSurface& screen) {
    if (!gBackend) return;
    gPrimaryDirty = false;
    gBackend->Present(screen);
}

void PlatPrimaryTouched() {
    if (gBackend) gPrimaryDirty = true;
}

void PlatBackendPump() {
    if (!gBackend) return;
    if (gPrimaryDirty) {
        gPrimaryDirty = false;
        RasterSurface screen;
        if (PlatPrimaryPixels(screen)) gBackend->Present(screen);
    }
    gBackend->PumpEvents();
}

bool PlatParseBackendArgs(int& argc, char** argv, std::string& error, std::string& notice) {
    notice.clear();
    gChoice = PlatBackendOptions{};
    bool chosen = false;
    if (const char* env = std::getenv("QUENOR_BACKEND"); env && *env) {
        if (!KindFromName(env, gChoice.Kind)) {
            error = std::string("unknown backend in QUENOR_BACKEND: \"") + env + "\" (use sdl or headless)";
            return false;
        }
        chosen = true;
    }
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--backend") == 0) {
            if (i + 1 >= argc) {
                error = "missing value after --backend";
                return false;
            }
            const char* name = argv[++i];
            if (!KindFromName(name, gChoice.Kind)) {
                error = std::string("unknown backend: \"") + name + "\" (use sdl or headless)";
                return false;
            }
            chosen = true;
        } else if (std::strcmp(argv[i], "--windowed") == 0) {
            gChoice.Windowed = true;
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
    argv[argc] = nullptr;
    gChoice.Automatic = !chosen;
    if (!chosen) {
        // Without a window the game would run unseen until it is stopped:
        // the player is told, and how to end such a run.
        gChoice.Kind = DisplayPresent() ? PlatBackendKind::Sdl : PlatBackendKind::Headless;
        if (gChoice.Kind == PlatBackendKind::Headless)
            notice =
                "no display ($DISPLAY and $WAYLAND_DISPLAY unset): running headless, with no window; "
                "--frames N ends the run after N frames";
    }
    return true;
}

PlatBackendKind PlatBackendChosen() { return gChoice.Kind; }

bool PlatStartBackend(std::string& error, std::string& notice) {
    notice.clear();
    if (gChoice.Kind == PlatBackendKind::Headless) return true;
    const PlatBackendDriver& driver = gDrivers[static_cast<int>(gChoice.Kind)];
    bool started = false;
    if (!driver.Start) error = "this program was built without the SDL backend";
    else started = driver.Start(gChoice, error);
    if (!started) {
        if (!gChoice.Automatic) return false;
        // The game chose the window itself, for a display that shows none:
        // it runs as it does where there is no display, and says so.
        gChoice.Kind = PlatBackendKind::Headless;
        notice = error + ": running headless, with no window; --frames N ends the run after N frames";
        error.clear();
        return true;
    }
    gRunning = &driver;
    // A fatal report ends the process through PlatExit: leave the desktop
    // as it was (full screen off) on that path too.
    PlatAtExit(PlatStopBackend);
    return true;
}

void PlatStopBackend() {
    if (gRunning) gRunning->Stop();
}

void PlatProvideBackend(PlatBackendKind kind, const PlatBackendDriver& driver) {
    gDrivers[static_cast<int>(kind)] = driver;
}
