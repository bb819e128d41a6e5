/*
 * Starts a throwaway X server and acts on its windows as a separate client. The server's display
 * name ties the two halves together: the constructor reads it from a pipe, and callers pass it to
 * the X functions, usually to find a window id by title first and then to photograph, measure or
 * close that window. Those functions open their own connection and close it before returning, so
 * they share nothing but the process-wide Xlib error handler that some of them install. Built
 * without Xlib, they become stubs that report failure.
 */
#include "sdl/x11_helper.h"

#include "support/testutil.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if QUENOR_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

void KeepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // Already loaded: this only marks the library as never unloaded.
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero lets the walk go on; any other value would end it at this library.
            return 0;
        },
        nullptr);
}

bool HaveProgram(const char* name) {
    // The name goes into the shell command unquoted, so it must be a plain program name.
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return RunBounded(cmd.c_str()) == 0;
}

XvfbServer::XvfbServer(const char* screen) {
    if (!HaveProgram("Xvfb")) {
        why_ = "Xvfb is not installed";
        return;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        why_ = "no pipe";
        return;
    }
    // A failed fork leaves -1 here: the parent then reads end of file from the pipe and ends with
    // an empty number, and the destructor has nothing to kill.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        // The write end is left open across exec, since the server is told to write to this
        // descriptor by number.
        const std::string fd = std::to_string(fds[1]);
        int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The server writes its display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // A loaded machine starts it late: a deadline, not a pace.
    while (::poll(&p, 1, 60000) > 0) {
        char c;
        // The parent has closed its own write end, so a child that dies or cannot exec gives end
        // of file here at once instead of using up the timeout. The timeout starts anew for each
        // byte.
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    // display_ stays empty, but pid_ is kept, so the destructor still ends and reaps a server that
    // was merely too slow.
    if (number.empty()) {
        why_ = "Xvfb did not start within a minute";
        return;
    }
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        WaitChild(pid_, 30, "Xvfb after its end was asked");
    }
}

#if QUENOR_HAVE_X11
namespace {
// Windows come and go while the program starts and ends: a window that
// vanished during the walk is simply not a match, not a reason for the
// default handler to end the test.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

bool TitleIs(Display* d, ::Window w, const char* title) {
    char* name = nullptr;
    // A window without a title, or one already gone, fails the fetch and counts as no match.
    if (!XFetchName(d, w, &name) || !name) return false;
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    return match;
}

// Depth first, parent before children: a window manager may put the titled window inside a frame,
// so looking at the root's direct children would not be enough.
unsigned long FindIn(Display* d, ::Window w, const char* title) {
    if (TitleIs(d, w, title)) return w;
    ::Window root, parent, *children = nullptr;
    unsigned int n = 0;
    unsigned long found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i) found = FindIn(d, children[i], title);
        if (children) XFree(children);
    }
    return found;
}
}  // namespace

unsigned long XFindWindowByTitle(const std::string& display, const char* title) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return 0;
    // The handler belongs to the process, not to this connection, and stays in place after the
    // return.
    XSetErrorHandler(IgnoreXErrors);
    unsigned long w = FindIn(d, DefaultRootWindow(d), title);
    XCloseDisplay(d);
    return w;
}

unsigned long XWaitForWindowTitled(const std::string& display, const char* title,
                                   const std::function<bool()>& keepWaiting, int timeoutMs) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return 0;
    XSetErrorHandler(IgnoreXErrors);
    const ::Window root = DefaultRootWindow(d);
    // Events are selected and synced before the tree is searched. In the other order, a window
    // created between the two steps would be in neither the search nor the event queue.
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    unsigned long found = FindIn(d, root, title);  // made before the watch began
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!found && keepWaiting() && std::chrono::steady_clock::now() < until) {
        while (!found && XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == CreateNotify) {
                // Its title changes from now on, and the one it may have already.
                const ::Window w = e.xcreatewindow.window;
                // Select first, then read the title: a title set before the selection is found by
                // the read below, a later one arrives as a PropertyNotify.
                XSelectInput(d, w, PropertyChangeMask);
                XSync(d, False);
                if (TitleIs(d, w, title)) found = w;
            } else if (e.type == PropertyNotify && TitleIs(d, e.xproperty.window, title)) {
                found = e.xproperty.window;
            }
        }
        if (!found) {
            // The inner loop has emptied Xlib's own queue, so new events can only come through the
            // socket. The short wait lets keepWaiting() and the deadline be checked again soon.
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            ::poll(&p, 1, 5);
        }
    }
    XCloseDisplay(d);
    return found;
}

bool XPicture::WritePpm(const std::string& path) const {
    if (Rgb.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", W, H);
    const bool ok = std::fwrite(Rgb.data(), 1, Rgb.size(), f) == Rgb.size();
    // fclose stands first so that the file is closed even after a short write; it also reports
    // errors from the final flush.
    return std::fclose(f) == 0 && ok;
}

namespace {
// The shift that brings a colour mask's top bit to bit 7.
int MaskShift(unsigned long mask) {
    int top = 0;
    for (int b = 0; b < 64; ++b)
        if (mask >> b & 1) top = b;
    // Mask 0xFF0000 has top bit 23 and gives 16, and 0xFF gives 0. A 5-bit mask 0x1F has top bit 4
    // and gives -3, which Channel takes as a left shift.
    return top - 7;
}
// Narrow channels are shifted, not stretched: a full 5-bit 0x1F becomes 0xF8, not 0xFF.
uint8_t Channel(unsigned long pixel, unsigned long mask, int shift) {
    const unsigned long v = pixel & mask;
    return static_cast<uint8_t>(shift >= 0 ? v >> shift : v << -shift);
}
}  // namespace

XPicture XPhotograph(const std::string& display, unsigned long window, int timeoutMs) {
    XPicture pic;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        pic.Why = "cannot open the display " + display;
        return pic;
    }
    XSetErrorHandler(IgnoreXErrors);
    const ::Window w = window ? window : DefaultRootWindow(d);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    XWindowAttributes a{};
    for (;;) {
        // XGetImage fails on a window that is not viewable, so the loop waits for the map state. A
        // window that does not exist yet is retried too, and `known` picks the wording if time
        // runs out.
        const bool known = XGetWindowAttributes(d, w, &a) != 0;
        if (known && a.map_state == IsViewable) break;
        if (std::chrono::steady_clock::now() >= until) {
            pic.Why = "window " + std::to_string(w) + (known ? " was never viewable" : " does not exist") + " within " +
                      std::to_string(timeoutMs) + " ms";
            XCloseDisplay(d);
            return pic;
        }
        ::usleep(10 * 1000);
    }
    // Only what lies on the screen can be read (a dialog's shadow may reach
    // past its edge).
    int rx = 0, ry = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
    const int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    const int x0 = std::max(rx, 0), y0 = std::max(ry, 0);
    const int x1 = std::min(rx + a.width, sw), y1 = std::min(ry + a.height, sh);
    // The clipped rectangle is in screen coordinates, but XGetImage wants window ones, hence the
    // subtraction. A window 200 wide at rx = -10 gives x0 = 0 and x1 = 190: 190 columns read from
    // its column 10. One wholly off the screen gives no image.
    XImage* img = x1 > x0 && y1 > y0 ? XGetImage(d, w, x0 - rx, y0 - ry, static_cast<unsigned>(x1 - x0),
                                                 static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap)
                                     : nullptr;
    if (!img) {
        pic.Why = "the server gave no picture of window " + std::to_string(w);
        XCloseDisplay(d);
        return pic;
    }
    const int rs = MaskShift(img->red_mask), gs = MaskShift(img->green_mask), bs = MaskShift(img->blue_mask);
    pic.W = x1 - x0;
    pic.H = y1 - y0;
    pic.Rgb.resize(static_cast<size_t>(pic.W) * static_cast<size_t>(pic.H) * 3);
    size_t at = 0;
    for (int y = 0; y < pic.H; ++y)
        for (int x = 0; x < pic.W; ++x) {
            // XGetPixel hides the image's depth, byte order and row padding, so only the masks
            // matter here.
            const unsigned long px = XGetPixel(img, x, y);
            pic.Rgb[at++] = static_cast<char>(Channel(px, img->red_mask, rs));
            pic.Rgb[at++] = static_cast<char>(Channel(px, img->green_mask, gs));
            pic.Rgb[at++] = static_cast<char>(Channel(px, img->blue_mask, bs));
        }
    XDestroyImage(img);
    XCloseDisplay(d);
    return pic;
}

bool XAskWindowToClose(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XSetErrorHandler(IgnoreXErrors);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs: first the protocol asked for, then the time.
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // True means only that the event was sent; whether the program closes is its own decision. The
    // sync makes sure that the server has handled the request before the connection goes.
    const bool sent = XSendEvent(d, window, False, NoEventMask, &e) != 0;
    XSync(d, False);
    XCloseDisplay(d);
    return sent;
}

bool XWindowSize(const std::string& display, unsigned long window, int& w, int& h) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XWindowAttributes a{};
    const bool ok = XGetWindowAttributes(d, window, &a) != 0;
    // A failed query gives 0 x 0 from the zeroed attributes, while a display that cannot be opened
    // leaves w and h untouched.
    w = a.width;
    h = a.height;
    XCloseDisplay(d);
    return ok;
}
#else
bool XPicture::WritePpm(const std::string&) const { return false; }
XPicture XPhotograph(const std::string&, unsigned long, int) {
    XPicture pic;
    pic.Why = "built without Xlib";
    return pic;
}
bool XWindowSize(const std::string&, unsigned long, int&, int&) { return false; }
unsigned long XFindWindowByTitle(const std::string&, const char*) { return 0; }
unsigned long XWaitForWindowTitled(const std::string&, const char*, const std::function<bool()>&, int) { return 0; }
bool XAskWindowToClose(const std::string&, unsigned long) { return false; }
#endif
