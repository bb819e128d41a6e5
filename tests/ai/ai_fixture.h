// The AI on the match records alone, without a scene: the records it reads
// back to their start, the strategy graph linked and the AI started on 20 ms
// frames, players placed by hand, and fatal reports caught.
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
#include "support/catch_fatal.h"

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

// A fixture's SetUp resets the records, sets its own scene up and then starts
// the AI; the AI's heap goes back at the end of every test.
class AiTest : public ::testing::Test {
protected:
    // The records the AI reads, back to their start.
    static void ResetMatch() {
        MathTablesInit();
        BallMoteReset();
        RulesReset();
        MatchReset();
    }
    // 20 ms frames, the strategy graph linked and the AI started.
    static void StartAi() {
        FrameMs = 20.0f;
        FrameSeconds = 0.02f;
        StrategyBuildGraph();
        AiInit();
    }
    void TearDown() override { AiReset(); }
};

}  // namespace aitest
