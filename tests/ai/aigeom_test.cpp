// The team AI's ground geometry: lanes, gaps, marking points, shot windows,
// assignment and the run, support and keeper-ball points.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_fixture.h"
#include "ai/aigeom.h"
#include "engine/maths.h"
#include "match/keeperarea.h"
#include "match/match.h"
#include "match/passhelp.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "rules/referee.h"

namespace {

// The match records and the AI back to their start; the AI itself is not
// started, its geometry is called directly.
class AiGeom : public aitest::AiTest {
protected:
    void SetUp() override {
        ResetMatch();
        AiReset();
        MatchFlow.TeamEnd[0] = 1;  // team 0 defends +625 and attacks -625
        MatchFlow.TeamEnd[1] = 0;
        // Everybody far away, behind the goal lines, unless a test places him.
        for (int s = 0; s < 8; ++s) Place(s, s < 4 ? 700.0f : -700.0f, 0.0f);
    }
    static void Place(int s, float x, float z) {
        PlayerBodies[s].Rec.X = x;
        PlayerBodies[s].Rec.Z = z;
    }
};

bool Finite(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

// ---------------------------------------------------------------- lines

TEST_F(AiGeom, LaneSlopeLimitsAndIntersectClampsBySignOfE) {
    EXPECT_EQ(LaneSlope(0, 0, 10, 0), 0.01f);
    EXPECT_EQ(LaneSlope(0, 0, -10, 0), 0.01f);  // -0 counts as 0
    EXPECT_EQ(LaneSlope(0, 0, 0, 10), 100.0f);
    EXPECT_EQ(LaneSlope(0, 0, 0, -10), -100.0f);
    EXPECT_EQ(LaneSlope(0, 0, 0, 0), 100.0f);  // no direction: no division
    EXPECT_EQ(LaneSlope(0, 0, 10, -0.05f), -0.01f);
    EXPECT_FLOAT_EQ(LaneSlope(0, 0, 10, 5), 0.5f);

    float p[2];
    LaneIntersect(1, 0, -1, 100, p);  // true meeting point x = 50
    EXPECT_FLOAT_EQ(p[0], 50.0f);
    EXPECT_FLOAT_EQ(p[1], 50.0f);
    // They meet at x = -1000, but e = 0 - (-10) > 0 answers +625.
    LaneIntersect(0.01f, 0.0f, 0.02f, -10.0f, p);
    EXPECT_EQ(p[0], 625.0f);
    LaneIntersect(0.5f, 0.0f, 0.5f, 3.0f, p);  // parallel, e < 0
    EXPECT_EQ(p[0], -625.0f);
    LaneIntersect(0.5f, 3.0f, 0.5f, 3.0f, p);  // the same line, e = 0
    EXPECT_EQ(p[0], 625.0f);
    EXPECT_FLOAT_EQ(p[1], 315.5f);
}

// ---------------------------------------------------------------- gaps

TEST_F(AiGeom, OneOpponentGivesOneBlockAndTheWedgeOppositeHim) {
    const float ref[2] = {0, 0};
    const float opp[2] = {100, 0};
    const float* players[1] = {opp};
    int8_t n = 1;
    GapBlock b[3];
    OpponentGaps(players, &n, ref, b, 20.0f, 0.3f);
    ASSERT_EQ(n, 1);
    const float h = TabHeading(100.0f, 20.0f);
    EXPECT_NEAR(b[0].gap, -2 * h, 1e-6);
    EXPECT_EQ(b[0].convex, 1u);
    EXPECT_GT(b[0].leading[1], 0.0f);  // larger heading side
    EXPECT_LT(b[0].trailing[1], 0.0f);

    Lane lanes[3];
    n = 1;
    FreeLanesBuild(ref, players, &n, 20.0f, 0.3f, lanes);
    ASSERT_EQ(n, 1);
    const float behind[2] = {-100, 0}, atHim[2] = {100, 0}, wide[2] = {100, 200};
    EXPECT_TRUE(LaneContains(behind, lanes[0]));
    EXPECT_FALSE(LaneContains(atHim, lanes[0]));
    EXPECT_FALSE(LaneContains(wide, lanes[0]));
}

TEST_F(AiGeom, GapOrderAndMerging) {
    const float ref[2] = {0, 0};
    // -x (quadrant 0), -z (quadrant 2), +z with a negative zero x (quadrant 3).
    const float a[2] = {-100, 0}, b[2] = {0, -100}, c[2] = {-0.0f, 100};
    const float* players[3] = {a, b, c};
    GapDirection d[3];
    ASSERT_EQ(GapDirections(players, 3, ref, d, 0.0f), 3);
    EXPECT_EQ(d[0].quadrant, 3);
    EXPECT_GT(d[0].z, 0.9f);
    EXPECT_EQ(d[1].quadrant, 2);
    EXPECT_EQ(d[2].quadrant, 0);
    EXPECT_EQ(GapDirOrder(d[0], d[1]), -1);
    EXPECT_EQ(GapDirOrder(d[1], d[0]), 1);

    // Two side by side, 0.2 rad apart: with spacing 0.11 they merge into one.
    const float p1[2] = {100, 0}, p2[2] = {100 * std::cos(0.2f), 100 * std::sin(0.2f)};
    const float* two[2] = {p1, p2};
    int8_t n = 2;
    GapBlock blk[3];
    OpponentGaps(two, &n, ref, blk, 0.0f, 0.11f);
    EXPECT_EQ(n, 1);
    n = 2;
    OpponentGaps(two, &n, ref, blk, 0.0f, 0.09f);
    EXPECT_EQ(n, 2);

    // An opponent on the reference point is left out; alone he gives no block.
    const float* onRef[2] = {ref, p1};
    n = 2;
    OpponentGaps(onRef, &n, ref, blk, 20.0f, 0.3f);
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(std::isfinite(blk[0].gap) && Finite(blk[0].leading) && Finite(blk[0].trailing));
    const float* only[1] = {ref};
    n = 1;
    OpponentGaps(only, &n, ref, blk, 20.0f, 0.3f);
    EXPECT_EQ(n, 0);
}

TEST_F(AiGeom, AttackLanesBorderTheTouchLinesFromEitherGoal) {
    for (int end = 0; end < 2; ++end) {
        MatchFlow.TeamEnd[0] = uint32_t(end);  // attacked goal +625, then -625
        Place(4, 0, 200);
        Place(5, 0, 0);
        Place(6, 0, -200);
        Lane lanes[4];
        AttackLanesBuild(0, lanes, 6);
        const float gx = end ? -625.0f : 625.0f;
        const float nearTop[2] = {gx * 0.5f, 400}, nearBottom[2] = {gx * 0.5f, -400};
        EXPECT_TRUE(LaneContains(nearTop, lanes[0])) << end;
        EXPECT_FALSE(LaneContains(nearBottom, lanes[0])) << end;
        EXPECT_TRUE(LaneContains(nearBottom, lanes[3])) << end;
        EXPECT_EQ(lanes[0].line1.slope, 0.01f);
        EXPECT_EQ(lanes[0].line1.vertexCount, 6);
    }
}

TEST_F(AiGeom, IntersectionsFillExactlyTheCountedVertexSlots) {
    Place(4, 200, 150);
    Place(5, 250, 0);
    Place(6, 200, -150);
    MatchFlow.TeamEnd[0] = 0;
    const float holder[2] = {0, 0};
    const float o1[2] = {200, 150}, o2[2] = {250, 0}, o3[2] = {200, -150};
    const float* opp[3] = {o1, o2, o3};
    int8_t n = 3;
    Lane freeL[3], att[4];
    // Poison the slots, so an unwritten one shows.
    for (Lane* set : {freeL, att})
        for (int i = 0; i < 3; ++i)
            for (LaneLine* l : {&set[i].line1, &set[i].line2})
                for (LaneVertex& v : l->vertices) v = LaneVertex{NAN, NAN, 0, 0};
    FreeLanesBuild(holder, opp, &n, 20.0f, 0.52f, freeL);
    ASSERT_GT(n, 0);
    AttackLanesBuild(0, att, 2 * n);
    LanesIntersect(freeL, n, att, 4);
    for (int j = 0; j < n; ++j)
        for (const LaneLine* l : {&freeL[j].line1, &freeL[j].line2}) {
            ASSERT_EQ(l->vertexCount, 8);
            for (int k = 0; k < 8; ++k) EXPECT_TRUE(std::isfinite(l->vertices[k].x)) << j << " " << k;
        }
    for (int k = 0; k < 4; ++k)
        for (const LaneLine* l : {&att[k].line1, &att[k].line2})
            for (int v = 0; v < l->vertexCount; ++v) EXPECT_TRUE(std::isfinite(l->vertices[v].x));
}

// ---------------------------------------------------------------- marking

TEST_F(AiGeom, ManPointFromTheLimitLineAndNoPointsForNobody) {
    Place(4, 600, 100);
    Place(5, 0, 0);
    Place(6, 0, -100);
    float out[3][2];
    // The defended goal at -625 (team 1 attacking -625), the man at x = 600.
    MatchFlow.TeamEnd[1] = 1;
    float expect[2];
    const float from[2] = {300, 100}, goal[2] = {-625, 0};
    MarkToward(from, goal, 100.0f, expect);
    EXPECT_EQ(MarkPointsMan(4, 0, 300.0f, 300.0f, 100.0f, out), 1);
    EXPECT_FLOAT_EQ(out[0][0], expect[0]);
    EXPECT_FLOAT_EQ(out[0][1], expect[1]);
    // keepX keeps his own x but still answers 1.
    float kept[3][2];
    EXPECT_EQ(MarkPointsMan(4, 1, 300.0f, 300.0f, 100.0f, kept), 1);
    EXPECT_GT(kept[0][0], 400.0f);

    float none[3][2] = {{7, 7}, {7, 7}, {7, 7}};
    for (auto f : {MarkPointsMan, MarkPointsZone, MarkPointsDouble, MarkPointsAttack}) {
        EXPECT_EQ(f(-1, 0, 300, 300, 100, none), 0);
        for (auto& p : none) EXPECT_EQ(p[0], 7.0f);
    }
    int list[3];
    MarkBuildList(5, list);
    EXPECT_EQ(list[0], 5);
    EXPECT_EQ(list[1], 4);
    EXPECT_EQ(list[2], 6);
}

TEST_F(AiGeom, KeeperAreaIsLeftAlongTheLineFromTheGoal) {
    MatchFlow.TeamEnd[0] = 1;  // team 0 defends +625: its keeper area guards +625
    KeeperAreas[0] = KeeperAreaRect{1, 545.0f, 625.0f, -40.0f, 40.0f};
    float p[2] = {560, 10};  // meets the x edge x = 545 at z = 12: inside the range
    MarkAvoidKeeperArea(p, 625.0f);
    EXPECT_FLOAT_EQ(p[0], 505.0f);
    EXPECT_FLOAT_EQ(p[1], 10.0f * 120.0f / 65.0f);
    float q[2] = {600, -30};  // meets the x edge beyond z = -40: leaves by the lower z edge
    MarkAvoidKeeperArea(q, 625.0f);
    EXPECT_FLOAT_EQ(q[1], -80.0f);
    EXPECT_FLOAT_EQ(q[0], 625.0f - 25.0f * 80.0f / 30.0f);
    float outside[2] = {500, 0};
    MarkAvoidKeeperArea(outside, 625.0f);
    EXPECT_EQ(outside[0], 500.0f);
}

TEST_F(AiGeom, SeededSweepKeepsEveryMarkingPointInTheField) {
    srand(39);
    auto coord = [](float half) { return float(rand() % 2001 - 1000) * half / 1000.0f; };
    float worstOutside = 0.0f;
    for (int round = 0; round < 300; ++round) {
        for (int s = 0; s < 8; ++s) Place(s, coord(640.0f), coord(450.0f));
        if (round % 10 == 0) Place(1, PlayerBodies[0].Rec.X, PlayerBodies[0].Rec.Z);  // coincident
        if (round % 10 == 1) Place(4, 625.0f, 0.0f);                                  // on a goal-line centre
        MatchFlow.TeamEnd[0] = uint32_t(rand() & 1);
        MatchFlow.TeamEnd[1] = 1 - MatchFlow.TeamEnd[0];
        for (int t = 0; t < 2; ++t) {
            const float kx = PlayerBodies[t * 4 + 3].Rec.X, kz = PlayerBodies[t * 4 + 3].Rec.Z;
            const float gx = MatchFlow.TeamEnd[t] ? 625.0f : -625.0f;
            KeeperAreas[t] = KeeperAreaRect{rand() & 1, std::min(gx, kx - 40), std::max(gx, kx + 40), kz - 40, kz + 40};
        }
        const int s = (rand() & 1) ? rand() % 3 : 4 + rand() % 3;
        const float limit = (rand() & 1) ? 468.75f : 0.0f;
        const float d = float(60 + rand() % 41);
        for (auto f : {MarkPointsMan, MarkPointsZone, MarkPointsDouble, MarkPointsAttack}) {
            float out[3][2];
            f(s, rand() & 1, limit, limit, d, out);
            for (auto& p : out) {
                ASSERT_TRUE(Finite(p));
                worstOutside = std::max({worstOutside, std::fabs(p[0]) - MARK_FIELD_X, std::fabs(p[1]) - MARK_FIELD_Z});
                const float cx = p[0] >= 0 ? 625.0f : -625.0f;
                const float dx = p[0] - cx;
                ASSERT_GE(dx * dx + p[1] * p[1], 214.5f * 214.5f) << round;
            }
        }
    }
    EXPECT_LE(worstOutside, 0.0f);
    // Before the push: clamp and the keeper step keep a point inside.
    float p[2] = {900, -900};
    MarkClampField(p);
    EXPECT_FALSE(MarkOutsideField(p));
}

// ------------------------------------------------------------ shot windows

TEST_F(AiGeom, ShotWindowsOpenFreeAndBlocked) {
    MatchFlow.TeamEnd[0] = 0;  // team 0 attacks +625
    const float shot[2] = {425, 100};
    ShotWindows all, opp;
    ShotBlocker scratch[8];
    ShotWindowsCompute(&all, &opp, scratch, shot, 0);
    ShotWindowsWeigh(&all, 20.0f);
    ASSERT_EQ(all.count, 1);
    EXPECT_EQ(all.gaps[0].start, -77.5f);
    EXPECT_EQ(all.gaps[0].end, 77.5f);
    const float cosT = 200.0f / std::sqrt(200.0f * 200.0f + 100.0f * 100.0f);
    EXPECT_NEAR(all.freeFraction, 155.0f * cosT / 155.0f, 1e-6);
    EXPECT_FLOAT_EQ(all.gaps[0].weight, 1.0f);

    // A team-mate in the line closes only the all-players gap there.
    Place(1, 525, 50);
    ShotWindowsCompute(&all, &opp, scratch, shot, 0);
    EXPECT_EQ(all.count, 2);
    EXPECT_EQ(opp.count, 1);
    EXPECT_TRUE(scratch[1].active);
    EXPECT_EQ(scratch[1].kind, SHOT_MATE);
    // An opponent there closes both.
    Place(1, 700, 0);
    Place(5, 525, 50);
    ShotWindowsCompute(&all, &opp, scratch, shot, 0);
    EXPECT_EQ(all.count, 2);
    EXPECT_EQ(opp.count, 2);
    // Behind the goal line nobody blocks; level with the shooter nobody either.
    Place(5, 650, 0);
    Place(6, 425, 0);
    ShotWindowsCompute(&all, &opp, scratch, shot, 0);
    EXPECT_EQ(all.count, 1);
}

TEST_F(AiGeom, WeighCountsOnlyGapsWiderThanEleven) {
    ShotWindows w{};
    w.count = 3;
    w.gaps[0].width = 11.0f;
    w.gaps[1].width = 16.0f;
    w.gaps[2].width = 40.0f;
    ShotWindowsWeigh(&w, 10.0f);
    EXPECT_EQ(w.gaps[0].weight, 0.0f);
    EXPECT_FLOAT_EQ(w.gaps[1].weight, 0.5f);
    EXPECT_EQ(w.gaps[2].weight, 1.0f);
    EXPECT_FLOAT_EQ(w.freeFraction, 56.0f / 155.0f);
    ShotWindowsWeigh(&w, 0.0f);  // no skill width: no division
    EXPECT_EQ(w.gaps[1].weight, 1.0f);
}

TEST_F(AiGeom, KeeperScoreMeasuresFromTheKeepersShadow) {
    MatchFlow.TeamEnd[0] = 0;
    const float shot[2] = {425, 0};
    Place(7, 600, -20);  // the opposing keeper off centre
    ShotWindows all, opp;
    ShotBlocker scratch[8];
    ShotWindowsCompute(&all, &opp, scratch, shot, 0);
    ShotWindowsWeigh(&all, 10.0f);
    ASSERT_EQ(all.count, 2);
    ShotWindowsKeeperScore(scratch, &all, shot, 0);
    const float kc = scratch[7].start + (scratch[7].end - scratch[7].start) * 0.5f;
    const float gc0 = all.gaps[0].start + (all.gaps[0].end - all.gaps[0].start) * 0.5f;
    EXPECT_FLOAT_EQ(all.gaps[0].keeperScore, (kc - gc0) / 155.0f);  // below the keeper: unscaled
    const float gc1 = all.gaps[1].start + (all.gaps[1].end - all.gaps[1].start) * 0.5f;
    EXPECT_LT(all.gaps[1].keeperScore, (gc1 - kc) / 155.0f);  // above him: scaled by the post angle
    EXPECT_GT(all.gaps[1].keeperScore, 0.0f);
    // A shot from the goal-line centre itself divides by nothing.
    const float centre[2] = {625, 0};
    ShotWindowsCompute(&all, &opp, scratch, centre, 0);
    ShotWindowsWeigh(&all, 10.0f);
    ShotWindowsKeeperScore(scratch, &all, centre, 0);
    for (int i = 0; i < all.count; ++i) EXPECT_TRUE(std::isfinite(all.gaps[i].keeperScore));
}

// ------------------------------------------------------------ assignment

TEST_F(AiGeom, AssignmentTieBreakServesTheConstrainedPointFirst) {
    // Players 0 and 1 tie on target A, player 2 alone on C: C, with fewer
    // tied pairs, is served first; then A goes to the player whose best other
    // point is worse.
    Place(0, -100, 0);
    Place(1, 100, 0);
    Place(2, 0, 400);
    const float A[2] = {0, 0}, B[2] = {-300, 0}, C[2] = {0, 500};
    const float* targets[3] = {A, B, C};
    int players[3] = {0, 1, 2};
    AssignPositions(targets, 3, players, 3, nullptr, 1.0f, 1.0f);
    // Player 0's other point (B, 200 away) is better than player 1's (B, 400
    // away): player 1 gets A and player 0 B.
    EXPECT_EQ(players[0], 1);
    EXPECT_EQ(players[1], 0);
    EXPECT_EQ(players[2], 2);

    // A slot of -1 is never assigned; the spare target stays -1.
    int some[3] = {-1, 1, 2};
    AssignPositions(targets, 3, some, 3, nullptr, 1.0f, 1.0f);
    int filled = 0;
    for (int v : some) {
        EXPECT_NE(v, 0);
        filled += v >= 0;
    }
    EXPECT_EQ(filled, 2);

    // Previous points decide among equally constrained players.
    Place(0, -100, 0);
    Place(1, 100, 0);
    const float only[2] = {0, 0};
    const float* one[1] = {only};
    const float prev0[2] = {5, 5};
    const float* prev[2] = {prev0, nullptr};
    int pair[2] = {0, 1};
    AssignPositions(one, 1, pair, 2, prev, 1.0f, 150.0f);
    EXPECT_EQ(pair[0], 0);
    EXPECT_EQ(pair[1], -1);
}

TEST_F(AiGeom, AssignmentTiesNeedCostStrictlyBelowTheTolerance) {
    // Costs 10000 and 10000 + 100: with d1 = 10 (100 squared) they do not
    // tie, so the nearer player takes the point outright.
    Place(0, 100, 0);
    Place(1, 10, 100);
    const float t0[2] = {0, 0};
    const float* targets[1] = {t0};
    const float prev0[2] = {500, 500}, prev1[2] = {0, 0};
    const float* prev[2] = {prev0, prev1};
    int players[2] = {0, 1};
    AssignPositions(targets, 1, players, 2, prev, 10.0f, 1.0f);
    EXPECT_EQ(players[0], 0);
    // A wider tolerance makes them tie and the earlier point decides.
    int again[2] = {0, 1};
    AssignPositions(targets, 1, again, 2, prev, 10.5f, 150.0f);
    EXPECT_EQ(again[0], 1);
    // A zero tolerance still ends.
    int zero[2] = {0, 1};
    AssignPositions(targets, 1, zero, 2, prev, 0.0f, 0.0f);
    EXPECT_EQ(zero[0], 0);
}

// ------------------------------------------------------------ run points

struct RunFixture {
    Lane att[4], fr[3];
    int8_t n = 0;
};

TEST_F(AiGeom, RunPointsAndGoalCircle) {
    const float inCircle[2] = {475, 100};
    EXPECT_TRUE(InGoalCircle(inCircle));
    const float edge[2] = {427, 0};
    EXPECT_FALSE(InGoalCircle(edge));

    // Team 0 attacks +625; the holder at the centre, opponents ahead.
    MatchFlow.TeamEnd[0] = 0;
    Place(4, 300, 150);
    Place(5, 350, 0);
    Place(6, 300, -150);
    RunFixture f;
    const float holder[2] = {0, 0};
    const float o1[2] = {300, 150}, o2[2] = {350, 0}, o3[2] = {300, -150};
    const float* opp[3] = {o1, o2, o3};
    f.n = 3;
    FreeLanesBuild(holder, opp, &f.n, 20.0f, 0.52f, f.fr);
    AttackLanesBuild(0, f.att, 2 * f.n);
    LanesIntersect(f.fr, f.n, f.att, 4);

    // A preferred point inside an attacking and a free lane is answered at
    // once, even beside a mate's run point.
    float pref[2] = {0, 0};
    bool found = false;
    for (int i = 0; i < 4 && !found; ++i)
        for (int j = 0; j < f.n && !found; ++j)
            for (float x = -500; x <= 500 && !found; x += 25)
                for (float z = -375; z <= 375 && !found; z += 25) {
                    const float q[2] = {x, z};
                    if (LaneContains(q, f.att[i]) && LaneContains(q, f.fr[j]) && !InGoalCircle(q)) {
                        pref[0] = x;
                        pref[1] = z;
                        found = true;
                    }
                }
    ASSERT_TRUE(found);
    const float spots[3][2] = {{0, 0}, {pref[0] + 1, pref[1]}, {-300, 0}};
    float out[2];
    EXPECT_TRUE(RunPointChoose(f.att, 4, f.fr, f.n, pref, out, spots, 2, 40000, 0, 0, -625));
    EXPECT_EQ(out[0], pref[0]);
    EXPECT_EQ(out[1], pref[1]);

    // The preferred point in the goal circle is never found as it stands.
    EXPECT_FALSE(RunPointChoose(f.att, 4, f.fr, f.n, inCircle, out, spots, 2, 40000, 0, 0, -625) &&
                 out[0] == inCircle[0] && out[1] == inCircle[1]);

    // c > 1 and the own run point outside the central lane: only step 1.
    const float wideSpots[3][2] = {{0, 0}, {-200, 300}, {-300, 300}};
    const float off[2] = {-400, -300};  // in no attacking lane towards +625? any point not found at once
    bool direct = false;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < f.n; ++j) direct |= LaneContains(off, f.att[i]) && LaneContains(off, f.fr[j]);
    if (!direct) {
        EXPECT_FALSE(RunPointChoose(f.att, 4, f.fr, f.n, off, out, wideSpots, 2, 40000, 0, 0, -625));
        EXPECT_EQ(out[0], off[0]);
        EXPECT_EQ(out[1], off[1]);
    }
    // With c = 1 the lane-side and line checks are off: the same own run
    // point no longer rejects.
    const float q[2] = {-400, 300};
    const float one[2][2] = {{0, 0}, {-300, 300}};
    EXPECT_FALSE(RunPointRejected(q, one, 1, 100, 0, 0, -625));
    EXPECT_TRUE(RunPointRejected(q, wideSpots, 2, 100, 1, 0, -625));
}

TEST_F(AiGeom, RunPointRejectedSteps) {
    // Own goal at -625 (u = -x).
    const float S[3][2] = {{0, 0}, {100, 0}, {-100, 0}};
    const float deep[2] = {-200, 0};
    EXPECT_TRUE(RunPointRejected(deep, S, 2, 100, 0, -150.0f, -625));  // depth < 0: x > depth rejected? -200 < -150
    const float ahead[2] = {-100, 0};
    EXPECT_TRUE(RunPointRejected(ahead, S, 2, 100, 0, -150.0f, -625));
    const float near[2] = {5, 0};
    EXPECT_TRUE(RunPointRejected(near, S, 2, 100, 0, 0, 625));  // within r of the holder
}

TEST_F(AiGeom, SupportPoints) {
    const float owner[2] = {470, 0};
    float out[2];
    EXPECT_FALSE(SupportPointChoose(nullptr, 0, nullptr, 625.0f, owner, 100.0f, out));
    EXPECT_FLOAT_EQ(out[0], 460.0f);  // the pushed direct point stays in the output
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    const float mid[2] = {0, 0};
    EXPECT_TRUE(SupportPointChoose(nullptr, 0, nullptr, 625.0f, mid, 100.0f, out));
    EXPECT_FLOAT_EQ(out[0], 100.0f);
    // One opponent straight ahead: the direct point lies in no lane, so the
    // nearer block edge wins.
    const float opp[2] = {60, 0};
    const float* players[1] = {opp};
    int8_t n = 1;
    GapBlock b[3];
    Lane l[3];
    OpponentGaps(players, &n, mid, b, 0.0f, 0.7f);
    LanesFromGaps(0, 0, b, l, n);
    EXPECT_TRUE(SupportPointChoose(l, n, b, 625.0f, mid, 100.0f, out));
    EXPECT_NEAR(out[0], 100.0f * std::cos(0.7f), 0.5f);
    EXPECT_NEAR(std::fabs(out[1]), 100.0f * std::sin(0.7f), 0.5f);
    // The owner on the goal-line centre itself: no direction, no NaN.
    const float centre[2] = {625, 0};
    SupportPointChoose(nullptr, 0, nullptr, 625.0f, centre, 100.0f, out);
    EXPECT_TRUE(Finite(out));
}

TEST_F(AiGeom, KeeperBallPointsOnePerGapAndTwoBesideTheLine) {
    const float centre[2] = {-625, 0};
    const float o1[2] = {-400, 150}, o2[2] = {-400, -150};
    const float* opp[2] = {o1, o2};
    int8_t n = 2;
    GapBlock b[4];
    OpponentGaps(opp, &n, centre, b, 0.0f, 0.349f);
    ASSERT_EQ(n, 2);
    float pts[4][2];
    EXPECT_TRUE(KeeperBallPoints(b, &n, -625.0f, 250.0f, pts));
    EXPECT_EQ(n, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(std::hypot(pts[i][0] + 625.0f, pts[i][1]), 250.0f, 0.5f);
        EXPECT_GE(pts[i][0], -625.0f);
    }
    int8_t none = 0;
    EXPECT_FALSE(KeeperBallPoints(b, &none, -625.0f, 250.0f, pts));

    // One opponent close in on the line: an edge pointing behind the goal
    // line is turned into the field, and nothing is NaN.
    const float close[2] = {-600, 30};
    const float* one[1] = {close};
    n = 1;
    OpponentGaps(one, &n, centre, b, 0.0f, 0.349f);
    ASSERT_EQ(n, 1);
    EXPECT_TRUE(KeeperBallPoints(b, &n, -625.0f, 250.0f, pts));
    EXPECT_EQ(n, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Finite(pts[i]));
        EXPECT_GE(pts[i][0], -625.0f - 1e-3f);
    }
}

TEST_F(AiGeom, BallDeadNearGoalAlwaysNamesTheKeeper) {
    Referee.offender = -9;
    EXPECT_FALSE(BallDeadNearGoal(0));
    EXPECT_EQ(Referee.offender, 3);
    EXPECT_EQ(Referee.foulAwardedTeam, 1);
    PlayerFrame.PlayerMatches[7].ballNearOwnGoal = 1;
    BallControl.BallOwner = -1;
    Ball.state = BALL_STATE_DEAD;
    EXPECT_TRUE(BallDeadNearGoal(1));
    EXPECT_EQ(Referee.offender, 7);
    EXPECT_EQ(Referee.foulAwardedTeam, 0);
    BallControl.BallOwner = 5;
    EXPECT_FALSE(BallDeadNearGoal(1));
}

}  // namespace
