// The team browser and the match team set-up: twin pages over one layout, a
// squad column shown keeper first and two clicks that place a star or swap
// two players.
#include "frontend/team_pages.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/frontend_internal.h"
#include "frontend/menu_shared.h"
#include "frontend/options.h"
#include "frontend/page_util.h"
#include "frontend/save_pages.h"
#include "frontend/save_util.h"
#include "frontend/unlock.h"
#include "match/devsel.h"
#include "match/lineup.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"

// Copy of the whole team table in stored order, taken by Back21ScreenLoad on a fresh entry before
// the keeper swap. Code 1005 copies it back, which undoes the stars placed in every team since
// then, not just in the shown one.
TeamRecord TeamTableBackup[NUM_TEAMS];
// List position of the star in the first star row. It can go up to gStarCount - 1, so the lower
// rows may run past the end of the list.
int32_t StarScroll = 0;
// While 1, the next load takes a new backup and starts the pointer from SavedPointerPos. Trips to
// the options, save or confirm screens leave it 0, so coming back keeps the first backup.
int32_t Back21FreshEntry = 1;
int32_t Back21ShownTeam = 0;
static int32_t Back20FreshEntry = 1;
int32_t Back20ShownSide = 0;
// 2 when both sides may be changed, 1 when a side is played by the computer; the side arrows
// answer only at 2.
int32_t Back20EditableSides = 2;
int32_t Back20ChosenTactic = 1;
// Null until set, and tested before use. Code 1006 calls it once for each match side, after the
// squads are back in stored order.
void (*CompetitionSquadSync)(int32_t team) = nullptr;

// The swap is its own inverse: stored A B C K E F is shown as K B C A E F, and a second call
// restores it. Calls must therefore come in pairs around the time a team is shown; one too many
// leaves the keeper in the wrong slot.
void TeamKeeperSwap(int32_t team) { TeamSlotSwap(team, 0, 3); }

// Writes without looking for duplicates; Back21Placement asks TeamHasPlayer first.
void TeamSlotSet(int32_t team, int32_t slot, int32_t player) {
    if (team < 0 || team >= NUM_TEAMS || slot < 0 || slot >= SQUAD_SIZE) return;
    TeamTables.TeamTable[team].squad[slot] = player;
}

// A team out of range answers 0, the same as a player who is not in the squad.
int32_t TeamHasPlayer(int32_t team, int32_t player) {
    if (team < 0 || team >= NUM_TEAMS) return 0;
    for (int32_t s = 0; s < SQUAD_SIZE; ++s)
        if (TeamTables.TeamTable[team].squad[s] == player) return 1;
    return 0;
}

void TeamSlotSwap(int32_t team, int32_t a, int32_t b) {
    if (team < 0 || team >= NUM_TEAMS || a < 0 || a >= SQUAD_SIZE || b < 0 || b >= SQUAD_SIZE) return;
    std::swap(TeamTables.TeamTable[team].squad[a], TeamTables.TeamTable[team].squad[b]);
}

// Tactics 1 to 12 map to menu items 112 to 123, so tactic 3 gives item 114; any other id gives
// item 0.
int32_t TacticText(int32_t id) { return id >= 1 && id <= 12 ? id + 111 : 0; }

namespace {

// ---------------------------------------------------------------- shared
constexpr int32_t kFirstHotRow = 12;
constexpr int32_t kNoStarItem = 179;

// The upper-case name of a player row ("" for a row outside the table).
std::string PlayerName(int32_t player) {
    if (player < 0 || player >= NUM_PLAYER_RECORDS) return "";
    char name[PLAYER_NAME_BYTES + 1] = {};
    // The name may fill its field with no terminator, so the buffer is one byte longer and zeroed
    // beforehand.
    std::memcpy(name, TeamTables.PlayerTable[player].name, PLAYER_NAME_BYTES);
    // The cast keeps accented letters from reaching toupper as negative values, which is undefined
    // behaviour.
    for (char* c = name; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
    return name;
}

std::string TeamMenuItem(int32_t item) {
    char text[MENU_TEXT_BYTES];
    MenuText(item, 1000, text);
    return text;
}

// A text centred at a point of the target, in the size-10 letters.
void CentredText(const std::string& text, int32_t cx, int32_t cy, SurfaceInt* target) {
    ScreenRect r{cx, cy, 170, 28, 0, 0, 0, 0};
    RectCentreClamp(&r);
    FillTextSurfaces(&FontSet10, BlendTint{0, 0, 0, 0});
    WriteString2(text.c_str(), &FontSet10, target, r, nullptr);
}

// The text stays in the row's box, so a later PageHotDraw can change the lit state without being
// given the name again. Text longer than the box is cut.
void RowLabel(Page2D& p, int32_t row, const std::string& text, int32_t lit, SurfaceInt* target) {
    std::snprintf(p.boxes[row].text, sizeof p.boxes[row].text, "%s", text.c_str());
    PageHotDraw(p, row, lit, target);
}

// The squad of a team in display order (keeper-first order is in the table
// while the team is shown): rows 12-17.
void SquadColumnDraw(Page2D& p, int32_t team, int32_t nameX, bool render, int32_t firstRow) {
    // With render false the column is painted into the page's background, as the load does; with
    // render true it goes to the current render surface, where the old names must be cleared
    // first.
    SurfaceInt target = render ? PageRender() : p.background;
    if (render) PageRestore(p, 195, 107, 365, 423);
    // strnlen guards against a team name that fills its field without a terminator.
    CentredText(std::string(TeamTables.TeamTable[team].name, strnlen(TeamTables.TeamTable[team].name, TEAM_NAME_BYTES)),
                nameX, 121, &target);
    for (int32_t k = 0; k < SQUAD_SIZE; ++k)
        RowLabel(p, firstRow + k, PlayerName(TeamTables.TeamTable[team].squad[k]), 0, &target);
}

// Both pages' tool bar; the browser's 1002 is inactive.
const PageButtonSpec kToolBar[] = {
    {1000, 1, 1, 0, 0, 67, 118, 90},   {1001, 2, 1, 0, 0, 67, 182, 55}, {1002, 3, 0, 0, 0, 67, 246, 185},
    {1003, 9, 1, 0, 0, 67, 310, 187},  {1004, 5, 1, 0, 0, 67, 375, 58}, {1005, 6, 1, 2, 0, 36, 439, 188},
    {1006, 7, 1, 2, 0, 100, 439, 189},
};

// ---------------------------------------------------------------- browser
Page2D gBrowser;
// Star flags in list order, filled by UnlockStarList; the first gStarCount entries count.
int32_t gStars[NUM_STAR_FLAGS];
int32_t gStarCount = 0;
// The two clicked rows as offsets from code 1050: 0 to 5 are squad slots, 6 to 11 star rows, -1
// none.
int32_t gChoice[2] = {-1, -1};
// Index in gChoice that the next click fills: 0 for the first click, 1 for the second.
int32_t gStep = 0;
// Set by a click and cleared by Back21Placement, so each click is handled once although that
// function also runs on frames without a click.
int32_t gChoiceMade = 0;
// Hot rows, not choice offsets: the row clicked last, and the row the pending first choice was
// drawn lit on. The second click moves gLitRow, so both are needed to put the two lights out.
int32_t gLitRow = -1, gPrevLitRow = -1;
int32_t gBrowserReload = 0;
// Where the pointer was when the page was left, used when the page comes back from a screen it
// opened.
PointerPos gBrowserPointer{192, 190};
constexpr int32_t kSquadY[SQUAD_SIZE] = {178, 221, 264, 307, 349, 393};
constexpr int32_t kStarY[SQUAD_SIZE] = {178, 221, 263, 306, 349, 393};

// The star flag at a list position, -1 past the list; its player, -1 when
// the flag names none.
int32_t StarAt(int32_t position) { return position >= 0 && position < gStarCount ? gStars[position] : -1; }
// Goes through PlayerUse, so the -1 that StarAt gives past the end of the list passes straight
// through as "no player".
int32_t StarPlayer(int32_t flag) { return flag >= 0 && flag < NUM_STAR_FLAGS ? PlayerUse[flag] : -1; }

void Back21DrawTeam(int32_t team, bool render) { SquadColumnDraw(gBrowser, team, 281, render, kFirstHotRow); }

// Rows past the end of the list show item 179. With 8 stars and first at 5, the rows show
// positions 5, 6 and 7, then three empty rows.
void Back21DrawStars(int32_t first, bool render) {
    SurfaceInt target = render ? PageRender() : gBrowser.background;
    if (render) PageRestore(gBrowser, 411, 145, 581, 420);
    for (int32_t k = 0; k < SQUAD_SIZE; ++k) {
        const int32_t player = StarPlayer(StarAt(first + k));
        RowLabel(gBrowser, kFirstHotRow + 6 + k, player >= 0 ? PlayerName(player) : TeamMenuItem(kNoStarItem), 0,
                 &target);
    }
}

// Set to 0 between the two clicks. The first choice is kept as a row offset, so a change of team
// or scroll meanwhile would make it mean another player.
void Back21Arrows(int32_t active) {
    PageButtonLook(gBrowser, 1008, active);
    PageButtonLook(gBrowser, 1009, active);
    // Buttons 1010 and 1011 are created only when the stars do not fit in six rows, so they are
    // touched under the same condition.
    if (gStarCount > SQUAD_SIZE) {
        PageButtonLook(gBrowser, 1010, active);
        PageButtonLook(gBrowser, 1011, active);
    }
}

void Back21ChoicesClear() {
    gChoice[0] = gChoice[1] = -1;
    gStep = 0;
    gChoiceMade = 0;
}

// Every path that stops showing a team puts it back in stored order.
void Back21Leave(int32_t code) {
    gBrowserPointer = {gBrowser.pointer.x, gBrowser.pointer.y};
    PageLeaveByClick(gBrowser, code);
    // Callers that save the team or restore the backup do so after this swap, when the table is in
    // stored order again.
    TeamKeeperSwap(Back21ShownTeam);
}

// Runs on first entry and on every resume. It starts again at team 0 and the top of the star list,
// which relies on Back21Leave having already put the previous team back in stored order.
void Back21ScreenLoad() {
    PageOpen(gBrowser, "back21.ppm", 2, 25);
    PageTitle(gBrowser, 52);
    PlayerUseRead();
    UnlockStarList(gStars, &gStarCount);
    Back21ShownTeam = 0;
    StarScroll = 0;
    gLitRow = gPrevLitRow = -1;
    // Must come before the keeper swap below, or the backup would hold team 0 in shown order.
    if (Back21FreshEntry) std::memcpy(TeamTableBackup, TeamTables.TeamTable, sizeof TeamTableBackup);
    TeamKeeperSwap(Back21ShownTeam);
    Back21ChoicesClear();
    // The box index is the code less 1000, giving 0 to 6; the arrows take 8 to 11 and the hot rows
    // 12 to 23.
    for (const PageButtonSpec& b : kToolBar) PageButton(gBrowser, b.code - 1000, b);
    PageButton(gBrowser, 8, {1008, 13, 1, 2, 1, 175, 121, 194});
    PageButton(gBrowser, 9, {1009, 12, 1, 2, 1, 388, 121, 193});
    if (gStarCount > SQUAD_SIZE) {
        PageButton(gBrowser, 10, {1010, 12, 1, 2, 1, 600, 230, 205});
        PageButton(gBrowser, 11, {1011, 13, 1, 2, 1, 600, 290, 206});
    }
    for (int32_t k = 0; k < SQUAD_SIZE; ++k) {
        PageHotRow(gBrowser, kFirstHotRow + k, 1050 + k, 281, kSquadY[k], "");
        PageHotRow(gBrowser, kFirstHotRow + 6 + k, 1056 + k, 496, kStarY[k], "");
    }
    // These two draw into the background, so the names are part of the picture that fades in.
    Back21DrawTeam(Back21ShownTeam, false);
    Back21DrawStars(0, false);
    const PointerPos at = Back21FreshEntry ? SavedPointerPos : gBrowserPointer;
    // Cleared only after both uses above, the backup and the pointer position.
    Back21FreshEntry = 0;
    PageReset(gBrowser, &at);
    PageClickSound();
    gBrowserReload = 1;
    FadeInStart(500.0f);
    PendingAction = PENDING_NONE;
}

void Back21ScreenResume() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    PendingAction = PENDING_NONE;
    Back21ScreenLoad();
}

// The second click decides: a squad slot and a star row place the star when
// the rules let it (a keeper star only in goal, an outfield star only
// outside it, never twice in one squad).
void Back21Placement() {
    if (!gChoiceMade) return;
    // The first click only arms the second: the choice stays in gChoice[0] and the arrows go
    // inactive.
    if (gStep == 0) {
        gChoiceMade = 0;
        gStep = 1;
        Back21Arrows(0);
        return;
    }
    gChoiceMade = 0;
    gStep = 0;
    const int32_t a = gChoice[0], b = gChoice[1];
    // Clicking the same row twice cancels the choice.
    if (a < 0 || b < 0 || a == b) {
        Back21DrawTeam(Back21ShownTeam, true);
        Back21Arrows(1);
        gChoice[0] = gChoice[1] = -1;
        return;
    }
    const bool aSquad = a < SQUAD_SIZE, bSquad = b < SQUAD_SIZE;
    // Only a mixed pair, in either order, can change the squad; two squad rows or two star rows
    // just clear the choice.
    if (aSquad != bSquad) {
        const int32_t slot = aSquad ? a : b;
        const int32_t row = aSquad ? b : a;
        // Row offsets of stars start at 6, so with StarScroll 3 a click on offset 8 reads list
        // position 3 + 8 - 6 = 5.
        const int32_t flag = StarAt(StarScroll + row - SQUAD_SIZE);
        const int32_t player = StarPlayer(flag);
        // Comparing with slot 0 works because the team is in shown order here, with the keeper
        // first. A player already in the squad is refused, whichever slot he holds.
        if (player >= 0 && !TeamHasPlayer(Back21ShownTeam, player) && (StarFlagSpecial(flag) == 1) == (slot == 0))
            TeamSlotSet(Back21ShownTeam, slot, player);
    }
    Back21Arrows(1);
    gChoice[0] = gChoice[1] = -1;
    SurfaceInt render = PageRender();
    if (gLitRow >= 0) PageHotDraw(gBrowser, gLitRow, 0, &render);
    if (gPrevLitRow >= 0) PageHotDraw(gBrowser, gPrevLitRow, 0, &render);
    // Without a lit row, Back21PendingLit leaves the freshly drawn rows alone.
    gLitRow = gPrevLitRow = -1;
    Back21DrawTeam(Back21ShownTeam, true);
    Back21DrawStars(StarScroll, true);
}

// A pending first choice stays lit with its name; a star row without a star
// drops the choice.
void Back21PendingLit() {
    if (gChoice[0] < 0 || gLitRow < 0) return;
    SurfaceInt render = PageRender();
    const int32_t k = gLitRow - kFirstHotRow;
    std::string label;
    if (k < SQUAD_SIZE) {
        label = PlayerName(TeamTables.TeamTable[Back21ShownTeam].squad[k]);
    } else {
        const int32_t player = StarPlayer(StarAt(StarScroll + k - SQUAD_SIZE));
        // Clearing the choice also sets gStep back to 0, so the next click counts as a first
        // click.
        if (player < 0) {
            Back21Arrows(1);
            PageHotDraw(gBrowser, gLitRow, 0, &render);
            Back21ChoicesClear();
            gLitRow = -1;
            return;
        }
        label = PlayerName(player);
    }
    RowLabel(gBrowser, gLitRow, label, 1, &render);
    // Remembered for Back21Placement: if row 14 was picked first and row 20 second, it puts out 20
    // through gLitRow and 14 through this.
    gPrevLitRow = gLitRow;
}

void Back21ScreenFrame() {
    int32_t code = 0;
    if (FadeState == 0) {
        code = PageInput(gBrowser);
        if (gBrowserReload) {
            // The load painted names into the background. Loading the picture again once the fade
            // is over lets PageRestore wipe the columns without bringing those old names back.
            LoadBitmap2D("back21.ppm", &gBrowser.background, -1);
            gBrowserReload = 0;
        }
    }
    // Back21Act ends with the same two calls for row clicks, so they are made here only on frames
    // without a code.
    if (code) Back21Act(code);
    else {
        Back21Placement();
        Back21PendingLit();
    }
    // The action may have moved to another screen, and this page must not draw over it.
    if (CurScreen != &Back21Screen) return;
    PageHelp(gBrowser, 1000, 1011);
    PageFinish(gBrowser);
}

// ---------------------------------------------------------------- set-up
Page2D gSetup;
// Team number of each match side; both may hold the same team.
int32_t gTeams[2] = {0, 1};
// The two match teams in stored order, as they were on fresh entry; code 1005 writes them back.
TeamRecord gSideBackup[2];
int32_t gTargetLine = -1;
int32_t gApply = 0;
// Slots in shown order, 1 to 5, or -1 for none. Slot 0, the keeper, never gets in here.
int32_t gSetupChoice[2] = {-1, -1};
int32_t gSetupStep = 0;
int32_t gSetupChoiceMade = 0;
int32_t gSetupLit = -1;
int32_t gSetupReload = 0;
PointerPos gSetupPointer{192, 190};
constexpr int32_t kSetupSquadY[SQUAD_SIZE] = {178, 236, 269, 301, 360, 392};
constexpr int32_t kLineY[3] = {306, 350, 392};

void Back20DrawTeam(int32_t side) { SquadColumnDraw(gSetup, gTeams[side], 283, true, kFirstHotRow); }

// Draws to the render surface only; the load paints the same three lines into the background
// itself.
void Back20DrawTactics(int32_t side) {
    PageRestore(gSetup, 415, 283, 581, 420);
    SurfaceInt render = PageRender();
    for (int32_t l = 0; l < 3; ++l)
        RowLabel(gSetup, kFirstHotRow + 6 + l, TeamMenuItem(TacticText(LiveSetup.tactics[side].entries[l].number)), 0,
                 &render);
}

void Back20DrawTacticChoice(int32_t id) {
    PageRestore(gSetup, 415, 148, 581, 232);
    SurfaceInt render = PageRender();
    CentredText(TeamMenuItem(159), 495, 168, &render);
    CentredText(TeamMenuItem(TacticText(id)), 495, 214, &render);
}

void Back20SideArrows() {
    const int32_t active = Back20EditableSides == 2;
    PageButtonLook(gSetup, 1008, active);
    PageButtonLook(gSetup, 1009, active);
}

void Back20Out(int32_t code) {
    gSetupPointer = {gSetup.pointer.x, gSetup.pointer.y};
    PageLeaveByClick(gSetup, code);
    TeamKeeperSwap(gTeams[0]);
    // When both sides play the same team, the first call has already put it back, and a second
    // would undo that.
    if (gTeams[1] != gTeams[0]) TeamKeeperSwap(gTeams[1]);
}

void Back20ScreenLoad() {
    PageOpen(gSetup, "back20.ppm", 2, 22);
    PageTitle(gSetup, 52);
    gTeams[0] = LineupTeams.MatchTeamIndex[0];
    gTeams[1] = LineupTeams.MatchTeamIndex[1];
    // A side without a valid team falls back to team 0, so the indexing below stays inside the
    // table.
    for (int32_t& t : gTeams)
        if (t < 0 || t >= NUM_TEAMS) t = 0;
    Back20EditableSides = 2;
    Back20ShownSide = 0;
    // The human's side is the one shown. If both sides are the computer's, the second test wins
    // and side 0 is shown.
    if (DevSel.SideComputer[0]) {
        Back20ShownSide = 1;
        Back20EditableSides = 1;
    }
    if (DevSel.SideComputer[1]) {
        Back20ShownSide = 0;
        Back20EditableSides = 1;
    }
    // Taken before the keeper swaps, so the backups are in stored order.
    if (Back20FreshEntry) {
        gSideBackup[0] = TeamTables.TeamTable[gTeams[0]];
        gSideBackup[1] = TeamTables.TeamTable[gTeams[1]];
    }
    TeamKeeperSwap(gTeams[0]);
    // The same guard as in Back20Out: swapping one team twice would show it in stored order.
    if (gTeams[1] != gTeams[0]) TeamKeeperSwap(gTeams[1]);
    gSetupChoice[0] = gSetupChoice[1] = -1;
    gSetupStep = gSetupChoiceMade = gApply = 0;
    gTargetLine = -1;
    gSetupLit = -1;
    for (const PageButtonSpec& b : kToolBar) PageButton(gSetup, b.code - 1000, b);
    const int32_t arrows = Back20EditableSides == 2;
    PageButton(gSetup, 8, {1008, 13, arrows, 2, 1, 175, 121, 194});
    PageButton(gSetup, 9, {1009, 12, arrows, 2, 1, 388, 121, 193});
    PageButton(gSetup, 10, {1010, 12, 1, 2, 1, 600, 168, 205});
    PageButton(gSetup, 11, {1011, 13, 1, 2, 1, 600, 214, 206});
    for (int32_t k = 0; k < SQUAD_SIZE; ++k) PageHotRow(gSetup, kFirstHotRow + k, 1050 + k, 283, kSetupSquadY[k], "");
    for (int32_t l = 0; l < 3; ++l) PageHotRow(gSetup, kFirstHotRow + 6 + l, 1056 + l, 495, kLineY[l], "");
    SquadColumnDraw(gSetup, gTeams[Back20ShownSide], 283, false, kFirstHotRow);
    Back20ChosenTactic = 1;
    CentredText(TeamMenuItem(159), 495, 168, &gSetup.background);
    CentredText(TeamMenuItem(TacticText(Back20ChosenTactic)), 495, 214, &gSetup.background);
    for (int32_t l = 0; l < 3; ++l)
        RowLabel(gSetup, kFirstHotRow + 6 + l,
                 TeamMenuItem(TacticText(LiveSetup.tactics[Back20ShownSide].entries[l].number)), 0, &gSetup.background);
    // A fresh entry takes the pointer from the page before; a return takes the place where this
    // page was left.
    const PointerPos at = Back20FreshEntry ? SavedPointerPos : gSetupPointer;
    Back20FreshEntry = 0;
    PageReset(gSetup, &at);
    PageClickSound();
    gSetupReload = 1;
    FadeInStart(500.0f);
    PendingAction = PENDING_NONE;
}

void Back20ScreenResume() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    PendingAction = PENDING_NONE;
    Back20ScreenLoad();
}

// The second click swaps two outfield slots of the shown team.
void Back20Swap() {
    if (!gSetupChoiceMade) return;
    gSetupChoiceMade = 0;
    // The first click waits for its partner, and the side arrows go inactive so that the shown
    // team cannot change in between.
    if (gSetupStep == 0) {
        gSetupStep = 1;
        PageButtonLook(gSetup, 1008, 0);
        PageButtonLook(gSetup, 1009, 0);
        return;
    }
    gSetupStep = 0;
    const int32_t a = gSetupChoice[0], b = gSetupChoice[1];
    // Slots are in shown order, and Back20Out carries the result into stored order. From K B C A E
    // F, swapping 1 and 3 gives K A C B E F, stored as B A C K E F.
    if (a >= 0 && b >= 0 && a != b) TeamSlotSwap(gTeams[Back20ShownSide], a, b);
    Back20DrawTeam(Back20ShownSide);
    // Active again only if both sides are editable, unlike the plain switch-off after the first
    // click.
    Back20SideArrows();
    gSetupChoice[0] = gSetupChoice[1] = -1;
    gSetupLit = -1;
}

void Back20TacticLine() {
    if (!gApply) return;
    gApply = 0;
    if (gTargetLine < 0) return;
    TacticSet& set = LiveSetup.tactics[Back20ShownSide];
    // A tactic that already stands on one of the side's lines is not entered a second time; the
    // click then changes nothing.
    for (const TacticEntry& e : set.entries)
        if (e.number == Back20ChosenTactic) return;
    // The entry takes its other two values from the tactic's row in TacticTable, so number and
    // values always change together.
    set.entries[gTargetLine] = {Back20ChosenTactic, TacticTable[Back20ChosenTactic][0],
                                TacticTable[Back20ChosenTactic][1]};
    Back20DrawTactics(Back20ShownSide);
}

void Back20PendingLit() {
    if (gSetupChoice[0] < 0 || gSetupLit < 0) return;
    SurfaceInt render = PageRender();
    // Subtracting kFirstHotRow turns the row back into a slot: row 15 is slot 3.
    RowLabel(gSetup, gSetupLit,
             PlayerName(TeamTables.TeamTable[gTeams[Back20ShownSide]].squad[gSetupLit - kFirstHotRow]), 1, &render);
}

void Back20ScreenFrame() {
    int32_t code = 0;
    if (FadeState == 0) {
        code = PageInput(gSetup);
        if (gSetupReload) {
            // As in the browser, this drops the names the load painted into the background.
            LoadBitmap2D("back20.ppm", &gSetup.background, -1);
            gSetupReload = 0;
        }
    }
    if (code) Back20Act(code);
    else {
        Back20Swap();
        Back20TacticLine();
        Back20PendingLit();
    }
    if (CurScreen != &Back20Screen) return;
    PageHelp(gSetup, 1000, 1011);
    PageFinish(gSetup);
}

}  // namespace

// ---------------------------------------------------------------- actions
void Back21Act(int32_t code) {
    // Shared between pages: a page entered fresh starts its pointer here.
    if (code) SavedPointerPos = {gBrowser.pointer.x, gBrowser.pointer.y};
    switch (code) {
    case 1000:
    case 1001:
        Back21Leave(code);
        ScreenPush(code == 1000 ? &GameOptionsScreen : &SoundOptionsScreen);
        ReturnScreen = &Back21Screen;
        Back21ChoicesClear();
        return;
    case 1002: LastMenuAction = code; return;
    case 1003:
        Back21Leave(code);
        SaveTeamIndexSet(Back21ShownTeam);
        RequestedSaveKind = SAVE_KIND_TEAM;
        ScreenPush(&SaveScreen);
        return;
    case 1004:
        Back21Leave(code);
        PendingAction = PENDING_QUIT;
        ScreenPush(&ConfirmScreen);
        ReturnScreen = &Back21Screen;
        return;
    case 1005:
        Back21Leave(code);
        // Must follow Back21Leave. Restoring first would let its keeper swap hit the restored team
        // and leave slots 0 and 3 exchanged.
        std::memcpy(TeamTables.TeamTable, TeamTableBackup, sizeof TeamTableBackup);
        Back21FreshEntry = 1;
        ScreenPop(nullptr);
        Back21ChoicesClear();
        return;
    case 1006:
        // The same way out as 1005 but without the restore, so the placed stars stay in the table.
        // The next entry takes a new backup.
        Back21FreshEntry = 1;
        Back21Leave(code);
        ScreenPop(nullptr);
        Back21ChoicesClear();
        return;
    case 1008:
    case 1009:
        // The old team goes back to stored order before the index moves, and the new one is then
        // put in shown order.
        TeamKeeperSwap(Back21ShownTeam);
        Back21ShownTeam += code == 1008 ? 1 : -1;
        // Stepping covers the ordinary teams only; the rest of the table cannot be reached with
        // the arrows.
        ValueWrap(&Back21ShownTeam, 0, NUM_ORDINARY_TEAMS - 1);
        TeamKeeperSwap(Back21ShownTeam);
        Back21DrawTeam(Back21ShownTeam, true);
        Back21DrawStars(StarScroll, true);
        return;
    case 1010:
    case 1011:
        // With no stars there is no list to step (wrapping into 0 .. -1
        // would index it at -1).
        if (gStarCount <= 0) return;
        StarScroll += code == 1010 ? 1 : -1;
        ValueWrap(&StarScroll, 0, gStarCount - 1);
        Back21DrawStars(StarScroll, true);
        return;
    default:
        if (code >= 1050 && code <= 1061) {
            // Code 1058, for example, gives choice 8, the third star row, and lit row 20.
            gChoice[gStep] = code - 1050;
            gChoiceMade = 1;
            gLitRow = kFirstHotRow + code - 1050;
        }
        break;
    }
    // Handled in the same call, so a row click takes effect in the frame it arrives.
    Back21Placement();
    Back21PendingLit();
}

void Back20Act(int32_t code) {
    if (code) SavedPointerPos = {gSetup.pointer.x, gSetup.pointer.y};
    switch (code) {
    case 1000:
    case 1001:
        Back20Out(code);
        ScreenPush(code == 1000 ? &GameOptionsScreen : &SoundOptionsScreen);
        ReturnScreen = &Back20Screen;
        return;
    case 1003: {
        Back20Out(code);
        const int32_t side = Back20ShownSide;
        // The live tactics go into the team's table entry before the save screen opens, as the
        // squad already has.
        TeamTables.TeamTacticTable[gTeams[side]] = LiveSetup.tactics[side];
        SaveTeamIndexSet(gTeams[side]);
        RequestedSaveKind = SAVE_KIND_TEAM;
        ScreenPush(&SaveScreen);
        return;
    }
    case 1004:
        Back20Out(code);
        PendingAction = PENDING_QUIT;
        ScreenPush(&ConfirmScreen);
        ReturnScreen = &Back20Screen;
        return;
    case 1005:
        Back20Out(code);
        // After Back20Out for the same reason as in the browser: its keeper swaps must not touch
        // the restored squads.
        TeamTables.TeamTable[gTeams[0]] = gSideBackup[0];
        TeamTables.TeamTable[gTeams[1]] = gSideBackup[1];
        // Edits on this page go to LiveSetup, so the team table supplies the tactics to go back
        // to.
        for (int32_t side = 0; side < 2; ++side) LiveSetup.tactics[side] = TeamTables.TeamTacticTable[gTeams[side]];
        // The match plays the line-up: built again from the restored tables.
        TeamLineupBuild(LineupTeams.MatchTeamIndex[0], LineupTeams.MatchTeamIndex[1], LiveSetup);
        Back20FreshEntry = 1;
        ScreenPop(nullptr);
        gSetupChoice[0] = gSetupChoice[1] = -1;
        return;
    case 1006:
        Back20FreshEntry = 1;
        Back20Out(code);
        ScreenPop(nullptr);
        gSetupChoice[0] = gSetupChoice[1] = -1;
        // The tactics were edited in LiveSetup only; leaving this way writes them to the teams,
        // while the squads were edited in the table directly.
        for (int32_t side = 0; side < 2; ++side)
            TeamTables.TeamTacticTable[LineupTeams.MatchTeamIndex[side]] = LiveSetup.tactics[side];
        // The league engine keeps every competition's copy of the squads.
        if (GameModeIsCompetition(LiveSetup.gameMode) && CompetitionSquadSync) {
            // Runs after Back20Out, so the squads are handed over in stored order.
            CompetitionSquadSync(LineupTeams.MatchTeamIndex[0]);
            CompetitionSquadSync(LineupTeams.MatchTeamIndex[1]);
        }
        // The match plays the line-up, not the tables: built again, so the
        // squad order chosen here is the order that plays.
        TeamLineupBuild(LineupTeams.MatchTeamIndex[0], LineupTeams.MatchTeamIndex[1], LiveSetup);
        return;
    case 1008:
    case 1009:
        // With one editable side the arrows are disabled and never answer:
        // the computer's side stays as it is.
        if (Back20EditableSides != 2) return;
        Back20ShownSide = Back20ShownSide == 0 ? 1 : 0;
        Back20DrawTeam(Back20ShownSide);
        Back20DrawTactics(Back20ShownSide);
        return;
    case 1010:
    case 1011:
        // Here 1010 steps down and 1011 up, the reverse of the browser's star list.
        Back20ChosenTactic += code == 1010 ? -1 : 1;
        // The choice stays within 1 to 10, although TacticText also has names for 11 and 12.
        ValueWrap(&Back20ChosenTactic, 1, 10);
        Back20DrawTacticChoice(Back20ChosenTactic);
        return;
    case 1056:
    case 1057:
    case 1058:
        // Only notes the line; Back20TacticLine below does the change and clears gApply.
        gTargetLine = code - 1056;
        gApply = 1;
        break;
    default:
        // The keeper row (1050) never takes part in a swap.
        if (code >= 1051 && code <= 1055) {
            gSetupChoice[gSetupStep] = code - 1050;
            gSetupChoiceMade = 1;
            gSetupLit = kFirstHotRow + code - 1050;
        }
        break;
    }
    // Each of these checks its own flag, so a tactic click does not disturb a swap that is half
    // chosen.
    Back20Swap();
    Back20TacticLine();
    Back20PendingLit();
}

// Leaves the backups alone: with both fresh-entry flags at 1, the next load of each page fills
// them again.
void TeamPagesReset() {
    StarScroll = 0;
    Back21FreshEntry = 1;
    Back21ShownTeam = 0;
    Back20FreshEntry = 1;
    Back20ShownSide = 0;
    Back20EditableSides = 2;
    Back20ChosenTactic = 1;
    gStarCount = 0;
    Back21ChoicesClear();
    gLitRow = gPrevLitRow = -1;
    gSetupChoice[0] = gSetupChoice[1] = -1;
    gSetupStep = gSetupChoiceMade = gApply = 0;
    gTargetLine = -1;
    gSetupLit = -1;
    gBrowserPointer = gSetupPointer = {192, 190};
}

// The last field, which the start screen fills with its leave function, is null here: the click
// handlers restore the stored order themselves before they change screen.
ScreenRecord Back21Screen = {-1, Back21ScreenFrame, Back21ScreenLoad, nullptr, Back21ScreenResume, nullptr};
ScreenRecord Back20Screen = {-1, Back20ScreenFrame, Back20ScreenLoad, nullptr, Back20ScreenResume, nullptr};
