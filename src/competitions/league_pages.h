// The league's pages between its matches: the table screen (the fixtures of
// a round, paged by round, with the league's toolbar) and the standings and
// scorers pages it pushes.
#pragma once
#include <cstdint>

#include "competitions/comp_page.h"
#include "engine/screen.h"

// ---------------------------------------------------------------- table
constexpr int32_t LEAGUE_TABLE_ROWS = 10;
constexpr int32_t LEAGUE_CELLS = 41;  // 0 the round title, 4k + 1 ... 4k + 4 line k

// One text cell of the table screen: its plate, where it is, and what it
// shows.
struct LeagueCell {
    PushHot plate;
    ScreenRect rect;  // the plate's rectangle, remembered when first drawn
    char text[52];
    int32_t highlight;  // drawn in yellow
    int32_t drawn;
};

void LeagueTableLoad();
void LeagueTableFrame();
void LeagueTableResume();
// "MATCHDAY 3": menu text 86 and the round, in one shared buffer.
const char* LeagueRoundTitle(int32_t round);
// "2-1" for a played fixture, "V" for one still to play.
const char* LeagueScoreText(int32_t homeGoals, int32_t awayGoals, int32_t played);
void LeagueCellDraw(int32_t cell, int32_t x, int32_t y, const char* text, int32_t redraw, int32_t highlight);
void LeagueFixtureLines(int32_t round, int32_t redraw);

// ------------------------------------------------- standings and scorers
// What a page drew in one of its eight row positions.
struct LeaguePageRow {
    int32_t used;
    char position[12];
    int32_t positionYellow;
    char name[24];
    int32_t nameWhite;
    char team[52];      // scorers: the player's team
    char goalDiff[12];  // standings: the difference as written
    int32_t goalDiffRed;
    int32_t goals;  // scorers
};

struct LeaguePageState {
    int32_t ReloadBackground;
    int32_t FirstRank;
    int32_t Redraw;
    int32_t ScrollLimit;  // scorers: the largest first rank with eight scorers shown
    LeaguePageRow Shown[8];
};

extern ScreenRecord LeagueStandingsScreen;
extern ScreenRecord LeagueScorersScreen;
void LeagueRoundALoad();
void LeagueRoundAFrame();
void LeagueRoundBLoad();
void LeagueRoundBFrame();
void LeagueStandingsResume();
void LeagueScorersResume();
void LeagueStandingsRowsDraw(int32_t firstRank, SurfaceInt* target);
void LeagueScorerRowsDraw(int32_t firstRank, SurfaceInt* target);

// Back to the start, the pages' controls and plates freed (tests, and a
// program that runs several leagues).
void LeaguePagesReset();
void LeagueTableReset();
