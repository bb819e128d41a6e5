// comprun's competition loop.
#include "comprun/comprun.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "competitions/comp_records.h"
#include "competitions/fixture_sched.h"
#include "competitions/handover.h"
#include "competitions/league.h"
#include "competitions/league_dispatch.h"
#include "competitions/team_select_util_league.h"
#include "engine/screen.h"
#include "frontend/team_select_util.h"
#include "frontend/options.h"
#include "frontend/venue_standin.h"
#include "platform/prand.h"
#include "rules/stats.h"

namespace {

// The screen under the competition (the team selection's place): reaching
// it means the competition was left.
ScreenRecord gBase = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

// Provisional, until the databases are loaded from the default data: 35
// teams of six consecutive footballers whose attributes spread the teams
// over all three strength classes.
void CompRunTables() {
    std::memset(PlayerTable, 0, sizeof PlayerTable);
    std::memset(TeamTable, 0, sizeof TeamTable);
    for (int32_t i = 0; i < NUM_PLAYER_RECORDS; ++i) {
        std::snprintf(PlayerTable[i].name, sizeof PlayerTable[i].name, "PLAYER%03d", i % 1000);
        for (int32_t k = 0; k < 9; ++k) PlayerTable[i].skills[k] = uint8_t(30 + (i / 6 * 5 + k * 3 + i % 6) % 31);
    }
    for (int32_t t = 0; t < NUM_TEAMS; ++t) {
        std::snprintf(TeamTable[t].name, sizeof TeamTable[t].name, "TEAM%02d", t);
        for (int32_t p = 0; p < 6; ++p) TeamTable[t].squad[p] = 6 * t + p;
    }
}

const char* ScreenName(const ScreenRecord* s) {
    if (s == &LeagueDispatchScreen) return "dispatcher";
    if (s == &LeagueTableScreen) return "table";
    if (s == &VenueScreen) return "venue";
    if (s == &gBase) return "base";
    return "none";
}

bool ParseInt(const std::string& s, int32_t lo, int32_t hi, int32_t* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end || v < lo || v > hi) return false;
    *out = int32_t(v);
    return true;
}

bool WriteCsvs(const std::string& dir, const std::string& events, std::string& error) {
    const LeagueBlock& r = LeagueRecord;
    int32_t n = r.TeamCount;
    std::ostringstream fixtures, standings, scorers;
    fixtures << "row,round,home,away,home_team,away_team,home_goals,away_goals,played\n";
    for (int32_t i = 0; i < r.FixtureCount; ++i) {
        const FixtureRow& f = r.Fixtures[i];
        fixtures << i << ',' << f.round << ',' << f.home << ',' << f.away << ',' << r.LeagueTeams[f.home].team << ','
                 << r.LeagueTeams[f.away].team << ',' << f.homeGoals << ',' << f.awayGoals << ',' << f.played << '\n';
    }
    standings << "rank,position,team,name,played,won,drawn,lost,goals_for,goals_against,goal_diff,points,shade\n";
    for (int32_t k = 0; k < n; ++k) {
        int32_t i = LeagueStandingsFindRank(k);
        if (i < 0) continue;
        const StandingRow& s = r.Standings[i];
        standings << k << ',' << i << ',' << s.team << ',' << r.Teams[s.team].name << ',' << s.played << ','
                  << s.won << ',' << s.drawn << ',' << s.lost << ',' << s.goalsFor << ',' << s.goalsAgainst << ','
                  << s.goalDiff << ',' << s.points << ',' << s.shade << '\n';
    }
    scorers << "rank,row,name,position,team,goals,shade\n";
    for (int32_t k = 0; k < 6 * n; ++k) {
        int32_t i = LeagueScorerFindRank(k);
        if (i < 0) continue;
        const ScorerRow& s = r.Scorers[i];
        scorers << k << ',' << i << ',' << s.name << ',' << s.team << ',' << r.LeagueTeams[s.team].team << ','
                << s.goals << ',' << s.shade << '\n';
    }
    const std::pair<const char*, std::string> files[] = {{"fixtures.csv", fixtures.str()},
                                                         {"standings.csv", standings.str()},
                                                         {"scorers.csv", scorers.str()},
                                                         {"events.csv", events}};
    for (const auto& [name, text] : files) {
        std::ofstream f(dir + "/" + name, std::ios::binary);
        f << text;
        if (!f) {
            error = "cannot write " + dir + "/" + name;
            return false;
        }
    }
    return true;
}

// The handed-over match's result, written where the match would leave it,
// or the match played on the pitch.
bool AnswerMatch(const CompRunOptions& o, std::string& error) {
    if (o.engineMatch) {
        if (o.engineMatch(o.engineScript, error) != 0) return false;
        MatchLeftEarly = 0;
        return true;
    }
    StatsReset();
    CompRunResult res;
    auto it = o.results.find({LeagueRecord.CurRound, MatchTeams[0], MatchTeams[1]});
    if (it != o.results.end()) res = it->second;
    TeamStats[0].goals = res.homeGoals;
    TeamStats[1].goals = res.awayGoals;
    for (int32_t p = 0; p < 12; ++p) MatchScorers[p].goals = res.placeGoals[p];
    MatchLeftEarly = res.quit;
    return true;
}

}  // namespace

bool CompRunParseTeams(const std::string& text, CompRunOptions& o, std::string& error) {
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        size_t colon = item.find(':');
        int32_t team;
        std::string who = colon == std::string::npos ? "" : item.substr(colon + 1);
        if (colon == std::string::npos || !ParseInt(item.substr(0, colon), 0, NUM_TOTAL_TEAM - 1, &team) ||
            (who != "PLY" && who != "CPU")) {
            error = "bad team \"" + item + "\" (TEAM:PLY or TEAM:CPU, TEAM 0-34)";
            return false;
        }
        o.teams.push_back({team, who == "PLY" ? KIND_HUMAN : KIND_COMPUTER});
    }
    return true;
}

bool CompRunParseResults(const std::string& text, CompRunOptions& o, std::string& error) {
    std::stringstream lines(text);
    std::string line;
    for (int32_t number = 1; std::getline(lines, line); ++number) {
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::stringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty()) continue;
        auto bad = [&](const std::string& why) {
            error = "results line " + std::to_string(number) + ": " + why;
            return false;
        };
        int32_t round, home, away;
        if (w.size() < 4 || !ParseInt(w[0], 1, 1000, &round) || !ParseInt(w[1], 0, NUM_TOTAL_TEAM - 1, &home) ||
            !ParseInt(w[2], 0, NUM_TOTAL_TEAM - 1, &away))
            return bad("expected ROUND HOME AWAY H-A");
        CompRunResult res;
        res.placeGoals[0] = 0;
        size_t dash = w[3].find('-');
        if (dash == std::string::npos || !ParseInt(w[3].substr(0, dash), 0, 99, &res.homeGoals) ||
            !ParseInt(w[3].substr(dash + 1), 0, 99, &res.awayGoals))
            return bad("bad score \"" + w[3] + "\"");
        for (size_t i = 4; i < w.size(); ++i) {
            if (w[i] == "quit") {
                res.quit = 1;
                continue;
            }
            size_t eq = w[i].find('=');
            int32_t place, goals;
            if (eq == std::string::npos || !ParseInt(w[i].substr(0, eq), 0, 11, &place) ||
                !ParseInt(w[i].substr(eq + 1), 0, 99, &goals))
                return bad("bad scorer \"" + w[i] + "\" (PLACE=GOALS, PLACE 0-11)");
            res.placeGoals[place] = goals;
        }
        o.results[{round, home, away}] = res;
    }
    return true;
}

int CompRun(const CompRunOptions& o, std::string& error, std::ostream& log) {
    if (o.kind != "league") {
        error = "--kind " + o.kind + ": only the league plays itself yet";
        return 2;
    }
    if (o.size < 4 || o.size > LEAGUE_MAX_TEAMS || o.size % 2) {
        error = "--size " + std::to_string(o.size) + ": a league has an even 4-20 teams";
        return 2;
    }
    // Reset everything a competition reads, so two runs in one process agree.
    CompRecordsReset();
    FixtureTablesReset();
    LeagueDispatchReset();
    ScreenStackReset();
    GameOptionsReset();
    StatsReset();
    MatchLeftEarly = 0;
    SideComputer[0] = SideComputer[1] = 0;
    GameSrand(o.seed);
    CompRunTables();

    LeagueSelClear();
    LeagueSelInit();
    for (auto [team, kind] : o.teams) {
        if (TeamSelectTable[team].chosen) {
            error = "team " + std::to_string(team) + " chosen twice";
            return 2;
        }
        if (LeagueSelCount() >= o.size) {
            error = "more teams chosen than --size";
            return 2;
        }
        for (int32_t k = 0; k < kind; ++k) LeagueTeamToggle(team, LeagueSelCount());
    }
    LeagueTeamListClear();
    LeagueTeamAdd(TeamSelectTable, CompetitionTeamList, o.size);
    FixtureScheduleBuild(o.size);
    if (FixtureDoneGet() != 1) {
        error = "no schedule for " + std::to_string(o.size) + " teams";
        return 1;
    }
    LeagueNew(FixtureTable, o.size, 1, CompetitionTeamList);
    GameMode = 3;
    LeagueEntryState = 0;
    ScreenSetFirst(&gBase);
    ScreenPush(&LeagueDispatchScreen);

    std::ostringstream events;
    events << "frame,screen,row,how,result\n";
    int32_t played[LEAGUE_FIXTURE_ROWS];
    int32_t frame = 0;
    for (; frame < o.frameLimit; ++frame) {
        if (CurScreen == &LeagueTableScreen && LeagueRecord.LeagueOver) break;
        if (CurScreen == &gBase || !CurScreen) {
            error = "the league was left before its end";
            return 1;
        }
        bool venue = CurScreen == &VenueScreen;
        int32_t handed = LeagueRecord.NextFixture;
        if (venue && !AnswerMatch(o, error)) return 1;
        for (int32_t i = 0; i < LEAGUE_FIXTURE_ROWS; ++i) played[i] = LeagueRecord.Fixtures[i].played;
        ScreenRunFrame();
        const char* screen = ScreenName(CurScreen);
        for (int32_t i = 0; i < LeagueRecord.FixtureCount; ++i) {
            const FixtureRow& f = LeagueRecord.Fixtures[i];
            if (played[i] || !f.played) continue;
            events << frame << ',' << screen << ',' << i << ',' << (venue && i == handed ? "handed over" : "simulated")
                   << ',' << f.homeGoals << '-' << f.awayGoals << '\n';
        }
        if (venue && !LeagueRecord.Fixtures[handed].played)
            events << frame << ',' << screen << ',' << handed << ",handed over,unplayed\n";
    }
    if (frame == o.frameLimit) {
        error = "the league did not end within " + std::to_string(o.frameLimit) + " frames";
        return 1;
    }
    int32_t results = 0;
    for (int32_t i = 0; i < LeagueRecord.FixtureCount; ++i) results += LeagueRecord.Fixtures[i].played;
    log << "league over after " << frame << " frames: " << results << " results\n";
    if (!o.csvDir.empty() && !WriteCsvs(o.csvDir, events.str(), error)) return 2;
    return 0;
}
