// The road to a match and back, in the game's own loop on the default data:
// logo, main menu, exhibition, team select, venue, the film, the match, the
// venue again, back three times and out through the quit question.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/screen.h"
#include "frontend/frontend.h"
#include "frontend/frontend_internal.h"
#include "frontend/menus.h"
#include "frontend/venue.h"
#include "match/lineup.h"
#include "platform/ddraw.h"
#include "platform/headless.h"
#include "present/myviewer.h"
#include "support/registry_fixture.h"
#include "support/shot_frames.h"
#include "support/test_entry.h"
#include "support/testutil.h"
#include "ui2d/ui2d.h"
#include "ui2d/video_pages.h"

namespace {

bool Whitish(uint32_t p) { return ((p >> 11) & 31) >= 26 && ((p >> 5) & 63) >= 52 && (p & 31) >= 26; }
int WhiteIn(int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += Whitish(PlatPrimaryPixel(x, y));
    return n;
}

// What the screen and the pages showed before a frame.
struct Seen {
    ScreenRecord* screen = nullptr;
    int title = 0, captions = 0, names[2] = {0, 0}, venueCaption = 0, panelText = 0, whole = 0;
    int32_t teams[2] = {0, 0};
    int32_t venue = -1;
    int32_t musicRestart = -1;
    int lit = 0;           // pixels not black, of a grid of every fourth
    bool inMatch = false;  // the match viewer current or under its own screens
};

TEST(RoadProgram, ToAMatchAtTheParkAndBackAndOut) {
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(CopyDefaultData(dir.path() + "/tree"));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path() + "/tree"}});
    MenusReset();
    std::map<int32_t, Seen> seen;
    TestEntryClear();
    TestGameRun run;
    // Pointer tips (5 right of and 8 below the pointer): the exhibition hot
    // button (388, 149) on the main menu and the exhibition page, play
    // (100, 439) on the team and venue pages, back (36, 439), quit
    // (67, 375), the question's yes (414, 295). A click ends the film; the
    // match is watched for a while and then left, as a confirmed leave
    // leaves it.
    run.script =
        "0 devices keyboard mouse\n"
        "40 mouse down 0\n42 mouse up 0\n"
        "80 mouse move 191 -49\n82 mouse down 0\n84 mouse up 0\n"
        "129 mouse down 0\n131 mouse up 0\n"
        "175 mouse move -288 290\n177 mouse down 0\n179 mouse up 0\n"
        "229 mouse down 0\n231 mouse up 0\n"
        "273 mouse down 0\n275 mouse up 0\n"
        "380 mouse move -64 0\n382 mouse down 0\n384 mouse up 0\n"
        "423 mouse down 0\n425 mouse up 0\n"
        "463 mouse down 0\n465 mouse up 0\n"
        "503 mouse move 31 -64\n505 mouse down 0\n507 mouse up 0\n"
        "512 mouse move 217 97\n514 mouse down 0\n516 mouse up 0\n";
    run.frames = 800;
    const int32_t kLeave = 331;
    // The match's picture is read once, before frame 330: only frame 329
    // draws it.
    ShotFrames pictures;
    run.onFrame = [&](int32_t frame) {
        pictures.Draw(frame == 329);
        if (frame == kLeave && ViewerReturnScreen) {
            ScreenReturnTo(ViewerReturnScreen);
            return;
        }
        if (frame != 122 && frame != 170 && frame != 222 && frame != 268 && frame != 330 && frame != 375) return;
        Seen s;
        s.screen = CurScreen;
        s.title = WhiteIn(214, 18, 563, 58);
        for (int y : {149, 213, 277, 341, 406}) s.captions += WhiteIn(238, y - 18, 538, y + 18) > 20;
        s.names[0] = WhiteIn(168, 103, 329, 134);
        s.names[1] = WhiteIn(447, 103, 607, 134);
        s.venueCaption = WhiteIn(300, 425, 476, 453);
        s.panelText = WhiteIn(268, 300, 508, 352);
        s.whole = WhiteIn(0, 0, 640, 480);
        for (int y = 0; y < 480; y += 4)
            for (int x = 0; x < 640; x += 4) s.lit += PlatPrimaryPixel(x, y) != 0;
        s.teams[0] = LineupTeams.MatchTeams[0];
        s.teams[1] = LineupTeams.MatchTeams[1];
        s.venue = VenueIndex;
        s.musicRestart = VenueMusicRestart;
        const int32_t at = MatchViewerScreen.StackIndex;
        s.inMatch =
            CurScreen == &MatchViewerScreen || (at >= 0 && at < ScreenDepth && ScreenStack[at] == &MatchViewerScreen);
        seen[frame] = s;
    };
    PlatDebugClear();
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error;
    // The quit question ended the game, long before the frame limit.
    EXPECT_LT(PlatFrameCount(), 700);
    EXPECT_NE(PlatDebugCapture().find("Scelta : EXHIBITION"), std::string::npos);

    // The exhibition page: its title and its one mode that can be chosen
    // in white (the four others are drawn disabled, dimmed).
    EXPECT_EQ(seen[122].screen, &ExhibitionScreen);
    EXPECT_GT(seen[122].title, 100);
    EXPECT_EQ(seen[122].captions, 1);
    // The team page: Italy and England named over their panels.
    EXPECT_EQ(seen[170].screen, &TeamSelectScreen);
    EXPECT_EQ(seen[170].teams[0], 17);
    EXPECT_EQ(seen[170].teams[1], 11);
    EXPECT_GT(seen[170].names[0], 20);
    EXPECT_GT(seen[170].names[1], 20);
    // The venue page on the park: its frame (the venue's name in the film)
    // and its caption.
    EXPECT_EQ(seen[222].screen, &VenueScreen);
    EXPECT_EQ(seen[222].venue, 2);
    EXPECT_GT(seen[222].panelText, 20);
    EXPECT_GT(seen[222].venueCaption, 10);
    EXPECT_EQ(LineupTeams.MatchTeamIndex[0], 17);
    EXPECT_EQ(LineupTeams.MatchTeamIndex[1], 11);
    // The park's film, then the match on the screen.
    EXPECT_EQ(seen[268].screen, &VideoMatchScreen);
    EXPECT_GT(seen[268].whole, 100) << "the film's number";
    EXPECT_TRUE(seen[330].inMatch);
    EXPECT_GT(seen[330].lit, 160 * 120 / 2);
    EXPECT_STREQ(LiveSetup.venue, "park");
    // Back on the venue page, rebuilt, the menu music started again.
    EXPECT_EQ(seen[330].musicRestart, 1);
    EXPECT_EQ(seen[375].musicRestart, 0);
    EXPECT_EQ(seen[375].screen, &VenueScreen);
    EXPECT_GT(seen[375].title, 100);
    EXPECT_GT(seen[375].venueCaption, 10);
    EXPECT_GT(seen[375].panelText, 20);
    TestEntryClear();
    MenusReset();
}

}  // namespace
