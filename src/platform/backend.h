// Where a window-system backend plugs into the platform layer. The headless
// run installs none: the primary surface stays in memory and the message
// queue only holds what the game posts. A backend (the SDL one) shows the
// primary surface, turns window-system events into window messages and input,
// and follows the game's window, cursor and cooperative level.
#pragma once
#include <string>

#include "platform/raster.h"
#include "platform/win32.h"

class PlatBackend {
public:
    virtual ~PlatBackend() = default;
    // The visible primary surface holds a new picture.
    virtual void Present(const RasterSurface& screen) = 0;
    // The message queue ran dry: post what the window system has to say.
    virtual void PumpEvents() = 0;
    virtual void WindowCreated(HWND wnd, const char* title) = 0;
    virtual void WindowShown(HWND wnd, bool shown) = 0;
    virtual void WindowDestroyed(HWND wnd) = 0;
    virtual void CursorVisible(bool visible) = 0;
    // The exclusive level asks for the full screen; the normal one for a window.
    virtual void CooperativeLevel(bool exclusive) = 0;
    virtual void DisplayMode(int width, int height) = 0;
    // The size of the desktop the backend shows on (the largest display mode
    // it can show); false where it knows none.
    virtual bool DesktopSize(int& width, int& height) {
        (void)width, (void)height;
        return false;
    }
};

void PlatSetBackend(PlatBackend* backend);
PlatBackend* PlatGetBackend();

// Called by the DirectDraw layer: a flip shows the surface at once; blits,
// fills and locks on the primary mark it changed, and the change is shown
// when the message queue next runs dry (once, however many blits there were).
void PlatPresentSurfaceNow(const RasterSurface& screen);
void PlatPrimaryTouched();
// Called by the message queue when it runs dry.
void PlatBackendPump();

// ---- Choosing the backend ----
enum class PlatBackendKind { Headless, Sdl };
struct PlatBackendOptions {
    PlatBackendKind Kind = PlatBackendKind::Headless;
    bool Windowed = false;   // keep a window even when the game asks for the full screen
    bool Automatic = false;  // chosen by the game, not by the player
};

// Reads QUENOR_BACKEND ("sdl" or "headless"), then "--backend sdl|headless"
// and "--windowed" from the command line (which win), removing them. False
// and a message for an unknown backend name. With no choice made the game
// goes where the player is: SDL when a display is there ($DISPLAY or
// $WAYLAND_DISPLAY), else headless, and then `notice` gets the one line that
// says so (empty otherwise).
bool PlatParseBackendArgs(int& argc, char** argv, std::string& error, std::string& notice);
// What the last parse chose.
PlatBackendKind PlatBackendChosen();
// Starts the chosen backend; false and a message when it cannot (no display,
// or a program that was linked without it). A window the game chose itself
// that cannot be shown is no failure: the run goes on headless and `notice`
// gets the one line that says why.
bool PlatStartBackend(std::string& error, std::string& notice);
// Puts the window system back (full screen off, window gone). Safe to repeat.
void PlatStopBackend();

// ---- The backends a program links ----
// A window-system backend is a library of its own (the SDL one, in
// platform/sdl/), linked only by the programs that show a window, so that
// the others load none of its system libraries. Linked, it hands the
// platform layer its start and stop before main; PlatStartBackend then
// starts it for the options chosen.
struct PlatBackendDriver {
    bool (*Start)(const PlatBackendOptions& options, std::string& error);
    void (*Stop)();  // safe to repeat
};
void PlatProvideBackend(PlatBackendKind kind, const PlatBackendDriver& driver);
