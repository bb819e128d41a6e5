// The 3D sound options, scripted by button: arrows held at the ends, rows
// switched off, the row that moves three groups, the music choice's ends,
// and how Back, OK and Reset leave or ask.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/conv.h"
#include "engine/fade.h"
#include "engine/gint_fixture.h"
#include "engine/screen.h"
#include "engine/timer.h"
#include "frontend/options.h"
#include "present/confirm3d.h"
#include "present/menu3d.h"
#include "present/present_internal.h"
#include "present/press3d.h"
#include "present/soundopt3d.h"
#include "sound/sndsuppl.h"
#include "ui2d/menu_util.h"

namespace {

ScreenRecord gPause = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

class SoundOpt3dTest : public Screen3dTest {
protected:
    void SetUp() override {
        Screen3dTest::SetUp();
        Reset();
        FrameMs = 100.0f;
        ScreenSetFirst(&gPause);
        Confirm3dReturnScreen = &gPause;
        ScreenPush(&ScreenSoundOpt3d);
        ScreenRunFrame();
    }
    void TearDown() override {
        Reset();
        Screen3dTest::TearDown();
    }
    static void Reset() {
        ScreenStackReset();
        SoundOpt3dReset();
        Confirm3dReset();
        GameOptionsReset();
    }
    // Frames with the mouse held on button b (-1 released).
    void Hold(int32_t b, int32_t frames = 1) { press_.Frames(b, frames); }
    void Click(int32_t b) { press_.Click(b); }
    static uint32_t Group(uint32_t g) {
        uint32_t v = 0;
        SndGroupGetVolume(g, &v);
        return v;
    }
    static const char* Box(int32_t b) { return SoundOpt3dText.Text[b]; }
};

TEST_F(SoundOpt3dTest, ArrowsStepOncePerFrameAndStopAtTheEnds) {
    ASSERT_EQ(CurScreen, &ScreenSoundOpt3d);
    SoundChannelRecord* s = GameOptions.sound;
    s[5].volume = 98;
    Hold(2, 5);  // master up, held
    EXPECT_EQ(s[5].volume, 100);
    EXPECT_EQ(Group(5), 100u);
    s[1].volume = 2;
    Hold(7, 5);  // row 3 down: record 1
    EXPECT_EQ(s[1].volume, 0);
    EXPECT_STREQ(Box(6), "0%");
    // Row 5 moves records 0, 3 and 4, and their groups, together.
    Hold(-1);
    s[0].volume = s[3].volume = s[4].volume = 50;
    Hold(14, 3);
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
    Click(0);
    EXPECT_EQ(s[5].on, 1);
    Hold(1, 3);
    EXPECT_EQ(s[5].volume, 97);
}

TEST_F(SoundOpt3dTest, TheMusicChoiceStaysWithinItsNames) {
    Hold(SOUNDOPT3D_MUSIC_DOWN, 3);
    EXPECT_STREQ(Box(12), "DFT");
    Hold(SOUNDOPT3D_MUSIC_UP, 20);
    EXPECT_STREQ(Box(12), "TRK6");
    EXPECT_EQ(GameOptions.cdMusic, MusicChoiceTable[NUM_MUSIC_CHOICES - 1]);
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
        const GameOptionBlock entry = GameOptions;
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
    GameOptions.sound[1].volume = 10;
    Click(SOUNDOPT3D_RESET);
    for (int32_t r = 0; r < 7; ++r) EXPECT_EQ(GameOptions.sound[r].volume, r == 5 ? 100 : 75) << r;
    EXPECT_STREQ(Box(2), "100%");
    EXPECT_STREQ(Box(6), "75%");
}

}  // namespace
