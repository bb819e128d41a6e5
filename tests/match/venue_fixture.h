// The player frame on the default venue: the scene started as the game does
// it and every match record back to the start; a fixture loads its venue and
// starts a match on it.
#pragma once
#include "match/kick.h"
#include "match_fixture.h"
#include "support/gint_fixture.h"

class MatchVenueTest : public GintTest {
protected:
    void SetUp() override {
        GintTest::SetUp();
        MatchRecordsReset();
    }
    void TearDown() override {
        MatchPlayReset();
        GintTest::TearDown();
    }
    // A match started on the loaded venue as the game starts every match
    // (a fresh install's practice match unless a test changes the set-up);
    // a test places the players, the ball and the state it needs after it.
    static void StartMatch(const MatchSetup& setup = FreshMatchSetup()) { MatchStart(setup); }
    // A match started on the loaded venue with the ball in normal play.
    static void PlayStart(const MatchSetup& setup = FreshMatchSetup()) {
        StartMatch(setup);
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        MatchFlow.PlayActive = MatchFlow.PlayRunning = 1;
    }
};
