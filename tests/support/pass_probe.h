// A backend that looks at the game after every pass of the main loop (the
// message queue runs dry once a pass) and draws nothing itself.
#pragma once
#include <functional>

#include "platform/backend.h"

class PassProbe : public PlatBackend {
public:
    std::function<void()> each;
    void Present(const RasterSurface&) override {}
    void PumpEvents() override {
        if (each) each();
    }
    void WindowCreated(HWND, const char*) override {}
    void WindowShown(HWND, bool) override {}
    void WindowDestroyed(HWND) override {}
    void CursorVisible(bool) override {}
    void CooperativeLevel(bool) override {}
    void DisplayMode(int, int) override {}
};
