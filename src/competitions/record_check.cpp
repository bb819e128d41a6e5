// The checks a loaded competition record passes before anything live is
// replaced: the dispatchers index their fixture, team and scorer tables by
// the record's own counters, so a damaged save could otherwise loop a walk
// or read outside its tables.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "competitions/comp_records.h"
#include "competitions/comp_tables.h"
#include "competitions/knockout_dispatch.h"
#include "match/playermodel.h"

namespace {

// The most goals a side can take from one match: two halves of two minutes'
// running play with a kick-off after every goal, and a shoot-out, come
// nowhere near it; a row or a scorer beyond it was never written by a match
// (its 16 bits would take a 60000-0 row that a matching table hides).
constexpr int64_t kMatchGoalsMax = 999;

// Collects the first fault of one record.
class Checker {
public:
    explicit Checker(const char* record) : record_(record) {}

    bool ok() const { return fault_.empty(); }
    const std::string& fault() const { return fault_; }

    // field value outside lo-hi.
    bool Range(const std::string& field, int64_t value, int64_t lo, int64_t hi) {
        if (!ok()) return false;
        if (value >= lo && value <= hi) return true;
        fault_ = std::string(record_) + ": " + field + " " + std::to_string(value) + " outside " + std::to_string(lo) +
                 "\u2013" + std::to_string(hi);
        return false;
    }
    bool Flag(const std::string& field, int64_t value) { return Range(field, value, 0, 1); }
    void Fail(const std::string& text) {
        if (ok()) fault_ = std::string(record_) + ": " + text;
    }
    bool Short(size_t size, size_t need) {
        if (size >= need) return false;
        Fail("image of " + std::to_string(size) + " bytes, short of " + std::to_string(need));
        return true;
    }

    // The competing teams: a kind of 1 or 2 and a row of the team table.
    void Entries(const char* table, const CompTeamEntry* list, int32_t count) {
        for (int32_t i = 0; i < count && ok(); ++i) {
            std::string at = std::string(table) + "[" + std::to_string(i) + "]";
            Range(at + ".kind", list[i].kind, 1, 2);
            Range(at + ".team", list[i].team, 0, NUM_TOTAL_TEAM - 1);
        }
    }
    // Every team copy's squad names rows of the player table (the load writes
    // them over the live tables, which the match plays).
    void Squads(const TeamRecord* teams) {
        for (int32_t t = 0; t < NUM_TOTAL_TEAM && ok(); ++t)
            for (int32_t p = 0; p < SQUAD_PLACES && ok(); ++p)
                Range("Teams[" + std::to_string(t) + "].squad[" + std::to_string(p) + "]", teams[t].squad[p], 0,
                      NUM_PLAYER_RECORDS - 1);
    }
    // A name ends inside its field: the pages, the tables, the line-up and
    // comprun's CSVs read it as a string.
    void Terminated(const std::string& field, const char* name, size_t size) {
        if (!ok() || std::memchr(name, 0, size)) return;
        std::string shown;
        for (size_t i = 0; i < size; ++i) {
            const unsigned char c = static_cast<unsigned char>(name[i]);
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += c >= 0x20 && c < 0x7F && c != '"' && c != '\\' ? std::string(1, char(c)) : std::string(hex);
        }
        Fail(field + " not terminated: \"" + shown + "\"");
    }
    // Every team copy's name, as a saved team's.
    void TeamNames(const TeamRecord* teams) {
        for (int32_t t = 0; t < NUM_TOTAL_TEAM && ok(); ++t)
            Terminated("Teams[" + std::to_string(t) + "].name", teams[t].name, sizeof teams[t].name);
    }
    // The competing teams' scorer links stay inside the rows in use.
    void ScorerLinks(const TeamRecord* teams, const CompTeamEntry* list, int32_t count, int32_t rows) {
        for (int32_t i = 0; i < count && ok(); ++i)
            for (int32_t p = 0; p < SQUAD_PLACES && ok(); ++p)
                Range("Teams[" + std::to_string(list[i].team) + "].paired[" + std::to_string(p) + "]",
                      teams[list[i].team].paired[p], 0, rows - 1);
    }
    // A scorer's goals stay within what his team's matches can give.
    void Scorers(const ScorerRow* rows, int32_t used, int32_t teams, int32_t matchesPerTeam) {
        const int64_t reach = int64_t(matchesPerTeam) * kMatchGoalsMax;
        for (int32_t i = 0; i < NUM_SCORER_ROWS && ok(); ++i) {
            std::string at = "Scorers[" + std::to_string(i) + "]";
            Range(at + ".homeRow", rows[i].homeRow, i, i);
            Range(at + ".rank", rows[i].rank, 0, NUM_SCORER_ROWS - 1);
            Flag(at + ".shade", rows[i].shade);
            Range(at + ".goals", rows[i].goals, 0, reach);
            if (i < used) Range(at + ".team", rows[i].team, 0, teams - 1);
            if (i < used) Terminated(at + ".name", rows[i].name, sizeof rows[i].name);
        }
    }
    // Every player row can be dressed for a match: the data tree holds his
    // body model's skin and his face (a missing texture ends the match's load
    // with a fatal report). Skills are bytes, as the database gives them, and
    // the match caps them at 100: every value plays. Asked last, as it reads
    // the data tree; each look once.
    void Players(const PlayerRecord* players) {
        std::set<std::pair<int32_t, int32_t>> seen;
        for (int32_t i = 0; i < NUM_PLAYER_RECORDS && ok(); ++i) {
            const PlayerRecord& p = players[i];
            if (!seen.insert({p.bodyModel, p.face}).second) continue;
            const std::string why = PlayerLookCheck(p.bodyModel, p.face);
            if (!why.empty()) Fail("Players[" + std::to_string(i) + "] " + why);
        }
    }
    // Table row i of a table of n rows: back at its home place, a rank
    // inside the table.
    void Standing(const std::string& at, const StandingRow& s, int32_t i, int32_t n) {
        Range(at + ".homeSlot", s.homeSlot, i, i);
        Range(at + ".slot", s.slot, i, i);
        Range(at + ".rank", s.rank, 0, n - 1);
        Range(at + ".team", s.team, 0, NUM_TOTAL_TEAM - 1);
        Flag(at + ".shade", s.shade);
    }
    // Rows of one fixture list: sides inside lo-hi, a known round word, a
    // played flag.
    void Fixtures(const std::string& list, const FixtureRow* rows, int32_t count, int32_t lo, int32_t hi,
                  int32_t maxRound) {
        for (int32_t i = 0; i < count && ok(); ++i) {
            std::string at = list + "[" + std::to_string(i) + "]";
            if (rows[i].round == ROUND_END) continue;
            Range(at + ".round", rows[i].round, 0, maxRound);
            Range(at + ".home", rows[i].home, lo, hi);
            Range(at + ".away", rows[i].away, lo, hi);
            Flag(at + ".played", rows[i].played);
            Range(at + ".homeGoals", rows[i].homeGoals, 0, kMatchGoalsMax);
            Range(at + ".awayGoals", rows[i].awayGoals, 0, kMatchGoalsMax);
        }
    }

    // A knock-out's flags and counters agree with its rows. The stage's
    // walk moves on only past unplayed rows, so those before NextFixture are
    // decided and none from it on; a stage over (AdvancePending) has decided
    // them all; otherwise the count of decided matches, which a load takes
    // as the stage's, is NextFixture (a higher one would end the stage with
    // rows unplayed and send their away sides through). The later stages are
    // unplayed and the final is played exactly when FinalPlayed says so: a
    // played final ends the competition at once.
    // block(s) gives stage s's rows; "decided" names the count of decided
    // matches.
    template <class Blocks>
    void KnockoutProgress(const std::string& prefix, Blocks block, int32_t stage, int32_t next, const char* decided,
                          int32_t done, int32_t advancePending, int32_t finalPlayed) {
        const int32_t matches = 1 << stage;
        const std::string list = prefix + std::to_string(stage);
        const FixtureRow* rows = block(stage);
        for (int32_t i = next; i < matches && ok(); ++i)
            if (rows[i].played)
                Fail(list + "[" + std::to_string(i) + "] played after NextFixture " + std::to_string(next));
        for (int32_t i = 0; i < matches && ok(); ++i) {
            const std::string at = list + "[" + std::to_string(i) + "]";
            if (i < next && !rows[i].played) Fail(at + " unplayed before NextFixture " + std::to_string(next));
            if (advancePending && !rows[i].played) Fail("AdvancePending 1 with " + at + " unplayed");
        }
        if (ok() && !advancePending && !finalPlayed && done != next)
            Fail(std::string(decided) + " " + std::to_string(done) + " unlike NextFixture " + std::to_string(next));
        for (int32_t s = stage - 1; s >= 0 && ok(); --s)
            for (int32_t i = 0; i < (1 << s) && ok(); ++i)
                if (block(s)[i].played)
                    Fail(prefix + std::to_string(s) + "[" + std::to_string(i) + "] played at stage " +
                         std::to_string(stage));
        const bool final = block(0)[0].played != 0;
        if (ok() && finalPlayed && (stage != 0 || !final))
            Fail("FinalPlayed 1 with the final unplayed (stage " + std::to_string(stage) + ")");
        if (ok() && !finalPlayed && final) Fail("FinalPlayed 0 with the final played");
    }

    // A league's fixture list as the game makes it: the rows round by round,
    // n / 2 to a round; in the first pass of `half` rounds every two teams
    // meet once, and a second pass is the first with home and away swapped
    // (a copied round would have some teams meet three times and others
    // never).
    // list names the rows ("Fixtures", a world-cup group's "GroupFixtures[g]").
    void RoundRobin(const std::string& list, const FixtureRow* rows, int32_t count, int32_t n, int32_t half) {
        const int32_t m = n / 2;
        std::set<std::pair<int32_t, int32_t>> met;
        for (int32_t i = 0; ok() && m > 0 && i < count; ++i) {
            const std::string at = list + "[" + std::to_string(i) + "]";
            const FixtureRow& f = rows[i];
            const int32_t round = i / m + 1;
            if (f.round != round) {
                Fail(at + ".round " + std::to_string(f.round) + ", not the round " + std::to_string(round) +
                     " its place gives");
            } else if (round <= half) {
                if (!met.insert(std::minmax<int32_t>(f.home, f.away)).second)
                    Fail(at + " has teams " + std::to_string(f.home) + " and " + std::to_string(f.away) +
                         " meeting a second time in one pass");
            } else {
                const FixtureRow& first = rows[i - half * m];
                if (f.home != first.away || f.away != first.home)
                    Fail(at + " " + std::to_string(f.home) + " v " + std::to_string(f.away) + ", not the return of " +
                         list + "[" + std::to_string(i - half * m) + "] " + std::to_string(first.home) + " v " +
                         std::to_string(first.away));
            }
        }
    }

    // No team is listed twice: a competition's list names each team once.
    void Distinct(const char* table, const CompTeamEntry* list, int32_t count) {
        for (int32_t i = 0; i < count && ok(); ++i)
            for (int32_t j = 0; j < i && ok(); ++j)
                if (list[i].team == list[j].team)
                    Fail(std::string(table) + "[" + std::to_string(i) + "].team " + std::to_string(list[i].team) +
                         " already at " + table + "[" + std::to_string(j) + "]");
    }
    // A row's two sides are two teams, and within one round (or stage) a side
    // plays once. rounds: a round number gives its set of sides seen.
    void Meeting(const std::string& at, const FixtureRow& row, std::set<std::pair<int32_t, int32_t>>& seen) {
        if (!ok()) return;
        if (row.home == row.away) {
            Fail(at + " has team " + std::to_string(row.home) + " playing itself");
            return;
        }
        for (int32_t side : {int32_t(row.home), int32_t(row.away)})
            if (!seen.insert({row.round, side}).second && ok())
                Fail(at + " has team " + std::to_string(side) + " a second time in round " + std::to_string(row.round));
    }
    // A played knock-out row has a winner: a level one would send its away
    // side through.
    void Decisive(const std::string& at, const FixtureRow& row) {
        if (ok() && row.played && row.homeGoals == row.awayGoals)
            Fail(at + " played level " + std::to_string(row.homeGoals) + "-" + std::to_string(row.awayGoals));
    }
    // The stage after stage s (s - 1) is made of stage s's winners, row k of
    // rows 2k and 2k + 1.
    void Winners(const std::string& prefix, const FixtureRow* played, const FixtureRow* next, int32_t stage) {
        for (int32_t k = 0; k < (1 << (stage - 1)) && ok(); ++k) {
            const std::string at = prefix + std::to_string(stage - 1) + "[" + std::to_string(k) + "]";
            const uint16_t home = KnockoutRowWinner(played[2 * k]);
            const uint16_t away = KnockoutRowWinner(played[2 * k + 1]);
            if (next[k].home != home)
                Fail(at + ".home " + std::to_string(next[k].home) + ", not the winner " + std::to_string(home) +
                     " of " + prefix + std::to_string(stage) + "[" + std::to_string(2 * k) + "]");
            else if (next[k].away != away)
                Fail(at + ".away " + std::to_string(next[k].away) + ", not the winner " + std::to_string(away) +
                     " of " + prefix + std::to_string(stage) + "[" + std::to_string(2 * k + 1) + "]");
        }
    }
    // A table line as the played rows make it (tally: each side's line
    // counted from them).
    void StandingFollows(const std::string& at, const StandingRow& s, const StandingRow& tally, int32_t team) {
        const std::pair<const char*, int32_t StandingRow::*> fields[] = {{"points", &StandingRow::points},
                                                                         {"played", &StandingRow::played},
                                                                         {"won", &StandingRow::won},
                                                                         {"drawn", &StandingRow::drawn},
                                                                         {"lost", &StandingRow::lost},
                                                                         {"goalsFor", &StandingRow::goalsFor},
                                                                         {"goalsAgainst", &StandingRow::goalsAgainst},
                                                                         {"goalDiff", &StandingRow::goalDiff}};
        for (const auto& [name, field] : fields)
            if (ok() && s.*field != tally.*field)
                Fail(at + "." + name + " " + std::to_string(s.*field) + ", not the " + std::to_string(tally.*field) +
                     " its played rows give");
        if (ok() && tally.played > 0 && s.team != team)
            Fail(at + ".team " + std::to_string(s.team) + ", not the list's " + std::to_string(team));
    }
    // Each competing team's scorer links lead to its own scorer rows, and its
    // scorers have scored no more than the team (own goals credit no one).
    // goals[i]: what list position i scored in its played rows.
    void ScorerGoals(const ScorerRow* rows, const TeamRecord* teams, const CompTeamEntry* list, int32_t count,
                     const std::vector<int64_t>& goals) {
        for (int32_t i = 0; i < count && ok(); ++i)
            for (int32_t p = 0; p < SQUAD_PLACES && ok(); ++p) {
                const int32_t row = teams[list[i].team].paired[p];
                if (rows[row].team != i)
                    Fail("Teams[" + std::to_string(list[i].team) + "].paired[" + std::to_string(p) + "] " +
                         std::to_string(row) + ", a scorer row of team " + std::to_string(rows[row].team) +
                         ", not of team " + std::to_string(i));
            }
        std::vector<int64_t> scored(count, 0);
        for (int32_t i = 0; i < 6 * count; ++i)
            if (rows[i].team >= 0 && rows[i].team < count) scored[rows[i].team] += rows[i].goals;
        for (int32_t t = 0; t < count && ok(); ++t)
            if (scored[t] > goals[t])
                Fail("Scorers of team " + std::to_string(t) + " hold " + std::to_string(scored[t]) +
                     " goals, more than the " + std::to_string(goals[t]) + " its played rows give");
    }

    // A world cup's knock-out starts from a finished group stage, with the
    // winner and runner-up of each group where the knock-out's build puts
    // them (the groups ranked as the build ranks them, from the played rows).
    void Qualifiers(const WorldCupBlock& r) {
        if (r.GroupMatchesPlayed != 48 || !r.GroupStageDone) {
            Fail("Phase 1 with " + std::to_string(r.GroupMatchesPlayed) + " group results and GroupStageDone " +
                 std::to_string(r.GroupStageDone));
            return;
        }
        int32_t ranked[WC_GROUPS][2];
        WorldCupGroupQualifiers(r, ranked);
        for (int32_t k = 0; k < 4 && ok(); ++k) {
            const int32_t groups[4] = {2 * k, 2 * k + 1, 2 * k, 2 * k + 1};
            const int32_t ranks[4] = {0, 1, 1, 0};
            for (int32_t i = 0; i < 4 && ok(); ++i) {
                const CompTeamEntry& want = r.GroupTeams[4 * groups[i] + ranked[groups[i]][ranks[i]]];
                const CompTeamEntry& got = r.KnockoutTeams[4 * k + i];
                const std::string at = "KnockoutTeams[" + std::to_string(4 * k + i) + "]";
                if (got.team != want.team)
                    Fail(at + ".team " + std::to_string(got.team) + ", not " + std::to_string(want.team) + ", the " +
                         (ranks[i] ? "runner-up" : "winner") + " of group " + std::to_string(groups[i]));
                else if (got.kind != want.kind)
                    Fail(at + ".kind " + std::to_string(got.kind) + ", not its group entry's " +
                         std::to_string(want.kind));
            }
        }
    }

private:
    const char* record_;
    std::string fault_;
};

// Adds a played row to its sides' goals (positions in the list).
void GoalsOf(const FixtureRow& row, std::vector<int64_t>& goals) {
    if (!row.played) return;
    if (row.home < goals.size()) goals[row.home] += row.homeGoals;
    if (row.away < goals.size()) goals[row.away] += row.awayGoals;
}

template <class Block>
std::unique_ptr<Block> ImageCopy(const void* image, size_t size, Checker& c) {
    if (!image) {
        c.Fail("no image");
        return nullptr;
    }
    if (c.Short(size, sizeof(Block))) return nullptr;
    auto rec = std::make_unique<Block>();
    std::memcpy(rec.get(), image, sizeof(Block));
    return rec;
}

}  // namespace

void WorldCupGroupQualifiers(const WorldCupBlock& r, int32_t ranked[WC_GROUPS][2]) {
    for (int32_t g = 0; g < WC_GROUPS; ++g) {
        StandingRow rows[4];
        std::memcpy(rows, r.Standings[g], sizeof rows);
        const auto headToHead = [&](const StandingRow& x, const StandingRow& y) {
            int32_t px = 0, py = 0;
            for (int32_t i = 0; i < WC_GROUP_ROWS - 1; ++i) {
                const FixtureRow& f = r.GroupFixtures[g][i];
                const int32_t a = 4 * g + x.slot, b = 4 * g + y.slot;
                if (f.home == a && f.away == b) CompMeetingPoints(f.homeGoals, f.awayGoals, &px, &py);
                else if (f.home == b && f.away == a) CompMeetingPoints(f.homeGoals, f.awayGoals, &py, &px);
            }
            return px > py ? 1 : px < py ? -1 : 0;
        };
        CompRankRows(
            rows, 4, [&](const StandingRow& a, const StandingRow& b) { return CompCompareFinal(a, b, headToHead); },
            [](const StandingRow& x) { return x.points; });
        for (int32_t rank = 0; rank < 2; ++rank) ranked[g][rank] = CompFindRank(rows, 4, rank);
    }
}

std::string LeagueRecordCheck(const void* image, size_t size, RecordLooks looks) {
    Checker c("league record");
    auto rec = ImageCopy<LeagueBlock>(image, size, c);
    if (!rec) return c.fault();
    const LeagueBlock& r = *rec;
    int32_t n = r.TeamCount;
    if (!c.Range("TeamCount", n, 4, LEAGUE_MAX_TEAMS)) return c.fault();
    if (n % 2) c.Fail("TeamCount " + std::to_string(n) + " odd");
    // Every league the game starts plays each pair home and away: a single
    // round robin is no league it makes.
    c.Range("DoubleRound", r.DoubleRound, 1, 1);
    c.Flag("Started", r.Started);
    c.Flag("LeagueOver", r.LeagueOver);
    c.Flag("RoundDone", r.RoundDone);
    int32_t rounds = (n - 1) * (r.DoubleRound ? 2 : 1);
    c.Range("RoundCount", r.RoundCount, rounds, rounds);
    c.Range("FixtureCount", r.FixtureCount, rounds * n / 2, rounds * n / 2);
    if (!c.ok()) return c.fault();
    int32_t rows = r.FixtureCount;
    c.Range("NextFixture", r.NextFixture, 0, rows);
    c.Range("RoundMatches", r.RoundMatches, 0, n / 2);
    c.Range("CurRound", r.CurRound, 1, rounds);
    c.Entries("LeagueTeams", r.LeagueTeams, n);
    c.Squads(r.Teams);
    c.TeamNames(r.Teams);
    c.ScorerLinks(r.Teams, r.LeagueTeams, n, 6 * n);
    c.Fixtures("Fixtures", r.Fixtures, rows, 0, n - 1, rounds);
    for (int32_t i = 0; i < rows && c.ok(); ++i)
        if (r.Fixtures[i].round == ROUND_END)
            c.Fail("Fixtures[" + std::to_string(i) + "].round -1 before FixtureCount " + std::to_string(rows));
    c.Range("Fixtures[" + std::to_string(rows) + "].round", r.Fixtures[rows].round, ROUND_END, ROUND_END);
    // A running league's walk moves on from NextFixture only past unplayed
    // rows: a played row there would be walked for ever.
    for (int32_t i = r.NextFixture; !r.LeagueOver && i < rows && c.ok(); ++i)
        if (r.Fixtures[i].played)
            c.Fail("row " + std::to_string(i) + " played after NextFixture " + std::to_string(r.NextFixture));
    // And the rows before it are decided; a league over has decided every
    // row (a load of it ends the league at once).
    for (int32_t i = 0; i < rows && c.ok(); ++i) {
        if (r.Fixtures[i].played) continue;
        if (r.LeagueOver) c.Fail("LeagueOver 1 with Fixtures[" + std::to_string(i) + "] unplayed");
        else if (i < r.NextFixture)
            c.Fail("Fixtures[" + std::to_string(i) + "] unplayed before NextFixture " + std::to_string(r.NextFixture));
    }
    for (int32_t i = 0; i < n && c.ok(); ++i) c.Standing("Standings[" + std::to_string(i) + "]", r.Standings[i], i, n);
    c.Distinct("LeagueTeams", r.LeagueTeams, n);
    // The table and the scorers are what the played rows make them.
    std::set<std::pair<int32_t, int32_t>> seen;
    std::vector<StandingRow> tally(n);
    std::vector<int64_t> goals(n, 0);
    for (int32_t i = 0; i < rows && c.ok(); ++i) {
        const FixtureRow& f = r.Fixtures[i];
        c.Meeting("Fixtures[" + std::to_string(i) + "]", f, seen);
        if (!f.played || !c.ok()) continue;
        CompAddResult(tally[f.home], tally[f.away], f.homeGoals, f.awayGoals);
        GoalsOf(f, goals);
    }
    c.RoundRobin("Fixtures", r.Fixtures, rows, n, rounds / (r.DoubleRound ? 2 : 1));
    for (int32_t i = 0; i < n && c.ok(); ++i)
        c.StandingFollows("Standings[" + std::to_string(i) + "]", r.Standings[i], tally[i], r.LeagueTeams[i].team);
    c.Scorers(r.Scorers, 6 * n, n, rounds);
    if (c.ok()) c.ScorerGoals(r.Scorers, r.Teams, r.LeagueTeams, n, goals);
    if (looks == RecordLooks::Checked) c.Players(r.Players);
    return c.fault();
}

std::string CupTourRecordCheck(const void* image, size_t size, RecordLooks looks) {
    Checker c("cup-tour record");
    auto rec = ImageCopy<CupTourBlock>(image, size, c);
    if (!rec) return c.fault();
    CupTourBlock& r = *rec;
    int32_t n = r.TeamCount;
    int32_t first = n == 4 ? 1 : n == 8 ? 2 : n == 16 ? 3 : n == 32 ? 4 : -1;
    if (first < 0) {
        c.Fail("TeamCount " + std::to_string(n) + " not 4, 8, 16 or 32");
        return c.fault();
    }
    c.Flag("Valid", r.Valid);
    c.Range("MatchTotal", r.MatchTotal, n - 1, n - 1);
    c.Range("FirstStageMatches", r.FirstStageMatches, n / 2, n / 2);
    if (!c.Range("Stage", r.Stage, 0, first)) return c.fault();
    int32_t matches = 1 << r.Stage;
    c.Range("NextFixture", r.NextFixture, 0, matches);
    c.Range("StageMatchesDone", r.StageMatchesDone, 0, matches);
    c.Flag("ResultRecorded", r.ResultRecorded);
    c.Flag("FinalPlayed", r.FinalPlayed);
    c.Flag("AdvancePending", r.AdvancePending);
    // Every cup the game starts advances its winners: a stage that keeps
    // its rows would let a loser play on to the title.
    c.Range("NoAdvance", r.NoAdvance, 0, 0);
    if (!c.ok()) return c.fault();
    c.Entries("TourTeams", r.TourTeams, n);
    c.Squads(r.Teams);
    c.TeamNames(r.Teams);
    c.ScorerLinks(r.Teams, r.TourTeams, n, 6 * n);
    for (int32_t s = 0; s <= 4 && c.ok(); ++s) {
        int32_t count = 0;
        FixtureRow* rows = CupStageBlock(r, s, &count);
        c.Fixtures("Stage" + std::to_string(s), rows, count, 0, n - 1, 1);
    }
    c.KnockoutProgress(
        "Stage", [&](int32_t s) { return CupStageBlock(r, s); }, r.Stage, r.NextFixture, "StageMatchesDone",
        r.StageMatchesDone, r.AdvancePending, r.FinalPlayed);
    c.Distinct("TourTeams", r.TourTeams, n);
    // The stages played so far: a winner in every played row, each side once
    // a stage, and each later stage made of the winners of the one before.
    std::vector<int64_t> goals(n, 0);
    for (int32_t s = first; s >= r.Stage && c.ok(); --s) {
        const FixtureRow* rows = CupStageBlock(r, s);
        std::set<std::pair<int32_t, int32_t>> seen;
        for (int32_t k = 0; k < (1 << s) && c.ok(); ++k) {
            const std::string at = "Stage" + std::to_string(s) + "[" + std::to_string(k) + "]";
            c.Meeting(at, rows[k], seen);
            c.Decisive(at, rows[k]);
            GoalsOf(rows[k], goals);
        }
        if (s > r.Stage) c.Winners("Stage", rows, CupStageBlock(r, s - 1), s);
    }
    // A team plays one match a stage, from its first stage to the final.
    c.Scorers(r.Scorers, 6 * n, n, first + 1);
    if (c.ok()) c.ScorerGoals(r.Scorers, r.Teams, r.TourTeams, n, goals);
    if (looks == RecordLooks::Checked) c.Players(r.Players);
    return c.fault();
}

std::string WorldCupRecordCheck(const void* image, size_t size, RecordLooks looks) {
    Checker c("world-cup record");
    auto rec = ImageCopy<WorldCupBlock>(image, size, c);
    if (!rec) return c.fault();
    WorldCupBlock& r = *rec;
    if (!c.Flag("Phase", r.Phase)) return c.fault();
    bool knockout = r.Phase == 1;
    int32_t n = knockout ? WC_KNOCKOUT_TEAMS : WC_TEAMS;
    c.Range("TeamCount", r.TeamCount, n, n);
    c.Range("RoundCount", r.RoundCount, knockout ? 15 : 3, knockout ? 15 : 3);
    c.Range("FixturesPerGroup", r.FixturesPerGroup, knockout ? 8 : 6, knockout ? 8 : 6);
    c.Range("CurGroup", r.CurGroup, 0, WC_GROUPS - 1);
    c.Range("CurRound", r.CurRound, 1, 3);
    c.Range("KnockoutStage", r.KnockoutStage, 0, 3);
    if (!c.ok()) return c.fault();
    int32_t matches = knockout ? 1 << r.KnockoutStage : 2;
    // A group walk stands on one of its group's six rows.
    c.Range("NextFixture", r.NextFixture, 0, knockout ? matches : WC_GROUP_ROWS - 2);
    c.Range("GroupRoundMatches", r.GroupRoundMatches, 0, matches);
    c.Range("GroupMatchesPlayed", r.GroupMatchesPlayed, 0, 48);
    c.Flag("RoundDone", r.RoundDone);
    c.Flag("NextMatchShown", r.NextMatchShown);
    c.Flag("GroupStageDone", r.GroupStageDone);
    c.Flag("FinalPlayed", r.FinalPlayed);
    c.Flag("AdvancePending", r.AdvancePending);
    c.Range("NoAdvance", r.NoAdvance, 0, 0);
    c.Flag("Valid", r.Valid);
    c.Entries("GroupTeams", r.GroupTeams, WC_TEAMS);
    if (knockout) c.Entries("KnockoutTeams", r.KnockoutTeams, WC_KNOCKOUT_TEAMS);
    c.Squads(r.Teams);
    c.TeamNames(r.Teams);
    c.ScorerLinks(r.Teams, r.GroupTeams, WC_TEAMS, 6 * WC_TEAMS);
    // Knock-out goals are credited through the knock-out list's teams.
    if (knockout) c.ScorerLinks(r.Teams, r.KnockoutTeams, WC_KNOCKOUT_TEAMS, 6 * WC_TEAMS);
    for (int32_t g = 0; g < WC_GROUPS && c.ok(); ++g) {
        std::string at = "GroupFixtures[" + std::to_string(g) + "]";
        c.Fixtures(at, r.GroupFixtures[g], WC_GROUP_ROWS - 1, 4 * g, 4 * g + 3, 3);
        for (int32_t i = 0; i < WC_GROUP_ROWS - 1 && c.ok(); ++i)
            c.Range(at + "[" + std::to_string(i) + "].round", r.GroupFixtures[g][i].round, 1, 3);
        c.Range(at + "[6].round", r.GroupFixtures[g][6].round, ROUND_END, ROUND_END);
        for (int32_t i = 0; i < 4 && c.ok(); ++i)
            c.Standing("Standings[" + std::to_string(g) + "][" + std::to_string(i) + "]", r.Standings[g][i], i, 4);
    }
    int32_t played = 0;
    for (int32_t g = 0; g < WC_GROUPS; ++g)
        for (int32_t i = 0; i < WC_GROUP_ROWS - 1; ++i) played += r.GroupFixtures[g][i].played != 0;
    if (c.ok() && played != r.GroupMatchesPlayed)
        c.Fail("GroupMatchesPlayed " + std::to_string(r.GroupMatchesPlayed) + " unlike the " + std::to_string(played) +
               " played group rows");
    if (c.ok() && r.GroupStageDone && r.GroupMatchesPlayed != 48)
        c.Fail("GroupStageDone 1 with " + std::to_string(r.GroupMatchesPlayed) + " group results");
    if (!knockout && !r.GroupStageDone) {
        // The group walk goes round by round and group by group: every row
        // before its place (round of row NextFixture, CurGroup, NextFixture)
        // is played, none from it on, and the round's count matches.
        for (int32_t g = 0; g < WC_GROUPS && c.ok(); ++g)
            for (int32_t i = 0; i < WC_GROUP_ROWS - 1 && c.ok(); ++i)
                c.Range("GroupFixtures[" + std::to_string(g) + "][" + std::to_string(i) + "].round",
                        r.GroupFixtures[g][i].round, i / 2 + 1, i / 2 + 1);
        const int32_t round = r.NextFixture / 2 + 1;
        for (int32_t g = 0; g < WC_GROUPS && c.ok(); ++g)
            for (int32_t i = 0; i < WC_GROUP_ROWS - 1 && c.ok(); ++i) {
                const int32_t rr = i / 2 + 1;
                const bool before =
                    rr < round || (rr == round && (g < r.CurGroup || (g == r.CurGroup && i < r.NextFixture)));
                if (bool(r.GroupFixtures[g][i].played) != before)
                    c.Fail("GroupFixtures[" + std::to_string(g) + "][" + std::to_string(i) + "].played " +
                           std::to_string(r.GroupFixtures[g][i].played) + " out of the walk's order (group " +
                           std::to_string(r.CurGroup) + ", row " + std::to_string(r.NextFixture) + ")");
            }
        c.Range("GroupRoundMatches", r.GroupRoundMatches, r.NextFixture % 2, r.NextFixture % 2);
    }
    for (int32_t s = 0; s <= 3 && c.ok(); ++s) {
        int32_t count = 0;
        FixtureRow* rows = WorldCupKnockoutBlock(r, s, &count);
        c.Fixtures("Knockout" + std::to_string(s), rows, count, 0, WC_KNOCKOUT_TEAMS - 1, 1);
    }
    if (knockout)
        c.KnockoutProgress(
            "Knockout", [&](int32_t s) { return WorldCupKnockoutBlock(r, s); }, r.KnockoutStage, r.NextFixture,
            "GroupRoundMatches", r.GroupRoundMatches, r.AdvancePending, r.FinalPlayed);
    else if (c.ok() && r.FinalPlayed) c.Fail("FinalPlayed 1 in the group stage");
    c.Distinct("GroupTeams", r.GroupTeams, WC_TEAMS);
    if (knockout) c.Distinct("KnockoutTeams", r.KnockoutTeams, WC_KNOCKOUT_TEAMS);
    // The group tables and the scorers are what the played rows make them;
    // the knock-out's rows have winners and each stage is the winners of
    // the one before. Goals count by group-list position, the scorers' own.
    std::vector<int64_t> goals(WC_TEAMS, 0);
    for (int32_t g = 0; g < WC_GROUPS && c.ok(); ++g) {
        std::set<std::pair<int32_t, int32_t>> seen;
        StandingRow tally[4] = {};
        for (int32_t i = 0; i < WC_GROUP_ROWS - 1 && c.ok(); ++i) {
            const FixtureRow& f = r.GroupFixtures[g][i];
            c.Meeting("GroupFixtures[" + std::to_string(g) + "][" + std::to_string(i) + "]", f, seen);
            if (!f.played || !c.ok()) continue;
            CompAddResult(tally[f.home - 4 * g], tally[f.away - 4 * g], f.homeGoals, f.awayGoals);
            GoalsOf(f, goals);
        }
        // A group is a round robin of its four, two rows a round: the table
        // that picks the knock-out counts every pair once.
        c.RoundRobin("GroupFixtures[" + std::to_string(g) + "]", r.GroupFixtures[g], WC_GROUP_ROWS - 1, 4, 3);
        for (int32_t i = 0; i < 4 && c.ok(); ++i)
            c.StandingFollows("Standings[" + std::to_string(g) + "][" + std::to_string(i) + "]", r.Standings[g][i],
                              tally[i], r.GroupTeams[4 * g + i].team);
    }
    if (knockout && c.ok()) c.Qualifiers(r);
    if (knockout && c.ok()) {
        int32_t groupPlace[WC_KNOCKOUT_TEAMS];
        for (int32_t k = 0; k < WC_KNOCKOUT_TEAMS && c.ok(); ++k) {
            groupPlace[k] = -1;
            for (int32_t i = 0; i < WC_TEAMS; ++i)
                if (r.GroupTeams[i].team == r.KnockoutTeams[k].team) groupPlace[k] = i;
            if (groupPlace[k] < 0)
                c.Fail("KnockoutTeams[" + std::to_string(k) + "].team " + std::to_string(r.KnockoutTeams[k].team) +
                       " not in GroupTeams");
        }
        for (int32_t s = 3; s >= r.KnockoutStage && c.ok(); --s) {
            const FixtureRow* rows = WorldCupKnockoutBlock(r, s);
            std::set<std::pair<int32_t, int32_t>> seen;
            for (int32_t k = 0; k < (1 << s) && c.ok(); ++k) {
                const std::string at = "Knockout" + std::to_string(s) + "[" + std::to_string(k) + "]";
                const FixtureRow& f = rows[k];
                c.Meeting(at, f, seen);
                c.Decisive(at, f);
                if (f.played && c.ok()) {
                    goals[groupPlace[f.home]] += f.homeGoals;
                    goals[groupPlace[f.away]] += f.awayGoals;
                }
            }
            if (s > r.KnockoutStage) c.Winners("Knockout", rows, WorldCupKnockoutBlock(r, s - 1), s);
        }
    }
    // Three group matches and four knock-out rounds.
    c.Scorers(r.Scorers, 6 * WC_TEAMS, WC_TEAMS, 3 + 4);
    if (c.ok()) c.ScorerGoals(r.Scorers, r.Teams, r.GroupTeams, WC_TEAMS, goals);
    if (looks == RecordLooks::Checked) c.Players(r.Players);
    return c.fault();
}
