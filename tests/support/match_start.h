// A match set up as a fresh install chooses one (the default options, the
// plain line-up's capabilities and tactics, a practice match), for a test to
// change and then start as the game starts every match: MatchStart, so that
// a change to the start is a change to what the tests start from.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "BallMote/ballmote.h"
#include "match/lineup.h"
#include "matchstate/host.h"
#include "simulation/simulation.h"

inline MatchSetup FreshMatchSetup(const char* venue = "park", uint32_t seed = 1234) {
    MatchOptionsReset();
    LineupReset();
    MatchSetup setup = LiveSetup;
    setup.seed = seed;
    std::snprintf(setup.venue, sizeof setup.venue, "%s", venue);
    return setup;
}

// The ball's world alone on a venue, as a match's start sets it up there:
// the set-up the match reads, then the ball folder's part of the start (for
// tests of the ball without players; the folder reset before).
inline void BallWorldStart(const char* venue = "park") {
    MatchStarted = FreshMatchSetup(venue);
    BallMoteStart();
}

// A set-up unlike `s` in every field, so that a reader of the front end's
// LiveSetup in place of the started set-up plays differently whatever it
// reads.
inline MatchSetup DecoyOf(const MatchSetup& s) {
    MatchSetup d = s;
    d.seed = s.seed + 1;
    // A competition's mode for a friendly's and the other way round; the home
    // venue (its own crowd) for another's.
    d.gameMode = GameModeIsCompetition(s.gameMode) ? GAME_MODE_EXHIBITION : GAME_MODE_LEAGUE;
    std::snprintf(d.venue, sizeof d.venue, "%s", std::strcmp(s.venue, "quenorgard") ? "quenorgard" : "park");
    std::snprintf(d.venueScene, sizeof d.venueScene, "%s", std::strcmp(s.venueScene, "decoy.agt") ? "decoy.agt" : "");
    std::snprintf(d.footballers, sizeof d.footballers, "%s",
                  std::strcmp(s.footballers, "decoy.agt") ? "decoy.agt" : "");
    GameOptionBlock& o = d.options;
    o.skillLevel = (s.options.skillLevel + 1) % 3;
    o.matchLength = s.options.matchLength == 0 ? 2 : 0;
    o.radar = !s.options.radar;
    o.reservedA = !s.options.reservedA;
    o.levelScoreEnds = !s.options.levelScoreEnds;
    o.goldenGoal = !s.options.goldenGoal;
    o.replayOnGoal = !s.options.replayOnGoal;
    o.reservedB = !s.options.reservedB;
    o.referee = s.options.referee == 0 ? 3 : 0;
    o.cdMusic = s.options.cdMusic == 100 ? 3 : 100;
    for (SoundChannelRecord& r : o.sound) {
        r.on = !r.on;
        r.volume = 100 - r.volume == r.volume ? 10 : 100 - r.volume;
    }
    for (int32_t& u : o.unlock) u = !u;
    // Strengths that put the teams in another relation (even, stronger,
    // weaker: a difference of 2 or more) whether a reader takes one or both.
    const int32_t s0 = s.capability[0].strength, s1 = s.capability[1].strength;
    d.capability[0].strength = s0 - s1 >= 2 ? s1 - 10 : s1 + 10;
    d.capability[1].strength = s0 - s1 >= 2 ? s0 + 10 : s0 - s1 <= -2 ? s0 - 10 : s0 + 30;
    for (int t = 0; t < 2; ++t) {
        d.capability[t].style = (s.capability[t].style + 2) % 5;
        for (TacticEntry& e : d.tactics[t].entries) {
            e.number = (e.number + 5) % 11;
            e.first = (e.first + 1) % 4;
            e.second = (e.second + 1) % 3;
        }
    }
    d.devices.from = s.devices.from == MatchDevices::None ? MatchDevices::Placed : MatchDevices::None;
    for (int32_t& c : d.devices.channel) c = c == 0 ? 1 : 0;
    return d;
}
