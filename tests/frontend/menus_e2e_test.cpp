// The game as a program on its default data: from the logo to the main
// menu, the sound page, a saved change, and out through the quit question.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "frontend/frontend.h"
#include "frontend/frontend_internal.h"
#include "frontend/menus.h"
#include "input/input.h"
#include "platform/win32.h"
#include "present/present.h"
#include "support/folders_reset.h"
#include "support/registry_fixture.h"
#include "support/shot.h"
#include "support/test_entry.h"
#include "support/testutil.h"
#include "ui2d/ui2d.h"

namespace {

TEST(MenusProgram, FromTheLogoToASavedSoundChangeAndOutThroughTheQuitQuestion) {
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(CopyDefaultData(dir.path() + "/tree"));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path() + "/tree"}});
    // Pointer tips (the cursor's hot spot is 5 right, 8 down): the menu's
    // sound button (67, 182), the master's -1 (360, 118), OK (100, 439),
    // the question's yes (414, 295), quit (67, 375). Pages put the pointer
    // where they place it.
    std::string script =
        "0 devices keyboard mouse\n"
        "40 mouse down 0\n"
        "42 mouse up 0\n"
        "80 key down SYSRQ\n81 key up SYSRQ\n"
        "85 mouse move -130 -16\n"
        "90 key down SYSRQ\n91 key up SYSRQ\n"
        "97 mouse down 0\n99 mouse up 0\n"
        "136 key down SYSRQ\n137 key up SYSRQ\n"
        "141 mouse move 293 -64\n";
    for (int i = 0; i < 5; ++i)
        script += std::to_string(145 + 6 * i) + " mouse down 0\n" + std::to_string(147 + 6 * i) + " mouse up 0\n";
    script +=
        "175 key down SYSRQ\n176 key up SYSRQ\n"
        "180 mouse move -260 321\n"
        "182 mouse down 0\n184 mouse up 0\n"
        "188 key down SYSRQ\n189 key up SYSRQ\n"
        "193 mouse move 217 97\n"
        "195 mouse down 0\n197 mouse up 0\n"
        "235 mouse move 0 193\n"
        "237 mouse down 0\n239 mouse up 0\n"
        "244 mouse move 217 97\n"
        "246 mouse down 0\n248 mouse up 0\n"
        "350 key down SYSRQ\n351 key up SYSRQ\n";
    WriteFile("run.txt", script);
    const std::string cmd = BinaryDir() + "/quenor --frames 400 --step 16 --script run.txt > out.txt 2>&1";
    const int rc = RunBounded(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0) << ReadFile("out.txt");

    // The main menu: its title and the five hot buttons' captions, only the
    // exhibition's white (the others are drawn disabled, dimmed).
    const Shot menu = ReadShot("sshot00.ppm");
    EXPECT_GT(menu.white(214, 18, 563, 58), 100);
    for (int y : {149, 213, 277, 341, 406}) {
        if (y == 149) EXPECT_GT(menu.white(238, y - 18, 538, y + 18), 20);
        else EXPECT_EQ(menu.white(238, y - 18, 538, y + 18), 0) << y;
        EXPECT_GT(menu.count(238, y - 18, 538, y + 18, [](uint32_t c) { return Shot::Luma(c) >= 240; }), 20) << y;
    }
    EXPECT_EQ(menu.white(140, 464, 570, 476), 0);
    // Over the sound button: its caption on the strip.
    EXPECT_GT(ReadShot("sshot01.ppm").white(140, 464, 570, 476), 10);
    // The master's volume, 100% and then 95%, a character narrower.
    const int wide = ReadShot("sshot02.ppm").whiteWidth(370, 104, 510, 132);
    const int narrow = ReadShot("sshot03.ppm").whiteWidth(370, 104, 510, 132);
    EXPECT_GT(narrow, 10);
    EXPECT_LT(narrow, wide);
    // The sound page's title where the pages write theirs, and each row's
    // name over its switch.
    const Shot sound = ReadShot("sshot02.ppm");
    EXPECT_GT(sound.white(214, 18, 563, 58), 100) << "the title";
    for (int y : {118, 182, 246, 310, 374, 439}) EXPECT_GT(sound.white(234, y - 34, 360, y - 16), 40) << y;
    // The save question: the panel over the dimmed page.
    const Shot page = ReadShot("sshot03.ppm"), asked = ReadShot("sshot04.ppm");
    EXPECT_LT(Shot::Luma(asked.at(20, 20)), Shot::Luma(page.at(20, 20)));
    EXPECT_GT(asked.white(121, 180, 519, 200), 20) << "the question";
    // Saved, and the game ended after the quit's fade, before frame 350.
    const std::string f = ReadFile("option.dat");
    ASSERT_EQ(f.size(), 212u);
    int32_t master = 0;
    std::memcpy(&master, f.data() + 108, 4);
    EXPECT_EQ(master, 95);
    EXPECT_NE(::access("sshot04.ppm", F_OK), -1);
    EXPECT_EQ(::access("sshot05.ppm", F_OK), -1);
}

// Clicks whose press and release come in the same frame of the script (a
// touchpad tap, an instant click) count: the logo's, then "Exhibition" on
// the main menu.
TEST(MenusProgram, ClicksShorterThanAFrameCount) {
    // The game runs in this process: every folder it stands on back to its
    // start first, the layers below first (the save tests before it leave
    // their own state).
    GameFoldersReset();
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(CopyDefaultData(dir.path() + "/tree"));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path() + "/tree"}});
    TestEntryClear();
    TestGameRun run;
    // The main menu puts the pointer at (192, 190), its tip 5 right and 8
    // down; "Exhibition" is centred on (388, 149).
    run.script =
        "0 devices keyboard mouse\n"
        "40 mouse down 0\n40 mouse up 0\n"
        "90 mouse move 191 -49\n"
        "100 mouse down 0\n100 mouse up 0\n";
    run.frames = 130;
    int32_t menu = -1, exhibition = -1;
    run.onFrame = [&](int32_t frame) {
        if (menu < 0 && CurScreen == &MainMenuScreen) menu = frame;
        if (exhibition < 0 && CurScreen == &ExhibitionScreen) exhibition = frame;
    };
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error;
    EXPECT_GT(menu, 40);
    EXPECT_LT(menu, 45);
    EXPECT_GT(exhibition, 100);
    EXPECT_LT(exhibition, 105);
}

}  // namespace
