// The line-up of the coming match: the team databases' line-up build fills
// it before a match; the reset gives a plain one for tests and the runner.
#include "match/lineup.h"

#include "match/kit.h"

#include <cstdio>
#include <cstring>

LineupTeamState LineupTeams;
KitChoice Kits;

namespace {
struct LineupInit {
    LineupInit() { LineupReset(); }
} gLineupInit;
}  // namespace

// The plain match: Italy against England, England in its second kit, so the
// tests see a team's both kits.
void LineupKitReset() {
    std::snprintf(Kits.LineupKitFolder[0], KIT_FOLDER_CHARS, "%s", "Italy");
    std::snprintf(Kits.LineupKitFolder[1], KIT_FOLDER_CHARS, "%s", "England");
    Kits.LineupKitNumber[0] = 1;
    Kits.LineupKitNumber[1] = 2;
}

void LineupReset() {
    LineupTeams.MatchTeams[0] = LineupTeams.MatchTeamIndex[0] = 17;
    LineupTeams.MatchTeams[1] = LineupTeams.MatchTeamIndex[1] = 11;
    LineupKitReset();
    std::memset(Lineup.PlayerStats, 0, sizeof Lineup.PlayerStats);
    for (int32_t k = 0; k < NUM_LINEUP_PLACES; ++k) Lineup.PlayerIndex[k] = k;
}
