// The end-of-competition screen's one body and its three members.
#include "competitions/comp_end.h"

#include <iterator>
#include <string>

#include "competitions/comp_records.h"
#include "competitions/competitions_internal.h"
#include "competitions/team_select_util_league.h"
#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/SuperStar.h"
#include "frontend/options.h"
#include "frontend/shared_pages.h"
#include "frontend/unlock.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/menu_util.h"

// Runs the picture that closes a competition through one shared loader and one shared frame
// function, each handed a constant entry for the league, the cup tour or the world cup. The loader
// starts the fade, and the frame function ignores input until that fade is over. A press then
// leads either to a reward or back to the main menu. For a reward the unlock flags are set first,
// then written out, and only then is the bonus screen pushed. The entries share one panel surface
// and one set of result globals.
int32_t CompetitionEndWon;
CompetitionRewardRecord CompetitionReward;

namespace {

// What differs between the competitions. For a level, flags and flagCount must describe the same
// list, since the frame function loops over one with the bound taken from the other.
struct EndMember {
    const char* picture;
    int32_t (*humans)();        // team-table entries of kind 1, the whole table scanned
    const uint16_t* teamCount;  // null: any number of teams qualifies
    int32_t fullSize;
    const GameOptionBlock* settings;  // the competition's copy: its level
    const int32_t* flags[2];          // by level 0, 1
    int32_t flagCount[2];
};

constexpr int32_t kLeagueFlags[] = {0, 1, 2, 3, 4, 5, 16};
constexpr int32_t kCupFlags0[] = {6, 7, 8, 9, 10, 11, 17};
constexpr int32_t kCupFlags1[] = {6, 7, 8, 9, 10, 11, 20};
// The two levels differ in length here, 3 flags against 2, so the count has to be picked by level
// along with the list.
constexpr int32_t kWorldCupFlags0[] = {12, 13, 18};
constexpr int32_t kWorldCupFlags1[] = {14, 15};

const EndMember kLeague = {"back50.ppm",
                           LeagueSelHumanCount,
                           &LeagueRecord.TeamCount,
                           LEAGUE_MAX_TEAMS,
                           &LeagueRecord.Settings,
                           {kLeagueFlags, kLeagueFlags},
                           {int32_t(std::size(kLeagueFlags)), int32_t(std::size(kLeagueFlags))}};
const EndMember kCupTour = {"back51.ppm",
                            CupTourSelHumanCount,
                            &CupTourRecord.TeamCount,
                            CUP_MAX_TEAMS,
                            &CupTourRecord.Settings,
                            {kCupFlags0, kCupFlags1},
                            {int32_t(std::size(kCupFlags0)), int32_t(std::size(kCupFlags1))}};
// With a null teamCount the size test is skipped, so the 0 given as fullSize is never compared.
const EndMember kWorldCup = {"back52.ppm",
                             WorldCupSelHumanCount,
                             nullptr,
                             0,
                             &WorldCupRecord.Settings,
                             {kWorldCupFlags0, kWorldCupFlags1},
                             {int32_t(std::size(kWorldCupFlags0)), int32_t(std::size(kWorldCupFlags1))}};

// The picture of the member on screen, in the panel surface the 2D pages
// share.
SurfaceInt gPanel;
int32_t gPointerX, gPointerY;
int32_t gResumed;

void CompetitionEndLoad(const EndMember& m) {
    if (!DDraw2D) Graph2DInit(MainWnd);
    SetMenuInputMode(MenuMouseChannel);
    LoadMouseCursor("mouse.ppm", 0);
    LoadBitmap2D(m.picture, &gPanel, -1);
    ReadPixelFormat(&gPanel);
    ScreenRect rect{0, 0, gPanel.width, gPanel.height, 0, 0, 0, 0};
    RectCentreScreen(&rect);
    Fade2DStart(&gPanel, 2);
    FadeInStart(500.0f);
    PendingAction = 4;
    // Cleared on load so that a win from an earlier competition does not show until this screen's
    // own press decides it.
    CompetitionEndWon = 0;
}

void CompetitionEndFrame(const EndMember& m) {
    if (FadeState == 0 && GetMousePosition(&gPointerX, &gPointerY, MenuMouseChannel)) {
        // Exactly one human entry counts as a win here: with 0, 2 or more the result is 0 and the
        // press goes to the main menu.
        CompetitionEndWon = m.humans() == 1 ? 1 : 0;
        const int32_t level = m.settings->skillLevel;
        // The level test also guards the array lookups below, which have slots for 0 and 1 only. A
        // league at level 1 with one human qualifies only when its TeamCount equals
        // LEAGUE_MAX_TEAMS.
        const bool qualifies =
            CompetitionEndWon && (level == 0 || level == 1) && (!m.teamCount || *m.teamCount == m.fullSize);
        if (qualifies) {
            UnlockListClear();
            for (int32_t k = 0; k < m.flagCount[level]; ++k) UnlockSet(m.flags[level][k]);
            // Keeps a pointer to the constant list, not a copy, and empties notSaved so an earlier
            // failure does not carry over.
            CompetitionReward = {m.flags[level], m.flagCount[level], {}};
            // The stars are shown either way; a reward that could not be
            // saved says so on the page itself, with why.
            std::string why;
            // An empty notSaved means success, so a failure without a reason still needs some text
            // to be told apart.
            if (!CompetitionRewardWrite(&why)) CompetitionReward.notSaved = why.empty() ? "not written" : why;
            SuperStarNotice(CompetitionReward.notSaved.empty() ? std::string() : "THIS REWARD IS NOT SAVED: " + why);
            ScreenPush(&SuperStarScreen);
        } else {
            CompReturnToMainMenu();
        }
    }
    if (PendingAction != 2) Graph2DFlip();
}

void Nothing() {}
void Resumed() { gResumed = 1; }

// The screen records take functions without arguments, so each pair of wrappers ties the shared
// body to its entry.
void LeagueEndLoad() { CompetitionEndLoad(kLeague); }
void LeagueEndRun() { CompetitionEndFrame(kLeague); }
void CupTourEndLoad() { CompetitionEndLoad(kCupTour); }
void CupTourEndRun() { CompetitionEndFrame(kCupTour); }
void WorldCupEndLoad() { CompetitionEndLoad(kWorldCup); }
void WorldCupEndRun() { CompetitionEndFrame(kWorldCup); }

}  // namespace

ScreenRecord LeagueEndScreen = {-1, LeagueEndRun, LeagueEndLoad, Nothing, Resumed, Nothing};
ScreenRecord CupTourEndScreen = {-1, CupTourEndRun, CupTourEndLoad, Nothing, Resumed, Nothing};
ScreenRecord WorldCupEndScreen = {-1, WorldCupEndRun, WorldCupEndLoad, Nothing, Resumed, Nothing};

void CompReturnToMainMenu() {
    // Only a run that did not start at the main menu (a test, comprun
    // without one) finds it unstacked: everything stacked is left.
    ScreenReturnToOrSwitch(&MainMenuScreen);
}

void CompetitionEndReset() {
    CompetitionEndWon = 0;
    CompetitionReward = {};
    gPanel = SurfaceInt{};
    gResumed = 0;
    LeagueEndScreen.StackIndex = CupTourEndScreen.StackIndex = WorldCupEndScreen.StackIndex = -1;
}
