// The world cup's scorer page: the scorers in rank order, eight lines at a
// time (the world cup's member of the scorer pages).
#include "competitions/comp_page_draw.h"
#include "competitions/comp_records.h"
#include "competitions/competitions_internal.h"
#include "competitions/worldcup_pages.h"
#include "competitions/worldcup_tables.h"

ScreenRecord WorldCupScorerScreen = {-1, WorldCupPage12Run, WorldCupPage12Load, nullptr, WorldCupPage12Resume, nullptr};

int32_t WorldCupFirstRank;
int32_t WorldCupScrollLimit;

namespace {
// The ranks the scroll may bring to the top line: 184 puts the last of the
// 192 rows on the last line.
constexpr int32_t SCROLL_RANKS = 184;
CompScorerPage gWorldcupScorerPagePage = {
    &WorldCupScorerScreen, 1, WorldCupPage12Draw, &WorldCupFirstRank, &WorldCupScrollLimit, {}, {}, {}, {}, {}, 1, 0};
}  // namespace

void WorldCupPage12Draw(int32_t first, SurfaceInt* surface) {
    CompScorerLines(first, surface, WorldCupRecord.Scorers, ScorerFindRank, WorldCupRecord.GroupTeams, WC_TEAMS);
}

void WorldCupPage12Load() {
    CompScorerPageOpen(gWorldcupScorerPagePage, 1);
    // One less than the first rank without goals; when every rank scanned
    // has goals, the last row may reach the last line.
    WorldCupScrollLimit = SCROLL_RANKS;
    for (int32_t k = 0; k < SCROLL_RANKS; ++k) {
        const int32_t i = ScorerFindRank(k);
        if (i < 0 || WorldCupRecord.Scorers[i].goals == 0) {
            WorldCupScrollLimit = k - 1;
            break;
        }
    }
    if (WorldCupScrollLimit == -1) CompScorerPageArrows(gWorldcupScorerPagePage);
}

void WorldCupPage12Run() { CompScorerPageRun(gWorldcupScorerPagePage); }

void WorldCupPage12Resume() { CompPageResume(&gWorldcupScorerPagePage.reload, WorldCupPage12Load); }

void WorldCupScorerPageReset() {
    gWorldcupScorerPagePage.reload = 1;
    gWorldcupScorerPagePage.redraw = 0;
    gWorldcupScorerPagePage.back = SurfaceInt{};
    WorldCupFirstRank = WorldCupScrollLimit = 0;
    WorldCupScorerScreen.StackIndex = -1;
}
