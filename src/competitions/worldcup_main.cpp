// The world-cup main page: a group's round in the group stage, the current
// round in the knock-out, and the world cup's commands.
#include <cstdio>
#include <cstring>

#include "competitions/comp_end.h"
#include "competitions/comp_page.h"
#include "competitions/comp_page_draw.h"
#include "competitions/comp_records.h"
#include "competitions/competitions_internal.h"
#include "competitions/handover.h"
#include "competitions/knockout_dispatch.h"
#include "competitions/worldcup_pages.h"
#include "competitions/worldcup_tables.h"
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

// Shows the fixtures of the world cup's present stage and starts what the player chooses next:
// tables, scorers, saving, a match or the end of the competition. The load reads Phase from
// WorldCupRecord and builds either the group and round labels with their arrows or a single stage
// label, then WorldCupDrawGroups draws the match lines. WorldCupRun hands WorldcupMainAct to
// CompMainFrame for the action codes. "Continue" pops to the screen below when no match is
// pending, and otherwise fills in the line-up and stage before pushing the venue.
ScreenRecord WorldCupMainScreen = {-1, WorldCupRun, WorldCupLoad, nullptr, WorldCupResume, nullptr};

// Counted from 0, while the label shows it plus 1; the round below counts from 1 like the
// fixtures' round field.
int32_t WorldCupShownGroup;
int32_t WorldCupShownRound = 1;
// Raised by WorldCupMusicRestart and handed to CompMusicRestart at the next load.
int32_t WorldCupMusicRestartFlag;

namespace {

// Slot 0 the group label (the knock-out's round label), 1 the round label,
// 2 ... 33 the match lines' boxes.
constexpr int32_t WORLDCUPMAIN_BOX_SLOTS = 34;

CompMainPage gWorldcupMainPage = {&WorldCupMainScreen, "back13.ppm", 1011, {}, {}, {}, {}, {}, {}, 1, 0};
ScreenRect gWorldcupMainSlots[WORLDCUPMAIN_BOX_SLOTS];

const int32_t kWorldcupMainRowY[8] = {150, 182, 214, 246, 278, 310, 343, 375};
// The knock-out round's name by KnockoutStage 0-3.
const int32_t kWorldcupMainStageItem[4] = {110, 99, 109, 210};

// The first numbers run parallel to the action codes from 1000 on. Entry 2 has 0 in its third
// field, and WorldcupMainAct has no case for 1002.
const CompControlDef kToolbar[] = {{0, 16, 1, 0, 67, 119, 211, 0}, {1, 17, 1, 0, 67, 182, 192, 0},
                                   {2, 3, 0, 0, 67, 246, 184, 0},  {3, 9, 1, 0, 67, 310, 187, 0},
                                   {4, 5, 1, 0, 67, 375, 58, 0},   {5, 6, 1, 2, 36, 439, 188, 0},
                                   {6, 7, 1, 2, 100, 439, 189, 0}};
// Entries 8 and 9 stand beside the group label at y 113, 10 and 11 beside the round label at y
// 158. The load adds them in the group stage only, since the knock-out has neither choice.
const CompControlDef kArrows[] = {{8, 13, 1, 2, 277, 113, 196, 0},
                                  {9, 12, 1, 2, 494, 113, 195, 0},
                                  {10, 13, 1, 2, 277, 158, 198, 0},
                                  {11, 12, 1, 2, 494, 158, 197, 0}};

void WorldcupMainFreeControls() { CompPageLeaveRows(gWorldcupMainPage.rows, 12); }
void WorldcupMainLeave() { CompMainLeave(gWorldcupMainPage); }

void WorldcupMainGroupLabel(int32_t rewrite) {
    char item[MENU_TEXT_BYTES] = {}, text[MENU_TEXT_BYTES + 8];
    MenuText(107, 1000, item);
    std::snprintf(text, sizeof text, "%s %d", item, WorldCupShownGroup + 1);
    WorldCupBuildControls(0, 388, 113, text, rewrite, 0);
}

void RoundLabel(int32_t rewrite) {
    WorldCupBuildControls(1, 388, 158, WorldCupFormatRoundLabel(WorldCupShownRound), rewrite, 0);
}

void WorldcupMainAct(int32_t code) {
    WorldCupBlock& r = WorldCupRecord;
    switch (code) {
    case 1000:
        ClearMouseBackground(1);
        WorldcupMainFreeControls();
        // The group and the sorted ranks must be ready before the push, because the group page
        // reads both while loading.
        WorldCupGroupPageSetGroup(WorldCupShownGroup);
        WorldCupSortStandings();
        ScreenPush(&WorldCupGroupScreen);
        break;
    case 1001:
        // The controls go before the push: the scorer page builds its
        // own.
        ClearMouseBackground(1);
        WorldcupMainFreeControls();
        // The scorer page finds its lines and its scroll limit by rank, so the ranks are brought
        // up to date first.
        WorldCupSortScorers();
        ScreenPush(&WorldCupScorerScreen);
        break;
    case 1003:
        WorldcupMainFreeControls();
        RequestedSaveKind = 1;
        ScreenPush(&SaveScreen);
        break;
    case 1004:
        WorldcupMainFreeControls();
        PendingAction = 2;
        ScreenPush(&ConfirmScreen);
        break;
    case 1005:
        WorldcupMainLeave();
        PendingAction = 3;
        ScreenPush(&ConfirmScreen);
        break;
    case 1006:
        // Three ways on: no pending match pops this page, a pending one goes to the venue, and a
        // played final ends the competition.
        if (!r.FinalPlayed) {
            if (!worldcup::KnockoutPendingGet()) {
                WorldcupMainLeave();
                ScreenPop(nullptr);
                break;
            }
            TeamLineupBuild(LineupTeams.MatchTeams[0], LineupTeams.MatchTeams[1], LiveSetup);
            WorldcupMainLeave();
            // The captions read the phase, and the round of a group
            // match or the knock-out's stage.
            CompetitionStage.phase = r.Phase;
            // A group match of round 2 gives phase 0, stage 0, number 2; a knock-out match at
            // KnockoutStage 2 gives 1, 2, 2.
            CompetitionStage.stage = r.Phase ? r.KnockoutStage : 0;
            CompetitionStage.number = r.Phase ? r.KnockoutStage : WorldCupShownRound;
            ScreenPush(&VenueScreen);
        } else {
            const FixtureRow& final = r.Knockout0[0];
            // Equal goals count for the home side. The winner is copied out here because final
            // refers into the record, which may be cleared below.
            const uint16_t winner = final.homeGoals < final.awayGoals ? final.away : final.home;
            WorldcupMainLeave();
            if (winner < WC_KNOCKOUT_TEAMS && r.KnockoutTeams[winner].kind == KIND_HUMAN) {
                // The record is kept on this path and zeroed on the other, where the world cup is
                // over without a human winner.
                ScreenPush(&WorldCupEndScreen);
            } else {
                std::memset(&r, 0, sizeof r);
                CompReturnToMainMenu();
            }
        }
        break;
    case 1008:
    case 1009:
        // The step may give -1 or 8; WorldCupShowMatch turns these into 7 and 0.
        WorldCupShowMatch(WorldCupShownRound, WorldCupShownGroup + (code == 1008 ? -1 : 1));
        WorldcupMainGroupLabel(1);
        WorldCupDrawGroups(WorldCupShownRound, WorldCupShownGroup, 1);
        break;
    case 1010:
    case 1011: {
        int32_t round = WorldCupShownRound + (code == 1010 ? -1 : 1);
        // The round has to wrap here because WorldCupShowMatch only clamps it: a step back from 1
        // gives 0 and so 3, a step on from 3 gives 4 and so 1. Without this line the arrows would
        // stick at both ends.
        round = round < 1 ? 3 : round > 3 ? 1 : round;
        WorldCupShowMatch(round, WorldCupShownGroup);
        RoundLabel(1);
        WorldCupDrawGroups(WorldCupShownRound, WorldCupShownGroup, 1);
        break;
    }
    default: break;
    }
}

}  // namespace

// The group wrap is meant for single steps: anything below 0 gives 7 and anything above 7 gives 0,
// so -2 also ends at 7 and 9 at 0.
void WorldCupShowMatch(int32_t round, int32_t group) {
    WorldCupShownRound = round < 1 ? 1 : round > 3 ? 3 : round;
    WorldCupShownGroup = group < 0 ? 7 : group > 7 ? 0 : group;
}

void WorldCupMusicRestart() { WorldCupMusicRestartFlag = 1; }

const char* WorldCupFormatScore(int32_t homeGoals, int32_t awayGoals, int32_t played) {
    return CompFormatScore(homeGoals, awayGoals, played);
}

// The text lives in one static buffer that the next call overwrites, so use or copy it before
// calling again.
const char* WorldCupFormatRoundLabel(int32_t n) {
    static char text[MENU_TEXT_BYTES + 16];
    char item[MENU_TEXT_BYTES] = {};
    MenuText(111, 1000, item);
    // As the league's "MATCHDAY 3": the small font's point is all but lost.
    std::snprintf(text, sizeof text, "%s %d", item, n);
    return text;
}

void WorldCupBuildControls(int32_t slot, int32_t x, int32_t y, const char* text, int32_t rewrite, int32_t highlight) {
    CompLabelBox(&gWorldcupMainPage.back, CompBoxSlots{gWorldcupMainSlots, WORLDCUPMAIN_BOX_SLOTS}, slot, x, y, text,
                 rewrite, highlight);
}

void WorldCupDrawGroups(int32_t round, int32_t group, int32_t rewrite) {
    const WorldCupBlock& r = WorldCupRecord;
    const CompBoxSlots slots{gWorldcupMainSlots, WORLDCUPMAIN_BOX_SLOTS};
    if (r.Phase == 0) {
        if (group < 0 || group >= WC_GROUPS) return;
        int32_t first = -1;
        // Finds the first fixture of the round and takes the row after it as the second match, so
        // the two fixtures of a round must be neighbours in GroupFixtures. Stopping one row early
        // leaves room for that second row.
        for (int32_t i = 0; i < WC_GROUP_ROWS - 1 && first < 0; ++i)
            if (r.GroupFixtures[group][i].round == round) first = i;
        if (first < 0) return;
        const int32_t ys[2] = {220, 252};
        for (int32_t k = 0; k < 2 && first + k < WC_GROUP_ROWS; ++k)
            CompMatchLine(&gWorldcupMainPage.back, slots, 2 + 4 * k, ys[k], r.GroupFixtures[group][first + k],
                          r.GroupTeams, WC_TEAMS, r.Teams, rewrite);
        return;
    }
    int32_t count = 0;
    const FixtureRow* block = WorldCupKnockoutBlock(WorldCupRecord, r.KnockoutStage, &count);
    if (!block) return;
    // A count of 16 gives eight lines, a count of 2 the single line of the final branch below.
    const int32_t matches = count / 2;
    if (matches == 1) {
        CompMatchLine(&gWorldcupMainPage.back, slots, 2, 214, block[0], r.KnockoutTeams, WC_KNOCKOUT_TEAMS, r.Teams,
                      rewrite);
        return;
    }
    // The limit of 8 keeps i inside kWorldcupMainRowY and the box slots.
    for (int32_t i = 0; i < matches && i < 8; ++i)
        CompMatchLine(&gWorldcupMainPage.back, slots, 2 + 4 * i, kWorldcupMainRowY[i], block[i], r.KnockoutTeams,
                      WC_KNOCKOUT_TEAMS, r.Teams, rewrite);
}

void WorldCupLoad() {
    CompMusicRestart(&WorldCupMusicRestartFlag);
    // The slots are cleared before the labels and match lines are built with rewrite 0.
    std::memset(gWorldcupMainSlots, 0, sizeof gWorldcupMainSlots);
    CompMainBegin(gWorldcupMainPage);
    CompLargeTitle("WORLD CUP", &gWorldcupMainPage.back);
    for (const CompControlDef& c : kToolbar) CompMainControl(gWorldcupMainPage, c);
    const WorldCupBlock& r = WorldCupRecord;
    if (r.Phase == 0) {
        WorldcupMainGroupLabel(0);
        RoundLabel(0);
        for (const CompControlDef& c : kArrows) CompMainControl(gWorldcupMainPage, c);
    } else {
        char text[MENU_TEXT_BYTES] = {};
        // A stage outside 0-3 leaves the label empty instead of reading past the item table.
        if (r.KnockoutStage >= 0 && r.KnockoutStage <= 3) MenuText(kWorldcupMainStageItem[r.KnockoutStage], 1000, text);
        WorldCupBuildControls(0, 388, 108, text, 0, 0);
    }
    WorldCupDrawGroups(WorldCupShownRound, WorldCupShownGroup, 0);
    CompMainOpened(gWorldcupMainPage);
}

void WorldCupRun() { CompMainFrame(gWorldcupMainPage, WorldcupMainAct); }

void WorldCupResume() { CompPageResume(&gWorldcupMainPage.reload, WorldCupLoad); }

// The other pages' parts (worldcup_group_page.cpp, worldcup_scorer_page.cpp).
void WorldCupGroupPageReset();
void WorldCupScorerPageReset();

// Also resets the group and scorer pages, so one call covers all three. The shown round goes back
// to 1, as there is no round 0.
void WorldCupPagesReset() {
    gWorldcupMainPage.reload = 1;
    gWorldcupMainPage.helpShown = 0;
    WorldCupShownGroup = 0;
    WorldCupShownRound = 1;
    WorldCupMusicRestartFlag = 0;
    gWorldcupMainPage.back = SurfaceInt{};
    WorldCupMainScreen.StackIndex = -1;
    WorldCupGroupPageReset();
    WorldCupScorerPageReset();
}
