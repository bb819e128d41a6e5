// The English menu texts of the default data ("men1000.eng"), every item
// but the team names (124-158, mk_dbase.cpp) in one table in item order.
// Each item has exactly one text: pages and 3D screens that share an item
// share its text, so the 2D question and the match's ask the same. The build
// refuses an item given twice or out of order, a team-name item, and a text
// that does not fit its record with room for the terminator.
#pragma once
#include <string_view>

#include "mkdata/mkdata.h"

// The menu table's records: items 1-249 of 50 bytes each, item n at
// (n - 1) x 50.
constexpr int MK_MENU_ITEMS = 249;
constexpr int MK_MENU_RECORD = 50;
constexpr int MK_FIRST_TEAM_ITEM = 124;

// clang-format off
inline constexpr MkCaption MkMenuTexts[] = {
    // The main menu's entries.
    {1, "Exhibition"}, {3, "League"}, {4, "Cup"}, {5, "Practice"},
    // The game modes (the exhibition set-up's entries, the presentation's
    // titles) and the venues.
    {6, "Exhibition"}, {7, "World Cup"}, {8, "League"}, {9, "Cup Tour"}, {10, "Arcade"},
    {11, "Penalty Shoot-Out"}, {12, "Quenorgard"}, {13, "Port"}, {14, "Park"}, {15, "Street"}, {16, "Airport"},
    {17, "Bronx"}, {18, "Credits"},
    // The sound rows of the in-match sound options.
    {20, "Master"}, {21, "CD Audio"}, {22, "Commentary"}, {23, "Crowd"}, {24, "Effects"}, {25, "Music"},
    {27, "Team"},
    // The options pages' values and the questions of the 2D and 3D
    // confirmations (the 3D alphabet has no "?" and leaves it blank).
    {35, "Hard"}, {37, "Normal"}, {41, "On"}, {42, "Off"}, {43, "Yes"}, {44, "No"}, {45, "Discard Changes?"},
    {46, "Save Changes?"}, {47, "Are You Sure?"},
    // The pause menu: its title and rows.
    {48, "Pause"}, {49, "Continue"}, {50, "Replay"}, {51, "Camera"}, {52, "Teams"}, {53, "Statistics"},
    {54, "Controls"}, {55, "Sound"}, {56, "Save Replay"}, {57, "Quit Match"}, {58, "Quit Game"}, {59, "Team"},
    // The cameras 2-8, the camera-angle screen's title and the free camera.
    {60, "Side Camera"}, {61, "Far Side Camera"}, {62, "End Camera"}, {63, "Far End Camera"},
    {64, "Corner Camera"}, {65, "Far Corner Camera"}, {66, "Overhead Camera"}, {67, "Camera Angle"},
    {68, "Free Camera"},
    // The match statistics: the title and the nine rows.
    {72, "Match Statistics"}, {73, "Shots on Goal"}, {74, "Super Shots"}, {75, "Saves"}, {76, "Corners"},
    {77, "Free Kicks"}, {78, "Penalties"}, {79, "Stolen Balls"}, {80, "Pass Accuracy"}, {81, "Attack Time"},
    {82, "Easy"}, {83, "Strict"},
    // The loading bar's caption, the page titles.
    {85, "Loading"}, {86, "MATCHDAY"}, {87, "Main Menu"}, {88, "Game Type"}, {89, "Choose Venue"},
    // The toolbar's game options (on every page that has the toolbar).
    {90, "Game Options"}, {91, "Choose Teams"}, {92, "Load"}, {93, "Save"}, {94, "League Table"}, {95, "League"},
    // The knock-out rounds' names (98 and 100 say what 109 and 110 say), the
    // world cup's group rounds and the pause menu's quit row of each
    // competition.
    {96, "LAST 32"}, {97, "LAST 16"}, {98, "QUARTER-FINALS"}, {99, "SEMI-FINALS"}, {100, "FINAL"},
    {101, "Last Group Round"}, {102, "Second Group Round"}, {103, "Third Group Round"}, {104, "Quit League"},
    {105, "Quit World Cup"}, {106, "Quit Cup Tour"}, {107, "GROUP"}, {108, "Group Table"},
    {109, "QUARTER-FINALS"}, {110, "FINAL"}, {111, "ROUND"},
    // The tactic names (ids 1-12): the team set-up lists them and the power
    // bars' label shows the tactic a side has just chosen.
    {112, "Attack"}, {113, "Wing Play"}, {114, "Long Balls"}, {115, "Pressing"}, {116, "Counter Attack"},
    {117, "Possession"}, {118, "Man Marking"}, {119, "Zonal Marking"}, {120, "Defend Deep"},
    {121, "Offside Trap"}, {122, "All Out Attack"}, {123, "Park The Bus"},
    // The team browser, the match team set-up and the bonus page.
    {159, "Tactic"}, {160, "Striker"}, {161, "Defender"}, {162, "Goalkeeper"}, {163, "Born"},
    {164, "Birthplace"}, {165, "Nationality"}, {166, "SuperStar"}, {168, "Speed"}, {169, "Shooting"},
    {170, "Passing"}, {171, "Dribbling"}, {172, "Tackling"}, {173, "Heading"}, {174, "Stamina"},
    {175, "Vision"}, {176, "Free Kicks"}, {177, "Volleys"}, {178, "Reflexes"}, {179, "No Star"},
    {180, "Save Replay"}, {181, "Load Team"},
    // The toolbar: the team browser's button (184), the team set-up's (185,
    // on the venue and team pages), load, save, back and play.
    {184, "Teams"}, {185, "Team Set-up"}, {186, "Load"}, {187, "Save"}, {188, "Back"}, {189, "Play"},
    // The competition pages: their buttons and the help texts of their
    // arrows; the team arrows of the team pages (193 previous, 194 next).
    {191, "Table"}, {192, "Scorers"}, {193, "Previous Team"}, {194, "Next Team"}, {195, "Next Group"},
    {196, "Previous Group"}, {197, "Next Round"}, {198, "Last Round"}, {199, "Next Group"},
    {200, "Previous Group"},
    // The save, load and replay pages' arrows, the venue arrows.
    {205, "Previous"}, {206, "Next"}, {207, "Next Venue"}, {208, "Previous Venue"},
    {210, "LAST 16"}, {211, "Group Tables"}, {212, "Player"}, {213, "Top Scorers"},
    // A human's restart at his power bar: the seconds left to take it, then
    // that the computer took it for him; at a penalty the seconds left to
    // shoot, then that the time ran out and play goes on.
    {214, "Take It In"}, {215, "Taken For You"}, {216, "Shoot In"}, {217, "Time Up - Play On"},
};
// clang-format on

// True when every item lies in 1-249 outside the team names, comes after
// the one before it (so none is given twice) and fits its record.
constexpr bool MkMenuTextsWellFormed() {
    int last = 0;
    for (const MkCaption& c : MkMenuTexts) {
        if (c.item <= last || c.item > MK_MENU_ITEMS) return false;
        if (c.item >= MK_FIRST_TEAM_ITEM && c.item < MK_FIRST_TEAM_ITEM + MK_TEAMS) return false;
        if (std::string_view(c.text).size() >= size_t(MK_MENU_RECORD)) return false;
        last = c.item;
    }
    return true;
}
static_assert(MkMenuTextsWellFormed(), "a menu item is given twice, out of order, among the team names or too long");
