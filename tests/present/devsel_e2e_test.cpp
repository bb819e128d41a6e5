// An exhibition through the game's own main loop on the default data: the
// device screen before kick-off, the keyboard pushed to the first side, the
// presentation, and the keyboard's direction keys moving its player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/conv.h"
#include "engine/fade.h"
#include "engine/numsettings.h"
#include "engine/screen.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/texanim.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "match/lineup.h"
#include "match/match.h"
#include "platform/backend.h"
#include "platform/dinput.h"
#include "platform/win32.h"
#include "present/devsel.h"
#include "present/devsel_screens_internal.h"
#include "present/match_game.h"
#include "present/myviewer.h"
#include "present/present.h"
#include "present/present_internal.h"
#include "present/viewer.h"
#include "support/pass_probe.h"
#include "support/registry_fixture.h"
#include "support/shot.h"
#include "support/shot_frames.h"
#include "support/test_entry.h"
#include "support/testutil.h"
#include "ui2d/ui2d.h"
#include "ui2d/video_pages.h"

namespace {

constexpr uint8_t kLeft = 0xCB, kRight = 0xCD, kShotKey = 0xB7;

TEST(DevSelGame, AnExhibitionIsAssignedPresentedAndPlayedWithTheKeyboard) {
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(CopyDefaultData(dir.path() + "/tree"));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path() + "/tree"}, {"Resolution", "0"}});
    TestEntryClear();
    TestEntryAt(5, "match page", &MatchStartPage());

    struct Seen {
        int32_t setupPasses = 0, presentPasses = 0, playPasses = 0;
        int32_t centreIcons[2] = {-1, -1};
        int32_t leftColumn = -1, leftIcon = -1;
        std::string kind, names;
        float startX = 0, endX = 0;
        int32_t slot0 = -2;
    } seen;
    std::vector<std::function<void()>> release;
    ShotFrames pictures;
    auto press = [&](uint8_t key) {
        PlatInputKey(key, true);
        if (key == kShotKey) pictures.Draw(true);
        release.push_back([&pictures, key] {
            PlatInputKey(key, false);
            if (key == kShotKey) pictures.Draw(false);
        });
    };
    auto click = [&] {
        PlatInputMouseButton(0, true);
        release.push_back([] { PlatInputMouseButton(0, false); });
    };
    PassProbe probe;
    probe.each = [&] {
        for (auto& r : release) r();
        release.clear();
        if (CurScreen == &ScreenDevSelSetup && FadeState == 0) {
            const int32_t k = ++seen.setupPasses;
            if (k == 5) {
                seen.centreIcons[0] = DevSelIconInst[0] ? DevSelIconInst[0]->CurFrame : -1;
                seen.centreIcons[1] = DevSelIconInst[1] ? DevSelIconInst[1]->CurFrame : -1;
                press(kShotKey);
            }
            if (k == 10) press(kLeft);
            if (k == 15) {
                seen.leftColumn = DevSelDeviceFrames[0]->Local[3][0] == DevSelColumnX[0];
                seen.leftIcon = DevSelIconInst[0] ? DevSelIconInst[0]->CurFrame : -1;
                press(kShotKey);
            }
            if (k == 20) click();
        }
        if (CurScreen == &ScreenPresentation && FadeState == 0) {
            if (++seen.presentPasses == 3) press(kShotKey);
            if (seen.presentPasses == 5) {
                seen.kind = PresentText.Text[1];
                seen.names = PresentText.Text[3];
                click();
            }
        }
        if (CurScreen == &MatchViewerScreen && DevicesAssigned && PresentationDone && !PlaySuspended &&
            FadeState == 0) {
            const int32_t k = ++seen.playPasses;
            // The keyboard's player: the channel follows the ball among the
            // first side's players.
            auto keyboardSlot = [] {
                for (int32_t s = 0; s < 4; ++s)
                    if (SlotDeviceChannel(s) == 1) return s;
                return -1;
            };
            if (k == 1) {
                seen.slot0 = keyboardSlot();
                if (seen.slot0 >= 0) seen.startX = PlayerBodies[seen.slot0].Rec.X;
            }
            if (k >= 2 && k < 60) PlatInputKey(kRight, true);
            if (k == 60) {
                PlatInputKey(kRight, false);
                if (seen.slot0 >= 0) seen.endX = PlayerBodies[seen.slot0].Rec.X;
                // Everything is seen: the game quits as at its frame limit.
                PostQuitMessage(0);
            }
        }
    };
    PlatSetBackend(&probe);
    TestGameRun run;
    run.script = "0 devices keyboard mouse\n";
    run.frames = 900;
    run.stepMs = 40;
    std::string error;
    EXPECT_EQ(TestEntryRunGame(run, &error), 1) << error;
    PlatSetBackend(nullptr);
    TestEntryClear();

    EXPECT_EQ(seen.centreIcons[0], 2) << "the keyboard waits in the centre";
    EXPECT_EQ(seen.centreIcons[1], 3) << "and the mouse";
    EXPECT_EQ(seen.leftColumn, 1);
    EXPECT_EQ(seen.leftIcon, 2);
    EXPECT_EQ(seen.kind, "Exhibition");
    EXPECT_NE(seen.names.find("  "), std::string::npos) << seen.names;
    EXPECT_GT(seen.names.size(), 4u) << seen.names;
    EXPECT_GE(seen.slot0, 0) << "the keyboard plays for the first side";
    EXPECT_GE(seen.playPasses, 60);
    EXPECT_GT(std::fabs(seen.endX - seen.startX), 20.0f) << seen.startX << " " << seen.endX;
    // The screen as the player saw it before moving anything: the title bar,
    // both flags and the two devices' rows (the keyboard's and the mouse's
    // icons with their white drawings, and their signs) drawn over the
    // plate; the six rows without a device are not drawn, and no pointer
    // stands in the picture's corner (the mouse plays here).
    {
        const Shot centred = ReadShot("sshot00.ppm");
        std::vector<std::pair<std::string, ModelRect>> controls = {
            {"the title bar", {-60, 94, 60, 106}}, {"flag_01", {-110, 76, -90, 88}}, {"flag_02", {90, 76, 110, 88}}};
        for (int k = 1; k <= 2; ++k) {
            const float y = 60 - 20.0f * float(k - 1);
            controls.push_back({"Device_0" + std::to_string(k), {-24, y - 6, -4, y + 6}});
            controls.push_back({"RectDevice_0" + std::to_string(k), {4, y - 4, 12, y + 4}});
        }
        ExpectDrawnOverPlate(centred, controls, "the device screen");
        for (const float y : {60.0f, 40.0f})
            EXPECT_GT(ModelShare(centred, ModelRect{-24, y - 6, -4, y + 6}, Shot::White), 0.1) << "the icon at " << y;
        for (int k = 3; k <= 8; ++k) {
            const float y = 60 - 20.0f * float(k - 1);
            EXPECT_GT(ModelShare(centred, ModelRect{-26, y - 8, 14, y + 8}, PlateColour), 0.95) << "empty row " << k;
        }
        const auto pointerYellow = [](uint32_t c) {
            return (c >> 16 & 255) >= 220 && (c >> 8 & 255) >= 200 && (c & 255) < 160;
        };
        EXPECT_EQ(centred.count(0, 0, 24, 24, pointerYellow), 0) << "a pointer in the corner";
    }
    // The presentation: its title band reads (NEXT MATCH, nine letters), and
    // in "EXHIBITION" (row 1, model y 22, ten letters 16 pixels apart) no gap
    // beside an I is wider than the widest between two other letters.
    {
        const Shot presented = ReadShot("sshot02.ppm");
        EXPECT_EQ(presented.runs(180, 136, 460, 164, Shot::White, 1).size(), 9u) << "the title band";
        const auto word = presented.runs(220, 186, 420, 206, Shot::White, 1);
        ASSERT_EQ(word.size(), 10u) << "EXHIBITION";
        int others = 0, besideI = 0;
        for (size_t k = 0; k + 1 < word.size(); ++k) {
            const int gap = word[k + 1].first - word[k].second - 1;
            int& widest = k >= 2 && k <= 7 ? besideI : others;  // E X H [I] B [I] T [I] O N
            widest = std::max(widest, gap);
        }
        EXPECT_LE(besideI, others) << "the gaps beside an I";
        // Centred on the screen's middle (pixel 320), not half a letter left.
        EXPECT_NEAR((word.front().first + word.back().second) / 2.0, 319.5, 3.0) << "EXHIBITION";
        // The plate's foot says how to go on: "PRESS SPACE" (ten letters) on
        // a green band, model rectangle (-64, -54)-(64, -38).
        EXPECT_EQ(presented.runs(196, 318, 444, 346, Shot::White, 1).size(), 10u) << "PRESS SPACE";
        EXPECT_GT(ModelShare(presented, ModelRect{-62, -52, 62, -40},
                             [](uint32_t c) { return (c >> 8 & 255) >= 90 && (c >> 16 & 255) < 80; }),
                  0.4)
            << "its band";
    }
    int shots = 0;
    for (int i = 0; i < 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "sshot%02d.ppm", i);
        if (FILE* f = std::fopen(name, "rb")) ++shots, std::fclose(f), std::remove(name);
    }
    EXPECT_EQ(shots, 3);
}

}  // namespace
