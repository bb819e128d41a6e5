// A defending team's pressing: the tackle slots, the delays by skill level,
// the rush of the owner and who is never pressed.
#include <gtest/gtest.h>

#include "BallMote/BControl.h"
#include "ai/ai.h"
#include "ai/ai_internal.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "ai/pressing.h"
#include "ai/shooter.h"
#include "ai_fixture.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/kick.h"
#include "match/match.h"
#include "match/skill.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "rules/stats.h"

namespace {

void PlacePressing(int32_t s, float x, float z) {
    PlayerBodies[s].Rec.X = x;
    PlayerBodies[s].Rec.Z = z;
}

class Pressing : public aitest::AiTest {
protected:
    void SetUp() override { Start(0); }
    // A match on the skill level the option names (0 the easy one); team 0
    // defends +625, the end a match starts at.
    void Start(int32_t skillOption) {
        MatchSetup setup = FreshMatchSetup();
        setup.options.skillLevel = skillOption;
        StartMatch(setup);
        ASSERT_EQ(MatchFlow.TeamEnd[0], 1);
        for (int32_t s = 0; s < 8; ++s) {
            PlayerBodies[s].Footballer = int8_t(s);
            PlayerFrame.PlayerMatches[s].state = PS_STAND;
            PlacePressing(s, s < 4 ? 200.0f : -200.0f, -300.0f + 100.0f * float(s % 4));
        }
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        MatchFlow.MatchPeriod = 0;
        MatchFlow.PlayActive = MatchFlow.PlayRunning = 1;
        // Team 1 keeps the ball; team 0 defends.
        BallControl.BallOwner = AiStrategy.AiBallPlayer = 5;
        AiStrategy.AiPossessionTeam = 1;
        AiLists.AiClock = 10.0f;
    }

    // One frame of team 0's pressing: the priority of the tackle role it
    // made (0 none). The frame's roles are dropped again.
    static int32_t Frame() {
        AiLists.AiClockPrev = AiLists.AiClock;
        AiLists.AiClock += FrameSeconds;
        OwnerFreeUpdate();
        PressingRun(0);
        TeamRoleList& l = AiLists.TeamRoleListOf[0];
        int32_t made = 0;
        for (int32_t i = 0; i < l.count; ++i) {
            auto* r = static_cast<Role*>(l.arrays[l.cur][i]);
            if (r && r->IsA(CLASS_ROLE_TACKLE)) made = r->priority1;
            if (r) r->Release();
        }
        l.count = 0;
        ResObjCompact();
        return made;
    }
    // Seconds until team 0 makes a tackle role, -1 when none within limit.
    static float SecondsToTackle(float limit) {
        const float start = AiLists.AiClock;
        while (AiLists.AiClock - start < limit)
            if (Frame()) return AiLists.AiClock - start;
        return -1.0f;
    }
};

TEST_F(Pressing, StandingOwnerIsTackledAfterTheDelayOfTheSkillLevel) {
    struct Case {
        int32_t option;
        float delay;
    } cases[] = {{0, 4.0f}, {1, 2.0f}, {2, 4.0f}};
    for (const Case& c : cases) {
        Start(c.option);
        ASSERT_EQ(Skills.SkillTuneB, c.delay);
        Frame();  // the owner is this frame's ball player from now on
        PressingEnter(0);
        const float t = SecondsToTackle(10.0f);
        // The first second after the entry the players carry on.
        EXPECT_NEAR(t, std::max(c.delay, 1.0f) + 0.02f, 0.03f) << c.option;
    }
}

TEST_F(Pressing, TheOpposingKeeperIsNeverPressed) {
    BallControl.BallOwner = AiStrategy.AiBallPlayer = 7;
    PlayerFrame.PlayerMatches[7].state = PS_KICK;
    ShooterTeams.KeeperBusy[0] = 1;
    Kicks.KickRecords[7].kind = 1;
    Frame();
    PressingEnter(0);
    EXPECT_EQ(SecondsToTackle(20.0f), -1.0f);
}

TEST_F(Pressing, HumanOwnerIsRushedOnTheHardLevelOnlyWhenTheKeeperIsBusy) {
    struct Case {
        int32_t option;
        uint8_t keeperBusy;
        int32_t rushed;  // priority of the role made, 0 none
        uint8_t keeperRush;
    } cases[] = {
        {2, 0, 0, 0},
        {2, 1, 1000, 1},
        {0, 0, 1000, 0},
        {1, 0, 1000, 0},
    };
    for (const Case& c : cases) {
        Start(c.option);
        HumanCtl.TeamWithoutHuman[1] = 0;
        PlayerFrame.PlayerMatches[5].state = PS_KICK;  // shooting: pressing is wanted
        Kicks.KickRecords[5].kind = 1;
        ShooterTeams.KeeperBusy[0] = c.keeperBusy;
        PressingEnter(0);
        AiLists.AiClock += 2.0f;  // past the first second
        EXPECT_EQ(Frame(), c.rushed) << c.option << " " << int(c.keeperBusy);
        EXPECT_EQ(AiPlanning.TackleWatches[0][0].keeperRush, c.keeperRush) << c.option;
    }
}

TEST_F(Pressing, RushSlotIsReleasedWhenPressingIsNoLongerWanted) {
    PlayerFrame.PlayerMatches[5].state = PS_KICK;
    PressingEnter(0);
    AiLists.AiClock += 2.0f;
    EXPECT_EQ(Frame(), 1000);
    TackleWatch& a = AiPlanning.TackleWatches[0][0];
    ActivePlanArm(&a, 1);  // the tackler started
    EXPECT_EQ(Frame(), 0) << "slot A is taken";
    PlayerFrame.PlayerMatches[5].state = PS_STAND;
    Frame();
    EXPECT_EQ(a.finished, 1);
    EXPECT_EQ(a.failed, 1);
    AiLists.ActivePlans.N = 0;
}

TEST_F(Pressing, PressHighWhenDueAndNotTheWeakerSideOfALevelScore) {
    struct Case {
        int32_t goals0, goals1, relation;
        uint8_t high;
    } cases[] = {
        {0, 0, RELATION_EVEN, 1},
        {0, 0, RELATION_WEAKER, 0},
        {0, 1, RELATION_WEAKER, 1},
        {1, 0, RELATION_STRONGER, 0},
    };
    for (const Case& c : cases) {
        TeamStats[0].goals = c.goals0;
        TeamStats[1].goals = c.goals1;
        AiTeams.TeamTactics[0].relation = c.relation;
        PressingEnter(0);
        Pressure.TeamPressing[0].positioningWord = 1;  // what a positioning role would write
        const float start = AiLists.AiClock;
        while (AiLists.AiClock - start < Skills.SkillTuneC + 0.1f) Frame();
        EXPECT_EQ(Pressure.TeamPressing[0].pressingDue, 1);
        EXPECT_EQ(Pressure.TeamPressing[0].pressHigh, c.high) << c.goals0 << "-" << c.goals1 << " " << c.relation;
    }
    TeamStats[0].goals = TeamStats[1].goals = 0;
}

TEST_F(Pressing, OwnerFreeWhenNobodyStandsBetweenHimAndTheGoal) {
    // Team 1 attacks +625; its owner at x = 0.
    PlacePressing(5, 0, 0);
    for (int32_t s = 0; s < 3; ++s) PlacePressing(s, -100, 100.0f * float(s));  // all behind him
    AiPlanning.AiControllers[5].ownGoalX = -625.0f;
    PlayerDistSqUpdate();
    OwnerFreeUpdate();
    EXPECT_EQ(Pressure.OwnerFree[0], 1);
    EXPECT_EQ(Pressure.OwnerFree[1], 0) << "his own team";
    PlacePressing(1, 300, 280);  // ahead and wide: outside |dz| <= 0.9 |dx|
    PlayerDistSqUpdate();
    OwnerFreeUpdate();
    EXPECT_EQ(Pressure.OwnerFree[0], 1);
    PlacePressing(1, 300, 100);  // ahead, inside |dz| <= 0.9 |dx|
    PlayerDistSqUpdate();
    OwnerFreeUpdate();
    EXPECT_EQ(Pressure.OwnerFree[0], 0);
}

}  // namespace
