// The league's standings and scorers pages: eight rows of a table at a time,
// scrolled by one row; once the league is over the standings page decides
// its end.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "competitions/comp_end.h"
#include "competitions/comp_records.h"
#include "competitions/competitions_internal.h"
#include "competitions/league.h"
#include "competitions/league_pages.h"
#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/shared_pages.h"
#include "frontend/team_select_util.h"
#include "sound/Cdplay.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_bitmap2d.h"

// Runs two scrolling pages with one set of functions: a Page holds what differs between standings
// and scorers, and the public functions only pass the right one in. Loading builds the background
// and controls but no rows; the frame draws these once FadeState is 0, then turns control codes
// into a move to another screen or a new first rank. Rows are found by their rank field, so the
// tables must be sorted before a page is shown. What was drawn is also kept in the page state.
LeaguePageState LeagueStandingsPage = {1, 0, 0, 0, {}};
LeaguePageState LeagueScorersPage = {1, 0, 0, 0, {}};

namespace {

constexpr int32_t kRows = 10;
constexpr int32_t kLeagueRoundPagesRowY[8] = {156, 194, 233, 269, 307, 345, 382, 420};
constexpr int32_t kHeaderY = 114;

// Everything one page needs, so that both can share the code below; the scorers flag picks the
// header, the scroll limit and the row drawing.
struct Page {
    LeaguePageState* state;
    ScreenRecord* screen;
    int32_t title;
    bool scorers;
    ControlRow rows[kRows];
    PushControl buttons[kRows];
    SurfaceInt background;
    CompPointer pointer;
};

Page gStandings{&LeagueStandingsPage, &LeagueStandingsScreen, 94, false, {}, {}, {}, {}};
Page gScorers{&LeagueScorersPage, &LeagueScorersScreen, 213, true, {}, {}, {}, {}};

LeagueBlock& LEAGUEROUNDPAGES_L() { return LeagueRecord; }
// The count is capped at the size of the team list, so that limits derived from it stay within the
// table.
int32_t Teams() {
    return LEAGUEROUNDPAGES_L().TeamCount < LEAGUE_MAX_TEAMS ? LEAGUEROUNDPAGES_L().TeamCount : LEAGUE_MAX_TEAMS;
}

// Takes a place in the league's team list. Standings rows keep their home places, so a row index
// serves as well; a scorer row gives the place in its team field.
bool Human(int32_t position) {
    return position >= 0 && position < LEAGUE_MAX_TEAMS &&
           LEAGUEROUNDPAGES_L().LeagueTeams[position].kind == KIND_HUMAN;
}

void Text(const char* text, int32_t x, int32_t y, bool centred, SurfaceInt* target, bool white) {
    const uint16_t c = white ? 255 : 0;
    CompText(text, x, y, centred, target, c, c, c);
}

void Number(int32_t value, int32_t x, int32_t y, bool centred, SurfaceInt* target, bool white) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    Text(text, x, y, centred, target, white);
}

// Row position k of a page shows rank `rank`: its position, in yellow for a
// human team.
LeaguePageRow& RowStart(LeaguePageState& page, int32_t k, int32_t rank, bool human, SurfaceInt* target) {
    // Ranks count from 0 and are shown from 1. Red and green at 255 with blue at 0 make the
    // yellow; without them the text is black.
    LeaguePageRow& shown = page.Shown[k];
    shown.used = 1;
    std::snprintf(shown.position, sizeof shown.position, "%d", rank + 1);
    shown.positionYellow = human;
    const uint16_t c = human ? 255 : 0;
    CompText(shown.position, 175, kLeagueRoundPagesRowY[k], true, target, c, c, 0);
    return shown;
}

// The scorers' scroll limit: the largest first rank whose eighth row still
// has a goal.
int32_t ScorerLimit() {
    // Six scorer rows for each team. With ten players on the score sheet, first ranks 0 to 2 pass
    // because ranks 7 to 9 have goals; rank 10 has none, so the limit is 2. Fewer than eight
    // scorers give -1, which switches the scroll buttons off.
    const int32_t rows = 6 * Teams();
    for (int32_t f = 0; f <= rows - 9; ++f) {
        const int32_t i = LeagueScorerFindRank(f + 7);
        if (i < 0 || LEAGUEROUNDPAGES_L().Scorers[i].goals <= 0) return f - 1;
    }
    return rows - 8;
}

int32_t ScrollMax(const Page& p) {
    // Ten teams give 2, so the last view shows ranks 2 to 9. Eight or fewer would give zero or
    // less, which is held at 0.
    const int32_t limit = p.scorers ? p.state->ScrollLimit : Teams() - 8;
    return limit > 0 ? limit : 0;
}

void Header(const Page& p, SurfaceInt* bg) {
    char item[MENU_TEXT_BYTES] = {};
    CompText("POS", 175, kHeaderY, true, bg);
    if (p.scorers) {
        MenuText(212, 1000, item);
        CompText(item, 230, kHeaderY, false, bg);
        MenuText(59, 1000, item);
        CompText(item, 390, kHeaderY, false, bg);
        CompText("GOALS", 572, kHeaderY, true, bg);
        return;
    }
    MenuText(27, 1000, item);
    CompText(item, 276, kHeaderY, true, bg);
    const struct {
        const char* text;
        // These places must match the x values in LeagueStandingsRowsDraw, or the figures leave
        // their headings.
        int32_t x;
    } columns[] = {{"PTS", 376}, {"PLY", 420}, {"W", 464},  {"D", 492},
                   {"L", 520},   {"GS", 542},  {"GC", 572}, {"GD", 602}};
    for (const auto& c : columns) CompText(c.text, c.x, kHeaderY, false, bg);
}

void Load(Page& p) {
    // Frees the old controls before the rows are cleared, as the clearing wipes what the freeing
    // works from.
    MenuFreeControls(p.rows, kRows);
    std::memset(p.rows, 0, sizeof p.rows);
    CompPageOpen("back12.ppm", &p.background);
    SurfaceInt* bg = &p.background;
    CompPageTitle(p.title, bg);
    // Must come before the control table, whose scroll entries depend on the limit.
    if (p.scorers) p.state->ScrollLimit = ScorerLimit();
    // Eight teams fit on the page at once, so the standings scroll only from nine.
    const int32_t scroll = p.scorers ? p.state->ScrollLimit >= 0 : Teams() >= 9;
    const struct {
        int32_t code, set, enabled, x, y, kind;
    } controls[kRows] = {{1000, 16, 0, 67, 119, 0},      {1001, 17, 0, 67, 182, 0}, {1002, 2, 1, 67, 246, 0},
                         {1003, 9, 1, 67, 310, 0},       {1004, 5, 1, 67, 375, 0},  {1005, 6, 1, 36, 439, 0},
                         {1006, 7, 1, 100, 439, 0},      {0, 0, 0, 0, 0, 0},        {1008, 13, scroll, 364, 456, 1},
                         {1009, 12, scroll, 418, 456, 1}};
    // Slot 7 has code 0 and gets no button; its row stays zeroed.
    for (int32_t i = 0; i < kRows; ++i)
        if (controls[i].code)
            CompPushRow(&p.rows[i], &p.buttons[i], controls[i].set, controls[i].enabled, controls[i].x, controls[i].y,
                        controls[i].kind, controls[i].code, bg);
    Header(p, bg);
    CompPagePointerReset(&p.pointer);
    SndPlay(SndScnGetSound(1, 2), 0, nullptr, 100, 0);
    p.state->FirstRank = 0;
    FadeInStart(500.0f);
    PendingAction = 4;
}

void LeagueRoundPagesLeave(Page& p) { CompPageLeaveRows(p.rows, kRows); }

void Draw(Page& p, int32_t first) {
    SurfaceInt render = CompRender();
    if (p.scorers) LeagueScorerRowsDraw(first, &render);
    else LeagueStandingsRowsDraw(first, &render);
}

void LeagueRoundPagesAct(Page& p, int32_t code) {
    // The toolbar codes are noted with the pointer; the scroll codes 1008 and 1009 are not.
    if (code >= 1000 && code <= 1006) CompPageNote(&p.pointer, code, true);
    LeaguePageState& s = *p.state;
    switch (code) {
    case 1002:
        LeagueRoundPagesLeave(p);
        ScreenPush(&SoundOptionsScreen);
        // Names this page as the one the sound options go back to.
        ReturnScreen = p.screen;
        break;
    case 1003:
        LeagueRoundPagesLeave(p);
        RequestedSaveKind = 0;
        ScreenPush(&SaveScreen);
        break;
    case 1004:
        LeagueRoundPagesLeave(p);
        PendingAction = 2;
        ScreenPush(&ConfirmScreen);
        break;
    case 1006:
        // Only the standings page ends a finished league. On the scorers page, or while matches
        // remain, this button does the same as 1005 and goes back one screen.
        if (!p.scorers && LEAGUEROUNDPAGES_L().LeagueOver) {
            LeagueRoundPagesLeave(p);
            // The champion is the row with rank 0. A human champion gets the end screen with the
            // CD stopped; otherwise the game returns to the main menu.
            const int32_t first = LeagueStandingsFindRank(0);
            if (first >= 0 && Human(first)) {
                CdStop();
                ScreenPush(&LeagueEndScreen);
            } else {
                s.ReloadBackground = 1;
                CompReturnToMainMenu();
            }
            break;
        }
        [[fallthrough]];
    case 1005:
        LeagueRoundPagesLeave(p);
        // Load draws no rows itself. Without this flag the next opening would show the page empty
        // until it was scrolled.
        s.ReloadBackground = 1;
        ScreenPop(nullptr);
        break;
    case 1008:
    case 1009:
        // 1008 moves one rank down the table, 1009 one up. The upper bound is applied first and 0
        // last, so the first rank can never end up negative.
        s.FirstRank += code == 1008 ? 1 : -1;
        if (s.FirstRank > ScrollMax(p)) s.FirstRank = ScrollMax(p);
        if (s.FirstRank < 0) s.FirstRank = 0;
        s.Redraw = 1;
        break;
    default: break;
    }
}

void LeagueRoundPagesFrame(Page& p) {
    LeaguePageState& s = *p.state;
    int32_t code = 0;
    // While FadeState is not 0, no control is read and the first rows are not drawn.
    if (FadeState == 0) {
        if (s.ReloadBackground) {
            LoadBitmap2D("back12.ppm", &p.background, -1);
            s.ReloadBackground = 0;
            // Rank 0 matches the FirstRank that Load has just set.
            Draw(p, 0);
        }
        code = CompPageRead(&p.pointer, p.rows, kRows, nullptr);
    }
    if (code) LeagueRoundPagesAct(p, code);
    // The action may have freed the controls and pushed or popped a screen, so nothing more of
    // this page may be drawn.
    if (CurScreen != p.screen) return;  // the page was left
    if (s.Redraw) {
        // The rectangle starts at 140, below the header at 114, so only the rows are wiped and the
        // headings remain. Without it the new rows would be written over the old.
        CompRestore(142, 140, 636, 436, p.background);
        Draw(p, s.FirstRank);
        s.Redraw = 0;
    }
    CompPagePresent(&p.pointer);
    if (PendingAction < 2 || PendingAction == 3) {
        EraseMouseCursor();
        ClearMouseBackground(1);
    }
}

void Resume(Page& p) {
    p.state->ReloadBackground = 1;
    // The 2D mode may have been closed by the screen above. It has to exist before Load opens the
    // background.
    if (!DDraw2D) Graph2DInit(MainWnd);
    Load(p);
}

void LeagueRoundPagesNothing() {}

}  // namespace

ScreenRecord LeagueStandingsScreen = {
    -1, LeagueRoundAFrame, LeagueRoundALoad, LeagueRoundPagesNothing, LeagueStandingsResume, LeagueRoundPagesNothing};
ScreenRecord LeagueScorersScreen = {
    -1, LeagueRoundBFrame, LeagueRoundBLoad, LeagueRoundPagesNothing, LeagueScorersResume, LeagueRoundPagesNothing};

void LeagueRoundALoad() { Load(gStandings); }
void LeagueRoundAFrame() { LeagueRoundPagesFrame(gStandings); }
void LeagueRoundBLoad() { Load(gScorers); }
void LeagueRoundBFrame() { LeagueRoundPagesFrame(gScorers); }
void LeagueStandingsResume() { Resume(gStandings); }
void LeagueScorersResume() { Resume(gScorers); }

namespace {

// The eight row positions from a first rank: row(k, index of the row of that
// rank, rank) for each rank that exists; the positions after the first
// missing rank stay empty.
template <class Row>
void RankRows(LeaguePageState& page, int32_t firstRank, int32_t (*find)(int32_t), Row row) {
    // Clears all eight places first, so that those not reached below read as unused instead of
    // keeping the last view.
    std::memset(page.Shown, 0, sizeof page.Shown);
    for (int32_t k = 0; k < 8; ++k) {
        const int32_t i = find(firstRank + k);
        // Ranks are taken to run without gaps, so the first one not found ends the list.
        if (i < 0) break;
        row(k, i, firstRank + k);
    }
}

}  // namespace

void LeagueStandingsRowsDraw(int32_t firstRank, SurfaceInt* target) {
    RankRows(LeagueStandingsPage, firstRank, LeagueStandingsFindRank, [target](int32_t k, int32_t i, int32_t rank) {
        const StandingRow& s = LEAGUEROUNDPAGES_L().Standings[i];
        LeaguePageRow& shown = RowStart(LeagueStandingsPage, k, rank, Human(i), target);
        const int32_t y = kLeagueRoundPagesRowY[k];
        // The record's name is copied at full length and need not end in a zero. The extra zeroed
        // byte ends it, and a team number out of range leaves the name empty.
        char name[TEAM_NAME_BYTES + 1] = {};
        if (s.team >= 0 && s.team < NUM_TOTAL_TEAM)
            std::memcpy(name, LEAGUEROUNDPAGES_L().Teams[s.team].name, TEAM_NAME_BYTES);
        CompUpper(name, shown.name, sizeof shown.name);
        shown.nameWhite = s.shade == 1;
        Text(shown.name, 196, y, false, target, shown.nameWhite);
        // Values and places go in pairs, in the order of the header's columns from PTS to GC; the
        // goal difference follows separately because of its colour.
        const int32_t values[7] = {s.points, s.played, s.won, s.drawn, s.lost, s.goalsFor, s.goalsAgainst};
        const int32_t xs[7] = {376, 420, 464, 492, 520, 542, 572};
        for (int32_t c = 0; c < 7; ++c) Number(values[c], xs[c], y, false, target, false);
        // A negative difference is written in red, with its sign (red alone
        // left "2" for -2 to be read as a gain).
        shown.goalDiffRed = s.goalDiff < 0;
        std::snprintf(shown.goalDiff, sizeof shown.goalDiff, "%d", int(s.goalDiff));
        CompText(shown.goalDiff, 602, y, false, target, shown.goalDiffRed ? 255 : 0, 0, 0);
    });
}

void LeagueScorerRowsDraw(int32_t firstRank, SurfaceInt* target) {
    RankRows(LeagueScorersPage, firstRank, LeagueScorerFindRank, [target](int32_t k, int32_t i, int32_t rank) {
        const ScorerRow& s = LEAGUEROUNDPAGES_L().Scorers[i];
        // Only players who scored: the table is ordered by goals, so the
        // rows from the first without one stay empty.
        if (s.goals <= 0) return;
        LeaguePageRow& shown = RowStart(LeagueScorersPage, k, rank, Human(s.team), target);
        const int32_t y = kLeagueRoundPagesRowY[k];
        char name[sizeof s.name + 1] = {};
        std::memcpy(name, s.name, sizeof s.name);
        CompUpper(name, shown.name, sizeof shown.name);
        shown.nameWhite = s.shade == 1;
        Text(shown.name, 230, y, false, target, shown.nameWhite);
        // The scorer's team is a place in the league list, not a team number; LeagueTeams turns it
        // into one. Team 5 then takes its name from menu text 129. A place out of range leaves the
        // team blank.
        const int32_t team =
            s.team >= 0 && s.team < LEAGUE_MAX_TEAMS ? LEAGUEROUNDPAGES_L().LeagueTeams[s.team].team : -1;
        if (team >= 0 && team < NUM_TOTAL_TEAM) MenuText(124 + team, 1000, shown.team);
        Text(shown.team, 390, y, false, target, shown.nameWhite);
        shown.goals = s.goals;
        Number(s.goals, 572, y, true, target, shown.nameWhite);
    });
}

void LeaguePagesReset() {
    for (Page* p : {&gStandings, &gScorers}) {
        // The controls are freed before their rows are cleared, as in Load.
        MenuFreeControls(p->rows, kRows);
        std::memset(p->rows, 0, sizeof p->rows);
        p->background = SurfaceInt{};
    }
    LeagueTableReset();
    LeagueStandingsPage = LeaguePageState{1, 0, 0, 0, {}};
    LeagueScorersPage = LeaguePageState{1, 0, 0, 0, {}};
    LeagueStandingsScreen.StackIndex = LeagueScorersScreen.StackIndex = -1;
}
