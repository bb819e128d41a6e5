// A new cup tour.
#include "competitions/cuptour.h"
#include "competitions/competitions_internal.h"

#include <algorithm>
#include <cstring>

GameOptionBlock CupTourSettingsStaging;

namespace {
constexpr size_t SETTINGS_UNLOCK_AT = offsetof(GameOptionBlock, unlock);
}

void CupTourSaveSettings() {
    std::memcpy(&CupTourSettingsStaging, &LiveSetup.options, SETTINGS_UNLOCK_AT);
    CupTourSettingsStaging.levelScoreEnds = 1;
}

void CupTourNew(const FixturePair (*draw)[FIXTURE_ROUND_SLOTS], int32_t n, int32_t noAdvance,
                const CompTeamEntry* teams) {
    CupTourBlock& r = CupTourRecord;
    std::memset(&r, 0, sizeof r);
    CupTourSaveSettings();
    r.MatchTotal = uint16_t(n - 1);
    r.NoAdvance = noAdvance;
    r.Valid = 1;
    r.Settings = CupTourSettingsStaging;
    std::memcpy(r.Settings.unlock, LiveSetup.options.unlock, sizeof r.Settings.unlock);
    // While the record's draw choice is 0 no knock-out match, simulated or
    // played, may end level; the player's own option stays as chosen.
    r.Settings.levelScoreEnds = 0;
    r.TeamCount = uint16_t(n);
    CompTablesCopy(r.Players, r.Teams, r.Tactics);
    if (n == 0 || n == 1) return;
    // The list has room for 32 teams; a larger n has no stage below anyway.
    std::memcpy(r.TourTeams, teams, sizeof(CompTeamEntry) * std::min(n, CUP_MAX_TEAMS));
    int32_t stage = n == 4 ? 1 : n == 8 ? 2 : n == 16 ? 3 : n == 32 ? 4 : -1;
    if (stage < 0) return;
    r.Stage = stage;
    FixtureRow* rows = CupStageBlock(r, stage);
    for (int32_t k = 0; k < n / 2; ++k) {
        rows[k] = FixtureRow{};
        rows[k].home = draw[0][k].home;
        rows[k].away = draw[0][k].away;
        rows[k].round = 1;
    }
    r.FirstStageMatches = uint16_t(n / 2);
    rows[n / 2].round = ROUND_END;
    CompScorerRowsLink(r.Players, r.Teams, r.TourTeams, n, r.Scorers);
}
