// The team select page: the two teams on their video panels with their
// names above; "play" builds the line-ups and opens the venue choice.
#include <algorithm>
#include <cstdio>

#include "engine/fade.h"
#include "engine/fatal.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "frontend/frontend_internal.h"
#include "frontend/menu_page.h"
#include "frontend/menus.h"
#include "frontend/shared_pages.h"
#include "frontend/team_select_util.h"
#include "frontend/venue.h"
#include "match/devsel.h"
#include "platform/platfile.h"
#include "ui2d/smack_func.h"

// Runs the page on which the two match teams are picked: loading builds the list of offered teams
// and opens one film per side, and the frame function draws the page once no fade runs, then acts
// on the clicked code. The arrows step a side through the list, which changes its film frame and
// name and copies both picks to LineupTeams. Going on to another screen closes the films first,
// and coming back loads everything again. The picks live in LeftTeam and RightTeam, outside the
// page, so they outlast that reload.
int32_t LeftTeam = 17, RightTeam = 11;
static int32_t TeamPageRedraw = 1;
// Set once a resume has loaded the page and cleared on leaving; while it is 0, the first draw puts
// the teams back to 17 and 11.
static int32_t TeamPageResumed = 0;
static SmackHandle* Television1 = nullptr;
static SmackHandle* Television2 = nullptr;

namespace {
MenuPage TeamSelectPage;
// Only the first TeamListCount entries are valid. An entry is a team number and can differ from
// its index once a hidden team is skipped.
int32_t TeamList[NUM_TEAMS];
int32_t TeamListCount = 0;
TextBox NameBoxes[2];

constexpr MenuButton kToolbar[] = {
    {0, 1000, 1, 0, 0, 67, 118, 90},   {1, 1001, 2, 1, 0, 67, 182, 55}, {2, 1002, 3, 0, 0, 67, 246, 184},
    {3, 1003, 4, 0, 0, 67, 310, 181},  {4, 1004, 5, 1, 0, 67, 375, 58}, {5, 1005, 6, 1, 2, 36, 439, 188},
    {6, 1006, 7, 1, 2, 100, 439, 189},
};
// The arrows: next and previous under each panel.
constexpr MenuButton kArrows[] = {
    {7, 1008, 13, 0, 2, 204, 440, 194},
    {8, 1009, 12, 0, 2, 295, 440, 193},
    {9, 1010, 13, 0, 2, 480, 440, 194},
    {10, 1011, 12, 0, 2, 575, 440, 193},
};
// The name boxes above the panels.
constexpr ScreenRect kNameBox[2] = {{248, 118, 161, 31, 168, 103, 329, 134}, {527, 118, 160, 31, 447, 103, 607, 134}};

// Opens one side's film and hands it to a control row, which owns it from then on. The returned
// pointer is a second reference to the same film, so it must be nulled whenever the rows are
// released.
SmackHandle* OpenPanel(int32_t row, int32_t video, int32_t code, int32_t cx, const char* expression) {
    ScreenRect r{cx, 280, 0, 0, 0, 0, 0, 0};
    SurfaceInt render = PageRender();
    SmackHandle* h = SmackPlayerOpenAnim(video, 0, 1, &r, &render);
    if (!h) {
        // A missing film is fatal; one that is there but cannot be played
        // leaves the panel empty.
        char path[300];
        std::snprintf(path, sizeof path, "%.200s\\data\\animation\\%s.smk", DataRoot, SmackVideoNames[video]);
        if (!PlatFileExists(path)) FatalError(expression, "team_select", __LINE__, "File Teams not found", nullptr);
        TeamSelectPage.rows[row] = ControlRow{nullptr, nullptr, -1, code, r, {}};
        return nullptr;
    }
    SmackPlayerEnable(h, 1);
    TeamSelectPage.rows[row] = ControlRow{h, nullptr, 5, code, r, {}};
    return h;
}

void ShowPanels() {
    int32_t left = 0, right = 0;
    TeamPanelFrames(LeftTeam, RightTeam, &left, &right);
    if (Television1) SmackPlayerShowFrameAt(left, Television1);
    if (Television2) SmackPlayerShowFrameAt(right, Television2);
}

// The background is copied back over the box first; without it the new name would be drawn over
// the old one.
void ShowName(int32_t side) {
    SurfaceInt render = PageRender();
    const ScreenRect& b = kNameBox[side];
    BlitRect(b.left, b.top, b.right, b.bottom, TeamSelectPage.background, &render);
    TeamNameDraw(side, side == 0 ? LeftTeam : RightTeam, &NameBoxes[side]);
}

void Release() {
    MenuPageRelease(TeamSelectPage);  // the panels' films close with their rows
    Television1 = Television2 = nullptr;
}

// Releases before the push, since the page's resume handler opens the films and buttons anew.
void Push(ScreenRecord* screen) {
    Release();
    ScreenPush(screen);
}

void Redraw() {
    SurfaceInt render = PageRender();
    BlitRect(0, 0, TeamSelectPage.background.width, TeamSelectPage.background.height, TeamSelectPage.background,
             &render);
    // A fresh visit starts from the default pair, while a resumed one keeps the player's picks.
    // This has to come before the panels, names and MatchTeams are set from the two teams.
    if (!TeamPageResumed) {
        if (Television1) SmackPlayerShowFrameAt(1, Television1);
        if (Television2) SmackPlayerShowFrameAt(1, Television2);
        LeftTeam = 17;
        RightTeam = 11;
    }
    ShowPanels();
    LineupTeams.MatchTeams[0] = LeftTeam;
    LineupTeams.MatchTeams[1] = RightTeam;
    ShowName(0);
    ShowName(1);
    TeamPageRedraw = 0;
}

// One step through the list on a side; a team no longer listed steps to the
// first entry (next) or the last (previous).
void Step(int32_t side, bool next) {
    int32_t& team = side == 0 ? LeftTeam : RightTeam;
    // At least 1, so the remainders below never divide by zero when the list is empty; the team
    // then stays as it is.
    const int32_t n = std::max(TeamListCount, 1);
    const int32_t* at = std::find(TeamList, TeamList + TeamListCount, team);
    int32_t i = int32_t(at - TeamList);
    if (i >= TeamListCount) i = next ? 0 : n - 1;
    else i = next ? (i + 1) % n : (i + n - 1) % n;
    team = TeamListCount > 0 ? TeamList[i] : team;
    ShowPanels();
    // The same hidden team on both sides cannot play.
    SurfaceInt render = PageRender();
    // Entry 6 is the button with code 1006, which starts the match set-up. Two equal ordinary
    // teams are still allowed.
    PushControlBlt(&TeamSelectPage.buttons[6], &render, !(LeftTeam == RightTeam && LeftTeam >= NUM_ORDINARY_TEAMS));
    LineupTeams.MatchTeams[0] = LeftTeam;
    LineupTeams.MatchTeams[1] = RightTeam;
    ShowName(side);
}

void TeamSelectLoad() {
    MenuPageOpen(TeamSelectPage, 13, "back6.ppm", 2);
    MenuPageTitle(TeamSelectPage, 91);
    for (const MenuButton& b : kToolbar) MenuPageButton(TeamSelectPage, b);
    for (const MenuButton& b : kArrows) MenuPageButton(TeamSelectPage, b, 1, 1);
    // Counted afresh first: the flags may have changed since the last count
    // (saving options puts the stored unlock flags back).
    TeamCountUpdate();
    // The count and the list must come from the same flags, as TeamHideCheck stops fatally when
    // the count asks for more hidden teams than are unlocked. With flags 16 and 20 set the count
    // is 34 and the list ends in 32, 34.
    TeamListCount = std::min(TeamCountGet(), int32_t(NUM_TEAMS));
    TeamHideCheck(TeamList, TeamListCount);
    Television1 = OpenPanel(11, 13, 5000, 249, "Television1!=NULL");
    Television2 = OpenPanel(12, 14, 5100, 527, "Television2!=NULL");
    MenuPagePointer(SavedPointerPos.x, SavedPointerPos.y);
    MenuPageReset(TeamSelectPage, 500.0f);
    TeamPageRedraw = 1;
    DevSel.SideComputer[0] = DevSel.SideComputer[1] = 0;
}

void TeamSelectResume() {
    // The 2D graphics must exist before the load below, which opens films on the render surface.
    if (!DDraw2D) Graph2DInit(MainWnd);
    PendingAction = PENDING_NONE;
    TeamSelectLoad();
    TeamPageResumed = 1;
}

void TeamSelectLeave() { TeamPageResumed = 0; }

void TeamSelectFrame() {
    const int32_t code = MenuPageInput(TeamSelectPage);
    // Drawn before the click is handled: a first draw resets the teams, and would undo an arrow
    // step taken ahead of it in the same frame.
    if (FadeState == 0 && TeamPageRedraw) Redraw();
    if (code) TeamSelectAction(code);
    MenuPageHelpStrip(TeamSelectPage, 1011);
    MenuPageEnd(TeamSelectPage);
}
}  // namespace

// Picks the film frame for each side. A frame is the team number, but when both teams share a kit
// value an ordinary right team moves to a second set starting at NUM_TEAMS: 5 against 5 shows
// frames 5 and 5 + NUM_TEAMS. A hidden right team keeps its own frame even then.
void TeamPanelFrames(int32_t left, int32_t right, int32_t* leftFrame, int32_t* rightFrame) {
    *leftFrame = left;
    *rightFrame = right;
    // The range tests come first so that TeamTable is not read outside its bounds.
    const bool clash = left >= 0 && left < NUM_TEAMS && right >= 0 && right < NUM_TEAMS &&
                       TeamTables.TeamTable[left].kit == TeamTables.TeamTable[right].kit;
    if (clash && right < NUM_ORDINARY_TEAMS) *rightFrame = right + NUM_TEAMS;
}

void TeamSelectAction(int32_t code) {
    if (code < 1000) return;
    MenuPageStore(TeamSelectPage, code);
    if (MenuPageOptionsOrQuit(TeamSelectPage, code, &TeamSelectScreen, false)) {
        Television1 = Television2 = nullptr;  // closed with their rows
        return;
    }
    switch (code) {
    case 1003:
        RequestedSaveKind = 3;
        Push(&LoadScreen);
        break;
    case 1005:
        Release();
        ScreenPop(nullptr);
        break;
    case 1006:
        LineupTeams.MatchTeams[0] = LeftTeam;
        LineupTeams.MatchTeams[1] = RightTeam;
        // The line-ups are built from the current picks before the venue screen is pushed.
        TeamLineupBuild(LeftTeam, RightTeam, LiveSetup);
        Push(&VenueScreen);
        break;
    case 1008:
    case 1009:
    case 1010:
    // Codes from 1010 up belong to the right side and the even ones step forward, so 1011 is the
    // right side's previous team.
    case 1011: Step(code >= 1010 ? 1 : 0, code == 1008 || code == 1010); break;
    default: break;  // 1002 and 1007 only remember their code
    }
}

ScreenRecord TeamSelectScreen = {-1, TeamSelectFrame, TeamSelectLoad, nullptr, TeamSelectResume, TeamSelectLeave};

void TeamSelectPageReset() {
    // The films are closed through their own handles here, before the page whose rows also hold
    // them is cleared.
    for (SmackHandle* h : {Television1, Television2})
        if (h) SmackPlayerClose(h);
    MenuPageClear(TeamSelectPage);
    LeftTeam = 17;
    RightTeam = 11;
    TeamPageRedraw = 1;
    TeamPageResumed = 0;
    Television1 = Television2 = nullptr;
    TeamListCount = 0;
}
