// The player frame on the default venue: the scene started as the game does
// it and every match record back to the start; a fixture loads its venue and
// starts the play.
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
    // The records a kick or a touch of the ball leaves, back to the start.
    static void PlayRecordsReset() {
        MatchPlayReset();
        HumanCtlReset();
        BControlReset();
        KickReset();
    }
    // The players set up on the loaded venue and the ball in normal play.
    static void PlayStart() {
        MatchPlayInit();
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        MatchFlow.PlayActive = MatchFlow.PlayRunning = 1;
    }
};
