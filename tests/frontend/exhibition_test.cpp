// The road to a match: the exhibition set-up, the team select page with its
// panels and arrows, and the venue choice up to the film-then-match page.
#include <cstdio>
#include <cstring>

#include "competitions/handover.h"
#include "frontend/frontend_internal.h"
#include "frontend/menus_fixture.h"
#include "frontend/shared_pages.h"
#include "frontend/venue.h"
#include "match/lineup.h"
#include "sound/Cdplay.h"
#include "ui2d/ui2d.h"
#include "ui2d/video_pages.h"

namespace {

class Road : public MenusTest {
protected:
    // The main menu, then the exhibition page.
    void ToExhibition() {
        ToMainMenu();
        MainMenuAction(1050);
        Settle();
        ASSERT_EQ(CurScreen, &ExhibitionScreen);
    }
    void ToTeams() {
        ToExhibition();
        ExhibitionAction(1050);
        Settle();
        ASSERT_EQ(CurScreen, &TeamSelectScreen);
    }
    void ToVenue() {
        ToTeams();
        TeamSelectAction(1006);
        Settle();
        ASSERT_EQ(CurScreen, &VenueScreen);
    }
    // A file of the shared tree out of the way while a step runs.
    template <typename Step>
    void Without(const std::string& file, Step step) {
        const std::string path = Tree() + "/" + file;
        ASSERT_EQ(std::rename(path.c_str(), (path + ".away").c_str()), 0);
        step();
        std::rename((path + ".away").c_str(), path.c_str());
    }
};

TEST_F(Road, OnlyTheExhibitionLeadsOn) {
    DevSel.SideComputer[0] = DevSel.SideComputer[1] = 1;
    ToExhibition();
    EXPECT_EQ(DevSel.SideComputer[0], 0);
    EXPECT_EQ(DevSel.SideComputer[1], 0);
    EXPECT_GT(WhiteIn(214, 18, 563, 58), 100) << "the title";
    // Only the exhibition's caption is white: the other modes are drawn
    // disabled, dimmed.
    for (const int y : {149, 213, 277, 341, 406}) {
        if (y == 149) EXPECT_GT(WhiteIn(288, y - 18, 488, y + 18), 40);
        else EXPECT_EQ(WhiteIn(288, y - 18, 488, y + 18), 0) << y;
    }
    LiveSetup.gameMode = 4;
    for (int32_t code : {1051, 1052, 1053, 1055, 1006}) {
        ExhibitionAction(code);
        EXPECT_EQ(CurScreen, &ExhibitionScreen) << code;
        EXPECT_EQ(LastMenuAction, code);
    }
    EXPECT_EQ(LiveSetup.gameMode, 4);
    // Back to the main menu, which rebuilds itself.
    ExhibitionAction(1005);
    EXPECT_EQ(CurScreen, &MainMenuScreen);
    Settle();
    EXPECT_GT(WhiteIn(214, 18, 563, 58), 100);
    MainMenuAction(1050);
    Settle();
    PlatDebugClear();
    ExhibitionAction(1050);
    EXPECT_EQ(LiveSetup.gameMode, 1);
    EXPECT_NE(PlatDebugCapture().find("Scelta : EXHIBITION\n"), std::string::npos);
    EXPECT_EQ(CurScreen, &TeamSelectScreen);
}

TEST_F(Road, TheTeamPageShowsAndStepsThroughTheTeams) {
    ToTeams();
    EXPECT_EQ(LineupTeams.MatchTeams[0], 17);
    EXPECT_EQ(LineupTeams.MatchTeams[1], 11);
    // The names above the panels, in white, inside their boxes.
    EXPECT_GT(WhiteIn(168, 103, 329, 134), 20);
    EXPECT_GT(WhiteIn(447, 103, 607, 134), 20);
    // Arrows through the list, wrapping at both ends.
    struct Case {
        int32_t left, right, code, toLeft, toRight;
    } cases[] = {
        {0, 11, 1009, 31, 11}, {31, 11, 1008, 0, 11}, {17, 0, 1011, 17, 31},
        {17, 31, 1010, 17, 0}, {17, 5, 1010, 17, 6},  {17, 5, 1011, 17, 4},
    };
    for (const Case& c : cases) {
        LeftTeam = c.left;
        RightTeam = c.right;
        TeamSelectAction(c.code);
        EXPECT_EQ(LeftTeam, c.toLeft) << c.code << " " << c.left << " " << c.right;
        EXPECT_EQ(RightTeam, c.toRight) << c.code << " " << c.left << " " << c.right;
        EXPECT_EQ(LineupTeams.MatchTeams[0], c.toLeft);
        EXPECT_EQ(LineupTeams.MatchTeams[1], c.toRight);
    }
    // A visit that comes back from another page keeps the pair.
    LeftTeam = 4;
    RightTeam = 22;
    TeamSelectAction(1001);
    Settle();
    SoundOptionsAction(1005);
    Settle();
    ASSERT_EQ(CurScreen, &TeamSelectScreen);
    EXPECT_EQ(LineupTeams.MatchTeams[0], 4);
    EXPECT_EQ(LineupTeams.MatchTeams[1], 22);
    // A fresh visit from the exhibition page starts again at 17 and 11.
    TeamSelectAction(1005);
    Settle();
    ExhibitionAction(1050);
    Settle();
    EXPECT_EQ(LineupTeams.MatchTeams[0], 17);
    EXPECT_EQ(LineupTeams.MatchTeams[1], 11);
}

TEST_F(Road, HiddenTeamsJoinTheListWhenUnlocked) {
    ToExhibition();
    LiveSetup.options.unlock[16] = LiveSetup.options.unlock[20] = 1;
    ExhibitionAction(1050);
    Settle();
    // The list is 0-31, 32, 34.
    LeftTeam = 17;
    RightTeam = 34;
    TeamSelectAction(1010);
    EXPECT_EQ(RightTeam, 0);
    TeamSelectAction(1011);
    EXPECT_EQ(RightTeam, 34);
    TeamSelectAction(1011);
    EXPECT_EQ(RightTeam, 32);
    // The same hidden team on both sides cannot play: the play button is
    // drawn disabled and never hit.
    LeftTeam = 32;
    RightTeam = 34;
    TeamSelectAction(1011);
    ASSERT_EQ(RightTeam, 32);
    Click(100, 439);
    EXPECT_EQ(CurScreen, &TeamSelectScreen);
    TeamSelectAction(1010);
    Click(100, 439);
    EXPECT_EQ(CurScreen, &VenueScreen);
    EXPECT_EQ(LineupTeams.MatchTeamIndex[0], 32);
    EXPECT_EQ(LineupTeams.MatchTeamIndex[1], 34);
}

TEST_F(Road, TheTeamPageCountsTheTeamsItself) {
    // A typed code unlocked the hidden teams for this run and the count
    // says 35; the options' reset then read the file's clear flags back.
    ToExhibition();
    for (int i : {16, 17, 20}) LiveSetup.options.unlock[i] = 1;
    TeamCountUpdate();
    ASSERT_EQ(SelectableTeamCount, 35);
    GameOptionRead(&LiveSetup.options);
    ASSERT_EQ(LiveSetup.options.unlock[16], 0);
    ExhibitionAction(1050);
    EXPECT_EQ(Report([&] { Settle(); }), "<none>");
    EXPECT_EQ(SelectableTeamCount, 32);
}

// The names are white on the dark boxes whatever text was drawn before
// them: a toolbar caption on the help strip leaves the text colour black.
TEST_F(Road, TheTeamNamesAreWhiteAfterAToolbarCaption) {
    ToExhibition();
    auto caption = [this] {
        PointAt(67, 182);
        Step(3);
        PointAt(300, 300);
        Step(2);
    };
    caption();
    ExhibitionAction(1050);
    Settle();
    ASSERT_EQ(CurScreen, &TeamSelectScreen);
    EXPECT_GT(WhiteIn(168, 103, 329, 134), 20);
    EXPECT_GT(WhiteIn(447, 103, 607, 134), 20);
    // A name drawn again after the page's own caption.
    caption();
    TeamSelectAction(1010);
    EXPECT_GT(WhiteIn(447, 103, 607, 134), 20);
}

TEST_F(Road, OnEqualKitsTheRightPanelShowsTheSecondKit) {
    GameOptionsReset();
    TeamDbLoad();
    // The default teams share a kit code twelve apart.
    ASSERT_EQ(TeamTables.TeamTable[0].kit, TeamTables.TeamTable[12].kit);
    ASSERT_EQ(TeamTables.TeamTable[8].kit, TeamTables.TeamTable[32].kit);
    ASSERT_NE(TeamTables.TeamTable[17].kit, TeamTables.TeamTable[11].kit);
    struct Case {
        int32_t left, right, leftFrame, rightFrame;
    } cases[] = {{17, 11, 17, 11}, {0, 12, 0, 47}, {12, 0, 12, 35}, {8, 32, 8, 32}, {32, 8, 32, 43}, {5, 5, 5, 40}};
    for (const Case& c : cases) {
        int32_t l = -1, r = -1;
        TeamPanelFrames(c.left, c.right, &l, &r);
        EXPECT_EQ(l, c.leftFrame) << c.left << " " << c.right;
        EXPECT_EQ(r, c.rightFrame) << c.left << " " << c.right;
    }
}

// The panels dress each team in the kit its players wear on the pitch: the
// shirt's colour is the kit texture's, the change kit's on a clash.
TEST_F(Road, ThePanelsShowTheKitsWornOnThePitch) {
    ToTeams();
    // The kit texture's colour: an 8 x 8 picture whose odd pixels are the
    // plain colour, as 16-bit 5-6-5.
    auto kitShirt = [](int32_t team, int32_t kit) {
        const std::string ppm = ReadFile(Tree() + "/data/texture_3d/teams/" + TeamKitFolder[team] + "/player" +
                                         std::to_string(kit) + "/_cshirt.ppm");
        EXPECT_GE(ppm.size(), 192u);
        if (ppm.size() < 192) return 0u;
        const auto* p = reinterpret_cast<const uint8_t*>(ppm.data() + ppm.size() - 192 + 3);
        return uint32_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
    };
    // The shirt's middle on each panel (films of 160 x 120 centred on
    // (249, 280) and (527, 280), the shirt from 10 to 66 down).
    struct Case {
        int32_t left, right, rightKit;
    } cases[] = {{17, 11, 1}, {0, 12, 2}, {5, 26, 1}};
    for (const Case& c : cases) {
        LeftTeam = c.left;
        RightTeam = c.right == 0 ? 1 : c.right - 1;
        TeamSelectAction(1010);
        Step(2);
        ASSERT_EQ(RightTeam, c.right);
        EXPECT_EQ(PlatPrimaryPixel(249, 245), kitShirt(c.left, 1)) << c.left;
        EXPECT_EQ(PlatPrimaryPixel(527, 245), kitShirt(c.right, c.rightKit)) << c.right;
    }
}

TEST_F(Road, ALongTeamNameIsCutToItsBox) {
    ToTeams();
    std::snprintf(TeamTables.TeamTable[17].name, sizeof TeamTables.TeamTable[17].name, "%s", "WWWWWWWWWWWWWWWWWWW");
    LeftTeam = 16;
    TeamSelectAction(1008);
    ASSERT_EQ(LeftTeam, 17);
    const auto [lo, hi] = WhiteSpan(134, 103, 447, 134);
    EXPECT_GE(lo, 168);
    EXPECT_LT(hi, 329);
    // What is drawn is the longest start of the name that fits its 160
    // pixels: the whole name when it fits.
    auto width = [](const std::string& text) {
        int w = 0;
        for (char c : text) {
            const GlyphRef g = FontSetFindGlyph(uint8_t(c), FontSet5);
            w += g.font >= 0 ? g.end - g.start : 0;
        }
        return w;
    };
    for (const std::string& name : {std::string(19, 'W'), std::string(19, 'I'), std::string("ITALY")}) {
        std::snprintf(TeamTables.TeamTable[17].name, sizeof TeamTables.TeamTable[17].name, "%s", name.c_str());
        TextBox box{};
        TeamNameDraw(0, 17, &box);
        const std::string shown = box.text;
        EXPECT_EQ(name.compare(0, shown.size(), shown), 0) << name;
        EXPECT_LE(width(shown), 160) << name;
        if (shown.size() < name.size()) {
            EXPECT_GT(width(name.substr(0, shown.size() + 1)), 160) << name;
        }
        if (width(name) <= 160) {
            EXPECT_EQ(shown, name);
        }
    }
}

TEST_F(Road, WithoutATeamFilmThePageCannotOpen) {
    ToExhibition();
    ExhibitionAction(1050);
    std::string report;
    Without("data/animation/televis3.smk", [&] { report = Report([&] { Step(); }); });
    EXPECT_NE(report.find("Television1!=NULL"), std::string::npos) << report;
    EXPECT_NE(report.find("File Teams not found"), std::string::npos) << report;
    EXPECT_NE(report.find("team_select"), std::string::npos) << report;
}

TEST_F(Road, TheVenuePlaysThePark) {
    ToVenue();
    EXPECT_EQ(VenueIndex, 2);
    ASSERT_NE(VenueVideo, nullptr);
    EXPECT_GT(WhiteIn(300, 425, 476, 453), 10) << "the caption";
    const int32_t total = Surf2DTotal;
    CdPlayRequest = {9, 9, 9, nullptr, 9};
    VenueAction(1006);
    int frames = 0;
    while (CurScreen == &VenueScreen && frames++ < 60) Step();
    ASSERT_EQ(CurScreen, &VideoMatchScreen);
    EXPECT_GE(frames, 30) << "after the fade-out";
    EXPECT_STREQ(LiveSetup.venue, "park");
    EXPECT_STREQ(FileAGT, "park\\park.agt");
    EXPECT_EQ(MatchMusic, 4);
    EXPECT_EQ(AnimPageVideo, 2);
    EXPECT_EQ(CdPlayRequest.mode, CD_MODE_TRACK);
    EXPECT_EQ(CdPlayRequest.track, 4u);
    EXPECT_EQ(ViewerReturnScreen, &VenueScreen);
    EXPECT_EQ(VenueMusicRestart, 1);
    EXPECT_EQ(ViewDepth, 160000);
    // The banks, fonts and the page went.
    EXPECT_LT(Surf2DTotal, total - 20);
    EXPECT_EQ(FontSet5.loaded, 0);
}

TEST_F(Road, BrazilAgainstNigeriaAtTheAirport) {
    ToTeams();
    for (int i = 0; i < 13; ++i) TeamSelectAction(1009);
    for (int i = 0; i < 11; ++i) TeamSelectAction(1010);
    EXPECT_EQ(LineupTeams.MatchTeams[0], 4);
    EXPECT_EQ(LineupTeams.MatchTeams[1], 22);
    TeamSelectAction(1006);
    Settle();
    ASSERT_EQ(CurScreen, &VenueScreen);
    EXPECT_EQ(LineupTeams.MatchTeamIndex[0], 4);
    EXPECT_EQ(LineupTeams.MatchTeamIndex[1], 22);
    VenueAction(1008);
    VenueAction(1008);
    EXPECT_EQ(VenueIndex, 0);
    VenueAction(1008);
    EXPECT_EQ(VenueIndex, 5) << "previous from the first is the last";
    VenueAction(1009);
    EXPECT_EQ(VenueIndex, 0) << "next from the last is the first";
    // In a competition's mode the menu music is not started again afterwards.
    LiveSetup.gameMode = 3;
    VenueAction(1006);
    for (int i = 0; i < 60 && CurScreen == &VenueScreen; ++i) Step();
    EXPECT_EQ(VenueMusicRestart, 0);
    EXPECT_STREQ(LiveSetup.venue, "airport");
    EXPECT_EQ(MatchMusic, 6);
    EXPECT_EQ(AnimPageVideo, 4);
}

TEST_F(Road, TheVenuesLoadOrSaveButtonFollowsTheGameMode) {
    struct Case {
        int32_t mode;
        ScreenRecord* to;
        int32_t kind;
    } cases[] = {{1, &LoadScreen, -1}, {6, &LoadScreen, -1}, {3, &SaveScreen, 0},
                 {2, &SaveScreen, 1},  {4, &SaveScreen, 2},  {-1, &VenueScreen, -1}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        ToVenue();
        LiveSetup.gameMode = c.mode;
        RequestedSaveKind = -1;
        VenueAction(1003);
        EXPECT_EQ(CurScreen, c.to) << c.mode;
        EXPECT_EQ(RequestedSaveKind, c.kind) << c.mode;
    }
}

TEST_F(Road, AVenueWithoutItsFilmStillWorks) {
    ToTeams();
    TeamSelectAction(1006);
    Without("data/animation/televis.smk", [&] { Settle(); });
    ASSERT_EQ(CurScreen, &VenueScreen);
    EXPECT_EQ(VenueVideo, nullptr);
    VenueAction(1009);
    EXPECT_EQ(VenueIndex, 3);
    VenueAction(1005);
    EXPECT_EQ(CurScreen, &TeamSelectScreen);
}

}  // namespace
