/*
 * Steps the screen fade one frame of 100 ms at a time and checks its state, its completion pulses
 * and the brightness levels it hands out. Run calls FadeUpdate through Watch, which notes whether
 * the level went to the 3D materials or to the 2D fade, depending on whether DDraw2D is set.
 * Levels pile up over successive runs until Clear. The last tests drive the fade through
 * ScreenRunFrame instead, to fix its order relative to the screen's own function.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fade.h"
#include "engine/material.h"
#include "engine/screen.h"
#include "engine/setgraph.h"
#include "engine/setgraph2D.h"
#include "engine/timer.h"
#include "engine/tmdict_internal.h"
#include "platform/d3d.h"
#include "platform/win32.h"
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/ui2d_internal.h"

namespace {

// One frame of the machine as a screen would see it.
struct Frame {
    int32_t state;
    int32_t inPulse;
    int32_t outPulse;
};

// A failed ASSERT leaves this helper alone, which is enough to keep the loop from reading past the
// shorter list; the calling test goes on.
void ExpectLevels(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << "frame " << i + 1;
}

// The 3D receiver is seen through one white material: before each step its
// device copy is marked, and a step that faded it leaves the level applied
// as its diffuse red.
class FadeTest : public ::testing::Test {
protected:
    // Starts in 3D mode with an empty material table, so that the one white material added lands
    // at index 0, where Watch looks for it.
    void SetUp() override {
        FadeReset();
        Fade2DReset();
        DDraw2D = nullptr;
        FrameMs = 100.0f;
        Clear();
        ASSERT_EQ(Direct3DCreate(nullptr, &D3D), D3D_OK);
        MaterialsFreeAll();
        MaterialDictAdd(0xFFFFFFFFu, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(NMat, 1);
    }
    void TearDown() override {
        // The pointer refers to a member of this fixture, so it must not outlive the test.
        DDraw2D = nullptr;
        MaterialsFreeAll();
        D3D->Release();
        D3D = nullptr;
    }

    void Clear() {
        materialLevels_.clear();
        levels2D_.clear();
    }
    // Runs one step and notes the level it gave the materials or the 2D
    // fade, if any.
    template <typename Step>
    void Watch(Step step) {
        D3DMATERIAL m = MaterialDict[0].Desc;
        // The mark must be a value no tested fade gives the materials; a real level of exactly -1
        // would go unnoticed.
        m.diffuse.r = -1.0f;
        MaterialDict[0].Material->SetMaterial(&m);
        // 2D levels do drop below zero, to -0.2 in the fade-out test, so this mark lies much
        // further out than the material one.
        Fade2DLevel = kNone;
        step();
        MaterialDict[0].Material->GetMaterial(&m);
        if (m.diffuse.r != -1.0f) materialLevels_.push_back(m.diffuse.r);
        if (Fade2DLevel != kNone) levels2D_.push_back(Fade2DLevel);
    }
    static constexpr float kNone = -1000.0f;
    std::vector<Frame> Run(int frames) {
        std::vector<Frame> out;
        for (int i = 0; i < frames; ++i) {
            Watch([] { FadeUpdate(); });
            out.push_back({FadeState, FadeInDone(), FadeOutDone()});
        }
        return out;
    }
    std::vector<float> materialLevels_;
    std::vector<float> levels2D_;

    // Any non-null value means the 2D mode is open; it is never dereferenced.
    void Open2D() { DDraw2D = reinterpret_cast<IDirectDraw2*>(&fake2D_); }
    int fake2D_ = 0;
};

std::vector<int32_t> States(const std::vector<Frame>& f) {
    std::vector<int32_t> s;
    for (const Frame& x : f) s.push_back(x.state);
    return s;
}

// Frame numbers (from 1) in which a pulse was set.
std::vector<int> Pulses(const std::vector<Frame>& f, bool in) {
    std::vector<int> p;
    for (size_t i = 0; i < f.size(); ++i)
        if (in ? f[i].inPulse : f[i].outPulse) p.push_back(static_cast<int>(i + 1));
    return p;
}

}  // namespace

TEST_F(FadeTest, FadeInRisesToOneAndPulsesOnceTheDurationIsPassed) {
    Open2D();
    FadeInStart(500.0f);
    const auto frames = Run(7);
    // The level is elapsed time over duration. Frame 5 gives 500/500 = 1.0 but is not yet past the
    // duration; frame 6 gives 600/500 = 1.2, ends the fade and pulses. Frame 7 hands out nothing,
    // hence six levels for seven frames.
    ExpectLevels(levels2D_, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.2f});
    EXPECT_EQ(States(frames), (std::vector<int32_t>{1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(Pulses(frames, true), (std::vector<int>{6}));
    EXPECT_TRUE(Pulses(frames, false).empty());
    EXPECT_TRUE(materialLevels_.empty());
}

TEST_F(FadeTest, FadeOutHoldsBlackForTwoFramesThenPulses) {
    Open2D();
    FadeOutStart(500.0f);
    const auto frames = Run(9);
    // The level is 1 - elapsed/500. Frame 6 passes the duration at -0.2 and enters state 3; frames
    // 7 and 8 repeat that level through state 4 to 0, where the pulse comes. Frame 9 is idle.
    ExpectLevels(levels2D_, {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, -0.2f, -0.2f, -0.2f});
    EXPECT_EQ(States(frames), (std::vector<int32_t>{2, 2, 2, 2, 2, 3, 4, 0, 0}));
    EXPECT_EQ(Pulses(frames, false), (std::vector<int>{8}));
    EXPECT_TRUE(Pulses(frames, true).empty());
}

TEST_F(FadeTest, StartsWhileAFadeRuns) {
    Open2D();
    FadeInStart(500.0f);
    Run(2);
    FadeInStart(900.0f);  // already fading in: nothing changes
    EXPECT_EQ(FadeDuration, 500.0f);
    EXPECT_EQ(FadeElapsed, 200.0f);

    // A fade-out started halfway darkens from the level reached, at the
    // fade-in's rate.
    FadeOutStart(1000.0f);
    EXPECT_EQ(FadeState, 2);
    Clear();
    const auto frames = Run(5);
    // The fade-in had reached 200/500 = 0.4, so the next frame gives 0.2. The requested 1000 ms
    // would have given steps of 0.1 instead.
    ExpectLevels(levels2D_, {0.2f, 0.0f, -0.2f, -0.2f, -0.2f});
    EXPECT_EQ(States(frames), (std::vector<int32_t>{2, 2, 3, 4, 0}));
    EXPECT_EQ(Pulses(frames, false), (std::vector<int>{5}));

    // A fade-in during the black hold restarts from black.
    FadeOutStart(300.0f);
    // Frame 3 reaches 300 ms, which is black but not past the duration; frame 4 passes it and
    // enters the hold.
    Run(4);
    ASSERT_EQ(FadeState, 3);
    FadeInStart(400.0f);
    Clear();
    Run(1);
    ExpectLevels(levels2D_, {0.25f});
}

TEST_F(FadeTest, TheReceiverFollowsTheDisplayMode) {
    FadeInStart(400.0f);
    Run(1);
    Open2D();
    Run(1);
    DDraw2D = nullptr;
    Run(1);
    // One fade of 400 ms runs through all three frames: 0.25 to the materials, 0.5 to the 2D fade,
    // 0.75 to the materials again. Changing the mode moves the receiver without losing progress.
    ExpectLevels(materialLevels_, {0.25f, 0.75f});
    ExpectLevels(levels2D_, {0.5f});

    Watch([] { FadeApplyLevel(0.3f); });
    ExpectLevels(materialLevels_, {0.25f, 0.75f, 0.3f});
}

TEST_F(FadeTest, AFadeWithoutDurationCompletesAtOnce) {
    // Covers a zero duration with and without frame time, where elapsed over duration would be
    // 100/0 or 0/0, and a negative duration. The level must still come out as exactly full or
    // black.
    const struct {
        float duration;
        float frameMs;
    } cases[] = {{0.0f, 100.0f}, {0.0f, 0.0f}, {-200.0f, 100.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        FadeReset();
        FrameMs = c.frameMs;
        Clear();
        FadeInStart(c.duration);
        auto frames = Run(2);
        ExpectLevels(materialLevels_, {1.0f});
        EXPECT_EQ(Pulses(frames, true), (std::vector<int>{1}));

        Clear();
        FadeOutStart(c.duration);
        frames = Run(4);
        ExpectLevels(materialLevels_, {0.0f, 0.0f, 0.0f});
        // Even without a duration the black hold is kept: the first frame goes straight to state
        // 3, and the pulse waits for the third.
        EXPECT_EQ(States(frames), (std::vector<int32_t>{3, 4, 0, 0}));
        EXPECT_EQ(Pulses(frames, false), (std::vector<int>{3}));
    }
}

namespace {
// -1 tells a screen function that has not run from one that read no pulse.
int32_t gSeenInPulse = -1;
void ReadPulse() { gSeenInPulse = FadeInDone(); }
ScreenRecord PulseReader = {-1, ReadPulse, nullptr, nullptr, nullptr, nullptr};
}  // namespace

TEST_F(FadeTest, TheScreenRunsAfterTheFadeAdvanced) {
    ScreenStackReset();
    PulseReader.StackIndex = -1;
    ScreenSetFirst(&PulseReader);
    FadeInStart(100.0f);
    ScreenRunFrame();  // elapsed 100: not yet past the duration
    EXPECT_EQ(gSeenInPulse, 0);
    // Elapsed is now 200, past the 100 ms duration. The screen sees the pulse in the same frame,
    // which it could not if it ran before the fade.
    ScreenRunFrame();
    EXPECT_EQ(gSeenInPulse, 1);
    ScreenStackReset();
}

TEST_F(FadeTest, AScreenWithoutRunAdvancesNoFade) {
    ScreenStackReset();
    ScreenRecord still = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};
    ScreenSetFirst(&still);
    FadeInStart(300.0f);
    for (int i = 0; i < 5; ++i) ScreenRunFrame();
    EXPECT_EQ(FadeState, 1);
    // Five frames of 100 ms would have finished this 300 ms fade had they counted.
    EXPECT_EQ(FadeElapsed, 0.0f);
    // The record is a local of this test, so the stack is reset before it goes out of scope.
    ScreenStackReset();
}
