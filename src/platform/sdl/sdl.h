// The player's backend on SDL2: a window (or the full screen) showing the
// primary surface, window-system events turned into window messages.
// Tests run it on SDL's dummy video driver; the program chooses it with
// "--backend sdl" or QUENOR_BACKEND=sdl. A library of its own, which only the
// game and what tests it link: linked, it is what PlatStartBackend starts
// for "sdl" (platform/backend.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;

struct SdlOptions {
    bool Windowed = false;  // stay in a window when the game asks for the full screen
    bool Vsync = true;      // each present waits for the display's refresh
    bool Audio = true;      // false: no sound device, the game runs silent
};

// Starts SDL's video, opens the (hidden) window and its renderer and plugs
// the backend into the platform layer. False and a message when there is no
// display or no renderer; nothing is left half started then. Without a
// sound device it starts all the same, and DirectSound then answers that
// there is no driver, so the game runs silent.
bool PlatSdlStart(const SdlOptions& opts, std::string& error);
// Closes the window and SDL; the headless behaviour is back. Safe to repeat.
void PlatSdlStop();
bool PlatSdlActive();

// Where a picture of w x h goes in an output of outW x outH: the largest
// size with the picture's shape, centred, as a full-screen game fills the
// display (a 640 x 480 picture fills a 1024 x 768 one).
struct PlatRect {
    int x, y, w, h;
    friend bool operator==(const PlatRect&, const PlatRect&) = default;
};
PlatRect PlatFitPicture(int w, int h, int outW, int outH);

// How much sound is kept queued on the device, in milliseconds: 40 at
// first; each time the device ran dry (a slow frame, a busy machine) 20 more,
// up to 200; and once the feed has kept up for two seconds, 10 less again,
// down to 40, so one bad moment does not leave the sound late for good.
struct PlatAudioLead {
    static constexpr uint32_t kLeast = 40, kMost = 200, kGrow = 20, kShrink = 10, kCalmMs = 2000;
    uint32_t Ms = kLeast;
    uint32_t CalmMs = 0;  // since the device last ran dry
    void Step(bool ranDry, uint32_t elapsedMs);
};

// On an X server: whether a window manager runs (true elsewhere), and the
// size the server gives the window (false where that cannot be asked).
bool PlatSdlWindowManaged(SDL_Window* window);
bool PlatSdlRealWindowSize(SDL_Window* window, int& width, int& height);

// ---- For tests and the benchmark ----
SDL_Window* PlatSdlWindow();
SDL_Renderer* PlatSdlRenderer();
int32_t PlatSdlPresentCount();
bool PlatSdlFullscreen();
bool PlatSdlCursorShown();
// A sound device is open and fed from the mixer.
bool PlatSdlAudioOpen();
// The renderer's output read back as 0x00RRGGBB, row by row.
bool PlatSdlReadOutput(std::vector<uint32_t>& rgb, int& w, int& h);
