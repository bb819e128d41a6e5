// The player frame without a scene: every record of the match and of its
// neighbours back to the start, the maths tables, a seeded generator and a
// throwing exit hook so that fatal reports can be caught.
#pragma once
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "BallMote/BControl.h"
#include "BallMote/ballmote.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/locomotion.h"
#include "match/match.h"
#include "match/profile.h"
#include "match/skill.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "platform/win32.h"
#include "rules/rules.h"
#include "rules/touch.h"
#include "simulation/simulation.h"
#include "support/exit_hook.h"
#include "support/match_start.h"
#include "support/testutil.h"

// Every record of the match and of its neighbours back to the start.
inline void MatchRecordsReset() {
    MatchOptionsReset();
    MatchStarted = LiveSetup;
    FootballerProfilesReset();
    BallMoteReset();
    RulesReset();
    MatchReset();
}

class MatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatSetExitHook(ThrowingExit);
        MathTablesInit();
        GameSrand(1234);
        MatchRecordsReset();
        std::memset(PlayerBodies, 0, sizeof PlayerBodies);
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) PlayerBodies[s].Footballer = int8_t(s);
        PlaySuspended = 0;
        FrameMs = 20.0f;
        FrameSeconds = 0.02f;
    }
    void TearDown() override { PlatSetExitHook(nullptr); }

    // A match started as the game starts every match, on a fresh install's
    // practice match unless a test changes the set-up; a test places the
    // players, the ball and the state it needs after it.
    static void StartMatch(const MatchSetup& setup = FreshMatchSetup()) { MatchStart(setup); }

    // The fatal report's text, empty when fn returned.
    std::string Fatal(const std::function<void()>& fn) {
        return EndsInExit(fn) ? ReadFile(dir_.file("errore.log")) : "";
    }

    static void Place(int slot, float x, float z, float heading = 0.0f) {
        PlayerBodies[slot].Rec.X = x;
        PlayerBodies[slot].Rec.Z = z;
        PlayerBodies[slot].Rec.Heading = heading;
        PlayerBodies[slot].CurPos[0] = x;
        PlayerBodies[slot].CurPos[2] = z;
    }
    static void Move(int slot, uint8_t gait, float heading = 0.0f) {
        HumanCtl.ControlSlots[slot].cmdClass = CMD_MOVE;
        HumanCtl.ControlSlots[slot].gait = gait;
        HumanCtl.ControlSlots[slot].heading = heading;
    }

    TempDir dir_;
};
