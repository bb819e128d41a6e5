// The competition team selection screen, built three times: one member each
// for the league, the cup tour and the world cup, with their own screen
// records and state over one body (team_select_body.cpp). The player picks
// the teams, who plays each ("PLY" a human, "CPU" the computer) and how many
// teams take part, and starts the competition on top of this screen.
#pragma once
#include <cstdint>

#include "competitions/comp_page.h"
#include "competitions/team_select_util_league.h"
#include "engine/screen.h"
#include "ui2d/smack_func.h"

constexpr int32_t TEAM_SELECT_ROWS = 22;

// One member's screen state; it lives for the whole program.
struct TeamSelectState {
    int32_t Kept;                  // 1: the next entry keeps the selection and the size
    int32_t List[NUM_TOTAL_TEAM];  // the selectable teams, in order
    int32_t ListCount;
    int32_t InitialTeam;  // list position of the team in the first box
    int32_t BoxTeams[NUM_ITEM_BOX];
    int32_t ChosenCount;
    int32_t SizeStep;  // league: the size; cup tour, world cup: index into {4, 8, 16, 32}
    int32_t CountChanged;
    int32_t FullRedraw;
    int32_t FirstFrame;
    int32_t ShownTeam;  // the team on the television and in the name box
    ControlRow Rows[TEAM_SELECT_ROWS];
    TextBox RowBoxes[TEAM_SELECT_ROWS];  // the team names the hot buttons light
    TextBox Boxes[3];
    TextBox Labels[NUM_ITEM_BOX];
    PushControl Buttons[12];
    PushHot Hots[NUM_ITEM_BOX];
    SurfaceInt Background;
    SmackHandle* Television;
    CompPointer Pointer;
};

extern ScreenRecord TeamSelectLeagueScreen;

void TeamSelectLeagueLoad();
void TeamSelectLeagueFrame();
void TeamSelectLeagueResume();
void TeamSelectLeagueDrawBox(int32_t box, SurfaceInt* target);
void TeamSelectLeagueDrawBoxes(int32_t position);
void TeamSelectLeagueDrawName(int32_t box, int32_t team, SurfaceInt* target);
void TeamSelectLeagueDrawCounter(int32_t box, int32_t count, int32_t size, SurfaceInt* target);

void CupTourTeamSelectLoad();
void CupTourTeamSelectRun();
void TeamSelectCupTourResume();
void CupTourTeamSelectDrawBox(int32_t box, SurfaceInt* target);
void CupTourTeamSelectDrawBoxes(int32_t position);
void CupTourTeamSelectDrawName(int32_t box, int32_t team, SurfaceInt* target);
void CupTourTeamSelectDrawCounter(int32_t box, int32_t count, int32_t size, SurfaceInt* target);

void WorldCupTeamSelectLoad();
void WorldCupTeamSelectRun();
void TeamSelectWorldCupResume();
void WorldCupTeamSelectDrawBox(int32_t box, SurfaceInt* target);
void WorldCupTeamSelectDrawBoxes(int32_t position);
void WorldCupTeamSelectDrawName(int32_t box, int32_t team, SurfaceInt* target);
void WorldCupTeamSelectDrawCounter(int32_t box, int32_t count, int32_t size, SurfaceInt* target);

// The three members back to a first entry, their controls and films
// freed (tests).
void TeamSelectReset();
