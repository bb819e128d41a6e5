// comprun's competition loop: a competition set up from a team choice and a
// seed, played through its own screens frame by frame, every handed-over
// match answered from a results list, and its tables written as CSVs.
#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

// One handed-over match's outcome, as the match would leave it.
struct CompRunResult {
    int32_t homeGoals = 1;
    int32_t awayGoals = 0;
    int32_t quit = 0;              // left before the end
    int32_t placeGoals[12] = {1};  // per line-up place: 0-5 home, 6-11 away
    int32_t line = 0;              // the results line it was given on (0: none)
};

struct CompRunOptions {
    std::string kind = "league";
    int32_t size = 0;  // 0: the kind's own (a league 20, a cup tour or world cup 32)
    uint32_t seed = 1;
    // {team, 1 human / 2 computer}, in the order they are chosen.
    std::vector<std::pair<int32_t, int32_t>> teams;
    // By round, home team and away team; unlisted: home wins 1-0, place 0 scores.
    std::map<std::tuple<int32_t, int32_t, int32_t>, CompRunResult> results;
    bool resultsGiven = false;  // a results list was read (even an empty one)
    std::string csvDir;         // empty: no CSVs
    // When set, handed-over matches are played on the pitch by this (the
    // input script of the humans' pads given; empty: the computer plays every
    // side), not taken from results.
    int (*engineMatch)(const std::string& script, std::string& error) = nullptr;
    std::string engineScript;
    int32_t frameLimit = 100000;
    // Save and load: with saveWhen set ("advance": a stage over, its winners
    // still to move on; "pending": a human match waiting; a league's
    // "round:N": its round N over), the record's image
    // is written to savePath the first time the main page shows that state,
    // and the generator is reseeded with reseed. With loadPath set, the run
    // starts from such an image instead of a team choice, reseeded alike.
    std::string saveWhen;
    std::string savePath;
    std::string loadPath;
    uint32_t reseed = 1;
    // The league: open the standings and scorers pages at the first table
    // and come back; write each page's first picture into shotsDir.
    bool visitPages = false;
    std::string shotsDir;
};

// "3:PLY,7:CPU" into the team choice; false with error naming the entry.
bool CompRunParseTeams(const std::string& text, CompRunOptions& o, std::string& error);
// A results file: "round home away H-A [quit] [place=goals ...]" per line,
// '#' starts a comment, "*" as the round matches any round; false with error
// naming the line. (A level score for a knock-out match is refused by
// CompRun, which knows the kind.) Rounds: the league's round; the cup tour's stage (4 last
// 32 ... 0 final); the world cup's group round 1-3, then 4 last 16, 5
// quarter-finals, 6 semi-finals, 7 final.
bool CompRunParseResults(const std::string& text, CompRunOptions& o, std::string& error);

// A handed-over match played through matchrun's loop (engine_match.cpp, in
// the comprun program only): 0 played to its end, else error says why (a
// match the frame cap stopped is 1).
int CompRunEngineMatch(const std::string& script, std::string& error);

// The handed-over match is over: back to the competition's return screen, as
// the match takes it there (headless runs neither show the venue page nor
// play the match on it; without a return screen, to the page below).
void CompRunMatchReturn();

// Plays the competition to its end, starting from the player's option.dat
// and PlayerUse.dat in the working folder (read as the game reads them), so
// that it plays with the player's options and a reward adds to the player's
// unlocks. 0 done; 1 the set-up failed, the frame limit was reached or a
// match left by two human sides would be played again for ever (the CSVs
// then hold what was played); 2 bad options (checked before the run: a
// level knock-out answer, a team not in the selection list, a save point
// that is unknown or cannot be reached), a shots or CSV folder that cannot
// be made or an unwritable CSV (error says why).
int CompRun(const CompRunOptions& o, std::string& error, std::ostream& log);
