#include "support/test_entry.h"

#include <string>
#include <vector>

#include "ai/aistrategy.h"
#include "engine/screen.h"
#include "engine/winmain.h"
#include "game/gamemain.h"
#include "input/Totinput.h"
#include "platform/dinput.h"
#include "platform/headless.h"
#include "platform/inputscript.h"
#include "platform/mmsystem.h"
#include "platform/win32.h"
#include "present/myviewer.h"

namespace {
struct Push {
    int32_t frame;
    std::string name;
    ScreenRecord* screen;
    std::function<void()> prepare;
};
std::vector<Push> gPushes;
std::vector<std::string> gDone;

std::function<void(int32_t)> gOnFrame;

void AtFrame(int32_t frame) {
    if (gOnFrame) gOnFrame(frame);
    for (const Push& p : gPushes) {
        if (p.frame != frame) continue;
        if (p.prepare) p.prepare();
        OutputDebugString(("test entry: " + p.name + " at frame " + std::to_string(frame) + "\n").c_str());
        gDone.push_back(p.name + "@" + std::to_string(frame));
        if (p.screen) ScreenPush(p.screen);
    }
}
}  // namespace

void TestEntryAt(int32_t frame, const std::string& name, ScreenRecord* screen, std::function<void()> prepare) {
    gPushes.push_back({frame, name, screen, std::move(prepare)});
}

void TestEntryClear() {
    gPushes.clear();
    gDone.clear();
}

const std::vector<std::string>& TestEntryDone() { return gDone; }

int TestEntryRunGame(const TestGameRun& run, std::string* error) {
    std::string why;
    if (!PlatInputScriptParse(run.script, why)) {
        if (error) *error = why;
        return -1;
    }
    PlatWindowsReset();
    ScreenStackReset();
    // A run starts as a new process would: an earlier run stopped in the
    // middle of a match never left the viewer, whose flags would let the
    // next match play before its devices are assigned.
    MatchViewerReset();
    MenuMouseChannel = -1;
    StrategyUnlinkGraph();
    PlatHeadless().FrameLimit = run.frames;
    PlatHeadless().FrameStepMs = run.stepMs;
    PlatApplyHeadless();
    gDone.clear();
    gOnFrame = run.onFrame;
    PlatFrameHookSet(AtFrame);
    static InstanceObj instance;
    char cmdLine[] = "";
    const int result = WinMain(&instance, nullptr, cmdLine, SW_SHOWDEFAULT);
    PlatFrameHookSet(nullptr);
    // The game links the teams' strategy at start-up; the tests after this
    // one start without it, as a fresh program does.
    StrategyUnlinkGraph();
    gOnFrame = nullptr;
    PlatHeadless().FrameLimit = -1;
    PlatHeadless().FrameStepMs = 0;
    PlatInputScriptClear();
    PlatClockUseReal();
    return result;
}
