// The 3D sound options, scripted by button: arrows held at the ends, rows
// switched off, the row that moves three groups, the music choice's ends,
// and how Back, OK and Reset leave or ask.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/conv.h"
#include "engine/fade.h"
#include "engine/screen.h"
#include "engine/timer.h"
#include "frontend/options.h"
#include "platform/mmsystem.h"
#include "present/confirm3d.h"
#include "present/confirm3d_internal.h"
#include "present/menu3d.h"
#include "present/press3d.h"
#include "present/soundopt3d.h"
#include "present/soundopt3d_internal.h"
#include "sound/sndsuppl.h"
#include "support/gint_fixture.h"
#include "ui2d/menu_util.h"

namespace {

ScreenRecord gPause = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

class SoundOpt3dTest : public Screen3dTest {
protected:
    void SetUp() override {
        Screen3dTest::SetUp();
        Reset();
        FrameMs = 100.0f;
        PlatClockUseDriven(1000, 0);
        ScreenSetFirst(&gPause);
        Confirm3dReturnScreen = &gPause;
        ScreenPush(&ScreenSoundOpt3d);
        ScreenRunFrame();
    }
    void TearDown() override {
        Reset();
        PlatClockUseReal();
        Screen3dTest::TearDown();
    }
    static void Reset() {
        ScreenStackReset();
        SoundOpt3dReset();
        Confirm3dReset();
        GameOptionsReset();
    }
    // Frames of 16 ms (60 a second) with the mouse held on button b (-1 released).
    void Hold(int32_t b, int32_t frames = 1) {
        for (int32_t i = 0; i < frames; ++i) {
            press_.Frames(b, 1);
            PlatClockAdvance(16);
        }
    }
    void Click(int32_t b) { press_.Click(b); }
    static uint32_t Group(uint32_t g) {
        uint32_t v = 0;
        SndGroupGetVolume(g, &v);
        return v;
    }
    static const char* Box(int32_t b) { return SoundOpt3dText.Text[b]; }
};

// A click is one step however long it lasts; an arrow held on steps again
// every 300 ms, as on the 2D sound page (frames of 16 ms: steps at 0, 304,
// 608 and 912 ms of a second's hold).
TEST_F(SoundOpt3dTest, AClickStepsOnceAHeldArrowRepeatsAndTheEndsHold) {
    ASSERT_EQ(CurScreen, &ScreenSoundOpt3d);
    SoundChannelRecord* s = LiveSetup.options.sound;
    s[5].volume = 50;
    const struct {
        int32_t button, frames, volume;
    } kPresses[] = {{2, 1, 51}, {2, 6, 52}, {1, 60, 48}, {2, 18, 49}, {2, 20, 51}};
    for (const auto& p : kPresses) {
        Hold(p.button, p.frames);
        Hold(-1);
        EXPECT_EQ(s[5].volume, p.volume) << p.button << " held " << p.frames << " frames";
    }
    EXPECT_EQ(Group(5), 51u);
    s[5].volume = 98;
    Hold(2, 60);  // master up, held
    EXPECT_EQ(s[5].volume, 100);
    EXPECT_EQ(Group(5), 100u);
    Hold(-1);
    s[1].volume = 2;
    Hold(7, 60);  // row 3 down: record 1
    EXPECT_EQ(s[1].volume, 0);
    EXPECT_STREQ(Box(6), "0%");
    // Row 5 moves records 0, 3 and 4, and their groups, together.
    Hold(-1);
    s[0].volume = s[3].volume = s[4].volume = 50;
    Hold(14, 40);
    for (int32_t r : {0, 3, 4}) {
        EXPECT_EQ(s[r].volume, 53) << r;
        EXPECT_EQ(Group(uint32_t(r)), 53u) << r;
    }
    EXPECT_STREQ(Box(10), "53%");
    // Switched off, the master's arrows do nothing until it is on again.
    Hold(-1);
    Click(0);
    EXPECT_EQ(s[5].on, 0);
    Hold(1, 3);
    EXPECT_EQ(s[5].volume, 100);
    Hold(-1);
    Click(0);
    EXPECT_EQ(s[5].on, 1);
    Click(1);
    EXPECT_EQ(s[5].volume, 99);
}

// Every music choice is a click away from the next, and the ends hold.
TEST_F(SoundOpt3dTest, TheMusicChoiceStepsOneNameAClickWithinItsNames) {
    Hold(SOUNDOPT3D_MUSIC_DOWN, 3);
    EXPECT_STREQ(Box(12), "DFT");
    Hold(-1);
    for (const char* name : {"RND", "SHF", "TRK1", "TRK2", "TRK3", "TRK4", "TRK5", "TRK6"}) {
        Hold(SOUNDOPT3D_MUSIC_UP, 6);  // a click of 100 ms
        Hold(-1);
        EXPECT_STREQ(Box(12), name);
    }
    Hold(SOUNDOPT3D_MUSIC_UP, 40);
    EXPECT_STREQ(Box(12), "TRK6");
    EXPECT_EQ(LiveSetup.options.cdMusic, MusicChoiceTable[NUM_MUSIC_CHOICES - 1]);
    // With the CD switched off its arrows do nothing.
    Hold(-1);
    Click(3);
    Hold(SOUNDOPT3D_MUSIC_DOWN, 3);
    EXPECT_STREQ(Box(12), "TRK6");
}

TEST_F(SoundOpt3dTest, BackAndOkLeaveOrAsk) {
    // Unchanged: Back leaves after the fade.
    Click(SOUNDOPT3D_BACK);
    for (int32_t i = 0; i < 30 && CurScreen == &ScreenSoundOpt3d; ++i) Hold(-1);
    EXPECT_EQ(CurScreen, &gPause);

    const struct {
        int32_t button, action, item;
    } kAsks[] = {{SOUNDOPT3D_BACK, CONFIRM3D_DISCARD, 45}, {SOUNDOPT3D_OK, CONFIRM3D_SAVE, 46}};
    for (const auto& a : kAsks) {
        ScreenPush(&ScreenSoundOpt3d);
        ScreenRunFrame();
        const GameOptionBlock entry = LiveSetup.options;
        Click(1);  // the master one down from 100
        Click(a.button);
        ASSERT_EQ(CurScreen, &ScreenConfirm3d) << a.button;
        EXPECT_EQ(Confirm3dAction, a.action);
        char text[MENU_TEXT_BYTES];
        MenuText(a.item, 1000, text);
        EXPECT_STREQ(Confirm3dText.Text[1], text);
        if (a.action == CONFIRM3D_DISCARD) {
            EXPECT_EQ(std::memcmp(&Confirm3dRestoreBlock, &entry, sizeof entry), 0);
        }
        ScreenReturnTo(&gPause);
    }
    // Reset: every sound at 75 %, the master at 100 %.
    ScreenPush(&ScreenSoundOpt3d);
    ScreenRunFrame();
    LiveSetup.options.sound[1].volume = 10;
    Click(SOUNDOPT3D_RESET);
    for (int32_t r = 0; r < 7; ++r) EXPECT_EQ(LiveSetup.options.sound[r].volume, r == 5 ? 100 : 75) << r;
    EXPECT_STREQ(Box(2), "100%");
    EXPECT_STREQ(Box(6), "75%");
}

}  // namespace
