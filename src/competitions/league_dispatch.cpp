// The league dispatcher.
#include "competitions/league_dispatch.h"

#include "competitions/comp_records.h"
#include "competitions/competitions_internal.h"
#include "competitions/handover.h"
#include "competitions/league.h"
#include "competitions/match_sim.h"
#include "engine/fatal.h"
#include "frontend/options.h"
#include "frontend/team_select_util.h"
#include "rules/stats.h"

// Steps a league forward. Each frame simulates the fixtures between two teams that are not human,
// one after another, until the table has to be shown: at the end or start of a round, before a
// human match, or when the league is over. Simulated results are recorded in the frame and played
// ones in the resume, both through the same helper. NextFixture marks the place; the round counter
// and flag are mirrored in the league record, so that a loaded league can continue from there.
ScreenRecord LeagueDispatchScreen = {
    -1, LeagueDispatchFrame, LeagueDispatchLoad, LeagueDispatchSuspend, LeagueDispatchResume, LeagueDispatchLeave};
int32_t LeaguePending;
int32_t LeagueRoundOver;
int32_t LeagueRoundMatches;

namespace {

LeagueBlock& L() { return LeagueRecord; }

// The row after the last fixture, or past the table: no walk goes beyond.
bool AtEnd(int32_t row) {
    // The range tests come first, so the row is read only when its index lies inside the table.
    return row < 0 || row >= L().FixtureCount || row >= LEAGUE_FIXTURE_ROWS - 1 || L().Fixtures[row].round == ROUND_END;
}

const CompTeamEntry& LeagueDispatchSide(uint16_t position) {
    QASSERT(position < LEAGUE_MAX_TEAMS, "league position outside the team list", "Range Error");
    return L().LeagueTeams[position];
}

void ShowTable() {
    ScreenPush(&LeagueTableScreen);
    LeaguePending = 0;
}

// The goals must already be in the row. NextFixture moves on here, so the same result is not
// counted twice.
void LeagueDispatchDecided(const FixtureRow& row, int32_t handedOver) {
    LeagueAddResult(row.home, row.away, row.homeGoals, row.awayGoals);
    LeagueAddScorers(row.home, row.homeGoals, row.away, row.awayGoals, handedOver);
    ++L().NextFixture;
    ++LeagueRoundMatches;
    L().RoundMatches = LeagueRoundMatches;
}

}  // namespace

// Also runs at the end of each resume. The entry state turns to -1 or -2 once used, which keeps
// the round counters from being set again in mid-league.
void LeagueDispatchLoad() {
    LeagueBlock& r = L();
    if (LeagueEntryState == 1) {
        // A loaded league goes on as it was saved.
        if (!AtEnd(r.NextFixture)) {
            // A league saved between rounds already has its next fixture in the new round. Taking
            // the round from that fixture and lowering RoundDone stops the frame from adding one
            // to CurRound again.
            r.CurRound = r.Fixtures[r.NextFixture].round;
            r.RoundDone = 0;
            LeagueRoundOver = 0;
        } else {
            LeagueRoundOver = r.RoundDone;
        }
        LeagueRoundMatches = r.RoundMatches;
        LeagueEntryState = -1;
    }
    if (LeagueEntryState == 0) {
        LeagueRoundMatches = 0;
        LeagueEntryState = -2;
        LeagueRoundOver = 0;
    }
    LeaguePending = 0;
}

void LeagueDispatchSuspend() {}

void LeagueDispatchFrame() {
    CompReturnScreen = &LeagueDispatchScreen;
    LeagueBlock& r = L();
    int32_t n = r.TeamCount;
    for (;;) {
        if (r.LeagueOver) {
            // Lowered only from the end marker: a finished league saved and
            // loaded again stays on its last row.
            if (AtEnd(r.NextFixture) && r.NextFixture > 0) --r.NextFixture;
            ShowTable();
            return;
        }
        // With 8 teams the fourth result fills the round. CurRound stays on it for this table; the
        // next frame finds LeagueRoundOver raised and moves to the next round.
        if (LeagueRoundMatches == n / 2) {
            LeagueRoundMatches = r.RoundMatches = 0;
            LeagueRoundOver = r.RoundDone = 1;
            LeagueSortStandings();
            LeagueSortScorers();
            ShowTable();
            return;
        }
        if (LeagueRoundOver) {
            LeagueRoundOver = r.RoundDone = 0;
            if (!AtEnd(r.NextFixture) && r.NextFixture >= 1) ++r.CurRound;
            ShowTable();
            return;
        }
        if (AtEnd(r.NextFixture)) break;
        FixtureRow& row = r.Fixtures[r.NextFixture];
        const CompTeamEntry& home = LeagueDispatchSide(row.home);
        const CompTeamEntry& away = LeagueDispatchSide(row.away);
        if (home.kind != KIND_HUMAN && away.kind != KIND_HUMAN) {
            int32_t ok = LeagueMatchSimulate(uint32_t(home.team), uint32_t(away.team));
            // A refused score is simulated again in the next pass.
            if (!ok || (SimGoalsHome == SimGoalsAway && CompMatchDrawChoice(LiveSetup) == 0)) continue;
            row.homeGoals = uint16_t(SimGoalsHome);
            row.awayGoals = uint16_t(SimGoalsAway);
            row.played = 1;
            LeagueDispatchDecided(row, 0);
        } else if (!row.played) {
            // The table screen builds the line-ups from these two teams. The computer flags set
            // here are lowered again in the resume.
            LineupTeams.MatchTeams[0] = home.team;
            LineupTeams.MatchTeams[1] = away.team;
            if (home.kind == KIND_COMPUTER) DevSel.SideComputer[0] = 1;
            if (away.kind == KIND_COMPUTER) DevSel.SideComputer[1] = 1;
            // Not ShowTable, which would clear LeaguePending.
            ScreenPush(&LeagueTableScreen);
            LeaguePending = 1;
            return;
        } else {
            // Only a damaged league holds a played row here; it is stepped
            // over rather than walked for ever.
            ++r.NextFixture;
        }
        // When the last fixture was simulated, the league ends here without a separate stop for
        // the full round.
        if (AtEnd(r.NextFixture)) break;
    }
    r.LeagueOver = 1;
    if (r.NextFixture > 0) --r.NextFixture;
    LeagueSortStandings();
    LeagueSortScorers();
    ShowTable();
}

void LeagueDispatchResume() {
    LeagueBlock& r = L();
    if (LeaguePending == 1 && !AtEnd(r.NextFixture)) {
        LeagueTableMatchPlayed();
        FixtureRow& row = r.Fixtures[r.NextFixture];
        bool homeHuman = LeagueDispatchSide(row.home).kind == KIND_HUMAN;
        bool awayHuman = LeagueDispatchSide(row.away).kind == KIND_HUMAN;
        CompHandedOverResult(row, homeHuman, awayHuman);
        DevSel.SideComputer[0] = DevSel.SideComputer[1] = 0;
        // A row still unplayed records nothing, so the next frame offers the same fixture again.
        if (row.played) LeagueDispatchDecided(row, 1);
    }
    LeagueDispatchLoad();
}

void LeagueDispatchLeave() {
    LeagueBlock& r = L();
    // An unfinished league keeps its place; only a finished one is rewound.
    if (!r.LeagueOver) return;
    r.NextFixture = 0;
    r.CurRound = 1;
    LeagueRoundMatches = r.RoundMatches = 0;
}

int32_t LeaguePendingGet() { return LeaguePending; }

void LeagueDispatchReset() {
    LeaguePending = LeagueRoundOver = LeagueRoundMatches = 0;
    LeagueTableAfterMatch = 0;
    LeagueDispatchScreen.StackIndex = -1;
    LeagueTableScreen.StackIndex = -1;
}
