// The AI on the match records alone, without a scene: a match started as the
// game starts it (or, for the AI's parts called directly, the records only
// reset), 20 ms frames, players placed by hand, and fatal reports caught.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "BallMote/BControl.h"
#include "BallMote/ballmote.h"
#include "ai/ai.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/kick.h"
#include "match/match.h"
#include "matchstate/match_state.h"
#include "rules/rules.h"
#include "simulation/simulation.h"
#include "support/catch_fatal.h"
#include "support/match_start.h"

namespace aitest {

// Puts the slot at (x, z) facing heading.
inline void Place(int32_t slot, float x, float z, float heading = 0.0f) {
    PlayerBodies[slot].Rec.X = x;
    PlayerBodies[slot].Rec.Z = z;
    PlayerBodies[slot].Rec.Heading = heading;
}

// The squared distances between the players as they stand (0 to himself).
inline void DistancesUpdate() {
    for (int32_t a = 0; a < 8; ++a)
        for (int32_t b = 0; b < 8; ++b) {
            const float dx = PlayerBodies[a].Rec.X - PlayerBodies[b].Rec.X;
            const float dz = PlayerBodies[a].Rec.Z - PlayerBodies[b].Rec.Z;
            PlayerFrame.PlayerDistSq[a][b] = dx * dx + dz * dz;
        }
}

// A fixture's SetUp starts a match from a set-up and then sets its own scene
// up over the kick-off the start placed; the match ends and the AI's heap
// goes back at the end of every test.
class AiTest : public ::testing::Test {
protected:
    // The records the AI reads, back to their start, for a fixture that
    // calls the AI's parts without a started match.
    static void ResetMatch() {
        MathTablesInit();
        BallMoteReset();
        RulesReset();
        MatchReset();
    }
    // Starts a match as the game does (a match still running is ended
    // first), on 20 ms frames.
    void StartMatch(const MatchSetup& setup = FreshMatchSetup()) {
        EndMatch();
        MathTablesInit();
        MatchStart(setup);
        started_ = true;
        FrameMs = 20.0f;
        FrameSeconds = 0.02f;
    }
    void EndMatch() {
        if (started_) MatchEnd();
        started_ = false;
    }
    void TearDown() override {
        EndMatch();
        AiReset();
    }

private:
    bool started_ = false;
};

}  // namespace aitest
