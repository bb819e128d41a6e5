// comprun's competition loop.
#include "comprun/comprun.h"
#include "comprun/pages.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "competitions/comp_end.h"
#include "competitions/comp_records.h"
#include "competitions/comp_save.h"
#include "competitions/competitions.h"
#include "competitions/cuptour.h"
#include "competitions/cuptour_pages.h"
#include "competitions/cuptour_scorers.h"
#include "competitions/fixture_sched.h"
#include "competitions/handover.h"
#include "competitions/knockout_dispatch.h"
#include "competitions/league.h"
#include "competitions/league_dispatch.h"
#include "competitions/league_pages.h"
#include "competitions/team_select_comp.h"
#include "competitions/team_select_util_league.h"
#include "competitions/worldcup.h"
#include "competitions/worldcup_dispatch.h"
#include "competitions/worldcup_pages.h"
#include "competitions/worldcup_tables.h"
#include "engine/fade.h"
#include "engine/screen.h"
#include "frontend/options.h"
#include "frontend/shared_pages.h"
#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "frontend/venue.h"
#include "platform/platfile.h"
#include "platform/prand.h"
#include "rules/stats.h"
#include "ui2d/fade_in_out_2d.h"

namespace {

// The screen under the competition: the main menu, to which leaving a
// competition returns.
ScreenRecord& gBase = MainMenuScreen;

// The default team and player databases, read again for every run: a loaded
// save or an earlier run in the process leaves its own tables behind.
void DefaultTables() {
    DbTablesReset();
    PlayerDbLoad();
    TeamDbLoad();
    TeamCapDbLoad();
    TeamTactDbLoad();
}

bool ParseInt(const std::string& s, int32_t lo, int32_t hi, int32_t* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end || v < lo || v > hi) return false;
    *out = int32_t(v);
    return true;
}

// A fixture row of the running competition, as the CSVs name it.
struct RowRef {
    std::string label;
    int32_t round;
    FixtureRow* row;
    const CompTeamEntry* list;  // the team list its sides index
};

// A row's label "<letter><a>.<b>", built by appending: GCC's optimiser warned
// of overlapping copies in the inlined insert that "s" + std::string makes.
std::string RowLabel(char letter, int32_t a, int32_t b) {
    std::string label(1, letter);
    label += std::to_string(a);
    label += '.';
    label += std::to_string(b);
    return label;
}

// What tells the three competitions apart in the loop.
struct Kind {
    const char* name;
    bool (*sizeOk)(int32_t size);
    const char* sizeRule;
    int32_t defaultSize;
    ScreenRecord* dispatcher;
    ScreenRecord* mainPage;
    ScreenRecord* endScreen;  // null: the competition ends on its main page
    const char* endName;
    void* record;
    size_t recordSize;
    std::string (*check)(const void* image, size_t size, RecordLooks looks);
    int32_t* entryState;
    int32_t gameMode;
    // The pairing and the new record from the chosen list; false when the
    // pairing failed.
    bool (*start)(int32_t size);
    std::vector<RowRef> (*rows)();
    // The record's row of the match handed over, where the result goes.
    FixtureRow* (*handedRow)();
    // The round by which the results list names a match.
    int32_t (*round)();
    bool (*over)();
    int32_t (*pending)();
    // The save condition's name holds now.
    bool (*saveDue)(const std::string& when);
    // The record's table copies and settings back over the live ones (a load).
    void (*restore)();
    void (*tables)(std::ostream& standings, std::ostream& scorers);
    // The stage or round a picture of the main page is named by ("" for
    // the league, whose pages are shot once each).
    std::string (*shotKey)();
    // The save points its main page can show, besides a league's "round:N".
    std::vector<std::string> saveWhens;
    // The first results round that names a knock-out match (-1: none); "*"
    // names one too when the kind has any.
    int32_t knockOutFrom;
    const char* knockOuts;  // which matches are knock-outs, for a refusal
};

void ScorersCsv(std::ostream& out, const ScorerRow* rows, int32_t count, int32_t (*findRank)(int32_t),
                const CompTeamEntry* list) {
    out << "rank,row,name,position,team,goals,shade\n";
    for (int32_t k = 0; k < count; ++k) {
        int32_t i = findRank(k);
        if (i < 0) continue;
        const ScorerRow& s = rows[i];
        out << k << ',' << i << ',' << s.name << ',' << s.team << ',' << list[s.team].team << ',' << s.goals << ','
            << s.shade << '\n';
    }
}

void StandingCsvRow(std::ostream& out, const StandingRow& s, const TeamRecord* teams) {
    out << s.team << ',' << teams[s.team].name << ',' << s.played << ',' << s.won << ',' << s.drawn << ',' << s.lost
        << ',' << s.goalsFor << ',' << s.goalsAgainst << ',' << s.goalDiff << ',' << s.points << ',' << s.shade << '\n';
}

template <class Block>
void RestoreTables(const Block& r) {
    std::memcpy(TeamTables.PlayerTable, r.Players, sizeof TeamTables.PlayerTable);
    std::memcpy(TeamTables.TeamTable, r.Teams, sizeof TeamTables.TeamTable);
    std::memcpy(TeamTables.TeamTacticTable, r.Tactics, sizeof TeamTables.TeamTacticTable);
    // As the load does: the settings, not the unlock flags or the draw choice,
    // and the player's own held for the reward.
    PlayerSettingsHold();
    GameOptionBlock settings = r.Settings;
    std::memcpy(settings.unlock, LiveSetup.options.unlock, sizeof settings.unlock);
    settings.levelScoreEnds = LiveSetup.options.levelScoreEnds;
    LiveSetup.options = settings;
}

// ------------------------------------------------------------------ league
const Kind kLeague = {
    "league",
    [](int32_t n) { return n >= 4 && n <= LEAGUE_MAX_TEAMS && n % 2 == 0; },
    "a league has an even 4-20 teams",
    20,
    &LeagueDispatchScreen,
    &LeagueTableScreen,
    &SuperStarScreen,
    "bonus screen",
    &LeagueRecord,
    sizeof LeagueRecord,
    LeagueRecordCheck,
    &LeagueEntryState,
    GAME_MODE_LEAGUE,
    [](int32_t n) {
        FixtureScheduleBuild(n);
        if (FixtureDoneGet() != 1) return false;
        LeagueNew(FixtureTable, n, 1, CompetitionTeamList);
        return true;
    },
    [] {
        std::vector<RowRef> v;
        for (int32_t i = 0; i < LeagueRecord.FixtureCount; ++i)
            v.push_back({std::to_string(i), LeagueRecord.Fixtures[i].round, &LeagueRecord.Fixtures[i],
                         LeagueRecord.LeagueTeams});
        return v;
    },
    [] { return &LeagueRecord.Fixtures[LeagueRecord.NextFixture]; },
    [] { return LeagueRecord.CurRound; },
    [] { return LeagueRecord.LeagueOver != 0; },
    LeaguePendingGet,
    [](const std::string& when) {
        // "round:N": round N over.
        const bool round = when == "round:" + std::to_string(LeagueRecord.CurRound);
        return (when == "pending" && LeaguePendingGet()) || ((when == "advance" || round) && LeagueRecord.RoundDone);
    },
    [] { RestoreTables(LeagueRecord); },
    [](std::ostream& standings, std::ostream& scorers) {
        const LeagueBlock& r = LeagueRecord;
        standings << "rank,position,team,name,played,won,drawn,lost,goals_for,goals_against,goal_diff,points,shade\n";
        for (int32_t k = 0; k < r.TeamCount; ++k) {
            int32_t i = LeagueStandingsFindRank(k);
            if (i < 0) continue;
            standings << k << ',' << i << ',';
            StandingCsvRow(standings, r.Standings[i], r.Teams);
        }
        ScorersCsv(scorers, r.Scorers, 6 * r.TeamCount, LeagueScorerFindRank, r.LeagueTeams);
    },
    [] { return std::string(); },
    {"pending", "advance"},
    -1,
    ""};

// ---------------------------------------------------------------- cup tour
const Kind kCup = {"cup",
                   [](int32_t n) { return n == 4 || n == 8 || n == 16 || n == 32; },
                   "a cup tour has 4, 8, 16 or 32 teams",
                   CUP_MAX_TEAMS,
                   &CupTourDispatchScreen,
                   &CupTourMainScreen,
                   &SuperStarScreen,
                   "bonus screen",
                   &CupTourRecord,
                   sizeof CupTourRecord,
                   CupTourRecordCheck,
                   &CupEntryState,
                   GAME_MODE_CUP_TOUR,
                   [](int32_t n) {
                       CupPairingDraw(n);
                       if (FixtureDoneGet() != 1) return false;
                       CupTourNew(FixtureTable, n, 0, CompetitionTeamList);
                       return true;
                   },
                   [] {
                       // The tour's own stages only: a smaller tour leaves the first blocks
                       // empty.
                       int32_t first = 0;
                       while ((2 << first) < CupTourRecord.TeamCount) ++first;
                       std::vector<RowRef> v;
                       for (int32_t s = first; s >= 0; --s) {
                           int32_t count = 0;
                           FixtureRow* rows = CupStageBlock(CupTourRecord, s, &count);
                           for (int32_t k = 0; k < count / 2; ++k)
                               v.push_back({RowLabel('s', s, k), s, &rows[k], CupTourRecord.TourTeams});
                       }
                       return v;
                   },
                   [] { return &CupStageBlock(CupTourRecord, CupTourRecord.Stage)[CupTourRecord.NextFixture]; },
                   [] { return CupTourRecord.Stage; },
                   [] { return CupTourRecord.FinalPlayed != 0; },
                   cup::KnockoutPendingGet,
                   [](const std::string& when) {
                       return (when == "pending" && cup::KnockoutPendingGet()) ||
                              (when == "advance" && CupTourRecord.AdvancePending);
                   },
                   [] { RestoreTables(CupTourRecord); },
                   [](std::ostream&, std::ostream& scorers) {
                       TourSortScorers();
                       ScorersCsv(scorers, CupTourRecord.Scorers, 6 * CupTourRecord.TeamCount, TourScorerFindRank,
                                  CupTourRecord.TourTeams);
                   },
                   [] { return "stage" + std::to_string(CupTourRecord.Stage); },
                   {"pending", "advance"},
                   0,
                   "every cup match is a knock-out"};

// --------------------------------------------------------------- world cup
const Kind kWorldCup = {
    "worldcup",
    [](int32_t n) { return n == WC_TEAMS; },
    "a world cup has 32 teams",
    WC_TEAMS,
    &WorldCupDispatchScreen,
    &WorldCupMainScreen,
    &SuperStarScreen,
    "bonus screen",
    &WorldCupRecord,
    sizeof WorldCupRecord,
    WorldCupRecordCheck,
    &WorldCupEntryState,
    GAME_MODE_WORLD_CUP,
    [](int32_t n) {
        FixtureScheduleBuildB(4);
        if (FixtureDoneGet() != 1) return false;
        WorldCupNew(FixtureTable, n, 0, CompetitionTeamList);
        return true;
    },
    [] {
        std::vector<RowRef> v;
        WorldCupBlock& r = WorldCupRecord;
        for (int32_t g = 0; g < WC_GROUPS; ++g)
            for (int32_t i = 0; i < WC_GROUP_ROWS - 1; ++i)
                v.push_back({RowLabel('g', g, i), r.GroupFixtures[g][i].round, &r.GroupFixtures[g][i], r.GroupTeams});
        for (int32_t s = 3; s >= 0; --s) {
            int32_t count = 0;
            FixtureRow* rows = WorldCupKnockoutBlock(r, s, &count);
            for (int32_t k = 0; k < count / 2; ++k)
                v.push_back({RowLabel('k', s, k), 7 - s, &rows[k], r.KnockoutTeams});
        }
        return v;
    },
    [] {
        WorldCupBlock& r = WorldCupRecord;
        if (r.Phase == 0) return &r.GroupFixtures[ShownGroup][r.NextFixture];
        return &WorldCupKnockoutBlock(r, r.KnockoutStage)[r.NextFixture];
    },
    [] { return WorldCupRecord.Phase == 0 ? WorldCupRecord.CurRound : 7 - WorldCupRecord.KnockoutStage; },
    [] { return WorldCupRecord.Phase == 1 && WorldCupRecord.FinalPlayed != 0; },
    worldcup::KnockoutPendingGet,
    [](const std::string& when) {
        const WorldCupBlock& r = WorldCupRecord;
        return (when == "pending" && worldcup::KnockoutPendingGet()) ||
               (when == "advance" && r.Phase == 1 && r.AdvancePending) ||
               (when == "groupdone" && r.Phase == 0 && r.GroupStageDone) ||
               (when == "group" && r.Phase == 0 && r.GroupMatchesPlayed >= 24);
    },
    [] { RestoreTables(WorldCupRecord); },
    [](std::ostream& standings, std::ostream& scorers) {
        WorldCupBlock& r = WorldCupRecord;
        WorldCupSortStandings();
        standings << "group,rank,slot,team,name,played,won,drawn,lost,goals_for,goals_against,goal_diff,points,shade\n";
        for (int32_t g = 0; g < WC_GROUPS; ++g)
            for (int32_t k = 0; k < 4; ++k) {
                int32_t i = StandingsFindRank(k, g);
                if (i < 0) continue;
                standings << g << ',' << k << ',' << i << ',';
                StandingCsvRow(standings, r.Standings[g][i], r.Teams);
            }
        WorldCupSortScorers();
        ScorersCsv(scorers, r.Scorers, 6 * WC_TEAMS, ScorerFindRank, r.GroupTeams);
    },
    [] {
        const WorldCupBlock& r = WorldCupRecord;
        return r.Phase == 0 ? "round" + std::to_string(r.CurRound) : "knockout" + std::to_string(r.KnockoutStage);
    },
    {"pending", "advance", "group", "groupdone"},
    4,
    "a world cup's rounds 4-7 are knock-outs"};

// Every competition runs on its own 2D pages.
bool OnPages(const Kind&) { return true; }

// The pages' 2D mode and data, closed again however the run ends.
struct PagesScope {
    bool open = false;
    ~PagesScope() {
        if (open) CompRunPagesClose();
    }
};

// A run without its pages has no 2D mode: the main menu under the
// competition is a bare record while it lasts.
struct BareMainMenu {
    ScreenRecord saved = MainMenuScreen;
    bool bare;
    explicit BareMainMenu(bool on) : bare(on) {
        if (bare) MainMenuScreen = ScreenRecord{-1, nullptr, nullptr, nullptr, nullptr, nullptr};
    }
    ~BareMainMenu() {
        if (bare) MainMenuScreen = saved;
    }
};

const Kind* KindByName(const std::string& name) {
    for (const Kind* k : {&kLeague, &kCup, &kWorldCup})
        if (name == k->name) return k;
    return nullptr;
}

const char* ScreenName(const Kind& k, const ScreenRecord* s) {
    if (s == k.dispatcher) return "dispatcher";
    if (s == k.mainPage) return "main";
    if (k.endScreen && s == k.endScreen) return "end";
    if (s == &VenueScreen) return "venue";
    if (s == &gBase) return "base";
    return "none";
}

bool WriteFileText(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// A row of a knock-out stage after the one being played (the world cup's
// whole knock-out during its groups).
bool Undecided(const Kind& k, const RowRef& ref) {
    if (&k == &kCup) return ref.round < CupTourRecord.Stage;
    if (&k != &kWorldCup || ref.round < 4) return false;
    return WorldCupRecord.Phase == 0 || 7 - ref.round < WorldCupRecord.KnockoutStage;
}

bool WriteCsvs(const Kind& k, const std::string& dir, const std::string& events, std::string& error) {
    std::ostringstream fixtures, standings, scorers;
    fixtures << "row,round,home,away,home_team,away_team,home_goals,away_goals,played\n";
    for (const RowRef& ref : k.rows()) {
        const FixtureRow& f = *ref.row;
        // A row of a knock-out stage still to come has no sides yet: it
        // shows no teams and no score.
        if (!f.played && Undecided(k, ref)) {
            fixtures << ref.label << ',' << ref.round << ",,,,,,," << f.played << '\n';
            continue;
        }
        fixtures << ref.label << ',' << ref.round << ',' << f.home << ',' << f.away << ',' << ref.list[f.home].team
                 << ',' << ref.list[f.away].team << ',' << f.homeGoals << ',' << f.awayGoals << ',' << f.played << '\n';
    }
    k.tables(standings, scorers);
    if (!WriteFileText(dir + "/fixtures.csv", fixtures.str(), error)) return false;
    if (!standings.str().empty() && !WriteFileText(dir + "/standings.csv", standings.str(), error)) return false;
    return WriteFileText(dir + "/scorers.csv", scorers.str(), error) &&
           WriteFileText(dir + "/events.csv", events, error);
}

// A folder the run writes into, made when missing; false with error when it
// is no folder and cannot be made.
bool MakeFolder(const char* option, const std::string& dir, std::string& error) {
    std::error_code ec, is;
    std::filesystem::create_directories(dir, ec);
    if (std::filesystem::is_directory(dir, is)) return true;
    error =
        std::string(option) + " " + dir + ": not a folder and cannot be made" + (ec ? " (" + ec.message() + ")" : "");
    return false;
}

// A knock-out match cannot end level: a level answer that can name one (by
// its round, or "*" where the kind has knock-outs) is refused, the first by
// line. A left match is no level result: a side that leaves alone loses.
bool LevelKnockOutAnswer(const Kind& k, const CompRunOptions& o, std::string& error) {
    const CompRunResult* first = nullptr;
    int32_t firstRound = 0;
    for (const auto& [key, res] : o.results) {
        const int32_t round = std::get<0>(key);
        if (k.knockOutFrom < 0 || res.quit || res.homeGoals != res.awayGoals || (round != -1 && round < k.knockOutFrom))
            continue;
        if (!first || res.line < first->line) {
            first = &res;
            firstRound = round;
        }
    }
    if (!first) return false;
    error = "results line " + std::to_string(first->line) + ": " + std::to_string(first->homeGoals) + "-" +
            std::to_string(first->awayGoals) + " for a knock-out match, which cannot end level (" + k.knockOuts +
            (firstRound == -1 && k.knockOutFrom > 0 ? ", and round * answers them too" : "") + ")";
    return true;
}

// Why the save point cannot be reached ("" when it can): not one of the
// kind's names, a league round its main page never shows over (the last
// round's end ends the league in the same frame; rounds 0: not known yet),
// or a human match awaited where no human plays.
std::string SaveWhenFault(const Kind& k, const std::string& when, int32_t rounds, bool humans) {
    const std::string named = "--save-when " + when + ": ";
    const bool league = &k == &kLeague;
    if (league && when.rfind("round:", 0) == 0) {
        int32_t n = 0;
        // Written as the main page's round is named, "round:3": "+3" or "03"
        // would never match it.
        if (!ParseInt(when.substr(6), 1, 1000, &n) || when.substr(6) != std::to_string(n))
            return named + "round:N takes a round from 1, written without sign or leading zeros";
        if (rounds > 0 && n >= rounds)
            return named + "the league's last round is " + std::to_string(rounds) +
                   ", whose end ends the league before its table shows the round over; rounds 1-" +
                   std::to_string(rounds - 1) + " can be saved";
        return "";
    }
    std::string known;
    bool found = false;
    for (const std::string& w : k.saveWhens) {
        found = found || w == when;
        known += (known.empty() ? "" : ", ") + w;
    }
    if (!found) return named + "a " + k.name + " saves at " + known + (league ? ", round:N" : "");
    if (when == "pending" && !humans) return named + "no human team plays, so no match waits for one";
    return "";
}

// Whether a human's team is still in a knock-out stage: it plays an
// unplayed row of it, or won a played one (stage: the stage's rows).
bool HumanStillIn(const FixtureRow* stage, int32_t matches, const CompTeamEntry* list) {
    for (int32_t k = 0; k < matches; ++k) {
        const FixtureRow& f = stage[k];
        for (uint16_t side : {f.home, f.away})
            if (list[side].kind == KIND_HUMAN && (!f.played || KnockoutRowWinner(f) == side)) return true;
    }
    return false;
}

// A saved record's image, as each kind's file holds it: a league's in its
// save file, the others' bare.
struct SavedImage {
    const Kind* k = nullptr;
    std::string file;
    void* record() { return file.data() + (k == &kLeague ? offsetof(LeagueSaveFile, Record) : 0); }
    template <class Block>
    Block* as() {
        return static_cast<Block*>(record());
    }
};

// Why a loaded record never reaches the save point ("" when it may): a
// league's rounds and the rounds it has already played, the stage ends a
// knock-out has still to come, a world cup's group stage once it is over,
// and whether a human's team still has a match to play. image: the saved
// record, checked.
std::string LoadedSaveWhenFault(const Kind& k, const std::string& when, SavedImage& image) {
    const bool cup = &k == &kCup;
    const LeagueBlock* l = &k == &kLeague ? image.as<LeagueBlock>() : nullptr;
    CupTourBlock* c = cup ? image.as<CupTourBlock>() : nullptr;
    WorldCupBlock* w = !l && !cup ? image.as<WorldCupBlock>() : nullptr;
    const CompTeamEntry* list = l ? l->LeagueTeams : c ? c->TourTeams : w->GroupTeams;
    const int32_t count = l ? l->TeamCount : c ? c->TeamCount : WC_TEAMS;
    bool humans = false;
    for (int32_t i = 0; i < count; ++i) humans = humans || list[i].kind == KIND_HUMAN;
    std::string fault = SaveWhenFault(k, when, l ? l->RoundCount : 0, humans);
    if (!fault.empty()) return fault;
    const std::string named = "--save-when " + when + ": the loaded " + k.name + " ";
    if (l) {
        if (l->LeagueOver) return named + "is over";
        if (when.rfind("round:", 0) == 0) {
            // Round N is over on the main page while the record stands in
            // it; a record saved at its end, or already past it, never shows
            // it again.
            const int32_t n = std::stoi(when.substr(6));
            if (n < l->CurRound || (n == l->CurRound && l->RoundDone))
                return named + "has played round " + std::to_string(n) + " already (it stands in round " +
                       std::to_string(l->CurRound) + ")" + (n == l->CurRound ? ", saved at its end" : "");
            return "";
        }
        // The last round's end ends the league in the same frame.
        if (when == "advance" && l->CurRound + (l->RoundDone ? 1 : 0) >= l->RoundCount)
            return named + "has no round left to end before its last, whose end ends the league (it stands in round " +
                   std::to_string(l->CurRound) + (l->RoundDone ? ", over" : "") + ")";
        if (when == "pending") {
            for (int32_t i = l->NextFixture; i < l->FixtureCount; ++i) {
                const FixtureRow& f = l->Fixtures[i];
                if (!f.played &&
                    (l->LeagueTeams[f.home].kind == KIND_HUMAN || l->LeagueTeams[f.away].kind == KIND_HUMAN))
                    return "";
            }
            return named + "has no match of a human's team left";
        }
        return "";
    }
    // A knock-out: the stage it stands in and whether that stage is over
    // (a load with AdvancePending advances at once, without showing it).
    if (!cup && w->Phase == 0) {
        // Saved after the 48th result, the knock-out is built at the load,
        // of each group's first two.
        if ((when == "group" || when == "groupdone") && w->GroupStageDone)
            return named + "has ended its group stage (its knock-out starts at the load)";
        if (when == "pending" && w->GroupStageDone) {
            int32_t ranked[WC_GROUPS][2];
            WorldCupGroupQualifiers(*w, ranked);
            bool in = false;
            for (int32_t g = 0; g < WC_GROUPS; ++g)
                for (int32_t slot : ranked[g]) in = in || w->GroupTeams[4 * g + slot].kind == KIND_HUMAN;
            if (!in) return named + "has no human's team among its groups' first two, who play the knock-out";
        }
        return "";
    }
    if (when == "group" || when == "groupdone") return named + "is in its knock-out, past the group stage";
    const int32_t stage = cup ? c->Stage : w->KnockoutStage;
    const bool over = cup ? c->FinalPlayed || c->AdvancePending : w->FinalPlayed || w->AdvancePending;
    if ((cup ? c->FinalPlayed : w->FinalPlayed) != 0) return named + "has played its final";
    if (when == "advance" && stage - (over ? 1 : 0) < 1)
        return named + "has no stage left to end before its final (it stands in stage " + std::to_string(stage) +
               (over ? ", over" : "") + ")";
    if (when == "pending") {
        const FixtureRow* rows = cup ? CupStageBlock(*c, stage) : WorldCupKnockoutBlock(*w, stage);
        if (!HumanStillIn(rows, 1 << stage, cup ? c->TourTeams : w->KnockoutTeams))
            return named + "has no human's team left in it";
    }
    return "";
}

// The handed-over match's result, written where the match would leave it,
// or the match played on the pitch. line: the results line that answered
// it (0 none).
bool AnswerMatch(const Kind& k, const CompRunOptions& o, int32_t& line, std::string& error) {
    line = 0;
    if (o.engineMatch) {
        const int rc = o.engineMatch(o.engineScript, error);
        if (OnPages(k)) CompRunPagesAfterMatch();
        if (rc != 0) return false;
        MatchLeftEarly = 0;
        return true;
    }
    StatsReset();
    CompRunResult res;
    auto it = o.results.find({k.round(), LineupTeams.MatchTeams[0], LineupTeams.MatchTeams[1]});
    if (it == o.results.end()) it = o.results.find({-1, LineupTeams.MatchTeams[0], LineupTeams.MatchTeams[1]});
    if (it != o.results.end()) res = it->second;
    line = res.line;
    TeamStats[0].goals = res.homeGoals;
    TeamStats[1].goals = res.awayGoals;
    for (int32_t p = 0; p < 12; ++p) MatchScorers[p].goals = res.placeGoals[p];
    MatchLeftEarly = res.quit;
    return true;
}

// A saved competition read and checked as its load checks it (a league's
// save file also by its kind and magic); looks: whether the players' looks
// are checked against the data tree too.
bool ReadSaved(const Kind& k, const std::string& path, RecordLooks looks, SavedImage& image, std::string& error) {
    // A regular file only: a pipe would block the run.
    // A file longer than the kind's is not read whole (it could fill the
    // memory).
    const bool league = &k == &kLeague;
    const size_t size = league ? sizeof(LeagueSaveFile) : k.recordSize;
    image.k = &k;
    uint64_t length = 0;
    const int err = PlatFileReadAll(path, image.file, size, &length);
    if (err && err != EFBIG) {
        error = "cannot read " + path + ": " + PlatErrorText(err);
        return false;
    }
    if (err || image.file.size() != size) {
        error = path + ": " + std::to_string(length) + " bytes, a " +
                (league ? std::string("league save") : std::string(k.name) + " record") + " has " +
                std::to_string(size);
        return false;
    }
    std::string fault;
    if (league) {
        LeagueSaveFile head;
        std::memcpy(&head, image.file.data(), sizeof head);
        if (head.Kind != SAVE_KIND_LEAGUE)
            fault = "has kind " + std::to_string(head.Kind) + ", not " + std::to_string(SAVE_KIND_LEAGUE);
        else if (head.Magic != SAVE_MAGIC_LEAGUE)
            fault = "has magic " + std::to_string(head.Magic) + ", not " + std::to_string(SAVE_MAGIC_LEAGUE);
    }
    if (fault.empty()) fault = k.check(image.record(), k.recordSize, looks);
    if (!fault.empty()) {
        error = path + ": " + (league ? "refused by the load: " : "") + fault;
        return false;
    }
    return true;
}

// A saved record's image over the live record, checked first as the load
// does.
bool LoadImage(const Kind& k, const std::string& path, std::string& error) {
    SavedImage image;
    if (!ReadSaved(k, path, RecordLooks::Checked, image, error)) return false;
    std::memcpy(k.record, image.record(), k.recordSize);
    // The settings go live and, through a reward, into option.dat: they keep
    // option.dat's ranges, as the game's load and the league's load keep them.
    GameOptionBlock* settings = k.record == &CupTourRecord    ? &CupTourRecord.Settings
                                : k.record == &WorldCupRecord ? &WorldCupRecord.Settings
                                                              : nullptr;
    if (settings) GameOptionClamp(settings, path.c_str());
    k.restore();
    return true;
}

void ResetAll(uint32_t seed) {
    // Everything a competition reads, so two runs in one process agree.
    CompetitionsReset();
    ScreenStackReset();
    // The player's own options, unlocks and stars, as the game starts from
    // them: a competition plays with them and a reward adds to them. A file
    // that cannot be read is kept, and the run goes on the defaults.
    GameOptionsReset();
    RewardFinish();  // a reward a killed run left half-written
    GameOptionRead(&LiveSetup.options);
    UnlockReset();
    PlayerUseRead();
    StatsReset();
    // The screen fade a run ended in would hold the next run's first page.
    FadeReset();
    Fade2DReset();
    DevSel.SideComputer[0] = DevSel.SideComputer[1] = 0;
    GameSrand(seed);
    DefaultTables();
    TeamCountUpdate();
}

// The team choice into the selection table; 2 with error when a team is
// chosen twice or more than the size are.
int CheckChoice(const CompRunOptions& o, std::string& error) {
    TeamSelClear();
    TeamSelInit();
    for (auto [team, kind] : o.teams) {
        // The hidden teams only once option.dat holds their unlock, in every
        // kind, as the selection pages list them.
        if (CompRunListIndex(team) < 0) {
            error = "team " + std::to_string(team) + " is not in the selection list" +
                    (team >= NUM_ORDINARY_TEAMS ? " (a hidden team, until option.dat holds its unlock)" : "");
            return 2;
        }
        if (TeamSelectTable[team].chosen) {
            error = "team " + std::to_string(team) + " chosen twice";
            return 2;
        }
        if (TeamSelCount() >= o.size) {
            error = "more teams chosen than --size";
            return 2;
        }
        for (int32_t i = 0; i < kind; ++i) LeagueTeamToggle(team, TeamSelCount());
    }
    return 0;
}

// The team choice into the selection table and a new competition.
int SetUp(const Kind& k, const CompRunOptions& o, std::string& error) {
    if (int rc = CheckChoice(o, error)) return rc;
    LeagueTeamListClear();
    LeagueTeamAdd(TeamSelectTable, CompetitionTeamList, o.size);
    if (!k.start(o.size)) {
        error = "no pairing for " + std::to_string(o.size) + " teams";
        return 1;
    }
    return 0;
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
        if (w.size() >= 4 && w[0] == "*") w[0] = "-1";
        if (w.size() < 4 || !ParseInt(w[0], -1, 1000, &round) || !ParseInt(w[1], 0, NUM_TOTAL_TEAM - 1, &home) ||
            !ParseInt(w[2], 0, NUM_TOTAL_TEAM - 1, &away))
            return bad("expected ROUND HOME AWAY H-A");
        CompRunResult res;
        res.placeGoals[0] = 0;
        bool given[12] = {};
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
            // A second word for the same place would replace the first.
            if (given[place]) return bad("place " + std::to_string(place) + " given twice");
            given[place] = true;
            res.placeGoals[place] = goals;
        }
        int32_t scored[2] = {0, 0};
        for (int32_t p = 0; p < 12; ++p) scored[p / 6] += res.placeGoals[p];
        if (scored[0] > res.homeGoals || scored[1] > res.awayGoals)
            return bad("scorers of " + std::to_string(scored[0]) + " and " + std::to_string(scored[1]) +
                       " goals for a score of " + w[3]);
        res.line = number;
        const auto [at, added] = o.results.insert({{round, home, away}, res});
        if (!added)
            return bad("a second answer for round " + (round == -1 ? std::string("*") : w[0]) + ", teams " + w[1] +
                       " v " + w[2] + " (line " + std::to_string(at->second.line) + ")");
    }
    o.resultsGiven = true;
    return true;
}

void CompRunMatchReturn() {
    ScreenRecord* to = CompReturnScreen;
    if (to && to->StackIndex >= 0 && to->StackIndex < ScreenDepth && ScreenStack[to->StackIndex] == to)
        ScreenReturnTo(to);
    else ScreenPop(nullptr);
}

int CompRun(const CompRunOptions& given, std::string& error, std::ostream& log) {
    const Kind* kind = KindByName(given.kind);
    if (!kind) {
        error = "--kind " + given.kind + ": league, cup or worldcup";
        return 2;
    }
    const Kind& k = *kind;
    CompRunOptions o = given;
    if (o.size == 0) o.size = k.defaultSize;
    std::error_code ec;
    if (!o.loadPath.empty() && std::filesystem::is_directory(o.loadPath, ec)) {
        error = "--load " + o.loadPath + ": a folder, not a saved record";
        return 2;
    }
    if (o.loadPath.empty() && !k.sizeOk(o.size)) {
        error = "--size " + std::to_string(o.size) + ": " + k.sizeRule;
        return 2;
    }
    if (!o.saveWhen.empty() && o.savePath.empty()) {
        error = "a save needs its file";
        return 2;
    }
    if (o.saveWhen.empty() && !o.savePath.empty()) {
        error = "--save " + o.savePath + ": a save needs its point (--save-when)";
        return 2;
    }
    if (!o.savePath.empty()) {
        // The save's file can be written where it is named: refused now
        // rather than when the save point comes, half-way through the run.
        const std::filesystem::path save(o.savePath);
        const std::filesystem::path folder = save.has_parent_path() ? save.parent_path() : ".";
        if (std::filesystem::is_directory(save, ec)) {
            error = "--save " + o.savePath + ": a folder, not a file";
            return 2;
        }
        if (!std::filesystem::is_directory(folder, ec)) {
            error = "--save " + o.savePath + ": no folder " + folder.string();
            return 2;
        }
        // The save is written as every saved file is, beside its name and
        // renamed into place: a temporary made there now and removed again
        // tells a folder that takes no file (a read-only mount, /proc), a
        // link into a missing folder, a device or a read-only file before
        // anything is played.
        PlatAtomicFile probe(o.savePath.c_str(), PlatPath::Host);
        if (!probe.file()) {
            error = "--save " + o.savePath + ": cannot be written: " + PlatErrorText(probe.error());
            return 2;
        }
    }
    if (o.engineMatch && o.resultsGiven) {
        error =
            "--results and --match engine are alternatives: the matches humans play are either answered or "
            "played";
        return 2;
    }
    if (!o.saveWhen.empty()) {
        // A loaded league's rounds are known once it is loaded.
        bool humans = !o.loadPath.empty();
        for (auto [team, kind] : o.teams) humans = humans || kind == KIND_HUMAN;
        error = SaveWhenFault(k, o.saveWhen, o.loadPath.empty() ? 2 * (o.size - 1) : 0, humans);
        if (!error.empty()) return 2;
    }
    if (!o.engineMatch && LevelKnockOutAnswer(k, o, error)) return 2;
    if (!o.loadPath.empty()) {
        // The saved record is read and checked now, before anything is made
        // or the data tree written: what its image shows refuses the load at
        // once, as does a save point it never reaches. The load reads it
        // again, the players' looks too, once the data tree is there.
        SavedImage image;
        if (!ReadSaved(k, o.loadPath, RecordLooks::Skipped, image, error)) return 1;
        if (!o.saveWhen.empty()) {
            error = LoadedSaveWhenFault(k, o.saveWhen, image);
            if (!error.empty()) return 2;
        }
    }
    // A reward a killed run left half-written is finished first; one that
    // cannot be (damaged, not this program's, naming files outside the
    // game's folder) is set aside with both files as they are, and said.
    // Only one that stays (it cannot be moved) stops the run: a reward won
    // now could not be written over it.
    bool blocked = false;
    if (std::string said = RewardFinish(&blocked); blocked) {
        error = said;
        return 1;
    } else if (!said.empty()) {
        std::fprintf(stderr, "comprun: %s\n", said.c_str());
        log << said << "\n";
    }
    PagesScope pages;
    BareMainMenu bare(!OnPages(k));
    if (OnPages(k)) {
        if (!CompRunPagesOpen(error)) return 1;
        pages.open = true;
    }
    // The saved record's players' looks against the data tree, now that it
    // is there: a refused record makes no folder.
    if (!o.loadPath.empty()) {
        SavedImage image;
        if (!ReadSaved(k, o.loadPath, RecordLooks::Checked, image, error)) return 1;
    }
    // Made when missing, as the files need them; refused before the run when
    // they cannot be.
    if (!o.shotsDir.empty() && !MakeFolder("--shots", o.shotsDir, error)) return 2;
    if (!o.csvDir.empty() && !MakeFolder("--csv", o.csvDir, error)) return 2;
    ResetAll(o.seed);
    ScreenSetFirst(&gBase);
    ScreenRunFrame();
    if (o.loadPath.empty() && &k == &kLeague) {
        // The team choice is made on the selection page, which starts the
        // league.
        if (int rc = CheckChoice(o, error)) return rc;
        if (!CompRunSelectPlan(o.teams, o.size, error)) return 2;
        ScreenPush(&TeamSelectLeagueScreen);
    } else if (o.loadPath.empty()) {
        if (int rc = SetUp(k, o, error)) return rc;
        *k.entryState = 0;
    } else {
        // The league is loaded through the save files, as the load page does.
        if (&k == &kLeague ? !CompRunLoadLeague(o.loadPath, error) : !LoadImage(k, o.loadPath, error)) return 1;
        GameSrand(o.reseed);
        *k.entryState = 1;
    }
    if (CurScreen == &gBase) {
        LiveSetup.gameMode = k.gameMode;
        ScreenPush(k.dispatcher);
    }

    std::ostringstream events;
    events << "frame,screen,row,how,result\n";
    std::vector<RowRef> rows = k.rows();
    std::vector<int32_t> played(rows.size());
    // A world cup won by the computer is wiped by its last page: the tables
    // are written from the record as it stood when it ended.
    std::vector<uint8_t> lastOver;
    bool saved = false;
    const char* ending = nullptr;
    // The match last left by both its sides, offered again: how often.
    const FixtureRow* quitRow = nullptr;
    int32_t quits = 0;
    std::string stuck;  // why the competition cannot end
    // Every exit once the competition runs writes the CSVs of what was
    // played, however it ends.
    const auto stop = [&](int rc) {
        std::string unwritten;
        if (!o.csvDir.empty() && !WriteCsvs(k, o.csvDir, events.str(), unwritten)) error += "; " + unwritten;
        return rc;
    };
    int32_t frame = 0;
    for (; frame < o.frameLimit; ++frame) {
        if (!k.endScreen && CurScreen == k.mainPage && k.over()) {
            ending = "final table";
            break;
        }
        if (k.endScreen && CurScreen == k.endScreen) {
            ending = k.endName;
            break;
        }
        if (CurScreen == &gBase || !CurScreen) {
            if (k.endScreen && !lastOver.empty()) {
                ending = "main menu";
                break;
            }
            error = std::string("the ") + k.name + " was left before its end";
            return stop(1);
        }
        if (!saved && !o.saveWhen.empty() && CurScreen == k.mainPage && k.saveDue(o.saveWhen)) {
            // The league through the save files, as the save page writes it.
            const bool written =
                &k == &kLeague
                    ? CompRunSaveLeague(o.savePath, error)
                    : CompRunSaveFile(o.savePath, std::string(static_cast<const char*>(k.record), k.recordSize), error);
            if (!written) return stop(1);
            GameSrand(o.reseed);
            saved = true;
            log << "saved at frame " << frame << "\n";
        }
        if (k.over()) {
            const uint8_t* bytes = static_cast<const uint8_t*>(k.record);
            lastOver.assign(bytes, bytes + k.recordSize);
        }
        if (OnPages(k)) CompRunPointer(o.visitPages, o.shotsDir, k.shotKey());
        if (rows.empty()) {
            // A league started on its selection page has its fixtures now.
            rows = k.rows();
            played.assign(rows.size(), 0);
        }
        bool venue = CurScreen == &VenueScreen;
        FixtureRow* handed = venue ? k.handedRow() : nullptr;
        int32_t answerLine = 0;
        if (venue && !AnswerMatch(k, o, answerLine, error)) return stop(1);
        for (size_t i = 0; i < rows.size(); ++i) played[i] = rows[i].row->played;
        if (venue) CompRunMatchReturn();
        else ScreenRunFrame();
        const char* screen = ScreenName(k, CurScreen);
        for (size_t i = 0; i < rows.size(); ++i) {
            const FixtureRow& f = *rows[i].row;
            if (played[i] || !f.played) continue;
            events << frame << ',' << screen << ',' << rows[i].label << ','
                   << (handed == rows[i].row ? "handed over" : "simulated") << ',' << f.homeGoals << '-' << f.awayGoals
                   << '\n';
        }
        if (handed && !handed->played) {
            for (const RowRef& ref : rows)
                if (ref.row == handed)
                    events << frame << ',' << screen << ',' << ref.label << ",handed over,unplayed\n";
            // Left by both sides, the match is offered again; answered from
            // the results list it is left the same way every time, and the
            // competition can never end.
            quits = handed == quitRow ? quits + 1 : 1;
            quitRow = handed;
            if (!o.engineMatch && quits >= 2) {
                stuck = "the match of teams " + std::to_string(LineupTeams.MatchTeams[0]) + " and " +
                        std::to_string(LineupTeams.MatchTeams[1]) + " was quit " + std::to_string(quits) +
                        " times (results line " + std::to_string(answerLine) +
                        "): a match both human sides leave is played again, so the " + k.name + " cannot end";
                break;
            }
        }
    }
    if (frame == o.frameLimit || !stuck.empty()) {
        error = !stuck.empty()
                    ? stuck
                    : std::string("the ") + k.name + " did not end within " + std::to_string(o.frameLimit) + " frames";
        return stop(1);
    }
    if (!k.over() && !lastOver.empty()) std::memcpy(k.record, lastOver.data(), k.recordSize);
    if (!o.saveWhen.empty() && !saved) {
        error = "the " + std::string(k.name) + " never reached the save point \"" + o.saveWhen + "\"";
        return stop(1);
    }
    int32_t results = 0;
    for (const RowRef& ref : rows) results += ref.row->played;
    log << k.name << " over after " << frame << " frames: " << results << " results, ended on the " << ending;
    // The reward's own flags, added to the player's: said as written only
    // when they reached option.dat and PlayerUse.dat.
    std::string unlocked;
    for (int32_t i = 0; i < CompetitionReward.count; ++i) unlocked += " " + std::to_string(CompetitionReward.flags[i]);
    const bool rewardSaved = CompetitionReward.notSaved.empty();
    if (!unlocked.empty()) log << (rewardSaved ? ", unlocked" : ", won but not written:") << unlocked;
    log << "\n";
    if (!o.csvDir.empty() && !WriteCsvs(k, o.csvDir, events.str(), error)) return 2;
    if (!rewardSaved) {
        error = "the reward (unlock flags" + unlocked + ") was not written: " + CompetitionReward.notSaved;
        return 1;
    }
    return 0;
}
