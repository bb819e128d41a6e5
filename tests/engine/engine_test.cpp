#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/anim.h"
#include "engine/convanim_internal.h"
#include "engine/engine.h"
#include "engine/fade.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/mblare.h"
#include "engine/mblare_internal.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "engine/timer.h"

namespace {

ScreenRecord gDirty = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

// The engine state a fresh program starts with, as far as a test can read it.
struct EngineState {
    ScreenRecord* cur;
    int32_t depth, fadeState, animations, handles, texHandles, playerRows, loaded, pendingTrails, suspended, replay;
    float frameMs, frameSeconds;
    char dataRoot, gameDrive;
    int32_t screenWidth;
    bool operator==(const EngineState&) const = default;
};

EngineState Read() {
    return {CurScreen,    ScreenDepth,       FadeState,      NAllAnimations, NHAnimations, NHTAnimations,
            NPAnimations, PlayerAnimsLoaded, NPendingMBlare, PlaySuspended,  ReplayMode,   FrameMs,
            FrameSeconds, DataRoot[0],       GameDrive,      ScreenWidth};
}

// Dirties what the engine's modules hold, resets, and exits 0 when the state
// is the start state again (2 when the dirtying failed, 1 when the reset did).
[[noreturn]] void DirtyResetAndExit() {
    const EngineState fresh{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0};
    ScreenStackReset();
    ScreenPush(&gDirty);
    FadeOutStart(300.0f);
    NHAnimations = 3;
    NHTAnimations = 2;
    NPAnimations = 5;
    PlayerAnimsLoaded = 1;
    NPendingMBlare = 4;
    PlaySuspended = ReplayMode = 1;
    FrameMs = 33.0f;
    FrameSeconds = 0.033f;
    std::strcpy(DataRoot, "C:\\game");
    GameDrive = 'C';
    ScreenWidth = 640;
    if (Read() == fresh) std::exit(2);
    EngineReset();
    std::exit(Read() == fresh ? 0 : 1);
}

}  // namespace

// In a child process: the settings the reset clears would otherwise be
// missing for the tests after this one.
TEST(EngineReset, ReturnsTheEngineToItsStartState) {
    EXPECT_EXIT(DirtyResetAndExit(), ::testing::ExitedWithCode(0), "");
}
