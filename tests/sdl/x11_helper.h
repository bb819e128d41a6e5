// A private X server (Xvfb) for the tests of the real window, and the few
// Xlib calls they make from outside the program: find a window by its title,
// ask it to close as a window manager's close button would.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

class XvfbServer {
public:
    // A server with one screen of `screen` ("WIDTHxHEIGHTxDEPTH").
    explicit XvfbServer(const char* screen = "1024x768x24");
    ~XvfbServer();
    // Empty when the server could not be started (why() says why).
    const std::string& display() const { return display_; }
    const std::string& why() const { return why_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string why_;
};

// Keeps every shared library the process has loaded so far loaded until it
// exits. The system's GL driver is loaded and unloaded with the window; a
// block it keeps for the life of the process then looks lost to the leak
// checker, which no longer sees the driver's own pointers to it.
void KeepLoadedLibraries();

// True when the program is found on the PATH.
bool HaveProgram(const char* name);

// The X window whose title is `title` on `display` (0 when none).
unsigned long XFindWindowByTitle(const std::string& display, const char* title);
// Watches `display` for a window titled `title` to appear, as long as
// keepWaiting() holds and for at most timeoutMs; the window, or 0. Events,
// not polling: a busy server answers each request late, and a search that
// walks the window tree over and over can miss a window that lives briefly.
unsigned long XWaitForWindowTitled(const std::string& display, const char* title,
                                   const std::function<bool()>& keepWaiting, int timeoutMs);
// The size the server gives the window (false when it cannot be asked).
bool XWindowSize(const std::string& display, unsigned long window, int& w, int& h);
// A window's picture as the server holds it: 3 bytes (R, G, B) a pixel.
struct XPicture {
    int W = 0, H = 0;
    std::string Rgb;
    std::string Why;  // why there is none
    // Writes it as a PPM file (for a person to look at); false when it cannot.
    bool WritePpm(const std::string& path) const;
};
// Takes the window's picture (0: the whole screen) once it is viewable,
// waiting at most timeoutMs for that. The picture is read with the
// program's own request, without grabbing the server, so a program that
// waits on the server meanwhile is never held up by it; a window that never
// shows leaves the picture empty, with Why saying what was waited for.
XPicture XPhotograph(const std::string& display, unsigned long window, int timeoutMs);
// Sends the window manager's close request to the window.
bool XAskWindowToClose(const std::string& display, unsigned long window);
