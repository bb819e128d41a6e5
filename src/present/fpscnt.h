// The frame-rate log: each match's frame rate, appended to "qrxfps.log" in
// the working folder when a viewer ends.
#pragma once

// Creates the log with its banner (program start).
void FpsLogCreate();
// Counters back to the start of a match.
void FpsReset();
// Counts one played frame (none while play is suspended).
void FpsCount();
// Appends the summary of the counted frames.
void FpsLogWrite();

struct FpsCounters {
    float SecondFrames, SecondMs, ElapsedMs;
    float MaxFps, MinFps, SumFps, Seconds;
};
