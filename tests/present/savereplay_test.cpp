// The save-replay screen on the default data: a slot clicked and named from
// the keyboard, Return writing the replay, Escape cancelling the name or
// leaving, and slots whose files are not replays.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/fade.h"
#include "engine/recorder.h"
#include "engine/screen.h"
#include "frontend/save_util.h"
#include "input/Totinput.h"
#include "input/kbread.h"
#include "platform/platfile.h"
#include "present/loadrep.h"
#include "present/loadrep_internal.h"
#include "present/menu3d.h"
#include "present/press3d.h"
#include "present/savereplay.h"
#include "present/savereplay_internal.h"
#include "present/write_3d_util_internal.h"
#include "support/gint_fixture.h"
#include "ui2d/menu_util.h"

namespace {

ScreenRecord gPanel = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

class SaveReplayTest : public Screen3dTest {
protected:
    void SetUp() override {
        Screen3dTest::SetUp();
        Reset();
        RecInit();
        for (int32_t s = 1; s <= SAVEREPLAY_SLOTS; ++s) std::remove(ReplaySlotPath(s).c_str());
        keyboard_ = 0;
        while (keyboard_ < TotInputChannelCount() && vTotInpChn[keyboard_].Kind != CHN_KEYBOARD) ++keyboard_;
        ASSERT_LT(keyboard_, TotInputChannelCount());
        Type(0);
        Open();
    }
    void TearDown() override {
        for (int32_t s = 1; s <= SAVEREPLAY_SLOTS; ++s) std::remove(ReplaySlotPath(s).c_str());
        Reset();
        Screen3dTest::TearDown();
    }
    static void Reset() {
        ScreenStackReset();
        SaveReplayReset();
        SaveFilesReset();
    }
    // The replay panel below, the save-replay screen over it.
    void Open() {
        press_.Hold(-1);
        ScreenStackReset();
        ScreenSetFirst(&gPanel);
        ScreenPush(&ScreenSaveReplay);
        ScreenRunFrame();
        ASSERT_EQ(CurScreen, &ScreenSaveReplay);
    }
    // One frame with the keyboard's character c or key code k.
    void Type(uint8_t c, uint8_t k = 0) {
        TotInputData d = TotInputCurrent[keyboard_];
        d.Char = c;
        d.Key = k;
        TotInputSetData(keyboard_, &d);
        ScreenRunFrame();
    }
    void TypeText(const char* text) {
        for (const char* p = text; *p; ++p) Type(uint8_t(*p));
    }
    // One frame with Escape pressed on the channel that owns the menus.
    void Escape() {
        TotInputData d = TotInputCurrent[MenuOwnerChannel];
        d.Function |= 2;
        TotInputSetData(MenuOwnerChannel, &d);
        ScreenRunFrame();
    }
    static const char* Box(int32_t slot) { return SaveReplayText.Text[slot]; }
    int32_t keyboard_ = -1;
};

TEST_F(SaveReplayTest, ANameIsTypedInCapitalsAndSavedWithReturn) {
    char title[MENU_TEXT_BYTES];
    MenuText(180, 1000, title);
    EXPECT_STREQ(Box(0), title);
    EXPECT_STREQ(Box(16), "_") << "an empty slot";
    press_.Click(15);
    ASSERT_EQ(SaveReplayNaming.Editing, 1);
    EXPECT_EQ(SaveReplayNaming.Slot, 16);
    EXPECT_STREQ(Box(16), "-") << "the caret alone";
    // Return with no name saves nothing and keeps naming.
    Type(0, SAVEREPLAY_KEY_RETURN);
    EXPECT_EQ(SaveReplayNaming.Editing, 1);
    EXPECT_FALSE(std::ifstream(ReplaySlotPath(16)).good());
    // Capitals; characters outside the set are left out; a typed "-" is
    // part of the name, not the caret, and Backspace takes it back.
    TypeText("go!al 1-");
    EXPECT_STREQ(SaveReplayNaming.Name, "GOAL 1-");
    Type(0, SAVEREPLAY_KEY_BACKSPACE);
    EXPECT_STREQ(SaveReplayNaming.Name, "GOAL 1");
    // The caret blinks at the end of the name.
    bool shown = false, hidden = false;
    for (int32_t i = 0; i < 20; ++i) {
        Type(0);
        shown |= std::strcmp(Box(16), "GOAL 1-") == 0;
        hidden |= std::strcmp(Box(16), "GOAL 1") == 0;
    }
    EXPECT_TRUE(shown && hidden);
    ReplayCameraPending = 0;
    Type(0, SAVEREPLAY_KEY_RETURN);
    EXPECT_EQ(CurScreen, &gPanel);
    EXPECT_EQ(ReplayCameraPending, 1) << "the replay panel is loaded again";
    ExpectReplaySlot(16, "GOAL 1");
    // Open again: the slot reads its name.
    Open();
    EXPECT_STREQ(Box(16), "GOAL 1");

    // The name takes the characters the 3D alphabet draws, and no others.
    press_.Click(0);
    TypeText("a.b/c'd%e:9");
    EXPECT_STREQ(SaveReplayNaming.Name, "ABC'D%E9");
    Escape();

    // A 23rd character is ignored.
    press_.Click(0);
    TypeText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_STREQ(SaveReplayNaming.Name, "ABCDEFGHIJKLMNOPQRSTUV");
}

TEST_F(SaveReplayTest, EscapeCancelsTheNameOrLeaves) {
    ReplaySave(3, "OLD ONE");
    Open();
    EXPECT_STREQ(Box(3), "OLD ONE");
    press_.Click(2);
    TypeText("NEW");
    Escape();
    EXPECT_EQ(CurScreen, &ScreenSaveReplay) << "Escape while naming keeps the screen";
    EXPECT_EQ(SaveReplayNaming.Editing, 0);
    EXPECT_STREQ(Box(3), "OLD ONE");
    ReplayCameraPending = 0;
    Escape();
    EXPECT_EQ(CurScreen, &gPanel);
    EXPECT_EQ(ReplayCameraPending, 1);
    // Back and OK leave too.
    for (int32_t b : {SAVEREPLAY_BACK, SAVEREPLAY_OK}) {
        Open();
        press_.Click(b);
        EXPECT_EQ(CurScreen, &gPanel) << b;
    }
}

// A slot the player made read-only is refused, also for root: the screen
// stays, the slot's box says why in letters the screen draws, and the file
// keeps its bytes and its mode. A slot clicked brings the caption back, and
// another slot saves.
TEST_F(SaveReplayTest, AReadOnlySlotIsRefusedWithTheReasonInItsBox) {
    ASSERT_TRUE(ReplaySave(3, "OLD ONE"));
    const std::string file = ReplaySlotPath(3);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    std::ifstream in(file, std::ios::binary);
    const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Open();
    press_.Click(2);
    TypeText("NEW");
    ReplayCameraPending = 0;
    Type(0, SAVEREPLAY_KEY_RETURN);
    EXPECT_EQ(CurScreen, &ScreenSaveReplay);
    EXPECT_EQ(SaveReplayNaming.Editing, 0);
    EXPECT_EQ(ReplayCameraPending, 0);
    EXPECT_STREQ(Box(3), "REFUSED - READ-ONLY");
    for (const char* c = Box(3); *c; ++c)
        EXPECT_TRUE(*c == ' ' || Alphabet3DIndex(uint8_t(*c), GlyphMapFile) > 0) << *c;
    std::ifstream again(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), old);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    // The reason stays until a slot is clicked.
    Type(0);
    EXPECT_STREQ(Box(3), "REFUSED - READ-ONLY");
    press_.Click(4);
    EXPECT_STREQ(Box(3), "OLD ONE");
    TypeText("NEW");
    Type(0, SAVEREPLAY_KEY_RETURN);
    EXPECT_EQ(CurScreen, &gPanel);
    EXPECT_EQ(ReplayCameraPending, 1);
    ExpectReplaySlot(5, "NEW");
}

TEST_F(SaveReplayTest, SlotsThatAreNotReplaysShowEmpty) {
    ReplaySave(1, "GOOD");
    std::ifstream in(ReplaySlotPath(1), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string wrongMagic = good;
    wrongMagic[848] = 1;
    const struct {
        int32_t slot;
        std::string bytes;
    } kFiles[] = {{2, good.substr(0, 851)}, {3, wrongMagic}, {4, std::string(good.data(), 852)}};
    for (const auto& f : kFiles) std::ofstream(ReplaySlotPath(f.slot), std::ios::binary) << f.bytes;
    // A label without its terminator is cut at 23 characters.
    std::string unterminated = good;
    std::memset(&unterminated[0], 'Q', 24);
    std::ofstream(ReplaySlotPath(5), std::ios::binary) << unterminated;
    Open();
    EXPECT_STREQ(Box(1), "GOOD");
    EXPECT_STREQ(Box(2), "_");
    EXPECT_STREQ(Box(3), "_");
    EXPECT_STREQ(Box(4), "_") << "a head without its recording would not load";
    EXPECT_STREQ(Box(5), std::string(23, 'Q').c_str());
}

}  // namespace
