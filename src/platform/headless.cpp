/*
 * Counts the main loop's frames and runs the per-frame work at each boundary in a fixed order:
 * sound recording, the first-frame calls, the input script's events, the test hook and last the
 * quit message. The options parsed from the command line sit in one static object that
 * PlatHeadless hands out by reference. PlatApplyHeadless belongs after the parsing, because it
 * takes the clock step from that object; it also restarts the frame count.
 */
#include "platform/headless.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dsound.h"
#include "platform/inputscript.h"
#include "platform/mmsystem.h"
#include "platform/win32.h"

namespace {
HeadlessOptions gOptions;
int32_t gFrames = 0;
PlatFrameHookFn gFrameHook = nullptr;
// The calls the first frame starts, in the order they were handed over
// (constant-initialised, so a static initialiser of any file may add one).
constexpr int32_t MAX_FIRST_FRAME_CALLS = 4;
void (*gFirstFrameCalls[MAX_FIRST_FRAME_CALLS])() = {};
int32_t gFirstFrameCallCount = 0;

// Decimal only, 0 to 100000000, and the whole word must be used up, so "12x" is refused. Negative
// values are refused too, so "no limit" (-1) is had by leaving the option out. out is written only
// on success.
bool HeadlessParseInt(const char* s, int32_t& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (*end != '\0' || v < 0 || v > 100000000) return false;
    out = static_cast<int32_t>(v);
    return true;
}
}  // namespace

HeadlessOptions& PlatHeadless() { return gOptions; }

bool PlatParseHeadlessArgs(int& argc, char** argv, std::string& error) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string("missing value after ") + name;
                return nullptr;
            }
            // Moves i past the value, so the loop neither reads it as an option nor keeps it in
            // argv.
            return argv[++i];
        };
        if (std::strcmp(a, "--frames") == 0) {
            const char* v = value(a);
            if (!v) return false;
            if (!HeadlessParseInt(v, gOptions.FrameLimit)) {
                error = std::string("bad frame count: ") + v;
                return false;
            }
        } else if (std::strcmp(a, "--step") == 0) {
            const char* v = value(a);
            if (!v) return false;
            if (!HeadlessParseInt(v, gOptions.FrameStepMs)) {
                error = std::string("bad frame step: ") + v;
                return false;
            }
        } else if (std::strcmp(a, "--script") == 0) {
            const char* v = value(a);
            if (!v) return false;
            gOptions.InputScript = v;
        } else {
            // Kept arguments are packed towards the front; out never gets ahead of i, so no entry
            // is overwritten before it is read. "prog --frames 10 x" becomes "prog x" with argc 2.
            argv[out++] = argv[i];
        }
    }
    argc = out;
    argv[argc] = nullptr;
    return true;
}

void PlatApplyHeadless() {
    gFrames = 0;
    if (gOptions.FrameStepMs > 0) PlatClockUseDriven(1000u, static_cast<uint32_t>(gOptions.FrameStepMs));
}

void PlatFrameBoundary() {
    ++gFrames;
    PlatSoundRecordingFrame();
    // The program's first frames are shown: a film codec loaded when first
    // needed starts loading now, so that no click waits for it.
    if (gFrames == 1)
        for (int32_t k = 0; k < gFirstFrameCallCount; ++k) gFirstFrameCalls[k]();
    PlatInputScriptFrame(gFrames);
    if (gFrameHook) gFrameHook(gFrames);
    // Boundary N + 1 is the first with N whole frames behind it: a limit of 10 quits at boundary
    // 11. Testing for equality posts the message once, not at every later boundary.
    if (gOptions.FrameLimit >= 0 && gFrames == gOptions.FrameLimit + 1) PostQuitMessage(0);
}

void PlatFrameHookSet(PlatFrameHookFn hook) { gFrameHook = hook; }

void PlatFirstFrameCallAdd(void (*call)()) {
    // Looked up before the capacity check, so adding a known call again to a full list is still
    // accepted.
    for (int32_t k = 0; k < gFirstFrameCallCount; ++k)
        if (gFirstFrameCalls[k] == call) return;
    // Handed over before main, where no fatal report can be shown yet.
    if (!call || gFirstFrameCallCount == MAX_FIRST_FRAME_CALLS) {
        std::fprintf(stderr, "PlatFirstFrameCallAdd: %s\n", call ? "more calls than MAX_FIRST_FRAME_CALLS" : "no call");
        std::abort();
    }
    gFirstFrameCalls[gFirstFrameCallCount++] = call;
}

int32_t PlatFrameCount() { return gFrames; }

void PlatFramePresented() { PlatClockStep(); }
