// The cup-tour scorers page: the tour's scorers in rank order, eight lines
// at a time (the cup tour's member of the scorer pages).
#include "competitions/comp_page_draw.h"
#include "competitions/comp_records.h"
#include "competitions/competitions_internal.h"
#include "competitions/cuptour_pages.h"
#include "competitions/cuptour_scorers.h"

ScreenRecord CupTourScorersScreen = {-1, CupTourPage12Run, CupTourPage12Load, nullptr, CupTourPage12Resume, nullptr};

int32_t FirstRank;
int32_t ScrollLimit;

namespace {
CompScorerPage gCuptourScorersPagePage = {
    &CupTourScorersScreen, 2, CupTourPage12DrawList, &FirstRank, &ScrollLimit, {}, {}, {}, {}, {}, 1, 0};
}  // namespace

void CupTourPage12DrawList(int32_t first, SurfaceInt* target) {
    CompScorerLines(first, target, CupTourRecord.Scorers, TourScorerFindRank, CupTourRecord.TourTeams, CUP_MAX_TEAMS);
}

void CupTourPage12Load() {
    const int32_t n = CupTourRecord.TeamCount;
    CompScorerPageOpen(gCuptourScorersPagePage, 6 * n > 8 ? 1 : 0);
    // The list scrolls until the last scorer with goals stands on line 8;
    // when every rank scanned has goals, until the last row does.
    const int32_t span = 6 * n - 8;
    ScrollLimit = span;
    for (int32_t k = 0; k < span; ++k) {
        const int32_t i = TourScorerFindRank(k + 7);
        if (i < 0 || CupTourRecord.Scorers[i].goals == 0) {
            ScrollLimit = k - 1;
            break;
        }
    }
    CompScorerPageArrows(gCuptourScorersPagePage);
}

void CupTourPage12Run() { CompScorerPageRun(gCuptourScorersPagePage); }

void CupTourPage12Resume() { CompPageResume(&gCuptourScorersPagePage.reload, CupTourPage12Load); }

void CupTourScorersReset() {
    gCuptourScorersPagePage.reload = 1;
    gCuptourScorersPagePage.redraw = 0;
    gCuptourScorersPagePage.back = SurfaceInt{};
    FirstRank = ScrollLimit = 0;
    CupTourScorersScreen.StackIndex = -1;
}
