// The league table screen: the fixtures of one round between the league's
// matches, the rounds paged through, and the league's toolbar.
#include <cstdio>
#include <cstring>

#include "competitions/comp_end.h"
#include "competitions/comp_records.h"
#include "competitions/competitions_internal.h"
#include "competitions/handover.h"
#include "competitions/league.h"
#include "competitions/league_dispatch.h"
#include "competitions/league_pages.h"
#include "competitions/team_select_comp.h"
#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/shared_pages.h"
#include "frontend/team_select_util.h"
#include "frontend/venue.h"
#include "match/lineup.h"
#include "sound/Cdplay.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"

// Shows one round of fixtures and leads from it to the other league screens. Loading draws the
// title and lines into the background; paging later redraws the same cells on the render surface.
// The frame reads a control code, and the action either changes the shown round or frees the
// controls and plates and goes to another screen. What the go-on button does depends on the
// league: standings when it is over, back to the dispatcher when no match waits, otherwise
// line-ups and venue. A flag raised after a match makes the next load restore the menu sound.
int32_t LeagueTableAfterMatch;
int32_t LeagueShownRound;
LeagueCell LeagueCells[LEAGUE_CELLS];
static int32_t LeagueHelpShown;

namespace {

// One height for each of the ten lines a round can show; LeagueFixtureLines cuts longer rounds to
// fit.
constexpr int32_t kLeagueTableLineY[10] = {150, 182, 214, 246, 278, 310, 343, 375, 407, 439};
// Home team, score, away team and the human mark.
constexpr int32_t kColumnX[4] = {232, 351, 468, 587};

// One toolbar button; label is the menu text that Help writes while the pointer is over it.
struct Control {
    int32_t code, set, enabled, x, y, kind, label;
};
// Slot 7 is left empty by its code 0. The label column is looked up by code, so the order matters
// only for the row and button slots.
constexpr Control kLeagueTableControls[LEAGUE_TABLE_ROWS] = {
    {1000, 16, 1, 67, 119, 0, 191}, {1001, 17, 1, 67, 182, 0, 192}, {1002, 3, 0, 67, 246, 0, 184},
    {1003, 9, 1, 67, 310, 0, 187},  {1004, 5, 1, 67, 375, 0, 58},   {1005, 6, 1, 36, 439, 0, 188},
    {1006, 7, 1, 100, 439, 0, 189}, {0, 0, 0, 0, 0, 0, 0},          {1008, 13, 1, 277, 108, 1, 198},
    {1009, 12, 1, 494, 108, 1, 197}};

ControlRow gRows[LEAGUE_TABLE_ROWS];
PushControl gButtons[LEAGUE_TABLE_ROWS];
SurfaceInt gBackground;
CompPointer gPointer;
// Raised whenever the page is left for good or resumed, so that the next frame with FadeState at 0
// reads the picture again.
int32_t gReload = 1;
char gTitle[64];

LeagueBlock& LEAGUETABLE_L() { return LeagueRecord; }

// The league's copy of the team at a position, or null outside the list.
const CompTeamEntry* Entry(int32_t position) {
    if (position < 0 || position >= LEAGUE_MAX_TEAMS) return nullptr;
    const CompTeamEntry& e = LEAGUETABLE_L().LeagueTeams[position];
    return e.team >= 0 && e.team < NUM_TOTAL_TEAM ? &e : nullptr;
}

void LeagueTableTeamName(const CompTeamEntry* e, char* out, int32_t size) {
    // A team outside the list gives an empty name, so its cell is still drawn, but blank.
    if (!e) {
        out[0] = 0;
        return;
    }
    char name[TEAM_NAME_BYTES + 1] = {};
    std::memcpy(name, LEAGUETABLE_L().Teams[e->team].name, TEAM_NAME_BYTES);
    CompUpper(name, out, size);
}

void FreePlates() {
    // Only drawn cells own a plate. Once they are reset, the next LeagueCellDraw makes new plates
    // instead of using freed ones.
    for (LeagueCell& c : LeagueCells)
        if (c.drawn) PushHotFree(&c.plate);
    for (LeagueCell& c : LeagueCells) c = LeagueCell{};
}

// The plates go with the rows: a match closes the 2D mode, and plates kept
// over it would be freed from a mode that no longer holds them.
void LeagueTableLeave() {
    CompPageLeaveRows(gRows, LEAGUE_TABLE_ROWS);
    FreePlates();
}

void Help() {
    const int32_t code = gPointer.hit.code;
    const bool over = code >= 1000 && code <= 1009;
    // The flag limits the work to a change: the text is written once when the pointer comes onto a
    // control and wiped once when it goes off, not in each frame.
    if (over && !LeagueHelpShown) {
        CompRestore(140, 464, 570, 476, gBackground);
        char text[MENU_TEXT_BYTES] = {};
        for (const Control& c : kLeagueTableControls)
            if (c.code == code) MenuText(c.label, 1000, text);
        SurfaceInt render = CompRender();
        CompText(text, 388, 471, true, &render, 255, 255, 255);
        LeagueHelpShown = 1;
    } else if (!over && LeagueHelpShown) {
        CompRestore(140, 464, 570, 476, gBackground);
        LeagueHelpShown = 0;
    }
}

void ShowRound(int32_t round) {
    LeagueShownRound = round;
    LeagueCellDraw(0, 388, 108, LeagueRoundTitle(round), 1, 0);
    LeagueFixtureLines(round, 1);
}

void LeagueTableAct(int32_t code) {
    if (code >= 1000 && code <= 1006) CompPageNote(&gPointer, code, true);
    LeagueBlock& r = LEAGUETABLE_L();
    switch (code) {
    case 1000:
        LeagueTableLeave();
        // The standings page finds its rows by rank, so the ranks are brought up to date before it
        // opens.
        LeagueSortStandings();
        ScreenPush(&LeagueStandingsScreen);
        break;
    case 1001:
        LeagueTableLeave();
        LeagueSortScorers();
        ScreenPush(&LeagueScorersScreen);
        break;
    case 1003:
        LeagueTableLeave();
        RequestedSaveKind = 0;
        ScreenPush(&SaveScreen);
        break;
    case 1004:
        LeagueTableLeave();
        PendingAction = 2;
        ScreenPush(&ConfirmScreen);
        break;
    case 1005:
        LeagueTableLeave();
        gReload = 1;
        // The dispatcher sets the entry state to -2 for a new league and -1 for a loaded one, so a
        // loaded league never takes this short way. The selection must also still be on the stack
        // to return to.
        if (r.NextFixture == 0 && !r.LeagueOver && LeagueEntryState == -2 && ScreenIsStacked(&TeamSelectLeagueScreen)) {
            // Nothing was played: straight back to the selection.
            ScreenReturnTo(&TeamSelectLeagueScreen);
        } else {
            // Leaving a league in progress is confirmed first; 3 sets this apart from the 2 used
            // by control 1004.
            PendingAction = 3;
            ScreenPush(&ConfirmScreen);
        }
        break;
    case 1006:
        LeagueTableLeave();
        if (r.LeagueOver) {
            LeagueSortStandings();
            LeagueSortScorers();
            ScreenPush(&LeagueStandingsScreen);
        } else if (!LeaguePendingGet()) {
            // Popping brings the dispatcher back, which takes the league its next step.
            gReload = 1;
            ScreenPop(nullptr);
        } else {
            // The dispatcher put the two teams into MatchTeams when it set the match pending; the
            // line-ups are built from them before the venue screen opens.
            TeamLineupBuild(LineupTeams.MatchTeams[0], LineupTeams.MatchTeams[1], LiveSetup);
            gReload = 1;
            CompetitionStage.number = r.CurRound;
            ScreenPush(&VenueScreen);
        }
        break;
    case 1008:
    case 1009: {
        int32_t round = LeagueShownRound + (code == 1008 ? -1 : 1);
        // The rounds wrap. With 14 rounds, going back from 1 gives 0 and so 14, and going on from
        // 14 gives 15 and so 1.
        if (round < 1) round = r.RoundCount;
        if (round > r.RoundCount) round = 1;
        ShowRound(round);
        break;
    }
    default: break;
    }
}

}  // namespace

ScreenRecord LeagueTableScreen = {-1, LeagueTableFrame, LeagueTableLoad, nullptr, LeagueTableResume, nullptr};

void LeagueTableMatchPlayed() { LeagueTableAfterMatch = 1; }

void LeagueTableLoad() {
    if (LeagueTableAfterMatch) {
        // The match took the sound system: the menus' sounds and music again.
        SndAttach("menu");
        CdPlayRequest = CdPlayRequestRec{0, 1, 1, nullptr, 1};
        CdPlayQueue(CdPlayRequest.mode, CdPlayRequest.repeat, CdPlayRequest.track, CdPlayRequest.queue,
                    CdPlayRequest.count);
        LeagueTableAfterMatch = 0;
    }
    MenuFreeControls(gRows, LEAGUE_TABLE_ROWS);
    std::memset(gRows, 0, sizeof gRows);
    // Cells left from an earlier opening are emptied, so a shorter round cannot keep old lines.
    FreePlates();
    CompPageOpen("back13.ppm", &gBackground);
    SurfaceInt* bg = &gBackground;
    CompPageTitle(95, bg);
    for (int32_t i = 0; i < LEAGUE_TABLE_ROWS; ++i) {
        const Control& c = kLeagueTableControls[i];
        if (c.code) CompPushRow(&gRows[i], &gButtons[i], c.set, c.enabled, c.x, c.y, c.kind, c.code, bg);
    }
    int32_t round = LEAGUETABLE_L().CurRound;
    // A round outside the schedule falls back to the first, which LeagueFixtureLines can look up.
    if (round < 1 || round > LEAGUETABLE_L().RoundCount) round = 1;
    LeagueShownRound = round;
    // Redraw 0 makes new plates and draws into the background; ShowRound passes 1 to draw on the
    // render surface.
    LeagueCellDraw(0, 388, 108, LeagueRoundTitle(round), 0, 0);
    LeagueFixtureLines(round, 0);
    CompPagePointerReset(&gPointer);
    LeagueHelpShown = 0;
    SndPlay(SndScnGetSound(1, 2), 0, nullptr, 100, 0);
    FadeInStart(500.0f);
    PendingAction = 4;
}

void LeagueTableFrame() {
    int32_t code = 0;
    if (FadeState == 0) {
        if (gReload) {
            // Load drew the cells into this surface. Reading the picture again removes them, so
            // that restoring a cell's rectangle does not bring back its old text.
            LoadBitmap2D("back13.ppm", &gBackground, -1);
            gReload = 0;
        }
        code = CompPageRead(&gPointer, gRows, LEAGUE_TABLE_ROWS, nullptr);
    }
    if (code) LeagueTableAct(code);
    if (CurScreen != &LeagueTableScreen) return;  // the page was left
    Help();
    CompPagePresent(&gPointer);
    if (PendingAction < 2 || PendingAction == 3) {
        EraseMouseCursor();
        ClearMouseBackground(1);
    }
}

void LeagueTableResume() {
    gReload = 1;
    // The mode must be there before the load, which creates the background and the plates in it.
    if (!DDraw2D) Graph2DInit(MainWnd);
    LeagueTableLoad();
}

const char* LeagueRoundTitle(int32_t round) {
    char item[MENU_TEXT_BYTES] = {};
    MenuText(86, 1000, item);
    // The number straight after the word: the small font's one-pixel point
    // of "N.3" was lost, and the caption read "MATCHDAY N3".
    std::snprintf(gTitle, sizeof gTitle, "%s %d", item, round);
    return gTitle;
}

const char* LeagueScoreText(int32_t homeGoals, int32_t awayGoals, int32_t played) {
    // One buffer serves all calls, so a score must be used before the next is asked for;
    // LeagueCellDraw copies it at once.
    static char text[24];
    if (!played) return "V";
    std::snprintf(text, sizeof text, "%d-%d", homeGoals, awayGoals);
    return text;
}

void LeagueCellDraw(int32_t cell, int32_t x, int32_t y, const char* text, int32_t redraw, int32_t highlight) {
    if (cell < 0 || cell >= LEAGUE_CELLS) return;
    LeagueCell& c = LeagueCells[cell];
    // The title and the team names use style 6, the score and the human mark style 7. Cell 0 needs
    // its own test, since 0 % 4 would put it with the marks.
    const int32_t style = cell == 0 || cell % 4 == 1 || cell % 4 == 3 ? 6 : 7;
    SurfaceInt render = CompRender();
    SurfaceInt* target = &gBackground;
    // A cell without a plate gets one even on a redraw, but is then drawn on the render surface.
    // This happens when a page turn reaches a line not drawn before.
    if (redraw == 0 || !c.drawn) {
        if (c.drawn) PushHotFree(&c.plate);
        ScreenRect r{x, y, 0, 0, 0, 0, 0, 0};
        PushHotCreate(style, 1, &c.plate, &r, &gBackground);
        // Kept after the plate is made, because later redraws restore exactly this rectangle.
        c.rect = r;
        c.drawn = 1;
        if (redraw) target = &render;
    } else {
        // Wipes the old plate and text first, or the new text would lie over them.
        CompRestore(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, gBackground);
        target = &render;
    }
    PushHotDraw(&c.plate, target, 0, 0);
    std::snprintf(c.text, sizeof c.text, "%s", text);
    c.highlight = highlight;
    const uint16_t yellow = highlight ? 255 : 0;
    CompText(c.text, x, y, true, target, yellow, yellow, 0);
}

void LeagueFixtureLines(int32_t round, int32_t redraw) {
    const LeagueBlock& r = LEAGUETABLE_L();
    const int32_t rows = r.FixtureCount < LEAGUE_FIXTURE_ROWS ? r.FixtureCount : LEAGUE_FIXTURE_ROWS;
    int32_t first = -1;
    for (int32_t i = 0; i < rows; ++i)
        if (r.Fixtures[i].round == round) {
            first = i;
            break;
        }
    // An unknown round changes nothing: lines already on the screen stay.
    if (first < 0) return;
    // Half the teams play at home, so 16 teams fill 8 lines.
    int32_t lines = r.TeamCount / 2;
    if (lines > 10) lines = 10;
    for (int32_t k = 0; k < lines && first + k < rows; ++k) {
        const FixtureRow& f = r.Fixtures[first + k];
        // Relies on a round's fixtures standing together in the table; the first row of another
        // round ends the list.
        if (f.round != round) break;
        const CompTeamEntry* home = Entry(f.home);
        const CompTeamEntry* away = Entry(f.away);
        const bool homeHuman = home && home->kind == KIND_HUMAN, awayHuman = away && away->kind == KIND_HUMAN;
        char name[TEAM_NAME_BYTES + 1];
        const int32_t y = kLeagueTableLineY[k];
        LeagueTableTeamName(home, name, sizeof name);
        // Line k owns cells 4k + 1 to 4k + 4. The last line, k = 9, takes 37 to 40, which just
        // fits the 41 cells with the title at 0.
        LeagueCellDraw(4 * k + 1, kColumnX[0], y, name, redraw, homeHuman);
        LeagueCellDraw(4 * k + 2, kColumnX[1], y, LeagueScoreText(f.homeGoals, f.awayGoals, f.played), redraw, 0);
        LeagueTableTeamName(away, name, sizeof name);
        LeagueCellDraw(4 * k + 3, kColumnX[2], y, name, redraw, awayHuman);
        LeagueCellDraw(4 * k + 4, kColumnX[3], y, homeHuman || awayHuman ? "HUM" : "", redraw, 0);
    }
}

void LeagueTableReset() {
    MenuFreeControls(gRows, LEAGUE_TABLE_ROWS);
    std::memset(gRows, 0, sizeof gRows);
    // Frees the plates while their cells still hold them, before the background is dropped.
    FreePlates();
    gBackground = SurfaceInt{};
    gReload = 1;
    LeagueShownRound = 0;
    LeagueHelpShown = 0;
    LeagueTableAfterMatch = 0;
    LeagueTableScreen.StackIndex = -1;
}
