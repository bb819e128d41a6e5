// The frame-rate log. A second's frame count is taken each time its
// milliseconds reach 1000; the summary averages those counts over the
// counted time.
#include "present/fpscnt.h"

#include <cstdio>

#include "engine/fatal.h"
#include "engine/timer.h"
#include "frontend/options.h"
#include "platform/platfile.h"
#include "present/viewer.h"

static FpsCounters Fps = {0, 0, 0, 0, 500.0f, 0, 0};

namespace {

constexpr const char* kLog = "qrxfps.log";

FILE* OpenLog(const char* mode) {
    FILE* pf = PlatFileOpen(kLog, mode);
    if (!pf) FatalError("pf!=NULL", "fpscnt", __LINE__, "Unable to write on file", kLog);
    return pf;
}

}  // namespace

void FpsLogCreate() {
    FILE* pf = OpenLog("w");
    std::fprintf(pf, "\n QUENOR FPS COUNTER\n");
    std::fclose(pf);
}

void FpsReset() { Fps = {0, 0, 0, 0, 500.0f, 0, 0}; }

void FpsCount() {
    if (PlaySuspended) return;
    Fps.SecondMs += FrameMs;
    Fps.ElapsedMs += FrameMs;
    Fps.SecondFrames += 1.0f;
    if (Fps.SecondMs < 1000.0f) return;
    if (Fps.SecondFrames > Fps.MaxFps) Fps.MaxFps = Fps.SecondFrames;
    if (Fps.SecondFrames < Fps.MinFps) Fps.MinFps = Fps.SecondFrames;
    Fps.SumFps += Fps.SecondFrames;
    Fps.Seconds += 1.0f;
    Fps.SecondMs = 0.0f;
    Fps.SecondFrames = 0.0f;
}

void FpsLogWrite() {
    const float elapsed = Fps.ElapsedMs / 1000.0f;
    // No counted time: a rate of 0, not a division by zero.
    const float fps = elapsed > 0.0f ? Fps.SumFps / elapsed : 0.0f;
    FILE* pf = OpenLog("a");
    std::fprintf(pf, "\n Pitch= %s", MatchStarted.venue);
    std::fprintf(pf, "\n Elapsed Time= %f", double(elapsed));
    std::fprintf(pf, "\n FPS= %f", double(fps));
    std::fprintf(pf, "\n MAX FPS= %f", double(Fps.MaxFps));
    std::fprintf(pf, "\n MIN FPS= %f", double(Fps.MinFps));
    std::fprintf(pf, "\n");
    std::fclose(pf);
}
