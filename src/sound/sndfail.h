// The sound layer's checks: a failed condition goes to the fatal report with
// the expression text the report has always shown for it.
#pragma once
#include <utility>

#include "platform/fatal.h"

#define SND_CHECK(cond, text, message, detail)                                   \
    do {                                                                         \
        if (!(cond)) FatalError(text, __FILE_NAME__, __LINE__, message, detail); \
    } while (0)

// Runs when the scope is left, unless Keep() was called: a loader uses it to
// give back what it has made so far (files, blocks, sound buffers) when a
// report ends the load part way. The game's report ends the process, but
// where the exit hook throws instead (the tests and the fuzz targets catch
// the report and go on), the unwinding runs it, so a refused file leaves
// nothing behind. The undo itself must not report: it runs while a report
// is already on its way.
template <typename F>
class SndUndo {
public:
    explicit SndUndo(F undo) : undo_(std::move(undo)) {}
    ~SndUndo() {
        if (armed_) undo_();
    }
    SndUndo(const SndUndo&) = delete;
    SndUndo& operator=(const SndUndo&) = delete;
    void Keep() { armed_ = false; }

private:
    F undo_;
    bool armed_ = true;
};
