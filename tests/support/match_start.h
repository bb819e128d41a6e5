// A match set up as a fresh install chooses one (the default options, the
// plain line-up's capabilities and tactics, a practice match), for a test to
// change and then start as the game starts every match: MatchStart, so that
// a change to the start is a change to what the tests start from.
#pragma once
#include <cstdint>
#include <cstdio>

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
