// What SDL does not tell about a window on an X server: whether a window
// manager runs there (only a window manager honours a full-screen request)
// and the size the server really gives the window. Kept apart so that Xlib's
// macros stay out of the backend.
#include "platform/sdl/sdl.h"

#if QUENOR_HAVE_SDL && QUENOR_HAVE_X11
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
bool X11Of(SDL_Window* window, Display*& display, ::Window& xid) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!window || !SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
    display = wm.info.x11.display;
    xid = wm.info.x11.window;
    return display != nullptr && xid != 0;
}
}  // namespace

bool PlatSdlWindowManaged(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xid = 0;
    if (!X11Of(window, display, xid)) return true;
    // A window manager of today names its check window on the root.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                      &format, &count, &after, &data);
    const bool managed = rc == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return managed;
}

bool PlatSdlRealWindowSize(SDL_Window* window, int& width, int& height) {
    Display* display = nullptr;
    ::Window xid = 0;
    if (!X11Of(window, display, xid)) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, xid, &a)) return false;
    width = a.width;
    height = a.height;
    return true;
}

#else

bool PlatSdlWindowManaged(SDL_Window*) { return true; }
bool PlatSdlRealWindowSize(SDL_Window*, int&, int&) { return false; }

#endif
