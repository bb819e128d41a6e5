// The cup tour's scorer tallies and ranking.
#include <vector>

#include "comp_fixture.h"
#include "competitions/cuptour.h"
#include "competitions/cuptour_scorers.h"
#include "competitions/handover.h"
#include "rules/stats.h"

class TourScorersTest : public CompTest {
protected:
    // A tour of four teams 2 ... 5: slot 0 a human, the rest the computer;
    // scorer row s is player P(12 + s).
    void SetUp() override {
        CompTest::SetUp();
        CompTeamEntry list[4];
        Entries(list, 4, 2, KIND_COMPUTER);
        list[0].kind = KIND_HUMAN;
        CupPairingDraw(4);
        CupTourNew(FixtureTable, 4, 0, list);
        StatsReset();
        MatchLeftEarly = 0;
    }
    static int32_t Goals(int32_t slot, int32_t place) {
        const CupTourBlock& r = CupTourRecord;
        return r.Scorers[r.Teams[r.TourTeams[slot].team].paired[place]].goals;
    }
    static int32_t FrontThree(int32_t slot) { return Goals(slot, 0) + Goals(slot, 1) + Goals(slot, 2); }
    static int32_t BackThree(int32_t slot) { return Goals(slot, 3) + Goals(slot, 4) + Goals(slot, 5); }
};

TEST_F(TourScorersTest, Tallies) {
    // The human side wins 2-1 with both goals by place 4; the computer's goal
    // after a normal end goes to its front three, whoever scored it.
    MatchScorers[4].goals = 2;
    MatchScorers[6 + 5].goals = 1;
    TourAddScorers(0, 2, 1, 1, 1);
    EXPECT_EQ(Goals(0, 4), 2);
    EXPECT_EQ(FrontThree(0) + BackThree(0), 2);
    EXPECT_EQ(FrontThree(1), 1);
    EXPECT_EQ(BackThree(1), 0);

    // A confirmed leave, 3-0 to the computer: its one scorer (place 4) gets
    // one, two more go to places 0-2; the human side, given none, takes none
    // whatever it scored.
    StatsReset();
    MatchScorers[2].goals = 1;
    MatchScorers[5].goals = 1;
    MatchScorers[6 + 4].goals = 1;
    MatchLeftEarly = 1;
    TourAddScorers(0, 0, 2, 3, 1);
    EXPECT_EQ(Goals(2, 4), 1);
    EXPECT_EQ(FrontThree(2), 2);
    EXPECT_EQ(Goals(0, 2) + Goals(0, 5), 0);

    // A simulated result after that left match reads none of its scorers.
    TourAddScorers(3, 3, 1, 0, 0);
    EXPECT_EQ(FrontThree(3), 3);
    EXPECT_EQ(BackThree(3), 0);
    EXPECT_EQ(FrontThree(1), 1);
}

TEST_F(TourScorersTest, RankingShadesAndSearch) {
    CupTourBlock& r = CupTourRecord;
    const int32_t goals[][2] = {{5, 3}, {1, 3}, {7, 2}, {0, 2}, {12, 2}, {20, 1}};
    for (auto [row, g] : goals) r.Scorers[row].goals = g;
    std::strcpy(r.Scorers[7].name, "Abc");
    std::strcpy(r.Scorers[12].name, "Abc");
    std::strcpy(r.Scorers[0].name, "abc");
    TourSortScorers();
    // Goals, then names with upper case first; the same name keeps home order.
    const int32_t order[] = {1, 5, 7, 12, 0, 20};
    const int32_t shades[] = {0, 0, 1, 1, 1, 0};
    for (int32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(TourScorerFindRank(k), order[k]) << k;
        EXPECT_EQ(r.Scorers[order[k]].shade, shades[k]) << k;
    }
    EXPECT_EQ(r.Scorers[TourScorerFindRank(6)].shade, 1);  // the first without goals
    EXPECT_EQ(TourCompareScorers(r.Scorers[7], r.Scorers[7]), 1);
    // Rows stay at home, and ranks stop at the rows in use.
    std::vector<int32_t> ranks;
    for (int32_t i = 0; i < 24; ++i) {
        EXPECT_EQ(r.Scorers[i].homeRow, i);
        EXPECT_EQ(r.Scorers[i].team, i / 6);
        ranks.push_back(r.Scorers[i].rank);
    }
    EXPECT_STREQ(r.Scorers[13].name, "P25");
    EXPECT_GE(TourScorerFindRank(23), 0);
    EXPECT_EQ(TourScorerFindRank(24), -1);  // row 24 is not in use
    EXPECT_EQ(TourScorerFindRank(-1), -1);
    TourSortScorers();
    for (int32_t i = 0; i < 24; ++i) EXPECT_EQ(r.Scorers[i].rank, ranks[i]);
}
