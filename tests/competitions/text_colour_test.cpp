// The competition pages' texts have their own colours whatever colour the
// text drawn before them left the fonts in: each case paints the fonts
// magenta first (as an options value or a fresh font sheet can leave them),
// opens a page or draws one text, and reads the text's pixels on the screen.
#include <functional>
#include <string>
#include <vector>

#include "comp_fixture.h"
#include "competitions/cuptour.h"
#include "competitions/cuptour_pages.h"
#include "competitions/cuptour_scorers.h"
#include "competitions/league.h"
#include "competitions/league_pages.h"
#include "competitions/worldcup.h"
#include "competitions/worldcup_pages.h"
#include "competitions/worldcup_tables.h"
#include "page_fixture.h"

namespace {

class TextColourTest : public CompPageTest {
protected:
    void SetUp() override {
        CompPageTest::SetUp();
        CompTest::FillLiveTables();
        LeaguePagesReset();
        CupTourPagesReset();
        WorldCupPagesReset();
        KnockoutDispatchReset();
    }
    void TearDown() override {
        LeaguePagesReset();
        CupTourPagesReset();
        WorldCupPagesReset();
        CompPageTest::TearDown();
    }
    static void Magenta() {
        for (FontSet* set : {&FontSet5, &FontSet15}) FillTextSurfaces(set, BlendTint{255, 0, 255, 0});
    }
    // The page pushed over the main menu with the fonts left magenta.
    void Open(ScreenRecord* page) {
        ScreenStackReset();
        ScreenSetFirst(&MainMenuScreen);
        ScreenRunFrame();
        Magenta();
        ScreenPush(page);
        Settle();
    }
    // The size-5 set is in the pages' resting black (its glyph sheet's colour).
    static bool AtRest() {
        IDirectDrawSurface* sheet = FontSet5.fonts[0].surfaceFont.p;
        return sheet && SurfacePixel(sheet, 0, 0) == 0;
    }
};

bool IsMagenta(const uint16_t* c) { return c[0] > 200 && c[1] < 80 && c[2] > 200; }
bool IsBlack(const uint16_t* c) { return c[0] < 40 && c[1] < 40 && c[2] < 40; }
bool IsWhite(const uint16_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

// A league of six teams whose first box is played by a human, on its table.
void NewLeague() {
    CompTeamEntry list[6];
    CompTest::Entries(list, 6);
    list[0].kind = KIND_HUMAN;
    ASSERT_EQ(FixtureScheduleBuild(6), 1);
    LeagueNew(FixtureTable, 6, 1, list);
    LeagueSortStandings();
    LeagueSortScorers();
}
// A tour of eight teams, the first played by a human, with five scorers.
void NewTour() {
    CompTeamEntry list[8];
    CompTest::Entries(list, 8, 3);
    list[0].kind = KIND_HUMAN;
    for (int32_t k = 0; k < 4; ++k) FixtureTable[0][k] = {uint16_t(2 * k), uint16_t(2 * k + 1)};
    CupTourNew(FixtureTable, 8, 0, list);
    for (int32_t i = 0; i < 5; ++i) CupTourRecord.Scorers[6 * i + 7].goals = 9 - i;
    TourSortScorers();
}
// A world cup of teams 0-31 with no human team.
void NewWorldCup() {
    CompTeamEntry list[32];
    CompTest::Entries(list, 32);
    ASSERT_EQ(FixtureScheduleBuildB(4), 1);
    WorldCupNew(FixtureTable, 32, 0, list);
    WorldCupSortStandings();
    for (int32_t i = 0; i < 11; ++i) WorldCupRecord.Scorers[7 * i].goals = 20 - i;
    WorldCupSortScorers();
}

// Every page opened over a magenta font: its titles, headings and cells in
// their own colours (titles white on the title band, the selection page's
// heading white over its stripes, the rest black unless a human's yellow or
// a shaded row's white is meant).
TEST_F(TextColourTest, EveryPageTextHasItsOwnColourWhateverCameBefore) {
    struct Text {
        const char* what;
        int32_t left, top, right, bottom;
        bool (*colour)(const uint16_t*);
    };
    struct Page {
        const char* name;
        std::function<void()> make;
        ScreenRecord* screen;
        std::vector<Text> texts;
    } pages[] = {
        {"selection",
         [] {},
         &TeamSelectLeagueScreen,
         {{"title", 300, 26, 480, 50, IsWhite}, {"heading", 200, 105, 300, 131, IsWhite}}},
        {"league table",
         NewLeague,
         &LeagueTableScreen,
         {{"title", 300, 26, 480, 50, IsWhite}, {"round", 330, 98, 450, 118, IsBlack}}},
        {"league standings",
         NewLeague,
         &LeagueStandingsScreen,
         {{"title", 300, 26, 480, 50, IsWhite}, {"headings", 150, 104, 630, 124, IsBlack}}},
        {"league scorers",
         NewLeague,
         &LeagueScorersScreen,
         {{"title", 300, 26, 480, 50, IsWhite}, {"headings", 150, 104, 630, 124, IsBlack}}},
        {"cup tour",
         NewTour,
         &CupTourMainScreen,
         {{"title", 300, 22, 480, 54, IsWhite}, {"stage", 330, 98, 450, 118, IsBlack}}},
        {"cup scorers",
         NewTour,
         &CupTourScorersScreen,
         {{"title", 300, 22, 480, 54, IsWhite},
          {"headings", 150, 104, 630, 124, IsBlack},
          {"first place", 160, 146, 190, 166, IsBlack}}},
        {"world cup",
         NewWorldCup,
         &WorldCupMainScreen,
         {{"title", 300, 22, 480, 54, IsWhite},
          {"group", 340, 103, 440, 123, IsBlack},
          {"first line", 180, 210, 630, 230, IsBlack}}},
        {"group table",
         NewWorldCup,
         &WorldCupGroupScreen,
         {{"title", 300, 22, 480, 54, IsWhite},
          {"group", 340, 103, 440, 123, IsBlack},
          {"headings", 150, 179, 630, 199, IsBlack},
          {"first place", 160, 222, 190, 242, IsBlack}}},
        {"world cup scorers",
         NewWorldCup,
         &WorldCupScorerScreen,
         {{"title", 300, 22, 480, 54, IsWhite},
          {"headings", 150, 104, 630, 124, IsBlack},
          {"first place", 160, 146, 190, 166, IsBlack}}},
    };
    for (const Page& p : pages) {
        p.make();
        Open(p.screen);
        ASSERT_EQ(CurScreen, p.screen) << p.name;
        for (const Text& t : p.texts) {
            SCOPED_TRACE(std::string(p.name) + ": " + t.what);
            EXPECT_EQ(Pixels(t.left, t.top, t.right, t.bottom, IsMagenta), 0);
            EXPECT_GT(Pixels(t.left, t.top, t.right, t.bottom, t.colour), 3);
        }
        EXPECT_TRUE(AtRest()) << p.name;
    }
}

// The selection page's own texts drawn again while the page runs: the team's
// name white on its dark box like the exhibition's, the counter and the box
// labels black, each whatever colour the fonts were left in.
TEST_F(TextColourTest, TheSelectionPageRedrawsItsTextsInTheirOwnColours) {
    Open(&TeamSelectLeagueScreen);
    Click(248, 166);  // box 0's team becomes "PLY"
    struct Case {
        const char* what;
        std::function<void(SurfaceInt*)> draw;
        int32_t left, top, right, bottom;
        bool (*colour)(const uint16_t*);
    } cases[] = {
        {"name", [](SurfaceInt* s) { TeamSelectLeagueDrawName(1, 5, s); }, 447, 103, 607, 134, IsWhite},
        {"counter", [](SurfaceInt* s) { TeamSelectLeagueDrawCounter(2, 1, 20, s); }, 483, 428, 574, 465, IsBlack},
        {"label", [](SurfaceInt* s) { TeamSelectLeagueDrawBox(0, s); }, 343, 153, 397, 179, IsBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Magenta();
        SurfaceInt render = CompRender();
        c.draw(&render);
        Graph2DFlip();
        EXPECT_EQ(Pixels(c.left, c.top, c.right, c.bottom, IsMagenta), 0);
        EXPECT_GT(Pixels(c.left, c.top, c.right, c.bottom, c.colour), 3);
        EXPECT_TRUE(AtRest());
    }
}

}  // namespace
