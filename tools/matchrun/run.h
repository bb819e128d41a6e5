// The headless match loop of matchrun: set-up on the default data, the
// viewer's frame order at a fixed step, and the per-frame CSV.
#pragma once
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct MatchRunOptions {
    uint32_t seed = 1;
    int32_t frames = 0;  // 0: until the match ends, at most kMatchRunDefaultFrames
    std::string script;  // input script text; empty: no events
    std::string csvPath;  // empty: standard output
};

// Two halves of 2 minutes of play with their restarts and events fit well
// within this.
constexpr int32_t kMatchRunDefaultFrames = 30000;

// One CSV column: its header and how it writes this frame's value.
struct CsvColumn {
    std::string name;
    std::function<void(std::ostream&)> write;
};
// The columns, in order: frame, then per slot state, control mode, x, z,
// heading and animation row, then the ball's state, owner, x, y and z, then
// the match state, period, the period's clock in ms and both teams' goals.
// Later columns are appended here.
std::vector<CsvColumn> MatchRunColumns(const int32_t* frame);

// Plays the match. 0 done; 2 a malformed script (error names its line);
// 1 the set-up failed.
int MatchRun(const MatchRunOptions& options, std::string& error);
