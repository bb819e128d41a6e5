// The team strategy, plans and roles: tactic choice by score, clock, strength
// and shots; the designated players; the marking, keeper-restart and support
// plans; group matching, the marking tackle, the interceptor and the depth
// test of the reach roles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "BallMote/BControl.h"
#include "BallMote/BallMote_internal.h"
#include "BallMote/plinter.h"
#include "ai/ai.h"
#include "ai/ai_internal.h"
#include "ai/aigeom.h"
#include "ai/airoles.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "ai_fixture.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/kick.h"
#include "match/lineup.h"
#include "match/locomotion.h"
#include "match/match.h"
#include "match/position.h"
#include "match/skill.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "platform/win32.h"
#include "rules/driver.h"
#include "rules/restart.h"
#include "rules/stats.h"

namespace {

using aitest::DistancesUpdate;
using aitest::Place;

// Fixture for a started match in which slots 0 to 3 are team 0 and slots 4 to 7 team 1, with slot
// 7 used as team 1's keeper. The state under test lives in globals such as MatchFlow, AiTeams and
// AiLists, so each test sets the fields it depends on, and a test may call Start again to begin
// from another setup.
class Strategy : public aitest::AiTest {
protected:
    // A fresh install's match (the easy level) on seed 1.
    void SetUp() override { Start(FreshSetup()); }
    static MatchSetup FreshSetup() { return FreshMatchSetup("park", 1); }
    // Starts the match; team 0 defends the goal at -625 and attacks towards
    // +x: the ends the match starts with swapped, as at half time, where the
    // AI starts again for the restart.
    void Start(const MatchSetup& setup) {
        StartMatch(setup);
        // Without the swap TeamEnd[0] would be 1 and team 0 would defend +625. The AI reset has to
        // follow it, so that the AI starts from the new ends.
        EvSwapEnds();
        AiResetForRestart();
        // A fatal assertion in a helper leaves just this helper: the line-up below is then
        // skipped, and a test that called Start itself runs on with the failure recorded.
        ASSERT_EQ(MatchFlow.TeamEnd[0], 0);
        LineUpInARow();
    }
    // The players in a row across the pitch at z 300, standing.
    static void LineUpInARow() {
        for (int32_t s = 0; s < 8; ++s) {
            // Slots 4 to 7 get footballers 6 to 9, leaving 4 and 5 unused, so a slot and its
            // footballer number differ for team 1. The row runs from x -500 for slot 0 to x 200
            // for slot 7.
            PlayerBodies[s].Footballer = int8_t(s < 4 ? s : s + 2);
            PlayerFrame.PlayerMatches[s].state = PS_STAND;
            Place(s, -500.0f + 100.0f * s, 300.0f);
        }
        DistancesUpdate();
    }
    void TearDown() override {
        AiTest::TearDown();
        LineupReset();
    }

    // The roles the team's plans created since the last distribution.
    std::vector<Role*> Created(int32_t team) {
        // The pointers are borrowed from the list's current buffer and no reference is added, so
        // they must be read before DropCreated releases the roles.
        TeamRoleList& l = AiLists.TeamRoleListOf[team];
        std::vector<Role*> v;
        for (int32_t i = 0; i < l.count; ++i) v.push_back(static_cast<Role*>(l.arrays[l.cur][i]));
        return v;
    }
    // Empties the team's list between plan runs, so that Created counts just the roles of the
    // latest run. Empty entries are skipped, and the compaction comes last, after the references
    // are gone and the count is zero.
    void DropCreated(int32_t team) {
        TeamRoleList& l = AiLists.TeamRoleListOf[team];
        for (int32_t i = l.count - 1; i >= 0; --i)
            if (l.arrays[l.cur][i]) l.arrays[l.cur][i]->Release();
        l.count = 0;
        ResObjCompact();
    }
};

// ---------------------------------------------------------------- tactics

TEST_F(Strategy, ScoreAndClockMoveTheSituation) {
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    // Five minutes, or 300 s, which is where the remaining times in the case names come from:
    // clock 100 leaves 200 s and clock 181 leaves 119 s.
    MatchSettings.halfLength = {0, 5, 0, 0};
    struct Case {
        const char* name;
        int32_t period, clockSeconds, goals0, goals1;
        int32_t situation, tactic;
    } cases[] = {
        // Style 0, even: level 1/1, leading 0/1, trailing 3/1.
        {"one up, 200 s left", 1, 100, 1, 0, SITUATION_LEVEL, 1},
        {"one up, 119 s left", 1, 181, 1, 0, SITUATION_LEADING, 0},
        {"one up in the first half", 0, 181, 1, 0, SITUATION_LEVEL, 1},
        {"two up at once", 0, 0, 2, 0, SITUATION_LEADING, 0},
        {"one down, 119 s left", 1, 181, 0, 1, SITUATION_TRAILING, 3},
        {"two down at once", 0, 0, 0, 2, SITUATION_TRAILING, 3},
        {"two down in extra time", 2, 0, 0, 2, SITUATION_LEVEL, 1},
        {"two down in the shoot-out", 4, 0, 0, 2, SITUATION_LEVEL, 1},
        {"level", 1, 290, 1, 1, SITUATION_LEVEL, 1},
    };
    for (const Case& c : cases) {
        // Starts every row from fresh tactic records, so a situation or tactic reached in one row
        // cannot decide the next.
        TeamTacticsInit();
        MatchFlow.MatchPeriod = c.period;
        PeriodClock.MatchClock = {0, uint8_t(c.clockSeconds / 60), uint8_t(c.clockSeconds % 60), 0};
        TeamStats[0].goals = c.goals0;
        TeamStats[1].goals = c.goals1;
        // A plan child counts as blocked while its blockedTime equals the current clock. Moving
        // the clock on makes the stamps of the previous row stale without clearing them.
        AiLists.AiClock += 1.0f;
        Plan& d = AiPlanning.TeamPlans[0].defence;
        EXPECT_TRUE(StrategyTeamEvaluate(&d, 0));
        EXPECT_EQ(AiTeams.TeamTactics[0].situation, c.situation) << c.name;
        EXPECT_EQ(AiTeams.TeamTactics[0].tactic, c.tactic) << c.name;
        if (c.period == 4) continue;  // a penalty situation leaves only the penalty leaf
        // Exactly one child, the one whose index is the chosen tactic, must be left without this
        // frame's stamp.
        for (int32_t i = 0; i < d.childCount; ++i)
            EXPECT_EQ(d.children[i]->blockedTime == AiLists.AiClock, i != c.tactic) << c.name << " child " << i;
    }
}

TEST_F(Strategy, StrengthRelationsAndStyles) {
    struct Case {
        // Relation 0 is even, 1 stronger and 2 weaker, seen from each team. A gap of 1 (10 against
        // 9) is still even and a gap of 2 is not. The row with -3 against 0 would come out even if
        // negative strengths were raised to zero. 65546 is 65536 + 10, and it is expected to rank
        // above 8 just as 10 does.
        int32_t s0, s1, rel0, rel1;
    } cases[] = {{10, 8, 1, 2}, {10, 9, 0, 0}, {8, 10, 2, 1}, {-3, 0, 2, 1}, {65546, 8, 1, 2}};
    for (const Case& c : cases) {
        MatchSetup setup = FreshSetup();
        setup.capability[0].strength = c.s0;
        setup.capability[1].strength = c.s1;
        // The relation is worked out as the match starts, so each pair of strengths needs a new
        // start before the records are read.
        Start(setup);
        EXPECT_EQ(AiTeams.TeamTactics[0].relation, c.rel0) << c.s0 << " " << c.s1;
        EXPECT_EQ(AiTeams.TeamTactics[1].relation, c.rel1) << c.s0 << " " << c.s1;
    }
    // Style 4 is man marking 0 in every row.
    MatchSetup setup = FreshSetup();
    setup.capability[0].style = 4;
    setup.capability[0].strength = 10;
    setup.capability[1].strength = 0;
    Start(setup);
    for (int32_t sit = 0; sit < 3; ++sit) {
        TacticSelect(&AiTeams.TeamTactics[0], sit, -1, -1);
        EXPECT_EQ(AiTeams.TeamTactics[0].tactic, 0);
        EXPECT_EQ(AiTeams.TeamTactics[0].parameter, 0);
    }
}

TEST_F(Strategy, DoubleMarkingOnlyAtTheMiddleSkill) {
    // Style 0, level, this team weaker: double marking 2/1, else 0/0.
    MatchSetup setup = FreshSetup();
    // Strength 0 against 5 makes team 0 the weaker side, which selects the table cell whose two
    // alternatives are 2/1 and 0/0.
    setup.capability[0].strength = 0;
    setup.capability[1].strength = 5;
    for (int32_t level : {0, 1}) {
        setup.options.skillLevel = level;
        Start(setup);
        ASSERT_EQ(Skills.SkillLevel, level);
        EXPECT_EQ(AiTeams.TeamTactics[0].tactic, level == 1 ? 2 : 0) << level;
        EXPECT_EQ(AiTeams.TeamTactics[0].parameter, level == 1 ? 1 : 0) << level;
        // Toggling never lands on a disabled tactic either.
        TacticToggle(&AiTeams.TeamTactics[0]);
        EXPECT_EQ(AiTeams.TeamTactics[0].tactic, level == 1 ? 0 : 0) << level;
        TacticToggle(&AiTeams.TeamTactics[0]);
        EXPECT_EQ(AiTeams.TeamTactics[0].tactic, level == 1 ? 2 : 0) << level;
    }
    setup.options.skillLevel = 2;  // the hard level
    Start(setup);
    ASSERT_EQ(Skills.SkillHard, 1);
    // Here the flag itself is checked and not a selected tactic, so the result does not hang on
    // which table cell the strengths lead to.
    EXPECT_EQ(AiTeams.TeamTactics[0].enabled[TACTIC_DOUBLE_MARKING], 0);
}

TEST_F(Strategy, SelectAndToggleStopWithBothAlternativesDisabled) {
    TeamTactic& r = AiTeams.TeamTactics[0];
    // With every tactic disabled there is no enabled alternative to find, so a search that went on
    // until it met one would not end. Both calls below must return all the same.
    for (uint8_t& e : r.enabled) e = 0;
    TacticSelect(&r, SITUATION_LEVEL, RELATION_EVEN, 0);
    EXPECT_EQ(r.tactic, 1);  // the cell's own choice stands
    TacticToggle(&r);
    // The toggle still flips the cell's chosen index from 0 to 1, and the tactic follows it from 1
    // to 0 although that alternative is disabled too.
    EXPECT_EQ(r.table[0][0][0].chosen, 1);
    EXPECT_EQ(r.tactic, 0);
}

TEST_F(Strategy, ShotWindowTogglesOncePerWindow) {
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    MatchFlow.MatchPeriod = 0;
    // One shot either side of the limit: 9 shots by team 1 leave team 0's tactic alone, 10 make
    // team 0 change it. The count is the opponent's, so it is read at index 1 and acts on team 0.
    for (int32_t shots : {9, 10}) {
        // Both resets are needed for each row, or the window and the toggled table choice of the
        // 9-shot row would carry into the 10-shot row.
        AiStrategyReset();
        TeamTacticsInit();
        TeamStats[1].shotsOnGoal = shots;
        AiLists.AiClock = 120.0f;
        ShotWindowFrame();
        EXPECT_EQ(AiTeams.ShotWindowNew[0], 0) << "the window closes only after 120 s";
        AiLists.AiClock = 120.5f;
        ShotWindowFrame();
        EXPECT_EQ(AiTeams.ShotWindowCount[1], shots);
        StrategyTeamEvaluate(&AiPlanning.TeamPlans[0].defence, 0);
        // Style 0 level even: 1/1, toggled 0/1.
        EXPECT_EQ(AiTeams.TeamTactics[0].tactic, shots >= 10 ? 0 : 1) << shots;
        // The clock has not moved and no new window has closed, so a second evaluation must not
        // toggle again. If it did, the 10-shot row would be back at tactic 1.
        StrategyTeamEvaluate(&AiPlanning.TeamPlans[0].defence, 0);
        EXPECT_EQ(AiTeams.TeamTactics[0].tactic, shots >= 10 ? 0 : 1) << shots << " toggled twice";
    }
}

TEST_F(Strategy, DoubleMarkingOutsideOpenPlayPlaysManMarking) {
    AiTeams.TeamTactics[0].tactic = TACTIC_DOUBLE_MARKING;
    MatchFlow.MatchPeriod = 0;
    Plan& d = AiPlanning.TeamPlans[0].defence;
    // The free kick comes first: it must open the man-marking child and still leave double marking
    // in the record, so that the normal state in the second pass finds it there and opens it
    // again.
    for (uint32_t state : {MATCH_FREE_KICK, MATCH_NORMAL}) {
        MatchFlow.MatchStateCur = state;
        AiLists.AiClock += 1.0f;
        StrategyTeamEvaluate(&d, 0);
        const int32_t open = state == MATCH_NORMAL ? TACTIC_DOUBLE_MARKING : TACTIC_MAN_MARKING;
        // Both sides are truth values: the child is open when its stamp differs from the clock,
        // and that must hold for the expected index and for no other of the four.
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(d.children[i]->blockedTime != AiLists.AiClock, i == open) << state;
        EXPECT_EQ(AiTeams.TeamTactics[0].tactic, TACTIC_DOUBLE_MARKING);
    }
    // A human team plays its preset.
    MatchSetup setup = FreshSetup();
    // The second and third values are the preset's tactic and parameter, which are the 3 and 1
    // expected below once team 0 is marked as having a human.
    setup.tactics[0].entries[0] = {8, 3, 1};
    Start(setup);
    HumanCtl.TeamWithoutHuman[0] = 0;
    MatchFlow.MatchPeriod = 0;
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    AiLists.AiClock += 1.0f;
    StrategyTeamEvaluate(&d, 0);
    EXPECT_EQ(AiTeams.TeamTactics[0].tactic, 3);
    EXPECT_EQ(AiTeams.TeamTactics[0].parameter, 1);
}

TEST_F(Strategy, OutOfRangeLineUpIsSaidAndTakenAsZero) {
    MatchSetup setup = FreshSetup();
    setup.capability[1].style = 7;
    // Just the tactic is out of range in this entry. It must become 0 while the valid parameter 2
    // beside it survives, so the values are checked one at a time and the entry is not dropped as
    // a whole.
    setup.tactics[1].entries[2] = {4, 9, 2};
    setup.tactics[1].entries[1] = {0, 1, -1};
    // Cleared right before the start, because the fixture has already started one match and the
    // search below should see the messages of this setup alone.
    PlatDebugClear();
    Start(setup);
    EXPECT_EQ(AiTeams.TeamTactics[1].style, 0);
    EXPECT_EQ(AiTeams.TeamPresets[1][2][0], 0);
    EXPECT_EQ(AiTeams.TeamPresets[1][2][1], 2);
    EXPECT_EQ(AiTeams.TeamPresets[1][1][1], 0);
    const std::string& log = PlatDebugCapture();
    EXPECT_NE(log.find("style 7"), std::string::npos) << log;
    EXPECT_NE(log.find("preset tactic 9"), std::string::npos) << log;
    EXPECT_NE(log.find("preset parameter -1"), std::string::npos) << log;
}

// ------------------------------------------------------ designated players

TEST_F(Strategy, DesignatedPlayers) {
    struct Case {
        const char* name;
        uint32_t state;
        // The toucher stands on the x axis with the ball at the origin, so toucherDist is his
        // exact distance; 149 and 151 straddle the limit of the claim. Possession is the team of
        // the ball player, -1 for nobody, and -2 is this table's own mark for a result that is not
        // checked.
        int32_t owner, taker, toucher, toucherDist;
        int32_t ballPlayer, possession;
    } cases[] = {
        {"owner in play", MATCH_NORMAL, 5, -1, -1, 0, 5, 1},
        {"claimant 149 from a loose ball", MATCH_NORMAL, -1, -1, 1, 149, 1, 0},
        {"claimant 151 from a loose ball", MATCH_NORMAL, -1, -1, 1, 151, -1, -2},
        {"throw-in", MATCH_THROW_IN, -1, 6, -1, 0, 6, 1},
        {"corner", MATCH_CORNER_KICK, -1, 2, -1, 0, 2, 0},
        {"kick-off", MATCH_KICK_OFF, 5, 6, -1, 0, -1, -1},
        {"before the kick-off", MATCH_BEFORE_KICK_OFF, -1, 6, -1, 0, -1, -1},
        {"before the shoot-out", MATCH_BEFORE_PENALTY_SHOOTOUT, -1, 6, -1, 0, -1, -1},
    };
    for (const Case& c : cases) {
        // Clears the ball player, possession and last holder of the previous row. The rows that
        // expect -1 depend on this.
        AiStrategyReset();
        MatchFlow.MatchStateCur = c.state;
        MatchFlow.MatchPeriod = 0;
        BallControl.BallOwner = int8_t(c.owner);
        RestartSpot.Slot = c.taker;
        AiStrategy.AiCandidateToucher = c.toucher;
        Ball.pos[0] = 0.0f, Ball.pos[2] = 0.0f;
        if (c.toucher >= 0) {
            Place(c.toucher, float(c.toucherDist), 0.0f);
            // The claim stands while a best interceptor exists.
            InterceptCandidateLists[1].validCount = 1;
            InterceptCandidateLists[1].bestTeam = 0;
            InterceptCandidateLists[1].best[0].count = 2;
            InterceptCandidateLists[1].best[0].slot = c.toucher;
        }
        AiDesignatePlayers();
        EXPECT_EQ(AiStrategy.AiBallPlayer, c.ballPlayer) << c.name;
        // -2: a random last holder decides.
        if (c.possession != -2) {
            EXPECT_EQ(AiStrategy.AiPossessionTeam, c.possession) << c.name;
        }
        if (c.possession == -1) {
            EXPECT_EQ(AiStrategy.AiLastHolder, -1) << c.name;
        }
        // The interceptor lists are not part of what the row sets up again, so a claimant left
        // here would still stand in the rows without a toucher.
        std::memset(&InterceptCandidateLists, 0, sizeof InterceptCandidateLists);
    }
    // A keeper on the ball is marked through his nearest mate.
    AiStrategyReset();
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    BallControl.BallOwner = 7;
    Place(7, 600.0f, 0.0f);
    Place(4, 100.0f, 0.0f);
    // Seen from the keeper at (600, 0), slot 5 is about 158 away, slot 4 is 500 and slot 6 is 900,
    // so slot 5 is the one to mark.
    Place(5, 450.0f, 50.0f);
    Place(6, -300.0f, 0.0f);
    AiDesignatePlayers();
    EXPECT_EQ(AiStrategy.AiBallPlayer, 7);
    EXPECT_EQ(AiStrategy.AiMarkedPlayer, 5);
    BallControl.BallOwner = -1;
}

// ------------------------------------------------------------------- plans

TEST_F(Strategy, KeeperRestartWithAnOpponentNearGoalReplacesEveryTwoSeconds) {
    Plan& plan = AiPlanning.TeamPlans[0].keeperRestartB;
    // Puts team 1's three field players at x 400, at least 1025 from the goal at -625, so none of
    // them counts as near it.
    for (int32_t s = 4; s < 7; ++s) Place(s, 400.0f, -200.0f + 100.0f * (s - 4));
    struct Step {
        float clock;
        size_t created;
    };
    // Nobody near goal: roles every frame.
    for (const Step& st : {Step{10.0f, 3}, Step{10.02f, 3}}) {
        AiLists.AiClock = st.clock;
        plan.Run(0);
        EXPECT_EQ(Created(0).size(), st.created) << st.clock;
        DropCreated(0);
    }
    Place(4, -625.0f + 300.0f, 100.0f);  // 316 from the own goal
    // Sets the last re-roll far in the past, so that the first step at 20.0 is due at once
    // whatever the runs above left behind.
    AiStrategy.TeamRerollClock[0] = -100.0f;
    // The roles made at 20.0 block new ones for two seconds: 20.02 and 21.99 create none, and
    // 22.01 creates three again. That run restarts the interval, so 22.5 creates none.
    for (const Step& st : {Step{20.0f, 3}, Step{20.02f, 0}, Step{21.99f, 0}, Step{22.01f, 3}, Step{22.5f, 0}}) {
        AiLists.AiClock = st.clock;
        plan.Run(0);
        const std::vector<Role*> roles = Created(0);
        EXPECT_EQ(roles.size(), st.created) << st.clock;
        if (!roles.empty()) {
            // The first two hold points on the circle around the own goal.
            for (int32_t i = 0; i < 2; ++i) {
                auto* r = static_cast<RoleReachYourPosition*>(roles[i]);
                EXPECT_EQ(r->holdPoint, 1);
                // Adding 625 moves the origin to the own goal at (-625, 0), so the length is the
                // distance from that goal. The second element of point is the z coordinate.
                EXPECT_NEAR(std::hypot(r->point[0] + 625.0f, r->point[1]), 250.0f, 0.5f) << st.clock;
            }
            EXPECT_EQ(static_cast<RoleReachYourPosition*>(roles[2])->holdPoint, 0);
        }
        DropCreated(0);
    }
}

TEST_F(Strategy, KeeperRestartPointsStayAtTheOwnGoalAtEitherEnd) {
    // The ends a match starts with: team 0 defends +625.
    StartMatch(FreshSetup());
    ASSERT_EQ(MatchFlow.TeamEnd[0], 1);
    LineUpInARow();
    // Mirrors the opponent of the previous test: 300 off the goal line and 100 to the side, again
    // 316 from the goal, now at +625. A point worked out for a fixed end would land about 1250
    // away.
    Place(4, 625.0f - 300.0f, -100.0f);
    for (int32_t s = 5; s < 7; ++s) Place(s, -400.0f, 0.0f);
    AiLists.AiClock = 5.0f;
    AiPlanning.TeamPlans[0].keeperRestartB.Run(0);
    const std::vector<Role*> roles = Created(0);
    ASSERT_EQ(roles.size(), 3u);
    for (int32_t i = 0; i < 2; ++i) {
        auto* r = static_cast<RolePositioning*>(roles[i]);
        EXPECT_NEAR(std::hypot(r->point[0] - 625.0f, r->point[1]), 250.0f, 0.5f);
    }
    DropCreated(0);
}

TEST_F(Strategy, MarkingPlansSetDistancesAndLimitsByParameter) {
    struct Case {
        int32_t leaf, m;
        // The limits are fractions of the 625 from the centre to the goal line: 468.75 is 0.75 of
        // it and -156.25 is -0.25. The extras 62.5 and 312.5 are 0.1 and 0.5 of it.
        float distance, limit, extra;
        // The leaf writes the parameter it really played back into the team's record. Zone marking
        // asked for 2 leaves 1, and attack marking asked for 0 leaves 1.
        int32_t recordAfter;
    } cases[] = {
        {0, 0, 100.0f, 468.75f, 0.0f, 0}, {0, 1, 85.0f, 0.0f, 0.0f, 1},  {0, 2, 60.0f, 0.0f, 0.0f, 2},
        {1, 0, 100.0f, 468.75f, 0.0f, 0}, {1, 1, 80.0f, 0.0f, 0.0f, 1},  {1, 2, 80.0f, 0.0f, 0.0f, 1},
        {2, 0, 100.0f, 468.75f, 0.0f, 0}, {2, 1, 85.0f, 0.0f, 0.0f, 1},  {2, 2, 60.0f, -156.25f, 0.0f, 2},
        {3, 0, 85.0f, 0.0f, 62.5f, 1},    {3, 1, 85.0f, 0.0f, 62.5f, 1}, {3, 2, 60.0f, -156.25f, 312.5f, 2},
    };
    // In the order of the defence plan's children, so the leaf number of a case picks both the
    // plan to run and the class its roles must have.
    const int32_t ids[4] = {CLASS_ROLE_MARK_MAN, CLASS_ROLE_ZONE_MARKING, CLASS_ROLE_DOUBLE_MARKING,
                            CLASS_ROLE_ATTACK_MARKING};
    for (const Case& c : cases) {
        AiTeams.TeamTactics[1].parameter = c.m;
        Plan* leaf = AiPlanning.TeamPlans[1].defence.children[c.leaf];
        leaf->Run(1);
        const std::vector<Role*> roles = Created(1);
        ASSERT_EQ(roles.size(), 3u);
        for (Role* role : roles) {
            // Must stay fatal and ahead of the cast: static_cast checks nothing, and reading the
            // marking fields of a role of another class would be undefined.
            ASSERT_TRUE(role->IsA(ids[c.leaf]));
            auto* r = static_cast<RoleMarkMan*>(role);
            EXPECT_EQ(r->distance, c.distance) << c.leaf << " m " << c.m;
            EXPECT_EQ(r->limitA, c.limit) << c.leaf << " m " << c.m;
            EXPECT_EQ(r->limitB, c.limit) << c.leaf << " m " << c.m;
            EXPECT_EQ(r->team, 1);
            if (c.leaf == 3) {
                EXPECT_EQ(static_cast<RoleAttackMarking*>(role)->extra, c.extra) << c.m;
            }
            EXPECT_EQ(r->priority1, 10);
            EXPECT_EQ(r->priority2, 10);
        }
        // The first role heads the group and the other two point to it, which lets the three be
        // matched to players together.
        EXPECT_EQ(roles[1]->group, roles[0]);
        EXPECT_EQ(roles[2]->group, roles[0]);
        EXPECT_EQ(leaf->classWord, c.distance);
        EXPECT_EQ(AiTeams.TeamTactics[1].parameter, c.recordAfter) << c.leaf << " m " << c.m;
        DropCreated(1);
    }
}

TEST_F(Strategy, SupportRunDrawsFromThreePointsFarUpThePitch) {
    Plan& plan = AiPlanning.TeamPlans[0].supportRun;
    AiStrategy.AiBallPlayer = 1;
    float clock = 100.0f;
    for (float x : {300.0f, 100.0f}) {
        Place(1, x, 0.0f);  // 925 and 725 from the own goal line
        int32_t highest = 0;
        for (int32_t k = 0; k < 40; ++k) {
            // Each step of 3.5 s is longer than the time the choices are held, so every run draws
            // anew. Forty runs of three choices give 120 draws for each position, enough for the
            // highest index to turn up.
            AiLists.AiClock = clock += 3.5f;
            plan.Run(0);
            for (int32_t c : plan.choice) highest = std::max(highest, c);
            DropCreated(0);
        }
        // The limit x 206.25 lies 831.25 from the own goal line. Beyond it, at x 300, the highest
        // index drawn is 2; at x 100 index 3 is drawn as well.
        EXPECT_EQ(highest, x > 206.25f ? 2 : 3) << x;
    }
    // Between re-rolls the choices stay.
    AiLists.AiClock = 1000.0f;
    plan.Run(0);
    const int32_t before[3] = {plan.choice[0], plan.choice[1], plan.choice[2]};
    // 2.9 s after the draw at 1000.0, still inside the interval that the 3.5 s steps above exceed.
    AiLists.AiClock = 1002.9f;
    plan.Run(0);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(plan.choice[i], before[i]);
    DropCreated(0);
}

// ------------------------------------------------------------------- roles

TEST_F(Strategy, GroupMatchingAssignsTheWholeGroupInTheFirstCall) {
    Place(0, -300.0f, 0.0f);
    Place(1, 0.0f, 200.0f);
    Place(2, 200.0f, -200.0f);
    DistancesUpdate();
    for (int32_t s = 0; s < 8; ++s) AiControllerFrame(s);
    // Each point lies 10 off in x and z from one player, in another order than the slots: the
    // first belongs to slot 2, the second to slot 0 and the third to slot 1. Handing out slots in
    // plain order would therefore fail.
    const float points[3][2] = {{210.0f, -190.0f}, {-290.0f, 10.0f}, {10.0f, 190.0f}};
    RoleReachYourPosition* r[3];
    Role* first = nullptr;
    for (int32_t i = 0; i < 3; ++i) {
        // The first role is made with a null group and becomes the head for the two after it. The
        // falling second priority, 10, 9, 8, follows the order in which they are added.
        r[i] = AiNew<RoleReachYourPosition>(first, nullptr, 10, 10 - i);
        r[i]->point[0] = points[i][0];
        r[i]->point[1] = points[i][1];
        if (!first) first = r[i];
        TeamRoleAdd(0, r[i]);
    }
    AiResObj** entry = AiLists.TeamRoleListOf[0].arrays[AiLists.TeamRoleListOf[0].cur];
    // Gets the list position and the number of entries from there on, so the head can see the two
    // roles behind it. It answers for itself and stores the slots of the others in them.
    EXPECT_EQ(r[0]->ChooseController(0, entry, 3), 2);
    EXPECT_EQ(r[1]->assigned, 1);
    EXPECT_EQ(r[1]->chosenSlot, 0);
    EXPECT_EQ(r[2]->chosenSlot, 1);
    EXPECT_EQ(AiPlanning.AiControllers[0].assignedPoint[0], -290.0f);
    EXPECT_EQ(AiPlanning.AiControllers[2].nearBall, 1);
    // The other two answer what the first call stored.
    EXPECT_EQ(r[1]->ChooseController(0, entry + 1, 2), 0);
    EXPECT_EQ(r[2]->ChooseController(0, entry + 2, 1), 1);
    // The distribution hands all three over.
    TeamRolesDistribute(0);
    EXPECT_EQ(AiPlanning.AiControllers[2].RoleOf(), static_cast<Role*>(r[0]));
    EXPECT_EQ(AiPlanning.AiControllers[0].RoleOf(), static_cast<Role*>(r[1]));
    EXPECT_EQ(AiPlanning.AiControllers[1].RoleOf(), static_cast<Role*>(r[2]));
}

TEST_F(Strategy, MarkingRoleTacklesOnlyABallAheadOfHim) {
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    MatchFlow.MatchPeriod = 0;
    AiLists.AiClock = 100.0f;
    BallControl.BallOwner = 5;
    Place(0, 0.0f, 0.0f, MathHalfPi);  // faces +x
    struct Case {
        float bx, bz;
        // The owner decides as much as the place: 5 is an opponent in the field, 7 the opposing
        // keeper and 1 a team mate of slot 0. The reach ends between 48 and 50.
        int32_t owner;
        int32_t request;
    } cases[] = {
        {48.0f, 0.0f, 5, 1},   // ahead
        {-48.0f, 0.0f, 5, 0},  // behind
        {50.0f, 0.0f, 5, 0},   // out of reach
        {48.0f, 0.0f, 7, 0},   // the keeper is never tackled
        {48.0f, 0.0f, 1, 0},   // a mate
    };
    for (const Case& c : cases) {
        RoleMarkMan* r = AiNew<RoleMarkMan>(nullptr, nullptr, 10, 10);
        r->team = 0;
        r->chosenSlot = 0;
        // Links the role to the controller directly, without a distribution, so that Run can be
        // tested for slot 0 alone.
        LinkAssign(r, &AiPlanning.AiControllers[0].role);
        AiPlanning.AiControllers[0].aiDriven = 1;
        // The tackle time and the request are put back for each row; otherwise the tackle of the
        // first row could show up in, or hold back, the ones after it.
        AiPlanning.AiControllers[0].tackleTime = 0.0f;
        HumanCtl.TackleRequestBodyCheck[0] = 0;
        BallControl.BallOwner = int8_t(c.owner);
        Ball.pos[0] = c.bx, Ball.pos[2] = c.bz;
        r->Run();
        EXPECT_EQ(HumanCtl.TackleRequestBodyCheck[0], c.request) << c.bx << "," << c.bz << " owner " << c.owner;
        // A role that does not tackle must still leave the player a task to carry out, so this is
        // checked in the rows with request 0 too.
        ASSERT_NE(r->TaskOf(), nullptr);
        AiPlanning.AiControllers[0].role->Release();
    }
    BallControl.BallOwner = -1;
}

TEST_F(Strategy, InterceptorWithoutCandidateFails) {
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    AiStrategy.TeamInterceptorCandidate[0] = -1;
    RoleInterceptor* r = AiNew<RoleInterceptor>(nullptr, nullptr, 10000, 0);
    TeamRoleAdd(0, r);
    AiResObj** entry = AiLists.TeamRoleListOf[0].arrays[AiLists.TeamRoleListOf[0].cur];
    // Asked directly the role answers -1, and the distribution must turn that into the failed mark
    // without giving any of team 0's four controllers a role.
    EXPECT_EQ(r->ChooseController(0, entry, 1), -1);
    TeamRolesDistribute(0);
    EXPECT_EQ(r->failed, 1);
    for (int32_t s = 0; s < 4; ++s) EXPECT_EQ(AiPlanning.AiControllers[s].role, nullptr);
}

TEST_F(Strategy, ReachDepthTest) {
    // x towards the attacked goal: team 0 attacks +x, team 1 -x.
    struct Case {
        int32_t slot, holder;
        // Depths of the player and the holder towards the attacked goal. With the holder at 0,
        // depth 310 fails and 320 passes, yet a player at 0 passes with the holder at -300, a lead
        // of just 300. The lead needed is therefore not one constant.
        float p, h;
        bool passes;
    } cases[] = {
        {0, -1, 0.0f, 0.0f, true},   {0, 1, 100.0f, 300.0f, false}, {0, 1, 200.0f, 300.0f, false},
        {0, 1, 0.0f, -300.0f, true}, {0, 1, 350.0f, 0.0f, true},    {0, 1, 320.0f, 0.0f, true},
        {0, 1, 310.0f, 0.0f, false}, {4, 5, 100.0f, 300.0f, false}, {4, 5, 350.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        // Turns a depth into a pitch coordinate: depth 350 is x 350 for slot 0 and x -350 for slot
        // 4, so one table serves both directions.
        const float sign = c.slot < 4 ? 1.0f : -1.0f;
        Place(c.slot, sign * c.p, 0.0f);
        if (c.holder >= 0) Place(c.holder, sign * c.h, 100.0f);
        EXPECT_EQ(ReachDepthTest(c.slot, c.holder), c.passes) << c.slot << " p " << c.p << " h " << c.h;
    }
}

}  // namespace

// ------------------------------------------------------ human players

// The kick-off roles walk every player to his place, humans too, until the
// whistle; after it a human plays his own player although the kick-off state
// lasts into the next frame, while a computer player is still walked.
TEST_F(Strategy, KickOffRolesLetHumansGoAtTheWhistle) {
    MatchFlow.MatchStateCur = MATCH_KICK_OFF;
    MatchFlow.MatchPeriod = 0;
    Place(0, -300.0f, 100.0f);
    DistancesUpdate();
    struct Case {
        const char* what;
        // The control channel of slot 0: 0 makes him human-driven, -1 leaves him to the computer.
        int32_t channel;
        int32_t running;
        uint8_t cmdClass, gait;  // the command human control left
        bool walked;
    } cases[] = {
        {"human before the whistle", 0, 0, CMD_NONE, GAIT_STOP, true},
        {"human after the whistle", 0, 1, CMD_MOVE, 2, false},
        {"computer after the whistle", -1, 1, CMD_NONE, GAIT_STOP, true},
    };
    for (const Case& c : cases) {
        PlayerFrame.SlotChannel[0] = c.channel;
        MatchFlow.PlayRunning = c.running;
        RoleKickOff* r = AiNew<RoleKickOff>(nullptr, nullptr, 9000, 10);
        ASSERT_NE(r, nullptr);
        r->chosenSlot = 0;
        r->point[0] = -100.0f, r->point[1] = 0.0f;
        LinkAssign(r, &AiPlanning.AiControllers[0].role);
        ControlSlot& cs = HumanCtl.ControlSlots[0];
        cs.cmdClass = c.cmdClass;
        cs.gait = c.gait;
        // Heading 1.0 is a marker. If it is still there after the role has run, the command was
        // left alone; if it has changed, the role steered the player.
        cs.heading = 1.0f;
        AiControllerFrame(0);
        RoleExecute(0);
        if (c.walked) {
            EXPECT_EQ(cs.cmdClass, CMD_MOVE) << c.what;
            EXPECT_NE(cs.heading, 1.0f) << c.what;
            EXPECT_NE(r->TaskOf(), nullptr) << c.what;
        } else {
            EXPECT_EQ(cs.cmdClass, c.cmdClass) << c.what;
            EXPECT_EQ(cs.gait, c.gait) << c.what;
            EXPECT_EQ(cs.heading, 1.0f) << c.what;
            // Letting the human go means that no task is made at all, not merely that its command
            // is withheld.
            EXPECT_EQ(r->TaskOf(), nullptr) << c.what;
        }
        AiPlanning.AiControllers[0].role->Release();
        ResObjCompact();
    }
    // The channel and the running flag are globals, put back so that slot 0 is a computer player
    // again and play is stopped.
    PlayerFrame.SlotChannel[0] = -1;
    MatchFlow.PlayRunning = 0;
}

// A track may steer a human-driven player (here one standing in a restart's
// square), but a ball action he gave this frame, the aftertouch of his kick,
// is never replaced by the track's move.
TEST_F(Strategy, ATrackNeverReplacesAHumansBallAction) {
    MatchFlow.MatchStateCur = MATCH_THROW_IN;
    MatchFlow.MatchPeriod = 0;
    AiStrategy.AiBallPlayer = 5;
    AiStrategy.AiAlternation = 1;
    Place(0, 0.0f, 0.0f);
    DistancesUpdate();
    // The square reaches 140 each way from the origin, where slot 0 stands, so he is inside it.
    // His role's point at (300, 300) lies outside, which gives the track a reason to move him.
    AreaRestrictSet(-140.0f, 140.0f, -140.0f, 140.0f);
    PlayerFrame.SlotChannel[0] = 0;
    for (const uint8_t cmdClass : {CMD_MOVE, CMD_BALL_ACTION}) {
        RoleReachYourPosition* r = AiNew<RoleReachYourPosition>(nullptr, nullptr, 10, 10);
        ASSERT_NE(r, nullptr);
        r->chosenSlot = 0;
        r->point[0] = 300.0f, r->point[1] = 300.0f;
        LinkAssign(r, &AiPlanning.AiControllers[0].role);
        ControlSlot& cs = HumanCtl.ControlSlots[0];
        cs.cmdClass = cmdClass;
        // The field has two uses: for a ball action it carries the kind of kick, for a move the
        // gait. Overwriting it would therefore change the kick itself, so the test checks it along
        // with the class and the heading.
        cs.gait = cmdClass == CMD_BALL_ACTION ? KICK_SPIN : 2;
        cs.heading = 1.0f;
        AiControllerFrame(0);
        RoleExecute(0);
        // The task must exist in both rows. Without this check the ball action could survive
        // merely because no track was running.
        ASSERT_NE(r->TaskOf(), nullptr);
        if (cmdClass == CMD_MOVE) {
            EXPECT_NE(cs.heading, 1.0f) << "the track steers him";
        } else {
            EXPECT_EQ(cs.cmdClass, CMD_BALL_ACTION);
            EXPECT_EQ(cs.gait, KICK_SPIN);
            EXPECT_EQ(cs.heading, 1.0f);
        }
        AiPlanning.AiControllers[0].role->Release();
        ResObjCompact();
    }
    // The restricted area is global as well and would go on shaping the tracks of whatever runs
    // next.
    AreaRestrictClear();
    PlayerFrame.SlotChannel[0] = -1;
    AiStrategy.AiBallPlayer = -1;
}
