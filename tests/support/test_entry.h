// The test entry: end-to-end tests run the game in their own process and,
// at chosen frames of its main loop, push a named screen record, so they reach
// pages no menu of the game opens (the shipped program has no such hook).
//
//   TempDir dir; TestRegistry reg(dir);                  // support/registry_fixture.h
//   ... write the data tree, set "Path" in the registry ...
//   TestEntryClear();
//   TestEntryAt(90, "load page", &LoadScreen, [] { RequestedSaveKind = 4; });
//   TestGameRun run;
//   run.script = "100 key down SYSRQ\n101 key up SYSRQ\n";  // a shot: sshot00.ppm
//   run.frames = 400;
//   EXPECT_EQ(TestEntryRunGame(run), 1);
//
// A push happens at the frame boundary before frame F runs (after the input
// script's events of frame F): the screen underneath is suspended and the
// pushed screen's enter runs in frame F. prepare, when given, runs just
// before the push and sets the state the page starts from. Each push writes
// "test entry: NAME at frame F" to the debug output. With a null screen only
// prepare runs: a test steps a page's code table, or looks at the state, at
// that frame.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ScreenRecord;

// Registers a push; several may share a frame (they happen in the order given).
void TestEntryAt(int32_t frame, const std::string& name, ScreenRecord* screen, std::function<void()> prepare = {});
// Forgets every registered push.
void TestEntryClear();
// The pushes done so far in this run, as "NAME@FRAME".
const std::vector<std::string>& TestEntryDone();

struct TestGameRun {
    std::string script;    // the input script text (platform/inputscript.h)
    int32_t frames = 600;  // the quit message is posted after this many frames
    int32_t stepMs = 16;   // the driven clock's step per presented frame
    // Called at every frame boundary, before that frame's pushes, with the
    // number of the frame about to run (the screen shows the one before).
    std::function<void(int32_t)> onFrame;
};
// Runs the game from WinMain on the registry the caller set up, with the
// window, screen stack and input reset first and the registered pushes
// hooked in; answers WinMain's result (1 after a normal quit), or -1 with
// error filled when the script is malformed. The hook is removed after.
int TestEntryRunGame(const TestGameRun& run, std::string* error = nullptr);
