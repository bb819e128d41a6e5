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

// The pieces of a run, for the frame benchmark: the set-up on the default
// data with the game's generator seeded (0 done, 1 it failed, error says
// why), one 20 ms frame of the viewer's order, and the release of it all.
int MatchRunSetUp(uint32_t seed, std::string& error);
void MatchRunFrame(int32_t frame);
void MatchRunTearDown();

// Plays the match. 0 done; 2 a malformed script (error names its line);
// 1 the set-up failed.
int MatchRun(const MatchRunOptions& options, std::string& error);
