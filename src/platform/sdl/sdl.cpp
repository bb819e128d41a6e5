// The SDL backend's display and window half. The primary surface goes into
// a streaming texture of its own 16-bit format (the renderer converts it for
// the display) and is drawn scaled to fill the window, its shape kept (black
// borders where the window's shape differs).
#include "platform/sdl/sdl.h"

#include <algorithm>

#include "platform/backend.h"

PlatRect PlatFitPicture(int w, int h, int outW, int outH) {
    if (w <= 0 || h <= 0 || outW <= 0 || outH <= 0) return PlatRect{0, 0, 0, 0};
    int dw, dh;
    if (int64_t(outW) * h <= int64_t(outH) * w) {  // the width limits
        dw = outW;
        dh = std::max(1, int(int64_t(outW) * h / w));
    } else {
        dh = outH;
        dw = std::max(1, int(int64_t(outH) * w / h));
    }
    return PlatRect{(outW - dw) / 2, (outH - dh) / 2, dw, dh};
}

void PlatAudioLead::Step(bool ranDry, uint32_t elapsedMs) {
    if (ranDry) {
        Ms = std::min(Ms + kGrow, kMost);
        CalmMs = 0;
        return;
    }
    CalmMs += elapsedMs;
    if (CalmMs >= kCalmMs) {
        CalmMs = 0;
        Ms = std::max(Ms > kShrink ? Ms - kShrink : 0u, kLeast);
    }
}

#if QUENOR_HAVE_SDL
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/ddraw.h"
#include "platform/dinput.h"
#include "platform/dsound.h"
#include "platform/mmsystem.h"
#include "platform/sdl/sdlinput.h"
#include "platform/sndmix.h"

namespace {

// ALSA's library, which SDL's ALSA driver loads, writes its own lines on
// standard error for every card it looks for and misses (eight on a machine
// without a sound card) before SDL answers that there is no device; the
// game says that itself, in one line. The library's error handler is made
// a quiet one before SDL opens it (the same library, loaded once).
void QuietAlsaReport(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(QuietAlsaReport);
}

// The display the window would go to, as the environment names it.
std::string DisplayName() {
    const char* x = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (x && *x) return std::string("the display \"") + x + "\" ($DISPLAY)";
    if (wayland && *wayland) return std::string("the display \"") + wayland + "\" ($WAYLAND_DISPLAY)";
    return "$DISPLAY and $WAYLAND_DISPLAY unset";
}

class SdlBackend final : public PlatBackend {
public:
    SdlOptions Opts;
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    int TexW = 0, TexH = 0;
    Uint32 TexFormat = 0;
    bool HasPicture = false;
    HWND GameWnd = nullptr;
    bool WindowGone = false;  // the game destroyed its window: nothing more to show
    bool PendingClose = false;
    bool Exclusive = false;
    bool Fullscreen = false;
    // Where no window manager runs (a bare X server) nothing honours SDL's
    // full-screen request, and SDL would go on believing the display's size:
    // the window then covers the display itself, borderless at its corner,
    // and goes back to its own size when the full screen ends.
    bool OwnFullscreen = false;
    int WindowedW = 640, WindowedH = 480;
    bool CursorShown = true;
    bool FormatWarned = false;
    int32_t Presents = 0;
    // Sound: the mixer is pulled from here, once a frame, to keep about
    // 40 ms queued on the device at the primary buffer's rate and channels.
    SDL_AudioDeviceID Audio = 0;
    MixFormat AudioFormat;
    bool AudioPlaying = false;
    bool Silenced = false;  // DirectSound was told there is no driver
    PlatAudioLead Lead;     // what is kept queued
    uint32_t LastFeed = 0;  // SDL ticks at the last feed
    bool InputOpen = false;
    bool Focused = true;
    uint64_t LastPresent = 0;  // performance counter at the last paced present
    std::vector<int16_t> AudioBuf;

    bool Open(std::string& error) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = "cannot open a display for the SDL backend (" + DisplayName() + "): " + SDL_GetError();
            return false;
        }
        // A display variable that names no server (a remote login without
        // forwarding, a desktop since closed) leaves SDL on a driver that
        // draws into memory: the game would run unseen. Such a driver is
        // taken only when SDL_VIDEODRIVER asks for it.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
            !(asked && SDL_strcasecmp(asked, driver) == 0)) {
            error = "cannot show a window: " + DisplayName() + " cannot be reached (SDL found only its \"" + driver +
                    "\" video driver, which shows nothing)";
            return false;
        }
        Window = SDL_CreateWindow("quenor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!Window) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        const Uint32 vsync = Opts.Vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (!Renderer) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE | vsync);
        if (!Renderer) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
        PlatSdlInputOpen();
        InputOpen = true;
        return true;
    }
    // Opens the sound device at the mixer's format. Without one the game is
    // told there is no sound driver, and runs silent as it does then.
    bool OpenAudio(const MixFormat& f, std::string& why) {
        QuietAlsa();
        if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = int(f.rate);
        want.format = AUDIO_S16SYS;  // the mixer's own samples; 8-bit output is widened
        want.channels = Uint8(f.channels);
        want.samples = 512;
        Audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!Audio) {
            why = SDL_GetError();
            return false;
        }
        AudioFormat = f;
        AudioPlaying = false;
        SndMixSetPull(true);
        return true;
    }
    void CloseAudio() {
        if (Audio) {
            SDL_ClearQueuedAudio(Audio);
            SDL_CloseAudioDevice(Audio);
            SndMixSetPull(false);
        }
        Audio = 0;
        AudioPlaying = false;
    }
    static bool SameFormat(const MixFormat& a, const MixFormat& b) {
        return a.rate == b.rate && a.channels == b.channels;
    }
    void FeedAudio() {
        if (!Audio) return;
        const MixFormat f = SndMixGetFormat();
        if (!SameFormat(f, AudioFormat)) {
            // The game set the primary buffer's format: follow it.
            CloseAudio();
            std::string why;
            if (!OpenAudio(f, why)) {
                std::fprintf(stderr, "quenor: the sound device refuses %u Hz, %u channels (%s): no sound\n",
                             unsigned(f.rate), unsigned(f.channels), why.c_str());
                return;
            }
        }
        SndMixSetPull(true);
        const uint32_t frameBytes = uint32_t(f.channels) * 2u;
        const uint32_t queued = SDL_GetQueuedAudioSize(Audio) / frameBytes;
        // The device ran dry since the last frame: keep more queued for a
        // while rather than break up again.
        const uint32_t now = SDL_GetTicks();
        if (AudioPlaying) Lead.Step(queued == 0, now - LastFeed);
        // The device played silence while nothing was queued (a stall, a
        // stopped process): the recording gets it before what comes next.
        if (AudioPlaying && queued == 0) SndMixRanDry(timeGetTime());
        LastFeed = now;
        const uint32_t target = f.rate * Lead.Ms / 1000u;
        if (queued < target) {
            const uint32_t n = target - queued;
            AudioBuf.resize(size_t(n) * f.channels);
            SndMixPull(AudioBuf.data(), n);
            SDL_QueueAudio(Audio, AudioBuf.data(), n * frameBytes);
        }
        if (!AudioPlaying) {
            // Started with a full queue, so the first samples do not stutter.
            SDL_PauseAudioDevice(Audio, 0);
            AudioPlaying = true;
        }
    }

    void Close() {
        if (InputOpen) PlatSdlInputClose();
        InputOpen = false;
        CloseAudio();
        if (SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (Texture) SDL_DestroyTexture(Texture);
        if (Renderer) SDL_DestroyRenderer(Renderer);
        if (Window) SDL_DestroyWindow(Window);
        Texture = nullptr;
        Renderer = nullptr;
        Window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    // Shows the texture again (after a resize, an exposure or a flip).
    void Draw() {
        SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
        SDL_RenderClear(Renderer);
        if (HasPicture) {
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(Renderer, &ow, &oh);
            const PlatRect r = PlatFitPicture(TexW, TexH, ow, oh);
            const SDL_Rect dst{r.x, r.y, r.w, r.h};
            SDL_RenderCopy(Renderer, Texture, nullptr, &dst);
        }
        SDL_RenderPresent(Renderer);
    }

    void Present(const RasterSurface& screen) override {
        if (WindowGone || !screen.Bits || screen.Width <= 0 || screen.Height <= 0) return;
        Uint32 format;
        if (screen.Format == RASTER_FMT_RGB565) {
            format = SDL_PIXELFORMAT_RGB565;
        } else if (screen.Format == RASTER_FMT_RGB555) {
            format = SDL_PIXELFORMAT_RGB555;
        } else {
            if (!FormatWarned) std::fputs("quenor: the SDL backend shows 16-bit screens only\n", stderr);
            FormatWarned = true;
            return;
        }
        if (!Texture || TexW != screen.Width || TexH != screen.Height || TexFormat != format) {
            if (Texture) SDL_DestroyTexture(Texture);
            Texture = SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, screen.Width, screen.Height);
            HasPicture = false;
            if (!Texture) {
                std::fprintf(stderr, "quenor: cannot make the screen texture: %s\n", SDL_GetError());
                return;
            }
            TexW = screen.Width;
            TexH = screen.Height;
            TexFormat = format;
        }
        if (SDL_UpdateTexture(Texture, nullptr, screen.Bits, screen.Pitch) != 0) return;
        HasPicture = true;
        Draw();
        PaceFrame();
        ++Presents;
    }

    // A renderer without a vertical sync (a software one, a virtual display)
    // returns from its present at once; the frame rate is then held to the
    // display's refresh by waiting out the rest of the frame, so the game
    // runs at the speed it runs on a synced display.
    void PaceFrame() {
        if (!Opts.Vsync) return;
        SDL_DisplayMode mode;
        const int hz = SDL_GetWindowDisplayMode(Window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        const Uint64 freq = SDL_GetPerformanceFrequency(), frame = freq / static_cast<Uint64>(hz);
        Uint64 now = SDL_GetPerformanceCounter();
        if (LastPresent != 0 && now - LastPresent < frame) {
            SDL_Delay(static_cast<Uint32>((frame - (now - LastPresent)) * 1000 / freq));
            now = SDL_GetPerformanceCounter();
        }
        LastPresent = now;
    }

    void SetFullscreen(bool on) {
        if (on == Fullscreen) return;
        const bool managed = PlatSdlWindowManaged(Window);
        if (OwnFullscreen || (on && !managed)) {
            SetOwnFullscreen(on);
        } else if (SDL_SetWindowFullscreen(Window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
            Fullscreen = on;
        }
        // A window manager resizes the window a little later, and SDL hears
        // of it; without one nothing else would ever set SDL right.
        if (!managed) TakeRealSize();
        UpdateMouseMode();
        if (HasPicture) Draw();
    }
    void SetOwnFullscreen(bool on) {
        if (on) {
            SDL_Rect display;
            if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(Window), 0), &display) != 0) return;
            SDL_GetWindowSize(Window, &WindowedW, &WindowedH);
            SDL_SetWindowBordered(Window, SDL_FALSE);
            SDL_SetWindowPosition(Window, display.x, display.y);
            SDL_SetWindowSize(Window, display.w, display.h);
        } else {
            SDL_SetWindowBordered(Window, SDL_TRUE);
            SDL_SetWindowSize(Window, WindowedW, WindowedH);
            SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        OwnFullscreen = Fullscreen = on;
    }
    // The picture is placed in the size the window really has: when the
    // server kept another size than SDL took (a request nobody honoured),
    // SDL is told the real one, so its output size is the window's again.
    void TakeRealSize() {
        int realW = 0, realH = 0, sdlW = 0, sdlH = 0;
        if (!PlatSdlRealWindowSize(Window, realW, realH)) return;
        SDL_GetWindowSize(Window, &sdlW, &sdlH);
        if (realW == sdlW && realH == sdlH) return;
        if (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) {
            SDL_SetWindowFullscreen(Window, 0);
            Fullscreen = false;
        }
        SDL_SetWindowSize(Window, realW, realH);
    }

    void PostToGame(UINT msg, WPARAM wp) {
        if (GameWnd) PostMessage(GameWnd, msg, wp, 0);
    }

    // Focus goes and comes: the game hears the activation messages; in the
    // full screen its surfaces are lost as a mode switch away would lose
    // them, and it restores them as it does after any loss.
    void Activate(bool active) {
        Focused = active;
        if (!active) PlatSdlInputReleaseAll();  // no key stays held behind another window
        else PlatSdlInputFocusGained();
        UpdateMouseMode();
        if (!GameWnd) return;
        if (!active && Fullscreen) PlatDDrawLoseSurfaces();
        PostToGame(WM_ACTIVATEAPP, active ? TRUE : FALSE);
        PostToGame(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE);
    }

    void HandleWindowEvent(const SDL_WindowEvent& e) {
        if (e.windowID != SDL_GetWindowID(Window)) return;
        switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: PendingClose = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Activate(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Activate(true); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (HasPicture && !WindowGone) Draw();
            break;
        default: break;
        }
    }

    void PumpEvents() override {
        FeedAudio();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: PendingClose = true; break;
            case SDL_WINDOWEVENT: HandleWindowEvent(e.window); break;
            case SDL_KEYDOWN:
                if ((e.key.keysym.mod & KMOD_ALT) &&
                    (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)) {
                    // The window's own key: the game does not see Enter.
                    if (!e.key.repeat) SetFullscreen(!Fullscreen);
                    break;
                }
                PlatSdlInputEvent(e);
                break;
            case SDL_MOUSEMOTION:
                PlaceFromWindow(e.motion.x, e.motion.y);
                PlatSdlInputEvent(e);
                break;
            default: PlatSdlInputEvent(e); break;
            }
        }
        // Closing the window asks the game to close it: its window procedure
        // destroys the window and posts the quit message, the way it ends on
        // its own. A close before the game has a window waits for one.
        if (PendingClose && GameWnd) {
            PendingClose = false;
            OutputDebugString("SDL: window closed by the user\n");
            PostToGame(WM_CLOSE, 0);
        }
    }

    void WindowCreated(HWND wnd, const char* title) override {
        if (GameWnd) return;
        GameWnd = wnd;
        WindowGone = false;
        if (title && *title) SDL_SetWindowTitle(Window, title);
    }
    void WindowShown(HWND wnd, bool shown) override {
        if (wnd != GameWnd) return;
        if (shown) {
            SDL_ShowWindow(Window);
            SDL_RaiseWindow(Window);
        } else {
            SDL_HideWindow(Window);
        }
    }
    void WindowDestroyed(HWND wnd) override {
        if (wnd != GameWnd) return;
        GameWnd = nullptr;
        WindowGone = true;
        SetFullscreen(false);
        SDL_HideWindow(Window);
    }
    void CursorVisible(bool visible) override {
        CursorShown = visible;
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        UpdateMouseMode();
    }
    // The system's pointer is the game's pointer, in a window and in the
    // full screen alike (PlaceFromWindow): a pointer that moves by absolute
    // positions (a tablet, a touch screen, a virtual machine's pointer) moves
    // it, which SDL's relative mode would not; the relative motion still
    // reaches the game's other reads. In the full screen, with the cursor
    // hidden, the pointer is held in the window, so that it stays on the
    // picture on a desktop of several screens.
    void UpdateMouseMode() { SDL_SetWindowGrab(Window, !CursorShown && Focused && Fullscreen ? SDL_TRUE : SDL_FALSE); }
    // A motion: where the system's pointer stands on the picture, scaled as
    // the picture is drawn (outside it, at its edge).
    void PlaceFromWindow(int x, int y) {
        if (!HasPicture || TexW <= 0 || TexH <= 0) return;
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(Window, &ww, &wh);
        if (SDL_GetRendererOutputSize(Renderer, &ow, &oh) != 0 || ww <= 0 || wh <= 0) return;
        const PlatRect r = PlatFitPicture(TexW, TexH, ow, oh);
        if (r.w <= 0 || r.h <= 0) return;
        // Window points to output pixels (they differ on a scaled display).
        const int64_t ox = int64_t(x) * ow / ww, oy = int64_t(y) * oh / wh;
        const int64_t px = (ox - r.x) * TexW / r.w, py = (oy - r.y) * TexH / r.h;
        PlatInputMousePlace(int32_t(std::clamp<int64_t>(px, 0, TexW - 1)),
                            int32_t(std::clamp<int64_t>(py, 0, TexH - 1)));
    }
    void CooperativeLevel(bool exclusive) override {
        Exclusive = exclusive;
        SetFullscreen(exclusive && !Opts.Windowed);
    }
    bool DesktopSize(int& width, int& height) override {
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
        width = desktop.w;
        height = desktop.h;
        return true;
    }
    void DisplayMode(int width, int height) override {
        // A window takes the size of the new mode; the full screen only
        // changes the picture's scale (and the size the window comes back to).
        if (OwnFullscreen) {
            WindowedW = width;
            WindowedH = height;
        } else if (!Fullscreen) {
            SDL_SetWindowSize(Window, width, height);
        }
    }
};

SdlBackend* gSdl = nullptr;

}  // namespace

bool PlatSdlStart(const SdlOptions& opts, std::string& error) {
    if (gSdl) return true;
    auto* b = new SdlBackend;
    b->Opts = opts;
    if (!b->Open(error)) {
        b->Close();
        delete b;
        SDL_Quit();
        return false;
    }
    std::string why;
    if (!opts.Audio || !b->OpenAudio(SndMixGetFormat(), why)) {
        if (opts.Audio) std::fprintf(stderr, "quenor: no sound device (%s): the game runs silent\n", why.c_str());
        PlatDSoundConfig().createFails = true;
        b->Silenced = true;
    }
    gSdl = b;
    PlatSetBackend(b);
    return true;
}

void PlatSdlStop() {
    if (!gSdl) return;
    if (PlatGetBackend() == gSdl) PlatSetBackend(nullptr);
    if (gSdl->Silenced) PlatDSoundConfig().createFails = false;
    gSdl->Close();
    delete gSdl;
    gSdl = nullptr;
    SDL_Quit();
}

bool PlatSdlActive() { return gSdl != nullptr; }
SDL_Window* PlatSdlWindow() { return gSdl ? gSdl->Window : nullptr; }
SDL_Renderer* PlatSdlRenderer() { return gSdl ? gSdl->Renderer : nullptr; }
int32_t PlatSdlPresentCount() { return gSdl ? gSdl->Presents : 0; }
bool PlatSdlFullscreen() { return gSdl && gSdl->Fullscreen; }
bool PlatSdlCursorShown() { return !gSdl || gSdl->CursorShown; }

bool PlatSdlAudioOpen() { return gSdl && gSdl->Audio != 0; }

bool PlatSdlReadOutput(std::vector<uint32_t>& rgb, int& w, int& h) {
    if (!gSdl || SDL_GetRendererOutputSize(gSdl->Renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    rgb.assign(size_t(w) * size_t(h), 0);
    return SDL_RenderReadPixels(gSdl->Renderer, nullptr, SDL_PIXELFORMAT_RGB888, rgb.data(), w * 4) == 0;
}

#else  // built without SDL

bool PlatSdlStart(const SdlOptions&, std::string& error) {
    error = "this build has no SDL backend (libsdl2-dev was not installed when it was built)";
    return false;
}
void PlatSdlStop() {}
bool PlatSdlActive() { return false; }
SDL_Window* PlatSdlWindow() { return nullptr; }
SDL_Renderer* PlatSdlRenderer() { return nullptr; }
int32_t PlatSdlPresentCount() { return 0; }
bool PlatSdlFullscreen() { return false; }
bool PlatSdlCursorShown() { return true; }
bool PlatSdlReadOutput(std::vector<uint32_t>&, int&, int&) { return false; }
bool PlatSdlAudioOpen() { return false; }

#endif

namespace {
// Linked into a program, the backend is what "--backend sdl" starts.
bool StartForChoice(const PlatBackendOptions& choice, std::string& error) {
    SdlOptions opts;
    opts.Windowed = choice.Windowed;
    return PlatSdlStart(opts, error);
}
struct ProvideSdl {
    ProvideSdl() { PlatProvideBackend(PlatBackendKind::Sdl, PlatBackendDriver{StartForChoice, PlatSdlStop}); }
} gProvideSdl;
}  // namespace
